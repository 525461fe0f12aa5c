// The numeric edits as real controls: how they show a value, how they read
// what was typed, the key filter, entry and exit, the range edit's clamping
// and exit check with its error box, and the up/down buttons beside them.

#include "dialogs/NumberEd.h"

#include "ModalScript.h"
#include "QtPrinters.h"
#include "dialogs/NumUpDown.h"

#include <QImage>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace
{

// One row sets up a fresh edit and gives the exact text expected. Digits 0 leaves the field width
// to the notation and Bits, and Group 0 means no grouping.
struct ShowCase {
    const char *Name;
    int64_t Value;
    TNumMode Mode;
    uint16_t Bits, Digits, Group;
    bool Prefix, Bytes;
    const char *Text;
};

PRINT_CASE_BY_NAME(ShowCase)

class NumberEditShowTest : public testing::TestWithParam<ShowCase>
{
};

TEST_P(NumberEditShowTest, ValueIsShownInTheNotation)
{
    const ShowCase &c = GetParam();
    TNumberEdit edit;
    edit.SetNumMode(c.Mode);
    edit.SetBits(c.Bits);
    edit.SetDigits(c.Digits);
    edit.SetGroupDigits(c.Group);
    edit.SetPrefix(c.Prefix);
    edit.SetBytes(c.Bytes);
    // Clears the flag after the setters, so that it tells only what SetValue did.
    edit.setModified(false);
    edit.SetValue(c.Value);
    EXPECT_EQ(edit.text(), QString(c.Text));
    // After a value is set, the cursor stands behind the last character with nothing selected.
    EXPECT_EQ(edit.cursorPosition(), edit.text().size());
    EXPECT_FALSE(edit.hasSelectedText());
    // The edit starts at 0, so setting 0 is no change and leaves the flag clear, while another
    // value raises it.
    EXPECT_EQ(edit.isModified(), c.Value != 0);
}

// Without given digits the width follows the bits: hex takes 2 digits for 8 bits, octal 6 for 16
// and 11 for 32, zero-filled decimal 5 for 16. A minus sign is not counted, so -7 with 3 digits is
// "-007". With Bytes, each byte is written separately, highest first: 256 in 16 bits is 1 and 0,
// each padded to three places. Hex at 64 bits shows -1 with its upper half as zeros.
INSTANTIATE_TEST_SUITE_P(
    Notations, NumberEditShowTest,
    testing::Values(
        ShowCase{"Decimal", 42, nmDecimal, 32, 0, 0, true, false, "42"},
        ShowCase{"DecimalField", 42, nmDecimal, 32, 5, 0, true, false, "   42"},
        ShowCase{"DecimalGrouped", -1234567, nmDecimal, 32, 0, 3, true, false, "-1 234 567"},
        ShowCase{"Hex32Bits", 255, nmHex, 32, 0, 0, true, false, "$000000FF"},
        ShowCase{"Hex8BitsNoPrefix", 255, nmHex, 8, 0, 0, false, false, "FF"},
        ShowCase{"Hex64BitsShowsTheLow32", -1, nmHex, 64, 0, 0, true, false, "$00000000FFFFFFFF"},
        ShowCase{"Octal16Bits", 8, nmOctal, 16, 0, 0, true, false, "%000010"},
        ShowCase{"Octal32Bits", 8, nmOctal, 32, 0, 0, true, false, "%00000000010"},
        ShowCase{"Octal64Bits", 1, nmOctal, 64, 0, 0, false, false, "0000000000000000000001"},
        ShowCase{"Binary8BitsGrouped", 5, nmBin, 8, 0, 4, true, false, "!0000 0101"},
        ShowCase{"ZeroDecimal16Bits", 42, nmZeroDec, 16, 0, 0, true, false, "00042"},
        ShowCase{"ZeroDecimal64Bits", 7, nmZeroDec, 64, 0, 0, true, false, "0000000000000000007"},
        ShowCase{"ZeroDecimalGivenDigits", -7, nmZeroDec, 32, 3, 0, true, false, "-007"},
        ShowCase{"HexBytes", 305419896, nmHex, 32, 0, 0, true, true, "$12_$34_$56_$78"},
        ShowCase{"DecimalBytes16Bits", 256, nmDecimal, 16, 0, 0, true, true, "  1_  0"},
        ShowCase{"BinaryBytes16Bits", 258, nmBin, 16, 0, 0, false, true, "00000001_00000010"},
        ShowCase{"Zero", 0, nmDecimal, 32, 0, 0, true, false, "0"}),
    ByName());

TEST(NumberEditTest, StartsAtZeroAndZeroBitsStore32)
{
    TNumberEdit edit;
    EXPECT_EQ(edit.text(), QString("0"));
    EXPECT_EQ(edit.Value(), 0);
    EXPECT_EQ(edit.Bits(), 32);
    // A different size is set first, because 32 is also the starting value and a SetBits(0) that
    // did nothing would otherwise pass.
    edit.SetBits(8);
    edit.SetBits(0);
    EXPECT_EQ(edit.Bits(), 32);
}

// Value and Error are independent: text that cannot be read counts as 0, but a text may also give
// a usable value and still be an error.
struct ReadCase {
    const char *Name;
    TNumMode Mode;
    bool Prefix;
    const char *Text;
    int64_t Value;
    bool Error;
};

PRINT_CASE_BY_NAME(ReadCase)

class NumberEditReadTest : public testing::TestWithParam<ReadCase>
{
};

TEST_P(NumberEditReadTest, TextReadsAsItsNotationSays)
{
    const ReadCase &c = GetParam();
    TNumberEdit edit;
    edit.SetNumMode(c.Mode);
    edit.SetPrefix(c.Prefix);
    // setText puts the whole text in at once, so texts such as "1_x", whose letter would be
    // dropped while typing, reach the reading code.
    edit.setText(c.Text);
    EXPECT_EQ(edit.Value(), c.Value);
    EXPECT_EQ(edit.CheckError(), c.Error);
}

// Prefixes choose the base: "%17" is 1 * 8 + 7 = 15 and "!101" is 5. Underscores separate bytes,
// so "1_0" is 1 * 256 + 0 = 256, and "1_x" keeps that 256 but reports the error. A lone sign, a
// lone "%" and an empty text read as 0 without error, while a lone "$" is an error. 2147483648 is
// one above the signed 32-bit range; its negative is the lowest value that fits.
INSTANTIATE_TEST_SUITE_P(
    Texts, NumberEditReadTest,
    testing::Values(ReadCase{"Plain", nmDecimal, true, "  42 ", 42, false},
                    ReadCase{"DecimalSpacesRemoved", nmDecimal, true, "1 234", 1234, false},
                    ReadCase{"Negative", nmDecimal, true, "-17", -17, false},
                    ReadCase{"PlusSign", nmDecimal, true, "+17", 17, false},
                    ReadCase{"HexPrefixInADecimalEdit", nmDecimal, true, "$FF", 255, false},
                    ReadCase{"OctalPrefix", nmDecimal, true, "%17", 15, false},
                    ReadCase{"BinaryPrefix", nmHex, true, "!101", 5, false},
                    ReadCase{"ByteGroups", nmDecimal, true, "1_0", 256, false},
                    ReadCase{"HexByteGroups", nmHex, true, "$12_$34_$56_$78", 305419896, false},
                    ReadCase{"LoneMinus", nmDecimal, true, "-", 0, false},
                    ReadCase{"LonePlus", nmDecimal, true, "+", 0, false},
                    ReadCase{"Empty", nmDecimal, true, "", 0, false},
                    ReadCase{"LoneOctalPrefix", nmDecimal, true, "%", 0, false},
                    ReadCase{"LoneHexPrefix", nmDecimal, true, "$", 0, true},
                    ReadCase{"AboveSigned32Bits", nmDecimal, true, "2147483648", 0, true},
                    ReadCase{"LowestSigned32Bits", nmDecimal, true, "-2147483648", -2147483648LL,
                             false},
                    ReadCase{"BadPartCountsAsZero", nmDecimal, true, "1_x", 256, true},
                    ReadCase{"HexWithoutPrefixSetting", nmHex, false, "ff", 255, false},
                    ReadCase{"PrefixNotRecognisedWhenOff", nmDecimal, false, "$FF", 0, true}),
    ByName());

// A shown, active window with a range edit, its up/down and a button to move
// the focus to.
struct RangeWindow {
    // Must stay the first member: the controls below are created with it as parent, and members
    // are initialised in the order of their declaration. The window also deletes them, so they
    // need no destructor here.
    QWidget Window;
    TRangeEdit *Edit = new TRangeEdit(&Window);
    TNumUpDown *UpDown = new TNumUpDown(&Window);
    QPushButton *Other = new QPushButton(QStringLiteral("Other"), &Window);

    RangeWindow(int64_t minValue, int64_t maxValue, int64_t value)
    {
        Edit->setObjectName(QStringLiteral("reTimeDiff"));
        UpDown->setObjectName(QStringLiteral("udTimeDiff"));
        Edit->setGeometry(10, 10, 60, 22);
        Other->setGeometry(10, 50, 80, 25);
        // The bounds come before the value, as a range edit starts with 0 to 100: set first, a
        // value of 7200 would be cut to 100.
        Edit->SetMinValue(minValue);
        Edit->SetMaxValue(maxValue);
        Edit->SetValue(value);
        // Comes after the edit has its geometry, because the up/down gets no position of its own
        // here and takes its place from the edit.
        UpDown->SetAssociate(Edit);
        Window.resize(200, 100);
        Window.show();
        Window.activateWindow();
        // Focus and key events need an active window, so the edit gets the focus only after the
        // wait.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Window));
        Edit->setFocus(Qt::TabFocusReason);
    }

    // With the whole text selected, the first accepted key replaces it. The text goes in as single
    // key presses and therefore passes the key filter, unlike with setText.
    void TypeOver(const QString &text)
    {
        Edit->selectAll();
        QTest::keyClicks(Edit, text);
    }
    void ClickHalf(bool upper)
    {
        // Aims close to the outer edges, well away from the middle: for a height of 22 the click
        // lands at y = 2 or y = 19.
        const QPoint at(UpDown->width() / 2, upper ? 2 : UpDown->height() - 3);
        QTest::mouseClick(UpDown, Qt::LeftButton, {}, at);
    }
};

TEST(NumberEditTest, FilterDropsCharactersOutsideTheNotationBeforeTheEditSeesThem)
{
    // Equal bounds switch the clamping off, so only the filter can change what is typed.
    RangeWindow w(0, 0, 0);
    w.TypeOver("12x3a-");
    // The letters x and a are dropped, but the minus is kept even at the end: the filter goes by
    // the character and does not judge whether the text makes a number.
    EXPECT_EQ(w.Edit->text(), QString("123-"));
    w.TypeOver("$fF");
    EXPECT_EQ(w.Edit->text(), QString("$fF")) << "a $ replacing the text switches to hex";
    // g is no hex digit, and a % behind other text does not switch the notation.
    QTest::keyClicks(w.Edit, "g%");
    EXPECT_EQ(w.Edit->text(), QString("$fF"));
    w.TypeOver("%78");
    // 8 is no octal digit; in the next text 2 is no binary one.
    EXPECT_EQ(w.Edit->text(), QString("%7"));
    w.TypeOver("!012");
    // A letter outside ASCII is sent as the text of an unknown key, as keyClicks is meant for
    // plain key characters.
    QTest::sendKeyEvent(QTest::Click, w.Edit, Qt::Key_unknown, QString::fromUtf8("é"), {});
    EXPECT_EQ(w.Edit->text(), QString("!01"));
    // A $ typed behind decimal digits is no digit of the decimal text.
    w.TypeOver("12$");
    EXPECT_EQ(w.Edit->text(), QString("12"));
}

TEST(NumberEditTest, HexTypedIntoADecimalEditIsShownInDecimalOnExit)
{
    RangeWindow w(0, 0, 0);
    // The prefix changes how this text is read, not the mode of the edit. On leaving, the value 15
    // * 16 + 15 = 255 is written again in the edit's own decimal notation.
    w.TypeOver("$FF");
    EXPECT_EQ(w.Edit->Value(), 255);
    QTest::keyClick(w.Edit, Qt::Key_Tab);
    EXPECT_EQ(w.Window.focusWidget(), w.Other);
    EXPECT_EQ(w.Edit->text(), QString("255"));
}

TEST(NumberEditTest, EntrySelectsAllAndStepsStartFromWhatWasTyped)
{
    RangeWindow w(1, 9999, 7);
    // The constructor has already focused the edit, so the focus is moved away first to get a real
    // entry by keyboard.
    w.Other->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.Other, Qt::Key_Backtab);
    ASSERT_EQ(w.Window.focusWidget(), w.Edit);
    EXPECT_EQ(w.Edit->selectedText(), QString("7"));
    // Typing replaces the 7 that the entry selected. The step then has to read the typed 41 and
    // give 42; a step from the last set value would give 8.
    QTest::keyClicks(w.Edit, "41");
    w.ClickHalf(true);
    EXPECT_EQ(w.Edit->text(), QString("42"));
    w.ClickHalf(false);
    w.ClickHalf(false);
    EXPECT_EQ(w.Edit->text(), QString("40"));
}

