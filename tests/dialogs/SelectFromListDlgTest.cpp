// The list dialog as a real window: what it shows, its layout, and what the
// caller's list and answer are after each way of closing it.

#include "FontSizeLayout.h"
#include "ListCall.h"
#include "QtPrinters.h"
#include "platform/Translation.h"

#include <QGroupBox>
#include <QLabel>
#include <gtest/gtest.h>

namespace
{

// Drives the list dialog as a modal window: a test fills a ListCall with options, entries and a
// starting answer, registers a handler with ModalScript, and call.Run shows the dialog until the
// handler closes it. What the open window shows is checked inside the handler; the List and Text
// handed back are checked after Run has returned. The handler therefore has to be registered
// before Run and has to end by closing the dialog. It may capture the test's locals by reference,
// since Run returns while they still exist. The parameterised suites keep one such sequence each
// and take the options, user actions and expected results from their tables.
struct ControlText {
    const char *Name;
    const char *Caption;
    const char *Hint;
};

// Looks each name up as a group box first; findChild returns null for a control of another type,
// and the name is then tried as a push button. One table can so mix both kinds.
void ExpectControlTexts(QWidget *d, const std::vector<ControlText> &table)
{
    for (const ControlText &c : table) {
        // All rows share the expectations below, so the trace is what tells which control failed.
        SCOPED_TRACE(c.Name);
        if (auto *group = d->findChild<QGroupBox *>(c.Name)) {
            // A group box is compared by its title alone; the Hint column of its row is not looked
            // at, and the tables leave it empty.
            EXPECT_EQ(group->title(), QString(c.Caption));
        } else if (QPushButton *button = Control(d, c.Name)) {
            EXPECT_EQ(button->text(), QString(c.Caption));
            EXPECT_EQ(button->toolTip(), QString(c.Hint));
        }
    }
}

TEST(SelectFromListDialogTest, ShowsTheCallersTextsAndPreselectsTheAnswerIgnoringCase)
{
    TSelectFromListDialog dialog;
    // Before a run the window bears its general title. The handler below sees "Filters" instead,
    // so the title belongs to the call and not to the dialog object.
    EXPECT_EQ(dialog.windowTitle(), QString("Select item from list"));
    ListCall call;
    call.Hint = "Masks for the copy";
    call.List = {"*.doc", "*.txt", "*.pas"};
    // Differs from the entry "*.txt" in case alone, so row 1 can be preselected only by a
    // comparison that ignores case.
    call.Text = "*.TXT";
    ModalScript script;
    script.On<TSelectFromListDialog>([&](TSelectFromListDialog *d) {
        EXPECT_EQ(d->windowTitle(), QString("Filters"));
        EXPECT_EQ(d->pos(), QPoint(100, 40));
        EXPECT_EQ(Control<QLabel>(d, "lbDesc")->text(), QString("File filter:"));
        EXPECT_EQ(Control<QLabel>(d, "lbHint")->text(), QString("Masks for the copy"));
        EXPECT_EQ(Control<QLabel>(d, "lbHint")->focusPolicy(), Qt::TabFocus);
        EXPECT_EQ(ListBox(d)->toolTip(), QString("File filter:"));
        // The call's list is still the one passed in at this point, because results are handed
        // back after the dialog has closed.
        EXPECT_EQ(Entries(d), call.List);
        EXPECT_EQ(ListBox(d)->currentRow(), 1);
        // The current row and the selected state are separate in a Qt list, so one check does not
        // cover the other.
        EXPECT_TRUE(ListBox(d)->item(1)->isSelected());
        EXPECT_EQ(d->focusWidget(), ListBox(d));
        ExpectControlTexts(d, {{"gbxEdit", "Edit items", ""},
                               {"btnInsert", "Add", "Add item"},
                               {"btnDelete", "Remove", "Remove item"},
                               {"btnEdit", "Change", "Edit item"},
                               {"btnDefault", "Default", "Reset to default values"},
                               {"gbxMove", "Move item", ""},
                               {"UpBtn", "", "Move item up"},
                               {"DownBtn", "", "Move item down"},
                               {"btnPrompt", "Prompt", ""},
                               {"OKBtn", "OK", ""},
                               {"CancelBtn", "Cancel", ""}});
        // The two arrow buttons have an empty caption in the table above, so an icon is needed for
        // them to show anything.
        EXPECT_FALSE(Control(d, "UpBtn")->icon().isNull());
        Press(d, "OKBtn");
    });
    EXPECT_EQ(call.Run(dialog), mrOk);
    // The answer takes the spelling of the list entry, not the "*.TXT" the caller passed in.
    EXPECT_EQ(call.Text, QString("*.txt"));
}

TEST(SelectFromListDialogTest, GermanCaptionsHintsAndTitleComeFromTheBuiltInCatalog)
{
    const QString saved = gnugettext::CurrentLanguage();
    gnugettext::UseLanguage("de");
    TSelectFromListDialog dialog;
    // The language is switched back before anything is checked. The German texts below therefore
    // prove that the constructor fetches the translations and that they stay with the dialog
    // afterwards. Creating the dialog before the switch to "de" would break the test.
    gnugettext::UseLanguage(saved);
    EXPECT_EQ(dialog.windowTitle(), QString("Eintrag aus der Liste auswählen"));
    ExpectControlTexts(&dialog, {{"gbxEdit", "Bearbeiten", ""},
                                 {"btnInsert", "Hinzufügen", "Eintrag hinzufügen"},
                                 {"btnDelete", "Entfernen", "Eintrag entfernen"},
                                 {"btnEdit", "Ändern", "Eintrag bearbeiten"},
                                 {"btnDefault", "Standard", "Auf Standardwerte zurücksetzen"},
                                 {"gbxMove", "Verschieben", ""},
                                 {"UpBtn", "", "Eintrag nach oben verschieben"},
                                 {"DownBtn", "", "Eintrag nach unten verschieben"},
                                 {"btnPrompt", "Nachfragen", ""},
                                 {"OKBtn", "OK", ""},
                                 {"CancelBtn", "Abbrechen", ""}});
}

// One set of options for the layout test. An empty Default means the call has no default value,
// and the Default button is then expected to be hidden.
struct LayoutCase {
    const char *Name;
    TSelectOptions Options;
    const char *Default;
};

PRINT_CASE_BY_NAME(LayoutCase)

class ListLayoutTest : public testing::TestWithParam<LayoutCase>
{
};

// The right panel stacks its visible parts with gaps of at least 10 pixels
// (96 dpi), as wide as its captions need; the window is as high as they need
// (a long hint gets all its lines) and at least the design width; OK and
// Cancel stay at the bottom. In English and German at 9, 10 and 11 points
// nothing is cut off.
TEST_P(ListLayoutTest, StacksTheVisiblePartsAndSizesTheWindowToTheirTexts)
{
    const LayoutCase &c = GetParam();
    // Each case runs six times, three font sizes in two languages, with a new dialog each time.
    for (const int points : {9, 10, 11}) {
        for (const char *language : {"en", "de"}) {
            SCOPED_TRACE(testing::Message() << language << " " << points << " pt");
            // Font and language have to be in force before the dialog is constructed, and they
            // last until the end of the round, so they also cover the run.
            ScopedFontSize font(points);
            ScopedLanguage scoped(language);
            TSelectFromListDialog dialog;
            ListCall call;
            call.Options = c.Options;
            call.Default = c.Default;
            call.List = {"a"};
            // The caller's own text, so it stays German in the English rounds too. Its length
            // makes it the part that tests the height given to the hint.
            call.Hint = "Mit Strg oder Umschalt lassen sich mehrere Eintr\u00e4ge ausw\u00e4hlen";
            ModalScript script;
            script.On<TSelectFromListDialog>([&](TSelectFromListDialog *d) {
                auto *edit = Control<QGroupBox>(d, "gbxEdit");
                auto *move = Control<QGroupBox>(d, "gbxMove");
                auto *hint = Control<QLabel>(d, "lbHint");
                EXPECT_EQ(edit->isVisible(), c.Options.testFlag(soEdit));
                EXPECT_EQ(move->isVisible(), c.Options.testFlag(soOrder));
                EXPECT_EQ(Control(d, "btnPrompt")->isVisible(), c.Options.testFlag(soPrompt));
                // Asked relative to the group, because isVisible is false for any child of a
                // hidden parent. With soOrder alone and the default "*.*" the group is hidden, yet
                // the button inside it must still count as shown.
                EXPECT_EQ(Control(d, "btnDefault")->isVisibleTo(edit), *c.Default != 0);
                EXPECT_GE(d->width(), 336);
                EXPECT_EQ(d->height(), d->minimumHeight());
                // Hidden or not, the edit group keeps its place above the rest.
                const int belowEdit = edit->geometry().bottom() + 10;
                // Without soOrder the hint moves up to the place of the move group, so its upper
                // limit depends on this option.
                if (c.Options.testFlag(soOrder)) {
                    EXPECT_GE(move->y(), belowEdit);
                    EXPECT_GE(hint->y(), move->geometry().bottom() + 10);
                } else {
                    EXPECT_GE(hint->y(), belowEdit);
                }
                // The prompt button stands above OK when it is shown, so it is the first button
                // the hint could run into.
                const int firstButton = c.Options.testFlag(soPrompt) ? Control(d, "btnPrompt")->y()
                                                                     : Control(d, "OKBtn")->y();
                EXPECT_LE(hint->geometry().bottom(), firstButton) << "hint overlaps the buttons";
                EXPECT_GT(Control(d, "CancelBtn")->y(), Control(d, "OKBtn")->y());
                auto *panel = Control<QWidget>(d, "paEdit");
                // QRect::right() is x + width - 1, so a panel flush with the edge of a 336 pixel
                // wide window ends at 335.
                EXPECT_EQ(panel->geometry().right(), d->width() - 1);
                EXPECT_EQ(panel->height(), d->height());
                EXPECT_LE(Control(d, "CancelBtn")->geometry().bottom(), d->height());
                ExpectCaptionsFitAndNothingOverlaps(d);
                // Resizing: the hint and the list follow the bottom edge.
                const int listHeight = ListBox(d)->height();
                const int hintHeight = hint->height();
                const int okTop = Control(d, "OKBtn")->y();
                const int panelLeft = panel->x();
                // The values above must be read before this resize. The 50 extra pixels of height
                // go to the hint and the list while OK moves down by 50; the panel moves right by
                // 40, which leaves the extra width to what lies left of it.
                d->resize(d->width() + 40, d->height() + 50);
                EXPECT_EQ(hint->height(), hintHeight + 50);
                EXPECT_EQ(Control(d, "OKBtn")->y(), okTop + 50);
                EXPECT_EQ(ListBox(d)->height(), listHeight + 50);
                EXPECT_EQ(panel->x(), panelLeft + 40);
                Press(d, "OKBtn");
            });
            call.Run(dialog);
        }
    }
}

// HiddenEditGroupKeepsItsSpace passes a default without soEdit, which separates the visibility of
// the group from that of the button in it.
INSTANTIATE_TEST_SUITE_P(
    Options, ListLayoutTest,
    testing::Values(LayoutCase{"EverythingWithDefault", soEdit | soOrder | soPrompt, "*.*"},
                    LayoutCase{"NoDefault", soEdit | soOrder, ""},
                    LayoutCase{"WithDefaultNoPrompt", soEdit | soOrder, "*.*"},
                    LayoutCase{"HiddenEditGroupKeepsItsSpace", soOrder, "*.*"},
                    LayoutCase{"ListOnly", {}, ""}, LayoutCase{"PromptOnly", soPrompt, ""}),
    ByName());

// One way of closing the dialog. Close is the user's action, Result the value Run must return, and
// List and Text what the caller must hold afterwards.
struct CloseCase {
    const char *Name;
    TSelectOptions Options;
    std::function<void(TSelectFromListDialog *)> Close;
    int Result;
    QStringList List;
    const char *Text;
};

PRINT_CASE_BY_NAME(CloseCase)

class ListCloseTest : public testing::TestWithParam<CloseCase>
{
};

// The entries come back converted in their edited order unless the dialog was
// cancelled; without soEdit the caller's list stays as it was.
TEST_P(ListCloseTest, ConvertsAndHandsBackOnlyWhenNotCancelled)
{
    const CloseCase &c = GetParam();
    TSelectFromListDialog dialog;
    ListCall call;
    call.Options = c.Options;
    call.Convert = tcLower;
    call.List = {"*.TXT", "*.Doc"};
    call.Text = "*.DOC";
    ModalScript script;
    script.On<TSelectFromListDialog>([&](TSelectFromListDialog *d) {
        // "*.DOC" preselects "*.Doc" in row 1, and Up moves it to row 0. The entries keep their
        // mixed case here although tcLower is set, so the conversion belongs to the closing and
        // not to the editing.
        Press(d, "UpBtn");
        EXPECT_EQ(Entries(d), QStringList({"*.Doc", "*.TXT"}));
        c.Close(d);
    });
    EXPECT_EQ(call.Run(dialog), c.Result);
    EXPECT_EQ(call.List, c.List);
    EXPECT_EQ(call.Text, QString(c.Text));
}

// Has to repeat the list the test passes in, since it stands for a list left untouched.
const QStringList Original = {"*.TXT", "*.Doc"};
// Both effects at once: the order after one press of Up, and lower case from tcLower.
const QStringList Converted = {"*.doc", "*.txt"};
const TSelectOptions All = soEdit | soOrder | soPrompt;

// In the last case the list comes back unchanged, neither reordered nor converted, while the
// answer is still "*.doc": soEdit governs the list, not the conversion of the answer.
INSTANTIATE_TEST_SUITE_P(
    Ways, ListCloseTest,
    testing::Values(
        CloseCase{"OKButton", All, [](auto *d) { Press(d, "OKBtn"); }, mrOk, Converted, "*.doc"},
        CloseCase{"EnterInTheList", All,
                  [](auto *d) {
                      // Puts the focus in the list so that Return is tried from there.
                      ListBox(d)->setFocus();
                      Key(d, Qt::Key_Return);
                  },
                  mrOk, Converted, "*.doc"},
        CloseCase{"PromptButton", All, [](auto *d) { Press(d, "btnPrompt"); }, mrYes, Converted,
                  "*.doc"},
        CloseCase{"CancelButton", All, [](auto *d) { Press(d, "CancelBtn"); }, mrCancel, Original,
                  "*.DOC"},
        CloseCase{"Escape", All, [](auto *d) { Key(d, Qt::Key_Escape); }, mrCancel, Original,
                  "*.DOC"},
        CloseCase{"CloseBox", All, [](auto *d) { d->close(); }, mrCancel, Original, "*.DOC"},
        CloseCase{"OKWithoutEditKeepsTheList", soOrder, [](auto *d) { Press(d, "OKBtn"); }, mrOk,
                  Original, "*.doc"}),
    ByName());

TEST(SelectFromListDialogTest, HiddenCancelButton)
{
    TSelectFromListDialog dialog;
    ListCall call;
    call.ShowCancel = false;
    ModalScript script;
    script.On<TSelectFromListDialog>([](TSelectFromListDialog *d) {
        EXPECT_FALSE(Control(d, "CancelBtn")->isVisible());
        Press(d, "OKBtn");
    });
    EXPECT_EQ(call.Run(dialog), mrOk);
}

// Start is the answer passed in, Pick what the user does before pressing OK, and Answer what must
// come back.
struct AnswerCase {
    const char *Name;
    TSelectOptions Options;
    const char *Start;
    std::function<void(TSelectFromListDialog *)> Pick;
    const char *Answer;
};

PRINT_CASE_BY_NAME(AnswerCase)

class ListAnswerTest : public testing::TestWithParam<AnswerCase>
{
};

TEST_P(ListAnswerTest, AnswerIsTheCurrentEntryOrTheSelectedOnes)
{
    const AnswerCase &c = GetParam();
    TSelectFromListDialog dialog;
    ListCall call;
    call.Options = c.Options;
    call.List = {"a", "b", "c"};
    call.Text = c.Start;
    ModalScript script;
    script.On<TSelectFromListDialog>([&](TSelectFromListDialog *d) {
        c.Pick(d);
        Press(d, "OKBtn");
    });
    EXPECT_EQ(call.Run(dialog), mrOk);
    EXPECT_EQ(call.Text, QString(c.Answer));
}

const TSelectOptions Multi = soEdit | soMulti;

// Several selected entries are joined with "|" in list order. Single mode answers with the current
// entry, multiple mode with the selected ones: "B" finds row 1 but merely focuses it, so the
// answer is empty. In single mode "x" matches nothing, and the unmatched text is not handed back
// either.
INSTANTIATE_TEST_SUITE_P(
    Selections, ListAnswerTest,
    testing::Values(AnswerCase{"SingleClicked", soEdit, "", [](auto *d) { ClickRow(d, 2); }, "c"},
                    AnswerCase{"SingleWithoutCurrentStaysEmpty", soEdit, "x", [](auto *) {}, ""},
                    AnswerCase{"MultiFirstAndThird", Multi, "",
                               [](auto *d) {
                                   ClickRow(d, 0);
                                   // With Control held the click adds row 2 to the selection and
                                   // leaves row 1 out.
                                   ClickRow(d, 2, Qt::ControlModifier);
                               },
                               "a|c"},
                    AnswerCase{"MultiRange", Multi, "",
                               [](auto *d) {
                                   ClickRow(d, 0);
                                   // With Shift held the click selects from row 0 to row 2, so "b"
                                   // comes along without being clicked.
                                   ClickRow(d, 2, Qt::ShiftModifier);
                               },
                               "a|b|c"},
                    AnswerCase{"MultiFocusedButNothingSelected", Multi, "",
                               [](auto *d) {
                                   ClickRow(d, 1);
                                   // The second click with Control takes the selection away again
                                   // but leaves row 1 current, which must not count as an answer.
                                   ClickRow(d, 1, Qt::ControlModifier);
                               },
                               ""},
                    AnswerCase{"MultiPreselectedIsOnlyFocused", Multi, "B", [](auto *) {}, ""}),
    ByName());

} // namespace
