// The message boxes as real windows: buttons, results, keys, titles, icons,
// languages, placement, monitors, the title width and the time limit.

#include "dialogs/MsgDialogs.h"

#include "FontSizeLayout.h"
#include "ModalScript.h"
#include "QtPrinters.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <gtest/gtest.h>

namespace
{

// Two of the test screens: the primary one and the one to its left (see OffscreenPlatform.h).
const QRect MainScreen(0, 0, 1920, 1080);
// Its x range, -1280 to -1, ends where MainScreen begins, so points with a negative x lie left of
// the primary screen.
const QRect SideScreen(-1280, 0, 1280, 1024);

// Name is the object name that Press looks up, Caption the text with its mnemonic mark, Result the
// number the call must return. The order of the entries matters: it is the expected order of the
// buttons from left to right. The results are plain numbers, so a changed value of a result
// constant fails the test.
const struct {
    const char *Name;
    const char *Caption;
    int Result;
} AllButtons[] = {
    {"Yes", "&Yes", 6},
    {"No", "&No", 7},
    {"OK", "OK", 1},
    {"Cancel", "Cancel", 2},
    {"Abort", "&Abort", 3},
    {"Retry", "&Retry", 4},
    {"Ignore", "&Ignore", 5},
    {"All", "&All", 12},
    {"NoToAll", "N&o to All", 13},
    {"YesToAll", "Yes to &All", 14},
    {"Help", "&Help", 9},
    {"Close", "&Close", 8},
};

// Must name the same buttons as AllButtons, or the captions no longer match. The order in the
// braces does not set the order in the row.
const TMsgDlgButtons EveryButton{mbYes,    mbNo,  mbOK,      mbCancel,   mbAbort, mbRetry,
                                 mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp,  mbClose};

// The box's centre, within the few pixels its frame may add.
void ExpectCentredIn(const QWidget &box, const QRect &area)
{
    // The frame geometry counts the window's frame as part of the box. The Manhattan length adds
    // both distances: 3 across and 1 down gives 4 and passes, 3 and 2 gives 5 and fails.
    const QPoint offset = box.frameGeometry().center() - area.center();
    EXPECT_LE(offset.manhattanLength(), 4)
        << "centre " << box.frameGeometry().center().x() << "," << box.frameGeometry().center().y();
}

// Opens the full box once per button. MessageDialog returns only when the box is closed, so the
// script must have its step before the call; its timer then runs the step while the call waits.
TEST(MessageDialogTest, EveryButtonKeepsItsPlaceInTheRowAndGivesItsResult)
{
    QStringList captions;
    for (const auto &b : AllButtons)
        captions.append(b.Caption);
    for (const auto &b : AllButtons) {
        SCOPED_TRACE(b.Name);
        // Declared before the script, so that it outlives the step that writes to it by reference.
        QStringList shown;
        ModalScript script;
        script.On<QDialog>([&](QDialog *box) {
            // Read before the press: ButtonCaptions takes visible buttons only, and the press ends
            // the box.
            shown = ButtonCaptions(box);
            Press(box, b.Name);
        });
        EXPECT_EQ(MessageDialog("T", "M", mtCustom, EveryButton, mbOK), b.Result);
        EXPECT_EQ(shown, captions);
    }
}

TEST(MessageDialogTest, ShowsExactlyTheButtonsOfItsSetInTheirOrder)
{
    // The last case names Close first and Yes last but expects Yes, Help, Close: the dialog
    // decides the order, not the caller.
    const struct {
        TMsgDlgButtons Buttons;
        QStringList Captions;
    } cases[] = {
        {mbYesNo, {"&Yes", "&No"}},
        {mbYesNoCancel, {"&Yes", "&No", "Cancel"}},
        {mbOKCancel, {"OK", "Cancel"}},
        {mbAbortRetryIgnore, {"&Abort", "&Retry", "&Ignore"}},
        {{mbClose, mbHelp, mbYes}, {"&Yes", "&Help", "&Close"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Captions.join(' ').toStdString());
        QStringList shown;
        ModalScript script;
        script.On<QDialog>([&](QDialog *box) {
            shown = ButtonCaptions(box);
            // Closes the box without needing a particular button, as the sets have none in common.
            box->reject();
        });
        // The default is Yes even for sets without it, such as OK and Cancel; the captions must
        // not depend on that.
        MessageDialog("T", "M", mtWarning, c.Buttons, mbYes);
        EXPECT_EQ(shown, c.Captions);
    }
}

TEST(MessageDialogTest, DefaultButtonHasTheFocusAndAnswersEnter)
{
    // In the last four cases the default is not the first button of the row, so a box that just
    // takes the first one fails.
    const struct {
        TMsgDlgButtons Buttons;
        TMsgDlgBtn Default;
        const char *Expected;
        int Result;
    } cases[] = {
        {mbYesNo, mbYes, "Yes", mrYes},    {mbOKCancel, mbOK, "OK", mrOk},
        {{mbYes, mbOK}, mbOK, "OK", mrOk}, {mbAbortRetryIgnore, mbRetry, "Retry", mrRetry},
        {mbYesNoCancel, mbNo, "No", mrNo}, {mbYesNoCancel, mbCancel, "Cancel", mrCancel},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Expected);
        ModalScript script;
        script.On<QDialog>([&](QDialog *box) {
            QPushButton *button = Control(box, c.Expected);
            // A failed assertion leaves only this lambda, not the test. The box then stays open
            // until the script's time limit closes it.
            ASSERT_TRUE(button);
            EXPECT_TRUE(button->isDefault());
            // Key sends Enter to the focused control, so the result below depends on the focus as
            // well as on the default mark.
            EXPECT_EQ(box->focusWidget(), button);
            Key(box, Qt::Key_Return);
        });
        EXPECT_EQ(MessageDialog("T", "M", mtConfirmation, c.Buttons, c.Default), c.Result);
    }
}

TEST(MessageDialogTest, EscapePressesCancelElseNoElseOkAndTheCloseBoxCancels)
{
    // The two ways out differ for Yes and No: Escape gives No, while the close box gives mrCancel
    // although there is no Cancel button. Close takes Escape too, as the case with Retry and Close
    // shows.
    const struct {
        TMsgDlgButtons Buttons;
        bool CloseBox;
        int Result;
    } cases[] = {
        {mbYesNoCancel, false, mrCancel},
        {mbYesNo, false, mrNo},
        {{mbOK}, false, mrOk},
        {{mbRetry, mbClose}, false, mrClose},
        {mbYesNo, true, mrCancel},
        {mbAbortRetryIgnore, true, mrCancel},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Buttons.Bits());
        SCOPED_TRACE(c.CloseBox);
        ModalScript script;
        // The cast to void gives both branches the same type: close() returns a bool, Key returns
        // nothing.
        script.On<QDialog>(
            [&](QDialog *box) { c.CloseBox ? (void)box->close() : Key(box, Qt::Key_Escape); });
        EXPECT_EQ(MessageDialog("T", "M", mtWarning, c.Buttons, mbYes), c.Result);
    }
}

