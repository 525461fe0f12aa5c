// Editing in the list dialog: Add, Change, Remove, Default, Up, Down and the
// double click, with the input dialog and the confirmations answered as a
// user would.

#include "ListCall.h"
#include "QtPrinters.h"
#include "platform/Translation.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <gtest/gtest.h>

namespace
{

// Reads the combo box's current text, so a step can check what the input dialog was prefilled with
// before Type replaces it.
QString FieldText(TInputTextDialog *d)
{
    return Control<QComboBox>(d, "TextFeld")->currentText();
}

// Three modal steps run in order: the list dialog, the input dialog opened from it, and the list
// dialog again once the input is closed. The last step must press OK, since Run returns only when
// the list dialog closes.
TEST(ListEditTest, AddOpensTheInputBelowTheButtonAndAppendsTheSelectedEntry)
{
    TSelectFromListDialog dialog;
    ListCall call;
    call.List = {"a", "b"};
    call.Text = "a";
    // Set in the first step and compared in the second, so it lives outside both lambdas and is
    // captured by reference.
    QPoint expected;
    ModalScript script;
    script
        .On<TSelectFromListDialog>([&](TSelectFromListDialog *d) {
            QPushButton *add = Control(d, "btnInsert");
            // The button's bottom left corner in screen coordinates, shifted 100 pixels left and
            // 10 down. A button at (500, 200) with a height of 25 gives (400, 235).
            expected = add->mapToGlobal(QPoint(0, add->height())) + QPoint(-100, 10);
            Press(d, "btnInsert");
        })
        .On<TInputTextDialog>([&](TInputTextDialog *d) {
            EXPECT_EQ(d->windowTitle(), QString("Add item"));
            EXPECT_EQ(Control<QLabel>(d, "Descriptor")->text(), QString("File filter:"));
            // The entry "a" is preselected, but adding starts from an empty field and does not
            // copy the current entry.
            EXPECT_EQ(FieldText(d), QString());
            EXPECT_EQ(d->pos(), expected);
            Type(d, "*.pas");
            Press(d, "OKBtn");
        })
        .On<TSelectFromListDialog>([](TSelectFromListDialog *d) {
            // "a" and "b" hold rows 0 and 1, so the appended entry is row 2.
            EXPECT_EQ(ListBox(d)->currentRow(), 2);
            EXPECT_TRUE(ListBox(d)->item(2)->isSelected());
            // Row 0 was preselected through call.Text and has to give up its selection to the new
            // entry.
            EXPECT_FALSE(ListBox(d)->item(0)->isSelected());
            Press(d, "OKBtn");
        });
    EXPECT_EQ(call.Run(dialog), mrOk);
    EXPECT_EQ(call.List, QStringList({"a", "b", "*.pas"}));
    // The answer moves from "a" to the added entry because that one is current when OK is pressed.
    EXPECT_EQ(call.Text, QString("*.pas"));
}

// One way through Add or Change. Entries is checked twice: in the open dialog after the input is
// finished, and in the caller's list after OK.
struct EntryCase {
    const char *Name;
    const char *Button;
    const char *Typed; // nullptr: the input dialog is cancelled
    // False leaves call.Check unset; "bad" is then accepted like any other text.
    bool WithCheck;
    QStringList Entries;
    const char *Error; // the error message shown, or nullptr
};

PRINT_CASE_BY_NAME(EntryCase)

class ListEntryTest : public testing::TestWithParam<EntryCase>
{
};

// The callback decides about added and changed entries; a rejected one never
// reaches the list and is named in the error message.
TEST_P(ListEntryTest, CallbackGuardsAddAndChange)
{
    const EntryCase &c = GetParam();
    TSelectFromListDialog dialog;
    ListCall call;
    call.List = {"a", "b"};
    call.Text = "b";
    // Collects what the callback is asked about, so the test can tell a rejected entry from one
    // that was never checked.
    QStringList checked;
    if (c.WithCheck) {
        // The text is recorded before the verdict, so rejected entries show up in the log as well.
        // Only "bad" is refused; the duplicate "a" and the empty text pass.
        call.Check = [&](const QString &text) {
            checked.append(text);
            return text != "bad";
        };
    }
    ModalScript script;
    script.On<TSelectFromListDialog>([&](TSelectFromListDialog *d) { Press(d, c.Button); })
        .On<TInputTextDialog>([&](TInputTextDialog *d) {
            // Button is a char pointer; the std::string makes this a comparison of contents
            // instead of addresses.
            EXPECT_EQ(d->windowTitle(),
                      QString(std::string(c.Button) == "btnEdit" ? "Edit item" : "Add item"));
            // Change starts from the current entry, which is "b" through call.Text, while Add
            // starts empty.
            EXPECT_EQ(FieldText(d), QString(std::string(c.Button) == "btnEdit" ? "b" : ""));
            // A null Typed cancels, which differs from an empty string: AddEmpty types "" and
            // confirms, and the list gains a third, empty entry.
            if (!c.Typed) {
                Press(d, "CancelBtn");
                // Leaves the step here, because Type must not get the null pointer and the input
                // dialog has already been answered.
                return;
            }
            Type(d, c.Typed);
            Press(d, "OKBtn");
        });
    // The message step is queued only for cases that expect an error, between the input dialog and
    // the return to the list. Queued for an accepted entry, it would wait for a box that never
    // comes.
    if (c.Error) {
        script.OnMessage([&](QWidget *box) {
            EXPECT_TRUE(ShownText(box).contains(c.Error)) << ShownText(box).toStdString();
            Key(box, Qt::Key_Return);
        });
    }
    script.On<TSelectFromListDialog>([&](TSelectFromListDialog *d) {
        EXPECT_EQ(Entries(d), c.Entries);
        Press(d, "OKBtn");
    });
    call.Run(dialog);
    EXPECT_EQ(call.List, c.Entries);
    // The callback is asked exactly once, and only if it is set and the input was confirmed.
    // AddRejected expects {"bad"}; AddCancelled and AddWithoutCallback expect an empty log.
    EXPECT_EQ(checked, c.WithCheck && c.Typed ? QStringList{c.Typed} : QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ListEntryTest,
    testing::Values(
        EntryCase{"AddAccepted", "btnInsert", "c", true, {"a", "b", "c"}, nullptr},
        EntryCase{"AddRejected", "btnInsert", "bad", true, {"a", "b"}, "Invalid entry: \"bad\""},
        EntryCase{"AddWithoutCallback", "btnInsert", "bad", false, {"a", "b", "bad"}, nullptr},
        EntryCase{"AddDuplicate", "btnInsert", "a", true, {"a", "b", "a"}, nullptr},
        EntryCase{"AddEmpty", "btnInsert", "", true, {"a", "b", ""}, nullptr},
        EntryCase{"AddCancelled", "btnInsert", nullptr, true, {"a", "b"}, nullptr},
        EntryCase{"ChangeAccepted", "btnEdit", "B2", true, {"a", "B2"}, nullptr},
        EntryCase{"ChangeRejected", "btnEdit", "bad", true, {"a", "b"}, "Invalid entry: \"bad\""},
        EntryCase{"ChangeCancelled", "btnEdit", nullptr, true, {"a", "b"}, nullptr}),
    ByName());

// call.Text is left unset, so no entry is preselected and both buttons have nothing to act on.
TEST(ListEditTest, ChangeAndRemoveWithoutCurrentEntryDoNothing)
{
    TSelectFromListDialog dialog;
    ListCall call;
    call.List = {"a", "b"};
    ModalScript script;
    // A question or an input dialog here would block the OK press and time out.
    script.On<TSelectFromListDialog>([](TSelectFromListDialog *d) {
        Press(d, "btnEdit");
        Press(d, "btnDelete");
        Press(d, "OKBtn");
    });
    EXPECT_EQ(call.Run(dialog), mrOk);
    EXPECT_EQ(call.List, QStringList({"a", "b"}));
}

// Current is both the preselected entry and the one the question must name. Answer is the caller's
// text after OK and so reveals which entry became current after the removal.
struct RemoveCase {
    const char *Name;
    const char *Current;
    bool Yes;
    QStringList Entries;
    const char *Answer;
};

PRINT_CASE_BY_NAME(RemoveCase)

class ListRemoveTest : public testing::TestWithParam<RemoveCase>
{
};

// The entry after the removed one becomes current; the last entry has no successor, so the one
// before it does. From a, b, c, removing "b" answers "c" and removing "c" answers "b".
TEST_P(ListRemoveTest, RemovesTheConfirmedEntryAndSelectsItsSuccessor)
{
    const RemoveCase &c = GetParam();
    TSelectFromListDialog dialog;
    ListCall call;
    call.List = {"a", "b", "c"};
    call.Text = c.Current;
    ModalScript script;
    script.On<TSelectFromListDialog>([](TSelectFromListDialog *d) { Press(d, "btnDelete"); })
        .OnMessage([&](QWidget *box) {
            EXPECT_TRUE(ShownText(box).contains(QString("Remove item: \"%1\"?").arg(c.Current)))
                << ShownText(box).toStdString();
            Confirm(box, c.Yes);
        })
        .On<TSelectFromListDialog>([&](TSelectFromListDialog *d) {
            const int row = ListBox(d)->currentRow();
            // The row test comes first because item(-1) is null and must not be dereferenced. The
            // current entry also has to be selected, not merely focused.
            EXPECT_TRUE(row >= 0 && ListBox(d)->item(row)->isSelected());
            Press(d, "OKBtn");
        });
    call.Run(dialog);
    EXPECT_EQ(call.List, c.Entries);
    EXPECT_EQ(call.Text, QString(c.Answer));
}

INSTANTIATE_TEST_SUITE_P(Rows, ListRemoveTest,
                         testing::Values(RemoveCase{"Last", "c", true, {"a", "b"}, "b"},
                                         RemoveCase{"First", "a", true, {"b", "c"}, "b"},
                                         RemoveCase{"Middle", "b", true, {"a", "c"}, "c"},
                                         RemoveCase{
                                             "AnsweredNo", "c", false, {"a", "b", "c"}, "c"}),
                         ByName());

// The selection has a gap and two neighbours: rows 0, 2 and 3. Once row 0 is gone, "c" and "d" sit
// in rows 1 and 2, so deleting by the old row numbers from the top down would leave "c" behind.
TEST(ListEditTest, RemoveWithMultipleSelectionRemovesEverySelectedEntry)
{
    TSelectFromListDialog dialog;
    ListCall call;
    // soMulti permits several selected rows; soEdit is needed as well, since without it the
    // caller's list does not receive the changes.
    call.Options = soEdit | soMulti;
    call.List = {"a", "b", "c", "d"};
    ModalScript script;
    script
        .On<TSelectFromListDialog>([](TSelectFromListDialog *d) {
            // The plain click selects row 0 alone, and the Control clicks add rows 2 and 3 to it.
            ClickRow(d, 0);
            ClickRow(d, 2, Qt::ControlModifier);
            ClickRow(d, 3, Qt::ControlModifier);
            Press(d, "btnDelete");
        })
        .OnMessage([](QWidget *box) {
            // With several entries selected, one general question replaces the one that names the
            // entry.
            EXPECT_TRUE(ShownText(box).contains("Remove all selected items?"));
            Confirm(box, true);
        })
        .On<TSelectFromListDialog>([](TSelectFromListDialog *d) { Press(d, "OKBtn"); });
    call.Run(dialog);
    EXPECT_EQ(call.List, QStringList({"b"}));
}

// Default is a single string that the dialog splits into Entries. Blanks and commas separate, and
// double quotes keep a comma inside an entry: "x,y",z gives the two entries x,y and z.
struct DefaultCase {
    const char *Name;
    const char *Default;
    bool Yes;
    QStringList Entries;
};

PRINT_CASE_BY_NAME(DefaultCase)

class ListDefaultTest : public testing::TestWithParam<DefaultCase>
{
};

TEST_P(ListDefaultTest, ResetsToTheDefaultListWithNothingSelected)
{
    const DefaultCase &c = GetParam();
    TSelectFromListDialog dialog;
    ListCall call;
    call.Default = c.Default;
    call.List = {"x", "y"};
    call.Text = "y";
    ModalScript script;
    script.On<TSelectFromListDialog>([](TSelectFromListDialog *d) { Press(d, "btnDefault"); })
        .OnMessage([&](QWidget *box) {
            EXPECT_TRUE(ShownText(box).contains("Reset to default values?"));
            Confirm(box, c.Yes);
        })
        .On<TSelectFromListDialog>([](TSelectFromListDialog *d) { Press(d, "OKBtn"); });
    call.Run(dialog);
    EXPECT_EQ(call.List, c.Entries);
    // The reset leaves no entry current, so OK answers with an empty text even though the list is
    // filled. After No, "y" is still current and remains the answer.
    EXPECT_EQ(call.Text, QString(c.Yes ? "" : "y"));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ListDefaultTest,
    testing::Values(DefaultCase{"AllFiles", "*.*", true, {"*.*"}},
                    DefaultCase{"BlankAndCommaSeparate", "a b,c", true, {"a", "b", "c"}},
                    DefaultCase{"QuotedDelimiter", "\"x,y\",z", true, {"x,y", "z"}},
                    DefaultCase{"AnsweredNo", "*.*", false, {"x", "y"}}),
    ByName());

// Current serves as the preselected entry and as the expected answer; an empty one stands for no
// current entry.
struct MoveCase {
    const char *Name;
    const char *Current;
    const char *Button;
    QStringList Entries;
};

PRINT_CASE_BY_NAME(MoveCase)

class ListMoveTest : public testing::TestWithParam<MoveCase>
{
};

TEST_P(ListMoveTest, MovesTheCurrentEntryAndKeepsItCurrent)
{
    const MoveCase &c = GetParam();
    TSelectFromListDialog dialog;
    ListCall call;
    call.List = {"a", "b", "c"};
    call.Text = c.Current;
    ModalScript script;
    script.On<TSelectFromListDialog>([&](TSelectFromListDialog *d) {
        // One press moves the entry by one row: "a" moved down gives b, a, c. At either end of the
        // list, or with nothing current, the order stays the same.
        Press(d, c.Button);
        Press(d, "OKBtn");
    });
    call.Run(dialog);
    EXPECT_EQ(call.List, c.Entries);
    // The entry stays current, not its row. If row 0 remained current after "a" moved down, the
    // answer would be "b".
    EXPECT_EQ(call.Text, QString(c.Current));
}

INSTANTIATE_TEST_SUITE_P(
    Moves, ListMoveTest,
    testing::Values(MoveCase{"DownWithoutCurrent", "", "DownBtn", {"a", "b", "c"}},
                    MoveCase{"UpOnFirst", "a", "UpBtn", {"a", "b", "c"}},
                    MoveCase{"DownOnFirst", "a", "DownBtn", {"b", "a", "c"}},
                    MoveCase{"UpOnLast", "c", "UpBtn", {"a", "c", "b"}},
                    MoveCase{"DownOnLast", "c", "DownBtn", {"a", "b", "c"}}),
    ByName());

void DoubleClickRow(QWidget *dialog, int row)
{
    // A double click is a click followed by a second press that Qt reports as
    // the double click.
    ClickRow(dialog, row);
    QListWidget *list = ListBox(dialog);
    // The event goes to the viewport because that is the widget of an item view that takes mouse
    // input, and visualItemRect is given in its coordinates.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                       list->visualItemRect(list->item(row)).center());
}

// In contrast to the Change button, a double click does not ask the callback. This one refuses
// everything, so "b2" could not reach the list if it were consulted.
TEST(ListEditTest, DoubleClickEditsInPlaceWithoutTheCallback)
{
    TSelectFromListDialog dialog;
    ListCall call;
    call.List = {"a", "b"};
    call.Check = [](const QString &) { return false; };
    ModalScript script;
    script.On<TSelectFromListDialog>([](TSelectFromListDialog *d) { DoubleClickRow(d, 1); })
        .On<TInputTextDialog>([](TInputTextDialog *d) {
            EXPECT_EQ(d->windowTitle(), QString("Edit item"));
            EXPECT_EQ(FieldText(d), QString("b"));
            Type(d, "b2");
            Press(d, "OKBtn");
        })
        .On<TSelectFromListDialog>([](TSelectFromListDialog *d) { Press(d, "OKBtn"); });
    call.Run(dialog);
    EXPECT_EQ(call.List, QStringList({"a", "b2"}));
}

TEST(ListEditTest, DoubleClickWithoutEditingChoosesTheEntry)
{
    TSelectFromListDialog dialog;
    ListCall call;
    // Without soEdit a double click chooses the entry instead of opening the input dialog.
    call.Options = {};
    call.List = {"a", "b", "c"};
    ModalScript script;
    // The script never presses OK; the double click itself has to close the dialog with mrOk.
    script.On<TSelectFromListDialog>([](TSelectFromListDialog *d) { DoubleClickRow(d, 1); });
    EXPECT_EQ(call.Run(dialog), mrOk);
    EXPECT_EQ(call.Text, QString("b"));
}

// A reused dialog takes nothing from the call before: layout, hint and
// callback are those of the current call.
TEST(ListEditTest, EachCallStartsAfresh)
{
    TSelectFromListDialog dialog;
    ListCall first;
    // These three settings would show up in the second call if they were kept: no Default button,
    // a hint text, and a callback that refuses every entry.
    first.Default = "";
    first.Hint = "first hint";
    first.Check = [](const QString &) { return false; };
    {
        // The block ends the first script's lifetime before the second one is created.
        ModalScript script;
        script.On<TSelectFromListDialog>([](TSelectFromListDialog *d) { Press(d, "CancelBtn"); });
        first.Run(dialog);
    }
    ListCall second;
    second.List = {"a"};
    ModalScript script;
    script
        .On<TSelectFromListDialog>([](TSelectFromListDialog *d) {
            // An empty Default hides this button, so seeing it again proves that the first call's
            // setting is gone.
            EXPECT_TRUE(Control(d, "btnDefault")->isVisible());
            // The button's position is relative to its own parent, so mapTo converts it to dialog
            // coordinates before the comparison. The move group has to lie below the button that
            // has come back.
            EXPECT_GT(Control<QGroupBox>(d, "gbxMove")->y(),
                      Control(d, "btnDefault")->mapTo(d, QPoint(0, 0)).y());
            EXPECT_EQ(Control<QLabel>(d, "lbHint")->text(), QString());
            // With no hint to read, the label takes no keyboard focus; with a hint it can be
            // reached by Tab.
            EXPECT_EQ(Control<QLabel>(d, "lbHint")->focusPolicy(), Qt::NoFocus);
            Press(d, "btnInsert");
        })
        .On<TInputTextDialog>([](TInputTextDialog *d) {
            // The callback left from the first call would refuse "new" and raise an error message
            // that the script has no step for.
            Type(d, "new");
            Press(d, "OKBtn");
        })
        .On<TSelectFromListDialog>([](TSelectFromListDialog *d) { Press(d, "OKBtn"); });
    second.Run(dialog);
    EXPECT_EQ(second.List, QStringList({"a", "new"}));
}

TEST(ListEditTest, GermanMessagesAndInputTitles)
{
    // The language outlives the dialog, so it is put back at the end for the tests that expect
    // English texts. It stays German until Run returns because questions and input titles are
    // checked while their dialogs are open.
    const QString saved = gnugettext::CurrentLanguage();
    gnugettext::UseLanguage("de");
    TSelectFromListDialog dialog;
    ListCall call;
    call.List = {"a"};
    call.Text = "a";
    ModalScript script;
    script.On<TSelectFromListDialog>([](TSelectFromListDialog *d) { Press(d, "btnDelete"); })
        .OnMessage([](QWidget *box) {
            EXPECT_TRUE(ShownText(box).contains("Eintrag „a“ entfernen?"))
                << ShownText(box).toStdString();
            // Declining each question and cancelling each input keeps "a" in the list and current.
            // If it were removed here, Change would later have no entry to open the input dialog
            // for.
            Confirm(box, false);
        })
        .On<TSelectFromListDialog>([](TSelectFromListDialog *d) { Press(d, "btnDefault"); })
        .OnMessage([](QWidget *box) {
            EXPECT_TRUE(ShownText(box).contains("Auf Standardwerte zurücksetzen?"));
            Confirm(box, false);
        })
        .On<TSelectFromListDialog>([](TSelectFromListDialog *d) { Press(d, "btnInsert"); })
        .On<TInputTextDialog>([](TInputTextDialog *d) {
            EXPECT_EQ(d->windowTitle(), QString("Eintrag hinzufügen"));
            Press(d, "CancelBtn");
        })
        .On<TSelectFromListDialog>([](TSelectFromListDialog *d) { Press(d, "btnEdit"); })
        .On<TInputTextDialog>([](TInputTextDialog *d) {
            EXPECT_EQ(d->windowTitle(), QString("Eintrag bearbeiten"));
            Press(d, "CancelBtn");
        })
        .On<TSelectFromListDialog>([](TSelectFromListDialog *d) { Press(d, "CancelBtn"); });
    call.Run(dialog);
    gnugettext::UseLanguage(saved);
}

} // namespace