TEST(RangeEditTest, ValuesAreClampedUnlessTheBoundsAreEqual)
{
    TRangeEdit edit;
    EXPECT_EQ(edit.MinValue(), 0);
    EXPECT_EQ(edit.MaxValue(), 100);
    EXPECT_FALSE(edit.RangeError());
    edit.SetValue(150);
    EXPECT_EQ(edit.text(), QString("100"));
    edit.SetValue(-3);
    EXPECT_EQ(edit.text(), QString("0"));
    edit.SetMinValue(10);
    EXPECT_EQ(edit.text(), QString("10")) << "a new bound clamps the value";
    // The lower bound goes down to 5 first, then the upper one joins it. Equal bounds mean no
    // range, so 5000 is kept.
    edit.SetMinValue(5);
    edit.SetMaxValue(5);
    edit.SetValue(5000);
    EXPECT_EQ(edit.text(), QString("5000"));
}

TEST(RangeEditTest, LeavingWithAValueOutsideBeepsKeepsTheFocusAndShowsTheRangeError)
{
    for (const char *language : {"en", "de"}) {
        SCOPED_TRACE(language);
        ScopedLanguage scoped(language);
        // Built anew for each language, so the second round does not start with the error state of
        // the first.
        RangeWindow w(1, 7200, 2);
        w.TypeOver("0");
        QString shown;
        bool answered = false;
        ModalScript script;
        // The handler is set before Tab is pressed. It copies the text while the box is open and
        // answers with Enter; the flag tells the waiting test that this has happened.
        script.OnMessage([&](QDialog *box) {
            shown = ShownText(box);
            Key(box, Qt::Key_Return);
            answered = true;
        });
        QTest::keyClick(w.Edit, Qt::Key_Tab);
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }));
        // The focus may return only after the box has closed, so this is waited for instead of
        // being checked at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.Window.focusWidget() == w.Edit; }));
        EXPECT_EQ(shown, QString(language) == "de"
                             ? QString("Geben Sie eine Zahl von 1 bis 7200 ein")
                             : QString("Enter a number from 1 to 7200"));
        EXPECT_TRUE(w.Edit->RangeError());
        EXPECT_EQ(w.Edit->text(), QString("0")) << "the text stays as typed";
        // The step starts from the rejected 0 and leads to 1, the lower bound, so the up/down can
        // bring the value back into the range.
        w.ClickHalf(true);
        EXPECT_EQ(w.Edit->text(), QString("1"));
    }
}