// Abort, Retry and Ignore include none of the buttons that Escape can press, so the key must have
// no effect.
TEST(MessageDialogTest, EscapeLeavesABoxWithoutCancelLikeButtonOpen)
{
    // Starts as false, so the test also fails if the step never gets to set it.
    bool openAfterEscape = false;
    ModalScript script;
    script.On<QDialog>([&](QDialog *box) {
        Key(box, Qt::Key_Escape);
        openAfterEscape = box->isVisible();
        // Ends the box, which Escape has left open; without this MessageDialog would not return
        // until the script timed out.
        Press(box, "Ignore");
    });
    EXPECT_EQ(MessageDialog("T", "M", mtError, mbAbortRetryIgnore, mbRetry), mrIgnore);
    EXPECT_TRUE(openAfterEscape);
}

TEST(MessageDialogTest, ConfirmDialogIsTrueOnlyForYes)
{
    const struct {
        // Yes and No are object names of buttons. Escape stands for the key and Close for closing
        // the window, since this box has no Close button.
        const char *Action;
        bool Expected;
    } cases[] = {{"Yes", true}, {"No", false}, {"Escape", false}, {"Close", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Action);
        QString title;
        QStringList captions;
        ModalScript script;
        script.On<QDialog>([&](QDialog *box) {
            title = box->windowTitle();
            captions = ButtonCaptions(box);
            const QString action = c.Action;
            if (action == "Escape")
                Key(box, Qt::Key_Escape);
            else if (action == "Close")
                box->close();
            else
                Press(box, action);
        });
        EXPECT_EQ(ConfirmDialog(QPoint(100, 100), "Delete?"), c.Expected);
        EXPECT_EQ(title, "Confirm");
        EXPECT_EQ(captions, QStringList({"&Yes", "&No"}));
    }
}

