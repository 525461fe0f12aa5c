// The text input dialog as a real window: what it shows, how it closes and
// what the caller's text is afterwards.

#include "dialogs/InpText.h"

#include "FontSizeLayout.h"
#include "InpTextField.h"
#include "QtPrinters.h"
#include "platform/Translation.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace
{

// Opens the text input dialog for real and operates it from a ModalScript step. Each test queues
// its step before the call, because InputText and Execute return only once the dialog is closed,
// and the step has to close it. What the call returned and what became of the caller's string is
// checked afterwards. GeometryOf gives a control's place within its parent, or an empty rectangle
// when there is no such control, which Control has by then reported as a failure.
QRect GeometryOf(QWidget *dialog, const char *name)
{
    QWidget *w = Control<QWidget>(dialog, name);
    return w ? w->geometry() : QRect();
}

TEST(InputTextDialogTest, ShowsTitleDescriptionAndTextWithTheFieldFocusedAtThePoint)
{
    ModalScript script;
    script.On<TInputTextDialog>([](TInputTextDialog *d) {
        EXPECT_EQ(d->windowTitle(), QString("Add item"));
        EXPECT_EQ(Control<QLabel>(d, "Descriptor")->text(), QString("File filter:"));
        EXPECT_EQ(Control<QComboBox>(d, "TextFeld")->currentText(), QString("*.txt"));
        EXPECT_EQ(Control<QComboBox>(d, "TextFeld")->count(), 0);
        EXPECT_EQ(d->focusWidget(), Control<QComboBox>(d, "TextFeld"));
        EXPECT_EQ(d->pos(), QPoint(120, 90));
        EXPECT_EQ(d->width(), 311);
        EXPECT_GE(d->height(), 106);
        EXPECT_FALSE(Control(d, "CharTabBtn")->isVisible());
        EXPECT_EQ(Control(d, "OKBtn")->text(), QString("OK"));
        EXPECT_EQ(Control(d, "CancelBtn")->text(), QString("Cancel"));
        // The design's places: the field below the description, OK and Cancel
        // side by side at the right edge below it.
        EXPECT_EQ(GeometryOf(d, "TextFeld").topLeft().x(), 10);
        EXPECT_EQ(GeometryOf(d, "TextFeld").width(), 291);
        EXPECT_GE(GeometryOf(d, "OKBtn").width(), 66);
        EXPECT_GE(GeometryOf(d, "OKBtn").height(), 31);
        EXPECT_GE(GeometryOf(d, "CancelBtn").width(), 96);
        // QRect::right() is the last column inside the rectangle, so 311 - 11 = 300 leaves columns
        // 301 to 310 free, a margin of 10. The field ends there too: 10 + 291 - 1 = 300.
        EXPECT_EQ(GeometryOf(d, "CancelBtn").right(), 311 - 11);
        EXPECT_LT(GeometryOf(d, "OKBtn").right(), GeometryOf(d, "CancelBtn").left());
        EXPECT_GT(GeometryOf(d, "OKBtn").top(), GeometryOf(d, "TextFeld").bottom());
        Type(d, "*.doc");
        Press(d, "OKBtn");
    });
    QString text = "*.txt";
    EXPECT_TRUE(InputText({120, 90}, "Add item", "File filter:", text));
    EXPECT_EQ(text, QString("*.doc"));
}

// One way to close the dialog. Name becomes part of the test's name, and Result is the expected
// return value, which also decides whether the typed text must arrive.
struct CloseCase {
    const char *Name;
    std::function<void(TInputTextDialog *)> Close;
    bool Result;
};

PRINT_CASE_BY_NAME(CloseCase)

class InputTextCloseTest : public testing::TestWithParam<CloseCase>
{
};

TEST_P(InputTextCloseTest, OnlyOKHandsBackTheFieldsText)
{
    ModalScript script;
    script.On<TInputTextDialog>([](TInputTextDialog *d) {
        // Typing comes first in every case, so the refusing ways prove that a changed field is
        // discarded and not merely that nothing was entered.
        Type(d, "typed");
        GetParam().Close(d);
    });
    QString text = "before";
    EXPECT_EQ(InputText({-1, -1}, "", "Text:", text), GetParam().Result);
    EXPECT_EQ(text, GetParam().Result ? QString("typed") : QString("before"));
}

// Qt has separate codes for the main Enter key (Key_Return) and the keypad's (Key_Enter), so each
// needs a case.
INSTANTIATE_TEST_SUITE_P(
    Ways, InputTextCloseTest,
    testing::Values(CloseCase{"OKButton", [](auto *d) { Press(d, "OKBtn"); }, true},
                    CloseCase{"EnterInField", [](auto *d) { Key(d, Qt::Key_Return); }, true},
                    CloseCase{"KeypadEnter", [](auto *d) { Key(d, Qt::Key_Enter); }, true},
                    CloseCase{"CancelButton", [](auto *d) { Press(d, "CancelBtn"); }, false},
                    CloseCase{"EscapeInField", [](auto *d) { Key(d, Qt::Key_Escape); }, false},
                    CloseCase{"CloseBox", [](auto *d) { d->close(); }, false}),
    ByName());

TEST(InputTextDialogTest, EmptiedFieldConfirmedGivesAnEmptyText)
{
    ModalScript script;
    script.On<TInputTextDialog>([](TInputTextDialog *d) {
        // Typing an empty text only deletes what was there.
        Type(d, "");
        Key(d, Qt::Key_Return);
    });
    QString text = "something";
    EXPECT_TRUE(InputText({-1, -1}, "", "", text));
    // Cancelling would have left "something". Qt treats null and empty strings as equal, so either
    // passes.
    EXPECT_EQ(text, QString());
}

// The width follows the text so that the field shows all of it; the field
// grows with the dialog and the buttons keep their distance to the right edge.
// In English and German at 9, 10 and 11 points nothing is cut off.
TEST(InputTextDialogTest, TheFieldShowsTheWholeTextAndNothingIsCutOffAt9To11Points)
{
    for (const int points : {9, 10, 11}) {
        for (const char *language : {"en", "de"}) {
            for (const QString &start : {QString("*.txt"), QString(60, u'W')}) {
                SCOPED_TRACE(testing::Message() << language << " " << points << " pt "
                                                << start.size() << " characters");
                // Font and language are set before the dialog is constructed, so that it is built
                // with them. They are declared first and therefore restored last, after the dialog
                // is gone.
                ScopedFontSize font(points);
                ScopedLanguage scoped(language);
                TInputTextDialog dialog;
                // A new script for each of the 12 combinations gives each its own time limit and
                // its own check that the step ran.
                ModalScript script;
                script.On<TInputTextDialog>([&](TInputTextDialog *d) {
                    QLineEdit *edit = Control<QComboBox>(d, "TextFeld")->lineEdit();
                    const int textWidth = edit->fontMetrics().horizontalAdvance(start);
                    // The line edit's text area: its width less its inner margins.
                    EXPECT_GE(edit->width() - 4, textWidth) << "the text is cut off";
                    // A short text must not widen the dialog: it stays at 311 unless the captions
                    // in this font and language need more.
                    if (start.size() < 10) {
                        EXPECT_EQ(d->width(), std::max(311, d->minimumSizeHint().width()));
                    }
                    // The margins are those of the 311 wide dialog: 311 - 20 = 291 for the field
                    // and 311 - 11 = 300 for the right edge of Cancel.
                    EXPECT_EQ(GeometryOf(d, "TextFeld").width(), d->width() - 20);
                    EXPECT_EQ(GeometryOf(d, "CancelBtn").right(), d->width() - 11);
                    ExpectCaptionsFitAndNothingOverlaps(d);
                    Press(d, "CancelBtn");
                });
                QString text = start;
                EXPECT_FALSE(dialog.Execute({50, 50}, "", "Dateifilter:", text));
            }
        }
    }
}

TEST(InputTextDialogTest, EmptyTitleKeepsTheOwnCaption)
{
    ModalScript script;
    script.On<TInputTextDialog>([](TInputTextDialog *d) {
        EXPECT_EQ(d->windowTitle(), QString("Edit text"));
        Press(d, "OKBtn");
    });
    QString text;
    InputText({-1, -1}, "", "", text);
}

TEST(InputTextDialogTest, ReleasesItsDialogAfterTheCall)
{
    ModalScript script;
    script.On<TInputTextDialog>([](TInputTextDialog *d) { Press(d, "CancelBtn"); });
    QString text;
    InputText({-1, -1}, "", "", text);
    // Carries out deletions requested with deleteLater at once, for all objects. They would
    // otherwise wait for an event loop, and the dialog could still be found below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_EQ(dynamic_cast<TInputTextDialog *>(w), nullptr);
}

TEST(InputTextDialogTest, GermanCaptionsComeFromTheBuiltInCatalog)
{
    // The language applies to the whole process, so the previous one is put back at the end for
    // the tests that expect English captions.
    const QString saved = gnugettext::CurrentLanguage();
    gnugettext::UseLanguage("de");
    ModalScript script;
    script.On<TInputTextDialog>([](TInputTextDialog *d) {
        EXPECT_EQ(d->windowTitle(), QString("Text bearbeiten"));
        EXPECT_EQ(Control(d, "OKBtn")->text(), QString("OK"));
        EXPECT_EQ(Control(d, "CancelBtn")->text(), QString("Abbrechen"));
        // This button is hidden in the plain dialog, but a search by name finds hidden controls
        // too, so its caption can be checked.
        EXPECT_EQ(Control(d, "CharTabBtn")->text(), QString("Zeichentabelle"));
        Press(d, "OKBtn");
    });
    QString text;
    InputText({-1, -1}, "", "", text);
    gnugettext::UseLanguage(saved);
}

} // namespace