// The main window's Start, Preview and Exit call CheckRange on a click that
// may take the focus from the edit in the same go as it runs.
TEST(RangeEditTest, CheckRangeShowsTheErrorOnceAndKeepsTheValueToCorrect)
{
    // The value 2 is valid and is replaced by 0 below, so the error can only come from the typed
    // text.
    RangeWindow w(1, 7200, 2);
    int errors = 0;
    bool accepted = false;
    // The click can cause two checks, one from the edit losing the focus and one from this call.
    // The counter shows that they give one box together.
    QObject::connect(w.Other, &QPushButton::clicked, [&] { accepted = w.Edit->CheckRange(); });
    ModalScript script;
    script.OnMessage([&](QDialog *box) {
        ++errors;
        EXPECT_EQ(ShownText(box), QString("Enter a number from 1 to 7200"));
        Key(box, Qt::Key_Return);
    });
    w.TypeOver("0");
    QTest::mouseClick(w.Other, Qt::LeftButton);
    EXPECT_FALSE(accepted);
    // Runs the event loop for a moment, so that a second box still waiting in the queue would
    // appear and be counted.
    QTest::qWait(30);
    EXPECT_EQ(errors, 1) << "shown once, not again when the focus change is over";
    EXPECT_EQ(w.Window.focusWidget(), w.Edit);
    EXPECT_EQ(w.Edit->text(), QString("0"));
    EXPECT_TRUE(w.Edit->RangeError());

    w.TypeOver("7200");
    // A value in the range, here the upper bound itself, is accepted and clears the error left
    // from before.
    EXPECT_TRUE(w.Edit->CheckRange());
    EXPECT_FALSE(w.Edit->RangeError());
    // With the check off, CheckRange corrects instead of refusing: 9000 becomes 7200 and the
    // result is true.
    w.Edit->SetRangeCheck(false);
    w.TypeOver("9000");
    EXPECT_TRUE(w.Edit->CheckRange());
    EXPECT_EQ(w.Edit->text(), QString("7200")) << "clamped silently";
    QTest::qWait(20);
    EXPECT_EQ(errors, 1);
}

