/*
 * Runs TranslateComponent over a real widget tree and checks which texts it replaces and which it
 * leaves. The fixture puts a compiled catalog into a temporary folder and switches the process to
 * the language xx, whose translations are the source text plus a marker. Each test then builds a
 * fresh Window, translates it once from its top widget and reads the texts back from the controls.
 * The language and the catalog folder are process-wide settings, so the fixture resets them after
 * each test.
 */
#include "dialogs/TranslateComponent.h"

#include "QtPrinters.h"
#include "TempTree.h"
#include "platform/Translation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{

// The language xx with the catalog catalogs/xx-dialogs.po as domain "dialogs".
class TranslateComponentTest : public testing::Test
{
protected:
    // The catalog lies at locale/language/LC_MESSAGES/domain.mo below the folder handed to
    // gnugettext. The file has to be there before the language is chosen, so that a lookup at that
    // moment finds it.
    void SetUp() override
    {
        Folder.MakeFile(QStringLiteral("locale/xx/LC_MESSAGES/dialogs.mo"),
                        TempTree::Read(QStringLiteral(TEST_CATALOGS "/xx-dialogs.mo")));
        gnugettext::SetCatalogFolder(Folder.Path());
        gnugettext::UseLanguage(QStringLiteral("xx"));
    }
    // The test program sets English just once, before the first test, so a language left at xx
    // would reach the tests that follow. The folder is reset too, because the temporary tree goes
    // away with the fixture.
    void TearDown() override
    {
        gnugettext::SetCatalogFolder({});
        gnugettext::UseLanguage(QStringLiteral("en"));
    }

    TempTree Folder;
};

// The expected translation of a source text: Xx("Files") is "Files [xx]". A text that was passed
// over lacks the suffix and fails the comparison.
QString Xx(const char *text)
{
    return QString::fromUtf8(text) + QStringLiteral(" [xx]");
}

// A window with one control of each kind the walk knows, built without layouts.
struct Window {
    // Form must stay the first member: the others take its address as parent while they are
    // initialised. It also owns them, directly or through a child, so its destructor deletes them
    // and Window needs none. Group and Tabs likewise precede the controls created inside them.
    QWidget Form;
    QLabel *Label = new QLabel(QStringLiteral("Name:"), &Form);
    QLabel *Empty = new QLabel(&Form);
    QLineEdit *Edit = new QLineEdit(QStringLiteral("Options"), &Form);
    QPushButton *Apply = new QPushButton(QStringLiteral("&Apply"), &Form);
    QGroupBox *Group = new QGroupBox(QStringLiteral("Source"), &Form);
    QCheckBox *Check = new QCheckBox(QStringLiteral("Use defaults"), Group);
    QRadioButton *Radio = new QRadioButton(QStringLiteral("Files"), Group);
    QComboBox *Combo = new QComboBox(&Form);
    QListWidget *List = new QListWidget(&Form);
    QTabWidget *Tabs = new QTabWidget(&Form);
    // Starts under Tabs because no page exists yet; the constructor moves it onto the first page.
    QToolButton *More = new QToolButton(Tabs);
    QDialog *Child = new QDialog(&Form);
    QLabel *ChildLabel = new QLabel(QStringLiteral("Name:"), Child);

    Window()
    {
        Form.setWindowTitle(QStringLiteral("Options"));
        QFont bold = Label->font();
        bold.setBold(true);
        // Bold at 17 points sets this label apart from the default font, so a font replaced during
        // translation would show up in the comparison.
        bold.setPointSize(17);
        Label->setFont(bold);
        Label->setToolTip(QStringLiteral("Your name"));
        Edit->setPlaceholderText(QStringLiteral("Enter a name"));
        Apply->setStatusTip(QStringLiteral("Apply the changes"));
        Apply->setWhatsThis(QStringLiteral("Applies the changes now"));
        Combo->addItems({QStringLiteral("First"), QStringLiteral("Second"),
                         QStringLiteral("Not in the catalog")});
        Combo->setPlaceholderText(QStringLiteral("Pick one"));
        List->addItems({QStringLiteral("Files"), QStringLiteral("Folders")});
        // The tab widget takes ownership of both pages.
        Tabs->addTab(new QWidget, QStringLiteral("General"));
        Tabs->addTab(new QWidget, QStringLiteral("Advanced"));
        Tabs->setTabToolTip(0, QStringLiteral("General settings"));
        // Puts the button several levels below Form, so it is reached only if the walk goes down
        // into the tab pages.
        More->setParent(Tabs->widget(0));
        More->setText(QStringLiteral("More"));
        Child->setWindowTitle(QStringLiteral("Options"));
    }
};

