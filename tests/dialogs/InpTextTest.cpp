// The text input dialog as a real window: what it shows, how it closes and
// what the caller's text is afterwards.

#include "dialogs/InpText.h"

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
        EXPECT_EQ(d->size(), QSize(311, 106));
        EXPECT_FALSE(Control(d, "CharTabBtn")->isVisible());
        EXPECT_EQ(Control(d, "OKBtn")->text(), QString("OK"));
        EXPECT_EQ(Control(d, "CancelBtn")->text(), QString("Cancel"));
        EXPECT_EQ(GeometryOf(d, "OKBtn"), QRect(135, 65, 66, 31));
        EXPECT_EQ(GeometryOf(d, "CancelBtn"), QRect(205, 65, 96, 31));
        EXPECT_EQ(GeometryOf(d, "TextFeld").topLeft(), QPoint(10, 30));
        EXPECT_EQ(GeometryOf(d, "TextFeld").width(), 291);
        Type(d, "*.doc");
        Press(d, "OKBtn");
    });
    QString text = "*.txt";
    EXPECT_TRUE(InputText({120, 90}, "Add item", "File filter:", text));
    EXPECT_EQ(text, QString("*.doc"));
}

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
        Type(d, "typed");
        GetParam().Close(d);
    });
    QString text = "before";
    EXPECT_EQ(InputText({-1, -1}, "", "Text:", text), GetParam().Result);
    EXPECT_EQ(text, GetParam().Result ? QString("typed") : QString("before"));
}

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
        Type(d, "");
        Key(d, Qt::Key_Return);
    });
    QString text = "something";
    EXPECT_TRUE(InputText({-1, -1}, "", "", text));
    EXPECT_EQ(text, QString());
}

// The width follows the text; the field grows with it and the buttons keep
// their distance to the right edge.
TEST(InputTextDialogTest, LongTextWidensTheDialogShortTextKeepsTheDesignWidth)
{
    for (const QString &start : {QString("*.txt"), QString(60, u'W')}) {
        SCOPED_TRACE(start.toStdString());
        TInputTextDialog dialog;
        const int textWidth =
            Control<QComboBox>(&dialog, "TextFeld")->fontMetrics().horizontalAdvance(start);
        const int expected = std::max(311, textWidth + 20);
        ModalScript script;
        script.On<TInputTextDialog>([&](TInputTextDialog *d) {
            EXPECT_EQ(d->width(), expected);
            EXPECT_EQ(GeometryOf(d, "TextFeld").width(), expected - 20);
            EXPECT_EQ(GeometryOf(d, "OKBtn").left(), expected - 176);
            EXPECT_EQ(GeometryOf(d, "CancelBtn").right(), expected - 11);
            Press(d, "CancelBtn");
        });
        QString text = start;
        EXPECT_FALSE(dialog.Execute({50, 50}, "", "", text));
    }
    EXPECT_GT(QFontMetrics(QApplication::font()).horizontalAdvance(QString(60, u'W')) + 20, 311)
        << "the long text must really be wider than the design";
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
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_EQ(dynamic_cast<TInputTextDialog *>(w), nullptr);
}

TEST(InputTextDialogTest, GermanCaptionsComeFromTheBuiltInCatalog)
{
    const QString saved = gnugettext::CurrentLanguage();
    gnugettext::UseLanguage("de");
    ModalScript script;
    script.On<TInputTextDialog>([](TInputTextDialog *d) {
        EXPECT_EQ(d->windowTitle(), QString("Text bearbeiten"));
        EXPECT_EQ(Control(d, "OKBtn")->text(), QString("OK"));
        EXPECT_EQ(Control(d, "CancelBtn")->text(), QString("Abbrechen"));
        EXPECT_EQ(Control(d, "CharTabBtn")->text(), QString("Zeichentabelle"));
        Press(d, "OKBtn");
    });
    QString text;
    InputText({-1, -1}, "", "", text);
    gnugettext::UseLanguage(saved);
}

} // namespace