TEST(MessageDialogTest, KindsShowTheirIconAndTitleInTheLanguage)
{
    // The boxes below get an empty title and choose one by their kind; mtCustom has no title of
    // its own and shows this name. It is set for the whole application and stays set after the
    // test.
    QApplication::setApplicationDisplayName("Tessary");
    const struct {
        const char *Language;
        TMsgDlgType Type;
        const char *Title;
        // SP_CustomBase marks a kind without an icon: the box must then have no Image label at
        // all.
        QStyle::StandardPixmap Icon;
    } cases[] = {
        {"en", mtWarning, "Warning", QStyle::SP_MessageBoxWarning},
        {"en", mtError, "Error", QStyle::SP_MessageBoxCritical},
        {"en", mtInformation, "Information", QStyle::SP_MessageBoxInformation},
        {"en", mtConfirmation, "Confirm", QStyle::SP_MessageBoxQuestion},
        {"en", mtCustom, "Tessary", QStyle::SP_CustomBase},
        {"de", mtWarning, "Warnung", QStyle::SP_MessageBoxWarning},
        {"de", mtError, "Fehler", QStyle::SP_MessageBoxCritical},
        {"de", mtInformation, "Information", QStyle::SP_MessageBoxInformation},
        {"de", mtConfirmation, "Bestätigen", QStyle::SP_MessageBoxQuestion},
        {"de", mtCustom, "Tessary", QStyle::SP_CustomBase},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Title);
        ScopedLanguage language(c.Language);
        ModalScript script;
        script.On<QDialog>([&](QDialog *box) {
            EXPECT_EQ(box->windowTitle(), QString::fromUtf8(c.Title));
            EXPECT_TRUE(StaysOnTop(box));
            const auto *image = box->findChild<QLabel *>("Image");
            ASSERT_EQ(image != nullptr, c.Icon != QStyle::SP_CustomBase);
            if (image) {
                const QPixmap shown = image->pixmap();
                // Rendered at the size of the icon shown, so the comparison of pixels needs no
                // fixed icon size.
                const QImage expected =
                    box->style()->standardIcon(c.Icon).pixmap(shown.size()).toImage();
                EXPECT_EQ(shown.toImage(), expected);
            }
            const auto *message = box->findChild<QLabel *>("Message");
            ASSERT_TRUE(message);
            // The call passes a CR LF line break and the label must hold a plain LF. The tags stay
            // in the text and, with the plain text format checked next, appear as typed instead of
            // as bold.
            EXPECT_EQ(message->text(), "<b>One</b>\nTwo");
            EXPECT_EQ(message->textFormat(), Qt::PlainText);
            box->reject();
        });
        MessageDialog({}, "<b>One</b>\r\nTwo", c.Type, {mbOK}, mbOK);
    }
}