TEST_F(TranslateComponentTest, TranslatesEachTextOfEachControlOnce)
{
    Window w;
    // Copies taken before the call, to compare with afterwards.
    const QFont labelFont = w.Label->font();
    const QFont formFont = w.Form.font();

    TranslateComponent(&w.Form, gnugettext::DialogsDomain);

    EXPECT_EQ(w.Form.windowTitle(), Xx("Options"));
    EXPECT_EQ(w.Label->text(), Xx("Name:"));
    EXPECT_EQ(w.Label->toolTip(), Xx("Your name"));
    EXPECT_EQ(w.Edit->placeholderText(), Xx("Enter a name"));
    EXPECT_EQ(w.Apply->text(), Xx("&Apply"));
    EXPECT_EQ(w.Apply->statusTip(), Xx("Apply the changes"));
    EXPECT_EQ(w.Apply->whatsThis(), Xx("Applies the changes now"));
    EXPECT_EQ(w.Group->title(), Xx("Source"));
    EXPECT_EQ(w.Check->text(), Xx("Use defaults"));
    EXPECT_EQ(w.Radio->text(), Xx("Files"));
    EXPECT_EQ(w.Combo->itemText(0), Xx("First"));
    EXPECT_EQ(w.Combo->itemText(1), Xx("Second"));
    // A text without a catalog entry comes back unchanged, not empty.
    EXPECT_EQ(w.Combo->itemText(2), "Not in the catalog");
    EXPECT_EQ(w.Combo->placeholderText(), Xx("Pick one"));
    EXPECT_EQ(w.List->item(0)->text(), Xx("Files"));
    EXPECT_EQ(w.List->item(1)->text(), Xx("Folders"));
    EXPECT_EQ(w.Tabs->tabText(0), Xx("General"));
    EXPECT_EQ(w.Tabs->tabText(1), Xx("Advanced"));
    EXPECT_EQ(w.Tabs->tabToolTip(0), Xx("General settings"));
    EXPECT_EQ(w.More->text(), Xx("More"));

    // What the user typed is no text of the window.
    EXPECT_EQ(w.Edit->text(), "Options");
    // Empty texts stay empty (a catalog's header has the empty msgid).
    EXPECT_EQ(w.Empty->text(), "");
    EXPECT_EQ(w.Empty->toolTip(), "");
    EXPECT_EQ(w.Apply->toolTip(), "");
    // A child window translates itself, in its own domain.
    EXPECT_EQ(w.Child->windowTitle(), "Options");
    EXPECT_EQ(w.ChildLabel->text(), "Name:");
    // Fonts stay as they were set, and none is set where there was none.
    EXPECT_EQ(w.Label->font(), labelFont);
    EXPECT_EQ(w.Form.font(), formFont);
    // Qt sets this attribute when a font is assigned explicitly. It would therefore reveal a font
    // that was set even though it equals the inherited one.
    EXPECT_FALSE(w.Apply->testAttribute(Qt::WA_SetFont));
}

TEST_F(TranslateComponentTest, TextsOfOtherDomainsAndLanguagesStayAsTheyAre)
{
    // The first pass keeps the fixture's language xx but asks for a domain that has no catalog in
    // the folder. The second asks for the dialogs domain in English, which has none there either.
    // The order matters, since the switch to English is not undone inside the loop.
    for (const bool otherLanguage : {false, true}) {
        SCOPED_TRACE(otherLanguage ? "language en" : "domain default");
        if (otherLanguage)
            gnugettext::UseLanguage(QStringLiteral("en"));
        Window w;
        TranslateComponent(&w.Form,
                           otherLanguage ? gnugettext::DialogsDomain : gnugettext::DefaultDomain);
        EXPECT_EQ(w.Form.windowTitle(), "Options");
        EXPECT_EQ(w.Apply->text(), "&Apply");
        EXPECT_EQ(w.Combo->itemText(0), "First");
        EXPECT_EQ(w.Tabs->tabText(0), "General");
        EXPECT_EQ(w.Empty->text(), "");
    }
}

} // namespace