// A click on a button that closes the window (Cancel, Exit) drops the error
// of the edit it takes the focus from.
TEST(RangeEditTest, NoErrorAfterTheWindowClosedWhileLeavingTheEdit)
{
    RangeWindow w(1, 7200, 2);
    QObject::connect(w.Other, &QPushButton::clicked, &w.Window, &QWidget::close);
    w.TypeOver("0");
    QTest::mouseClick(w.Other, Qt::LeftButton);
    // An error box may come later than the click, so the event loop has to run before its absence
    // means anything.
    QTest::qWait(30);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no error box";
}

TEST(RangeEditTest, StepsStayInTheRangeAndAValueInsidePassesTheExit)
{
    RangeWindow w(1, 7200, 7200);
    // A step at a bound leaves the value there, first at 7200 upwards and then at 1 downwards; it
    // neither wraps round nor shows an error.
    w.ClickHalf(true);
    EXPECT_EQ(w.Edit->text(), QString("7200"));
    w.Edit->SetValue(1);
    w.ClickHalf(false);
    EXPECT_EQ(w.Edit->text(), QString("1"));
    w.TypeOver("300");
    QTest::keyClick(w.Edit, Qt::Key_Tab);
    EXPECT_EQ(w.Window.focusWidget(), w.Other);
    EXPECT_FALSE(w.Edit->RangeError());
    EXPECT_EQ(w.Edit->Value(), 300);
}

