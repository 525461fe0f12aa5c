// The select dialog as a real window: its layout from the text metrics, the
// rows of buttons, the check box, the results, focus and tab order with and
// without a screen reader, placement, reuse and German texts.

#include "dialogs/SelectDlg.h"

#include "ModalScript.h"
#include "QtPrinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace
{

QStringList Captions(int count)
{
    QStringList captions;
    for (int i = 0; i < count; ++i)
        captions.append(QString("B%1").arg(i));
    return captions;
}

// The index one past the captions stands for the cancel button, so loops over all buttons run up
// to and including count.
QString ButtonName(int index, int count)
{
    return index == count ? QString("btnCancel") : QString("btn%1").arg(index);
}

QRect GeometryOf(QWidget *dialog, const char *name)
{
    const auto *widget = dialog->findChild<QWidget *>(name);
    // Records a missing widget as a failure and goes on with an empty rectangle, so that no null
    // pointer is followed.
    EXPECT_TRUE(widget) << name;
    return widget ? widget->geometry() : QRect();
}

TEST(SelectDialogTest, ButtonsStandInRowsOfThreeWithTheLastRowRightAligned)
{
    // In each place x is the row and y the column. The cancel button counts as one more button:
    // four captions make five buttons, and the two in the second row take columns 1 and 2.
    const struct {
        int Captions;
        int ButtonWidth;
        // Row and column of each button, the cancel button last.
        QList<QPoint> Places;
    } cases[] = {
        {0, 0, {{0, 2}}},
        {1, 0, {{0, 1}, {0, 2}}},
        {2, 0, {{0, 0}, {0, 1}, {0, 2}}},
        {3, 0, {{0, 0}, {0, 1}, {0, 2}, {1, 2}}},
        {4, 0, {{0, 0}, {0, 1}, {0, 2}, {1, 1}, {1, 2}}},
        {5, 0, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}},
        {2, 80, {{0, 0}, {0, 1}, {0, 2}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Captions);
        SCOPED_TRACE(c.ButtonWidth);
        // Filled inside the dialog and compared after it has closed, which also shows that the
        // handler ran.
        QStringList shown;
        ModalScript script;
        script.On<QDialog>([&](QDialog *dialog) {
            // A width of 0 selects the default of 105, because these short captions need no more.
            const int bw = c.ButtonWidth ? c.ButtonWidth : 105;
            EXPECT_EQ(dialog->width(), 70 + 3 * bw);
            // With the default width the dialog is 70 + 315 = 385 wide and the first column starts
            // at 385 - 330 - 5 = 50. The columns are 110 apart, so the third one ends at 375, ten
            // pixels before the edge.
            const int x0 = dialog->width() - 3 * (bw + 5) - 5;
            const QRect first = GeometryOf(dialog, ButtonName(0, c.Captions).toUtf8());
            const int bh = first.height();
            // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge
            // before the gap of 10.
            EXPECT_EQ(first.top(), GeometryOf(dialog, "stCaption").bottom() + 1 + 10);
            for (int i = 0; i <= c.Captions; ++i) {
                SCOPED_TRACE(i);
                const QRect r = GeometryOf(dialog, ButtonName(i, c.Captions).toUtf8());
                const QPoint place = c.Places[i];
                // Rows are 30/26 of a button height apart in whole pixels: buttons 26 high would
                // have their rows 30 apart.
                EXPECT_EQ(r, QRect(x0 + place.y() * (bw + 5),
                                   first.top() + place.x() * (bh * 30 / 26), bw, bh));
            }
            const QRect last = GeometryOf(dialog, "btnCancel");
            EXPECT_EQ(last.right() + 1, dialog->width() - 10) << "last row not right-aligned";
            EXPECT_EQ(dialog->height(), last.top() + bh * 30 / 26 + 5);
            shown = ButtonCaptions(dialog);
            // Closes the dialog; ShowSelectDialog returns only after that.
            dialog->reject();
        });
        ShowSelectDialog("Title", "Message", mtWarning, {}, Captions(c.Captions), {},
                         c.ButtonWidth);
        EXPECT_EQ(shown, Captions(c.Captions) << "Cancel");
    }
}

TEST(SelectDialogTest, MessageAreaIsMeasuredFromItsLinesAndStyle)
{
    // Long enough to need more than the smallest message width, so the dialog has to grow.
    const QString wide(90, u'x');
    // Lines counts the text after the last break even when it is empty, so a message that ends
    // with a break has two lines.
    const struct {
        QString Text;
        TFontStyles Style;
        int Lines;
        bool Wide;
    } cases[] = {
        {"One line", {}, 1, false},
        {"One\r\nTwo\r\nThree", {}, 3, false},
        {"Ends with a break\r\n", fsBold, 2, false},
        {wide, {}, 1, true},
        {wide, fsBold, 1, true},
        {"Short\r\n" + wide, fsBold | fsItalic, 2, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        SCOPED_TRACE(int(c.Style));
        ModalScript script;
        script.On<QDialog>([&](QDialog *dialog) {
            const auto *caption = dialog->findChild<QLabel *>("stCaption");
            ASSERT_TRUE(caption);
            EXPECT_EQ(caption->font().bold(), c.Style.testFlag(fsBold));
            EXPECT_EQ(caption->font().italic(), c.Style.testFlag(fsItalic));
            const int fh = QFontMetrics(caption->font()).height();
            EXPECT_EQ(caption->geometry().topLeft(), QPoint(50, 10));
            // The line height is rounded down before it is multiplied: with a font height of 17 a
            // line takes 20, and three lines take 10 + 60 = 70.
            EXPECT_EQ(caption->height(), 10 + c.Lines * (fh * 12 / 10));
            // Measured in the dialog's own font, not in that of the label. Bold is allowed for by
            // the factor 5/4 below, so this must not be changed to the caption's font.
            int textWidth = dialog->fontMetrics().horizontalAdvance(c.Wide ? wide : c.Text);
            if (c.Style.testFlag(fsBold))
                textWidth = textWidth * 5 / 4;
            if (c.Wide) {
                // A plain text may take the pixel its label rounds up to.
                EXPECT_GE(caption->width(), textWidth);
                EXPECT_LE(caption->width(), textWidth + (c.Style.testFlag(fsBold) ? 0 : 1));
                EXPECT_EQ(dialog->width(), caption->width() + 60);
            } else {
                // The smallest width comes from the row of three buttons: 385 less the 60 beside
                // the message.
                EXPECT_EQ(caption->width(), 325);
                EXPECT_EQ(dialog->width(), 385);
            }
            // The label's own size hint checks the estimate against the real font and style.
            EXPECT_GE(caption->width(), caption->sizeHint().width()) << "message cut off";
            EXPECT_GE(caption->height(), caption->sizeHint().height()) << "message cut off";
            dialog->reject();
        });
        ShowSelectDialog("Title", c.Text, mtInformation, c.Style, {"A", "B"});
    }
}

TEST(SelectDialogTest, ResultIsTheButtonIndexPlus256WithTheCheckBoxAndMinusOneForCancel)
{
    enum Action { Click, TickAndClick, Return, Escape, CloseBox };
    // PreSelection is coded like the result: the low part is the index of the button to focus, and
    // 256 more ticks the check box. 257 thus means the second button with a tick, and pressing
    // Return at once gives 257 back.
    const struct {
        const char *Name;
        int PreSelection;
        bool Option;
        Action Do;
        const char *Button;
        int Expected;
    } cases[] = {
        {"first caption", -1, false, Click, "btn0", 0},
        {"ticked by hand", -1, true, TickAndClick, "btn1", 257},
        {"ticked and focused beforehand", 257, true, Return, "", 257},
        {"focused, not ticked", 1, true, Return, "", 1},
        {"ticked first button", 256, true, Return, "", 256},
        {"cancel ignores the check box", 257, true, Click, "btnCancel", -1},
        {"escape", 257, true, Escape, "", -1},
        {"close box", 1, true, CloseBox, "", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ModalScript script;
        script.On<QDialog>([&](QDialog *dialog) {
            auto *option = dialog->findChild<QCheckBox *>("cbOption");
            ASSERT_TRUE(option);
            // Without an option text the check box still exists but is hidden.
            EXPECT_EQ(option->isVisible(), c.Option);
            switch (c.Do) {
            case TickAndClick:
                option->click();
                [[fallthrough]];
            case Click:
                Press(dialog, c.Button);
                break;
            case Return:
                // Presses whichever button has the focus, so these cases also test the
                // preselection.
                Key(dialog, Qt::Key_Return);
                break;
            case Escape:
                Key(dialog, Qt::Key_Escape);
                break;
            case CloseBox:
                dialog->close();
                break;
            }
        });
        EXPECT_EQ(ShowSelectDialog("T", "M", mtConfirmation, {}, {"Zero", "One"},
                                   c.Option ? "Remember" : "", 0, c.PreSelection),
                  c.Expected);
    }
}

TEST(SelectDialogTest, CheckBoxSitsBetweenMessageAndButtons)
{
    ModalScript script;
    script.On<QDialog>([&](QDialog *dialog) {
        const QRect caption = GeometryOf(dialog, "stCaption");
        const QRect option = GeometryOf(dialog, "cbOption");
        // The check box starts halfway into the gap of 10 between message and buttons, hence the 5
        // taken off.
        EXPECT_EQ(option.topLeft(), QPoint(50, caption.bottom() + 1 + 10 - 5));
        EXPECT_EQ(option.width(), dialog->width() - 60);
        // The buttons move down by exactly the height of the check box.
        EXPECT_EQ(GeometryOf(dialog, "btn0").top(), caption.bottom() + 1 + 10 + option.height());
        EXPECT_FALSE(dialog->findChild<QCheckBox *>("cbOption")->isChecked());
        dialog->reject();
    });
    ShowSelectDialog("T", "M", mtWarning, {}, {"A"}, "Do not ask again", 0, -1);
}

TEST(SelectDialogTest, FocusAndTabOrderWithAndWithoutAScreenReader)
{
    // TabOrder lists the focus after each press of Tab, beginning behind Focus, so its last entry
    // is the starting control again. A preselection of 2 is the cancel button and 3 is out of
    // range; both lead to the cancel button. With a screen reader the message itself takes the
    // first focus and the check box comes before the buttons, so that both are read before a
    // choice is made.
    const struct {
        int PreSelection;
        bool ScreenReader;
        const char *Focus;
        QStringList TabOrder;
    } cases[] = {
        {-1, false, "btnCancel", {"btn0", "btn1", "cbOption", "btnCancel"}},
        {0, false, "btn0", {"btn1", "cbOption", "btnCancel", "btn0"}},
        {1, false, "btn1", {"cbOption", "btnCancel", "btn0", "btn1"}},
        {2, false, "btnCancel", {"btn0", "btn1", "cbOption", "btnCancel"}},
        {3, false, "btnCancel", {"btn0", "btn1", "cbOption", "btnCancel"}},
        {257, false, "btn1", {"cbOption", "btnCancel", "btn0", "btn1"}},
        {1, true, "stCaption", {"cbOption", "btn0", "btn1", "btnCancel", "stCaption"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.PreSelection);
        SCOPED_TRACE(c.ScreenReader);
        // The screen reader state is passed in, so the result does not depend on the desktop that
        // runs the test.
        TSelectDialog select(nullptr, c.ScreenReader);
        QString focus;
        QStringList order;
        ModalScript script;
        script.On<QDialog>([&](QDialog *dialog) {
            // A dialog without a focused widget yields an empty name, which fails the comparison
            // below and does not crash.
            focus = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
            for (qsizetype i = 0; i < c.TabOrder.size(); ++i) {
                Key(dialog, Qt::Key_Tab);
                order.append(dialog->focusWidget() ? dialog->focusWidget()->objectName()
                                                   : QString());
            }
            dialog->reject();
        });
        select.Execute(CenterPos, "T", "M", mtConfirmation, {}, {"Zero", "One"}, "Remember", 0,
                       c.PreSelection, {});
        EXPECT_EQ(focus, c.Focus);
        EXPECT_EQ(order, c.TabOrder);
    }
}

TEST(SelectDialogTest, KindsShowTheirIconInAFixedWindowOnTop)
{
    for (TMsgDlgType type : {mtWarning, mtError, mtInformation, mtConfirmation, mtCustom}) {
        SCOPED_TRACE(type);
        ModalScript script;
        script.On<QDialog>([&](QDialog *dialog) {
            EXPECT_EQ(dialog->windowTitle(), "Question");
            EXPECT_TRUE(StaysOnTop(dialog));
            // Equal limits leave the user no room to resize the window.
            EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << "the frame is not fixed";
            const auto *icon = dialog->findChild<QLabel *>("imgIcon");
            ASSERT_TRUE(icon);
            // The custom kind keeps its icon label, but hidden.
            EXPECT_EQ(icon->isVisible(), type != mtCustom);
            if (type != mtCustom) {
                EXPECT_EQ(icon->geometry(), QRect(5, 15, 32, 32));
                // The reference icon is drawn in the size of the shown picture, so the two images
                // can be compared pixel by pixel.
                EXPECT_EQ(icon->pixmap().toImage(),
                          MsgDlgIcon(type).pixmap(icon->pixmap().size()).toImage());
            }
            dialog->reject();
        });
        ShowSelectDialog("Question", "M", type, {}, {"A"});
    }
}

TEST(SelectDialogTest, OpensBelowThePointOrCentred)
{
    const struct {
        QPoint Pos;
        QPoint Corner;
    } cases[] = {{{100, 200}, {100, 200}}, {{-1200, 40}, {-1200, 40}}, {{-1, -1}, {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Pos.x());
        TSelectDialog dialog;
        QRect frame;
        ModalScript script;
        script.On<QDialog>([&](QDialog *shown) {
            frame = shown->frameGeometry();
            shown->reject();
        });
        dialog.Execute(c.Pos, "T", "M", mtWarning, {}, {"A"}, {}, 0, -1, {});
        // (960, 540) is the middle of Main, which is 1920 x 1080. The tolerance of 4, summed over
        // both axes, allows for halves rounded away.
        if (c.Pos.x() < 0)
            EXPECT_LE((frame.center() - QPoint(960, 540)).manhattanLength(), 4);
        else
            EXPECT_EQ(frame.topLeft(), c.Corner);
    }
}

TEST(SelectDialogTest, EachExecuteStartsWithOnlyItsOwnButtons)
{
    // One object serves both runs: buttons left over from the first would appear among the
    // captions of the second.
    TSelectDialog dialog;
    QStringList first;
    QStringList second;
    {
        // The block ends this script before the next one is set up, so each run has just its own
        // handler.
        ModalScript script;
        script.On<QDialog>([&](QDialog *shown) {
            first = ButtonCaptions(shown);
            Press(shown, "btn4");
        });
        // The check box is offered but not ticked, so the result is the plain index without 256.
        EXPECT_EQ(
            dialog.Execute(CenterPos, "T", "M", mtWarning, {}, Captions(5), "Option", 0, -1, {}),
            4);
    }
    {
        ModalScript script;
        script.On<QDialog>([&](QDialog *shown) {
            second = ButtonCaptions(shown);
            Press(shown, "btn0");
        });
        // The last argument replaces the caption of the cancel button for this run.
        EXPECT_EQ(dialog.Execute(CenterPos, "T", "M", mtWarning, {}, {"Only"}, {}, 0, -1, "Stop"),
                  0);
    }
    EXPECT_EQ(first, Captions(5) << "Cancel");
    EXPECT_EQ(second, QStringList({"Only", "Stop"}));
    // The buttons are gone as soon as Execute returns, not only when the next run begins.
    EXPECT_TRUE(dialog.findChildren<QPushButton *>().isEmpty());
}

TEST(SelectDialogTest, GermanCancelCaptionAndButtonsWideEnoughForTheirCaptions)
{
    // Set before the dialog is built, so that the cancel caption comes from the German texts.
    ScopedLanguage german("de");
    const QStringList captions = {"Endgültig", "In den Papierkorb verschieben"};
    QStringList shown;
    bool fit = true;
    int width = 0;
    ModalScript script;
    script.On<QDialog>([&](QDialog *dialog) {
        shown = ButtonCaptions(dialog);
        for (const QPushButton *b : dialog->findChildren<QPushButton *>()) {
            // Stays true only if every button is at least as wide as its caption asks for.
            fit = fit && b->width() >= b->sizeHint().width();
            width = std::max(width, b->width());
        }
        // The widest button sets the width of all three columns, just as the default of 105 does
        // elsewhere.
        EXPECT_EQ(dialog->width(), 70 + 3 * width);
        dialog->reject();
    });
    ShowSelectDialog("Verzeichnis löschen", "Löschen?", mtConfirmation, fsBold, captions);
    EXPECT_EQ(shown, QStringList(captions) << "Abbrechen");
    EXPECT_TRUE(fit) << "a caption is cut off";
    // Shows that a long caption really widened the buttons; otherwise the check of the fit would
    // prove little.
    EXPECT_GT(width, 105);
}

} // namespace