TEST(MessageDialogTest, ButtonCaptionsFollowTheLanguage)
{
    // The German row keeps the order of the English one. Cancel and Abort share a word there and
    // differ only in the mnemonic mark.
    const struct {
        const char *Language;
        QStringList Captions;
    } cases[] = {
        {"en",
         {"&Yes", "&No", "OK", "Cancel", "&Abort", "&Retry", "&Ignore", "&All", "N&o to All",
          "Yes to &All", "&Help", "&Close"}},
        {"de",
         {"&Ja", "&Nein", "OK", "Abbrechen", "&Abbrechen", "&Wiederholen", "&Ignorieren", "&Alle",
          "N&ein für alle", "Ja für a&lle", "&Hilfe", "&Schließen"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Language);
        ScopedLanguage language(c.Language);
        QStringList shown;
        // Collects the result over all buttons: one that is narrower than its size hint turns it
        // false for good.
        bool fit = true;
        ModalScript script;
        script.On<QDialog>([&](QDialog *box) {
            shown = ButtonCaptions(box);
            for (const QPushButton *b : box->findChildren<QPushButton *>())
                fit = fit && b->width() >= b->sizeHint().width();
            box->reject();
        });
        MessageDialog("T", "M", mtCustom, EveryButton, mbOK);
        EXPECT_EQ(shown, c.Captions);
        EXPECT_TRUE(fit) << "a caption is cut off";
    }
}

TEST(MessageDialogTest, TopLeftCornerGoesToThePointInsideTheWorkArea)
{
    // A point on a screen with room for the box is kept, as (-1200, 50) is. One beyond the left or
    // top edge is moved 20 pixels inside: x -1300 lies left of SideScreen's edge at -1280 and
    // becomes -1260, y -1 becomes 20. Near the right and bottom edges the box ends 20 and 30
    // pixels before them.
    const struct {
        QPoint Pos;
        // The expected corner; with FromFarEdges, its coordinates count from
        // the work area's right and bottom edges less the box's size.
        QPoint Expected;
        bool FromFarEdges = false;
    } cases[] = {
        {{100, 200}, {100, 200}},   {{-1300, 100}, {-1260, 100}},
        {{100, -1}, {100, 20}},     {{1910, 1070}, {-20, -30}, true},
        {{-1200, 50}, {-1200, 50}}, {{-10, 1010}, {-20, -30}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString("%1,%2").arg(c.Pos.x()).arg(c.Pos.y()).toStdString());
        QPoint corner;
        // A copy, because a far corner can be worked out only in the step, once the box has its
        // size.
        QPoint expected = c.Expected;
        ModalScript script;
        script.On<QDialog>([&](QDialog *box) {
            corner = box->pos();
            const QRect area = box->screen()->availableGeometry();
            // QRect's right() is the last pixel inside, hence the + 1. With an area from 0 to 1919
            // and a box 300 wide, x is 1919 + 1 - 300 - 20 = 1600.
            if (c.FromFarEdges)
                expected = QPoint(area.right() + 1 - box->width() + expected.x(),
                                  area.bottom() + 1 - box->height() + expected.y());
            box->reject();
        });
        InfoDialog(c.Pos, "Placed");
        EXPECT_EQ(corner, expected);
    }
}

// A main window and another window on the two monitors, one of them active.
class MonitorChoiceTest : public testing::Test
{
protected:
    // Puts the main window on the given screen and the other window on the opposite one, 50 pixels
    // in from the corner. With SideScreen the main window goes to (-1230, 50) and the other to
    // (50, 50). mainOn must be one of the two constants.
    void Arrange(const QRect &mainOn, bool mainActive)
    {
        FMain.setGeometry(QRect(mainOn.topLeft() + QPoint(50, 50), QSize(300, 200)));
        const QRect otherOn = mainOn == MainScreen ? SideScreen : MainScreen;
        FOther.setGeometry(QRect(otherOn.topLeft() + QPoint(50, 50), QSize(300, 200)));
        FMain.show();
        FOther.show();
        QWidget &active = mainActive ? static_cast<QWidget &>(FMain) : FOther;
        active.activateWindow();
        QElapsedTimer waited;
        waited.start();
        // Activation arrives through the event loop, so events are processed until it shows, for
        // two seconds at most. The dmActiveForm cases depend on it.
        while (QApplication::activeWindow() != &active && waited.elapsed() < 2000)
            QApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), &active);
    }

    QMainWindow FMain;
    QWidget FOther;
};