TEST(RangeEditTest, WithoutRangeCheckOrWithEqualBoundsTheExitIsSilent)
{
    {
        RangeWindow w(1, 7200, 2);
        w.Edit->SetRangeCheck(false);
        w.TypeOver("9000");
        QTest::keyClick(w.Edit, Qt::Key_Tab);
        EXPECT_EQ(w.Window.focusWidget(), w.Other);
        EXPECT_EQ(w.Edit->text(), QString("7200")) << "clamped silently";
    }
    {
        // The bounds are both 3, yet 9000 is kept as typed. This differs from the block above,
        // where the bounds are in force and only the message is switched off.
        RangeWindow w(3, 3, 3);
        w.TypeOver("9000");
        QTest::keyClick(w.Edit, Qt::Key_Tab);
        EXPECT_EQ(w.Window.focusWidget(), w.Other);
        EXPECT_EQ(w.Edit->text(), QString("9000"));
        EXPECT_FALSE(w.Edit->RangeError());
    }
    // Gives a delayed error box from either block time to appear before the check.
    QTest::qWait(20);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no error box";
}

TEST(NumUpDownTest, StandsBesideItsEditAndSteppsByItsIncrementWithNotifications)
{
    RangeWindow w(0, 1000, 10);
    // The edit starts at x = 10 and is 60 wide, so the up/down stands at 70, 16 wide and as high
    // as the edit. On the left it ends where the edit begins: 10 - 16 = -6.
    EXPECT_EQ(w.UpDown->geometry(), QRect(70, 10, 16, 22));
    w.UpDown->SetAlignButton(udLeft);
    EXPECT_EQ(w.UpDown->geometry(), QRect(-6, 10, 16, 22));
    w.UpDown->SetAlignButton(udRight);
    w.UpDown->SetIncrement(5);
    // Collects both signals in one list, so the check at the end covers their order and also that
    // a step sends exactly one.
    QStringList calls;
    QObject::connect(w.UpDown, &TNumUpDown::UpClick, [&](TNumUpDown *sender) {
        EXPECT_EQ(sender, w.UpDown);
        calls.append("up");
    });
    QObject::connect(w.UpDown, &TNumUpDown::DownClick, [&](TNumUpDown *sender) {
        EXPECT_EQ(sender, w.UpDown);
        calls.append("down");
    });
    w.ClickHalf(true);
    EXPECT_EQ(w.Edit->text(), QString("15"));
    w.ClickHalf(false);
    EXPECT_EQ(w.Edit->text(), QString("10"));
    // The keys go to the up/down itself, so it needs the focus. From 10, two plus keys of 5 give
    // 20 and the minus gives 15; the keypad keys count like the main one.
    w.UpDown->setFocus();
    QTest::keyClick(w.UpDown, Qt::Key_Plus);
    QTest::keyClick(w.UpDown, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(w.Edit->text(), QString("20"));
    QTest::keyClick(w.UpDown, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(w.Edit->text(), QString("15"));
    EXPECT_EQ(calls, QStringList({"up", "down", "up", "up", "down"}));
    EXPECT_EQ(w.Window.focusWidget(), w.UpDown);
}

TEST(NumUpDownTest, PressedAndDisabledLooksAndNoStepsWhileDisabled)
{
    RangeWindow w(0, 100, 50);
    // Taken before the first press, as the picture that later states are compared with.
    const QImage released = w.UpDown->grab().toImage();
    QTest::mousePress(w.UpDown, Qt::LeftButton, {}, QPoint(8, 2));
    EXPECT_TRUE(w.UpDown->UpPressed());
    EXPECT_FALSE(w.UpDown->DownPressed());
    const QImage upPressed = w.UpDown->grab().toImage();
    // Released over the other half: no step, and both halves look released.
    QTest::mouseRelease(w.UpDown, Qt::LeftButton, {}, QPoint(8, w.UpDown->height() - 3));
    EXPECT_FALSE(w.UpDown->UpPressed());
    EXPECT_EQ(w.Edit->text(), QString("50"));
    EXPECT_EQ(w.UpDown->grab().toImage(), released);
    // Without this difference the comparison with the released picture above would prove nothing.
    EXPECT_NE(upPressed, released);
    // Pressed and released over the same half, this is a complete click, and the value goes from
    // 50 to 49.
    QTest::mousePress(w.UpDown, Qt::LeftButton, {}, QPoint(8, w.UpDown->height() - 3));
    EXPECT_TRUE(w.UpDown->DownPressed());
    EXPECT_NE(w.UpDown->grab().toImage(), upPressed);
    QTest::mouseRelease(w.UpDown, Qt::LeftButton, {}, QPoint(8, w.UpDown->height() - 3));
    EXPECT_EQ(w.Edit->text(), QString("49"));

    w.UpDown->setEnabled(false);
    EXPECT_NE(w.UpDown->grab().toImage(), released);
    w.ClickHalf(true);
    EXPECT_EQ(w.Edit->text(), QString("49"));
    // The right button is tried while disabled and again after enabling, since the first try alone
    // could not tell which of the two conditions stopped the step.
    QTest::mouseClick(w.UpDown, Qt::RightButton, {}, QPoint(8, 2));
    w.UpDown->setEnabled(true);
    QTest::mouseClick(w.UpDown, Qt::RightButton, {}, QPoint(8, 2));
    EXPECT_EQ(w.Edit->text(), QString("49")) << "only the left button steps";
}

TEST(NumUpDownTest, ServesOnlyANumericEditOfItsParentAndOnlyOneUpDownPerEdit)
{
    QWidget window;
    auto *edit = new TNumberEdit(&window);
    edit->setObjectName(QStringLiteral("reDays"));
    auto *first = new TNumUpDown(&window);
    first->setObjectName(QStringLiteral("udDays"));
    auto *second = new TNumUpDown(&window);
    second->setObjectName(QStringLiteral("udOther"));
    // From here on the edit is taken, and the second up/down must be refused.
    first->SetAssociate(edit);
    EXPECT_EQ(first->Associate(), edit);
    for (const char *language : {"en", "de"}) {
        ScopedLanguage scoped(language);
        // A second up/down on the same edit is reported by an exception. Its message contains the
        // object names of the edit and of the up/down already serving it, which is why the three
        // get names above.
        try {
            second->SetAssociate(edit);
            ADD_FAILURE() << "a second up/down serves the edit";
        } catch (const EInvalidOperation &e) {
            EXPECT_EQ(e.Message(), QString(language) == "de"
                                       ? QString("reDays ist bereits mit udDays verbunden")
                                       : QString("reDays is already associated with udDays"));
        }
        // The refused call must leave no half-made link behind.
        EXPECT_EQ(second->Associate(), nullptr);
    }
    QWidget elsewhere;
    auto *foreign = new TNumberEdit(&elsewhere);
    // An unsuitable control is ignored without an exception, unlike an edit already taken: the
    // association simply stays null.
    second->SetAssociate(foreign);
    EXPECT_EQ(second->Associate(), nullptr) << "another parent";
    second->SetAssociate(new QLineEdit(&window));
    EXPECT_EQ(second->Associate(), nullptr) << "no numeric edit";
    // Letting go of the edit frees it, so the second up/down can now take it. This shows that the
    // earlier refusal depended on the existing link alone.
    first->SetAssociate(nullptr);
    second->SetAssociate(edit);
    EXPECT_EQ(second->Associate(), edit);
}

} // namespace