TEST_F(MonitorChoiceTest, CentredBoxOpensOnTheChosenMonitor)
{
    // The desktop spans every screen.
    QRect desktop;
    // The union with a null rectangle is the other rectangle, so the empty start adds nothing.
    for (const QScreen *screen : QGuiApplication::screens())
        desktop = desktop.united(screen->geometry());
    // With MainActive false the other window is the active one, on the screen opposite MainOn.
    // That is why dmActiveForm expects MainScreen when the main window is on SideScreen, and the
    // reverse.
    const struct {
        QRect MainOn;
        bool MainActive;
        TDefaultMonitor Monitor;
        QRect Expected;
    } cases[] = {
        {SideScreen, false, dmDesktop, desktop},      {SideScreen, false, dmPrimary, MainScreen},
        {SideScreen, false, dmMainForm, SideScreen},  {SideScreen, false, dmActiveForm, MainScreen},
        {SideScreen, true, dmActiveForm, SideScreen}, {MainScreen, false, dmActiveForm, SideScreen},
        {MainScreen, false, dmPrimary, MainScreen},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Monitor);
        SCOPED_TRACE(c.MainOn.x());
        SCOPED_TRACE(c.MainActive);
        Arrange(c.MainOn, c.MainActive);
        ModalScript script;
        script.On<QDialog>([&](QDialog *box) {
            ExpectCentredIn(*box, c.Expected);
            box->reject();
        });
        MessageDialog({}, "Where?", mtInformation, {mbOK}, mbOK, CenterPos, 0, c.Monitor);
    }
}

TEST(MessageDialogTest, TitleWiderThanTheBoxWidensItToTheTitlePlus50)
{
    const QString longTitle(120, u'W');
    int plain = 0;
    int shortTitled = 0;
    int longTitled = 0;
    int titleWidth = 0;
    QString shownTitle;
    {
        ModalScript script;
        script.On<QDialog>([&](QDialog *box) {
            plain = box->width();
            box->reject();
        });
        MessageDialog({}, "Text", mtWarning, {mbOK}, mbOK);
    }
    {
        ModalScript script;
        script.On<QDialog>([&](QDialog *box) {
            shortTitled = box->width();
            shownTitle = box->windowTitle();
            box->reject();
        });
        MessageDialog("Hi", "Text", mtWarning, {mbOK}, mbOK);
    }
    {
        ModalScript script;
        script.On<QDialog>([&](QDialog *box) {
            longTitled = box->width();
            // Measured with the box's own font, so the expected width follows the font in use: a
            // title of 1200 pixels must give a box of 1250.
            titleWidth = box->fontMetrics().horizontalAdvance(longTitle);
            box->reject();
        });
        MessageDialog(longTitle, "Text", mtWarning, {mbOK}, mbOK);
    }
    EXPECT_EQ(shownTitle, "Hi");
    EXPECT_EQ(shortTitled, plain);
    // Makes sure the long title really calls for a wider box; otherwise the next check would say
    // nothing about widening.
    ASSERT_GT(titleWidth + 50, plain);
    EXPECT_EQ(longTitled, titleWidth + 50);
}

TEST(MessageDialogTest, TimeLimitClosesTheBoxWithOkWithoutBlockingOtherWindows)
{
    const qsizetype windowsBefore = QApplication::topLevelWidgets().size();
    // Starts as true, so a step that never runs cannot pass for a box that is not modal.
    bool modal = true;
    QElapsedTimer clock;
    {
        ModalScript script;
        // The step only looks and leaves the box open, so that the time limit has to end it.
        script.On<QDialog>([&](QDialog *box) {
            modal = box->isModal() || QApplication::activeModalWidget() != nullptr;
        });
        clock.start();
        // The box has neither an OK button nor OK as default, so mrOk can come only from the time
        // limit of one second.
        EXPECT_EQ(MessageDialog("T", "Soon gone", mtInformation, mbYesNo, mbNo, CenterPos, 1),
                  mrOk);
    }
    // The lower bound leaves room for a timer that fires a little early: Qt's coarse timers may be
    // off by 5 percent, 50 ms in a second.
    EXPECT_GE(clock.elapsed(), 950);
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_FALSE(modal);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore) << "the box is not destroyed";
}

TEST(MessageDialogTest, ButtonEndsATimeLimitedBoxAtOnceWithItsResult)
{
    QElapsedTimer clock;
    ModalScript script;
    script.On<QDialog>([&](QDialog *box) { Press(box, "No"); });
    clock.start();
    // The limit is five seconds and would give mrOk; mrNo in under four shows that the button
    // ended the box.
    EXPECT_EQ(MessageDialog("T", "Answer", mtConfirmation, mbYesNo, mbYes, CenterPos, 5), mrNo);
    EXPECT_LT(clock.elapsed(), 4000);
}

TEST(MessageDialogTest, InfoAndErrorFormsHaveTheirTitleAndOnlyOk)
{
    const QPoint at(100, 200);
    const struct {
        const char *Form;
        // Stored as a function because the call blocks: it may start only after the script has its
        // step.
        std::function<int()> Call;
        const char *Title;
        bool Centred;
    } cases[] = {
        {"info titled", [&] { return InfoDialog(at, "About", "M"); }, "About", false},
        {"info at point", [&] { return InfoDialog(at, "M"); }, "Information", false},
        {"info centred", [] { return InfoDialog("M"); }, "Information", true},
        {"error titled", [&] { return ErrorDialog(at, "Failed", "M"); }, "Failed", false},
        {"error at point", [&] { return ErrorDialog(at, "M"); }, "Error", false},
        {"error centred", [] { return ErrorDialog("M"); }, "Error", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Form);
        ModalScript script;
        script.On<QDialog>([&](QDialog *box) {
            EXPECT_EQ(box->windowTitle(), c.Title);
            EXPECT_EQ(ButtonCaptions(box), QStringList{"OK"});
            if (c.Centred)
                ExpectCentredIn(*box, MainScreen);
            else
                EXPECT_EQ(box->pos(), at);
            Key(box, Qt::Key_Return);
        });
        EXPECT_EQ(c.Call(), mrOk);
    }
}

} // namespace

// A long file name without any break point wraps anywhere instead of being
// cut off, at the desktop's font sizes; the words around it wrap as words.
TEST(MessageDialogTest, ALongUnbreakableNameWrapsAnywhereAt9To11Points)
{
    // Holds no space, so wrapping at words alone would leave it as one long run.
    const QString name = "/home/user/Bilder/" + QString(40, u'x') + "_Strand_Urlaub_" +
                         QString(60, u'W') + "_Ende.jpg";
    const QString msg = "Cannot open file \"" + name + "\". Permission denied";
    for (const int points : {9, 10, 11}) {
        SCOPED_TRACE(testing::Message() << points << " pt");
        // Set before the box is created, and restored at the end of the pass, before the next
        // size.
        ScopedFontSize font(points);
        ModalScript script;
        script.On<QDialog>([&](QDialog *box) {
            const auto *message = box->findChild<QLabel *>("Message");
            ASSERT_NE(message, nullptr);
            QString shown = message->text();
            // Takes out zero-width spaces, which allow a line break without being seen; apart from
            // them the text must be the message unchanged.
            shown.remove(QChar(0x200B));
            EXPECT_EQ(shown, msg);
            // The space the text takes when wrapped at the label's width, with a height too large
            // to matter. A run that cannot break comes out wider than the label and fails the
            // first check below.
            const QRect needed = message->fontMetrics().boundingRect(
                QRect(0, 0, message->width(), 100000), Qt::TextWordWrap, message->text());
            EXPECT_LE(needed.width(), message->width()) << "cut off at the right";
            EXPECT_LE(needed.height(), message->height()) << "lines cut off";
            // Searches the label's text with its zero-width spaces still in it, so one inside
            // these words would fail.
            EXPECT_TRUE(message->text().contains("Cannot open file")) << "words stay whole";
            EXPECT_LE(box->width(), box->screen()->availableGeometry().width());
            Press(box, "OK");
        });
        ErrorDialog(msg);
    }
}
