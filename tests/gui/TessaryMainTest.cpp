// The main window's controls and handlers: access keys, the about box, the
// folder buttons with their histories, the filter list, dropped folders.

#include "AccessKey.h"
#include "FontSizeLayout.h"
#include "MainFormFixture.h"
#include "ModalScript.h"
#include "dialogs/SelectFromListDlg.h"
#include "dialogs/ShellDirDlg.h"
#include "dialogs/ShellDirDlgHistory.h"
#include "dialogs/TimeSlotDlg.h"
#include "timeslot/TimePeriod.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMimeData>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QUrl>

namespace
{

// Every caption of a button, a field label and a page, with its owner's name.
QList<QPair<QString, QString>> Captions(const QWidget *window)
{
    QList<QPair<QString, QString>> captions;
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        // findChildren also goes into child windows; only buttons that belong to this window
        // itself count.
        if (button->window() == window && !button->text().isEmpty())
            captions.append({button->objectName(), button->text()});
    }
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        // A label without a buddy has no field to pass the focus to, so it needs no access key.
        if (label->window() == window && label->buddy())
            captions.append({label->objectName(), label->text()});
    }
    // The window passed in must have the page control pcOptions; its pointer is used without a
    // check.
    const auto *pages = window->findChild<QTabWidget *>(QStringLiteral("pcOptions"));
    // Counts hidden pages as well, so a page that is not shown yet also needs a key of its own.
    for (int i = 0; i < pages->count(); ++i)
        captions.append({pages->widget(i)->objectName(), pages->tabText(i)});
    return captions;
}

// Clicks Button and chooses Folder in the folder picker it opens.
void ChooseInPicker(QAbstractButton *button, const QString &folder)
{
    // The script has to be set before the click: the picker is modal, and the click returns only
    // when it has closed.
    ModalScript script;
    script.On<TShellDirDialog>([folder](TShellDirDialog *picker) {
        QTest::qWait(100); // the tree settles first
        auto *path = Control<QComboBox>(picker, QStringLiteral("cbxSelectedDir"));
        path->setEditText(folder);
        Press(picker, QStringLiteral("btbOK"));
    });
    QTest::mouseClick(button, Qt::LeftButton);
}

// Sends the two events of a drop straight to the field, without a real drag. QApplication delivers
// a drop to the widget that accepted the enter event, which may be a parent of the field, so the
// enter event has to come first.
void DropOn(QWidget *field, const QString &path)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &drop);
}

} // namespace

class MainFormAccessKeyTest : public MainFormTest, public testing::WithParamInterface<const char *>
{
};

TEST_P(MainFormAccessKeyTest, EveryCaptionHasItsOwnAccessKey)
{
    // Set before Open so that the window is built with its captions in this language.
    ScopedLanguage language(QString::fromLatin1(GetParam()));
    TMainForm &form = Open();
    // Maps each key to the widget that has it, so that a clash can name both owners.
    QMap<QChar, QString> owners;
    for (const auto &[name, caption] : Captions(&form)) {
        const QChar key = AccessKey(caption);
        EXPECT_FALSE(key.isNull())
            << name.toStdString() << " \"" << caption.toStdString() << "\" has no access key";
        // A missing key is reported already; if it were stored, every further missing key would
        // also count as shared.
        if (key.isNull())
            continue;
        EXPECT_FALSE(owners.contains(key))
            << name.toStdString() << " and " << owners.value(key).toStdString() << " share "
            << QString(key).toStdString();
        owners.insert(key, name);
    }
    // Guards against a search that finds hardly any captions and would pass without checking much.
    EXPECT_GE(owners.size(), 20);
    // The keys are compared in lower case: "&Start" on btCopy gives s.
    if (QString::fromLatin1(GetParam()) == u"en") {
        EXPECT_EQ(owners.value(u's'), "btCopy");
        EXPECT_EQ(owners.value(u'x'), "btnQuit");
    }
}

// The German captions have other letters, so unique keys in English say nothing about German.
INSTANTIATE_TEST_SUITE_P(Languages, MainFormAccessKeyTest, testing::Values("en", "de"));

TEST_F(MainFormTest, GermanWindowShowsGermanTexts)
{
    ScopedLanguage language(QStringLiteral("de"));
    TMainForm &form = Open();
    EXPECT_EQ(form.windowTitle(), "Dateien in einen Ordner kopieren");
    EXPECT_EQ(Find<QAbstractButton>("btnQuit")->text(), "&Beenden");
}

TEST_F(MainFormTest, EscapePressesExit)
{
    TMainForm &form = Open();
    form.show();
    QApplication::setActiveWindow(&form);
    // Key presses reach the window's shortcuts only while it is active, so the test stops here if
    // the window does not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(MainFormTest, AboutBoxNamesTheProgramItsVersionDateCopyrightAndContact)
{
    TMainForm &form = Open();
    form.show();
    const QStringList lines = form.AboutText().split(u'\n');
    // Stops the test on another number of lines, as the checks below use the indexes 0 to 2.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("Copy files into one folder (Version "))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(") - ")) << lines[0].toStdString();
    EXPECT_FALSE(lines[1].isEmpty());
    EXPECT_TRUE(lines[2].startsWith("E-Mail: ")) << lines[2].toStdString();
    QString shown;
    ModalScript script;
    // The message box is modal, so its answer has to be ready before btInfo is clicked.
    script.OnMessage([&](QDialog *box) {
        shown = ShownText(box);
        Press(box, QStringLiteral("OK"));
    });
    QTest::mouseClick(Find<QAbstractButton>("btInfo"), Qt::LeftButton);
    EXPECT_TRUE(shown.contains(lines[0])) << shown.toStdString();
}

TEST_F(MainFormTest, ChoosingASourceWithoutTargetSetsTargetFlatAndTheFilter)
{
    // The returned path has no slash at its end; the window adds one to the chosen source, but the
    // derived target is the path with "/flat".
    const QString photos = Tree.MakeFolder(QStringLiteral("data/photos"));
    TMainForm &form = Open();
    form.show();
    ChooseInPicker(Find<QAbstractButton>("btSource"), photos);
    EXPECT_EQ(form.SourceFolder(), photos + u'/');
    EXPECT_EQ(form.TargetFolder(), photos + QStringLiteral("/flat"));
    EXPECT_EQ(form.Filter(), "*.*");

    // With a target set, the target stays; a folder already in the history
    // moves to its top.
    const QString other = Tree.MakeFolder(QStringLiteral("data/other"));
    ChooseInPicker(Find<QAbstractButton>("btSource"), other);
    // Photos, other and photos again leave two entries with photos on top: choosing a known folder
    // moves it and does not add it twice.
    ChooseInPicker(Find<QAbstractButton>("btSource"), photos);
    auto *source = Find<QComboBox>("edSource");
    EXPECT_EQ(source->count(), 2);
    EXPECT_EQ(source->itemText(0), photos + u'/');
    EXPECT_EQ(form.TargetFolder(), photos + QStringLiteral("/flat"));
    // Three choices of a source have left a single filter entry, so the filter is not added again
    // each time.
    EXPECT_EQ(Find<QComboBox>("edFilter")->count(), 1);
}

TEST_F(MainFormTest, TheTargetButtonSetsTheTargetOnly)
{
    const QString out = Tree.MakeFolder(QStringLiteral("out"));
    TMainForm &form = Open();
    form.show();
    ChooseInPicker(Find<QAbstractButton>("btTarget"), out);
    EXPECT_EQ(form.TargetFolder(), out + u'/');
    // Unlike the source button, which also fills an empty target, this one leaves the other field
    // empty.
    EXPECT_EQ(form.SourceFolder(), QString());
}

// The filter list shows the masks the run takes and gives back the filter
// that runs the same masks: split at ";" only, trimmed, letter case kept.
TEST_F(MainFormTest, TheFilterListShowsAndReturnsTheMasksTheRunTakes)
{
    // One filter typed into the field, the masks the dialog should list, whether the list is
    // emptied there, and the filter expected after OK.
    struct Case {
        const char *Filter;
        QStringList Shown;
        bool EmptyTheList;
        const char *Returned;
    };
    // " *.txt ; ;a  b.txt;" splits into four parts. Trimming leaves two of them empty, and those
    // are dropped; the two spaces inside "a  b.txt" stay, so "*.txt;a  b.txt" comes back. Quotes
    // do not protect a semicolon: "a;b" in quotes is listed as two masks, and joining them gives
    // the same text again. No masks at all give "*.*".
    const Case cases[] = {
        {"Holiday *.JPG", {"Holiday *.JPG"}, false, "Holiday *.JPG"},
        {"*.JPG;*.Png", {"*.JPG", "*.Png"}, false, "*.JPG;*.Png"},
        {" *.txt ; ;a  b.txt;", {"*.txt", "a  b.txt"}, false, "*.txt;a  b.txt"},
        {"\"a;b\"", {"\"a", "b\""}, false, "\"a;b\""},
        {"*.txt;*.doc", {"*.txt", "*.doc"}, true, "*.*"},
        {"", {}, false, "*.*"},
    };
    TMainForm &form = Open();
    form.show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Filter);
        Find<QComboBox>("edFilter")->setEditText(QString::fromUtf8(c.Filter));
        QStringList shown;
        ModalScript script;
        script.On<TSelectFromListDialog>([&](TSelectFromListDialog *dialog) {
            auto *list = Control<QListWidget>(dialog, QStringLiteral("lbxStringList"));
            for (int i = 0; i < list->count(); ++i)
                shown.append(list->item(i)->text());
            // Clearing the list before OK stands for a user who removes every mask.
            if (c.EmptyTheList)
                list->clear();
            Press(dialog, QStringLiteral("OKBtn"));
        });
        QTest::mouseClick(Find<QAbstractButton>("btFilter"), Qt::LeftButton);
        EXPECT_EQ(shown, c.Shown);
        EXPECT_EQ(form.Filter(), QString::fromUtf8(c.Returned));
        // The returned filter also becomes the top entry of the filter history.
        EXPECT_EQ(Find<QComboBox>("edFilter")->itemText(0), form.Filter());
    }
}

TEST_F(MainFormTest, ClosingADropDownListShowsTheTopEntry)
{
    WriteIni(QStringLiteral("[Dest]\nHistory0=/a\nHistory1=/b\nHistory2=/c\n"));
    Open();
    auto *dest = Find<THistoryCombo>("edDest");
    // Selects "/c" in code; no list was opened, so the signal of its closing is sent by hand.
    dest->setCurrentIndex(2);
    emit dest->CloseUp();
    EXPECT_EQ(dest->currentText(), "/c");
    EXPECT_EQ(dest->itemText(0), "/c");
    // The entry moves to the top and the others keep their order: /a, /b, /c become /c, /a, /b.
    EXPECT_EQ(dest->itemText(1), "/a");
    dest->setEditText(QStringLiteral("typed"));
    // No entry is chosen this time, so closing the list shows the top entry again; the typed text
    // does not enter the history.
    dest->setCurrentIndex(-1);
    emit dest->CloseUp();
    EXPECT_EQ(dest->currentText(), "/c");
    EXPECT_EQ(dest->count(), 3);
}

TEST_F(MainFormTest, AFolderDroppedOnAFieldGoesToTheTopOfItsHistory)
{
    const QString folder = Tree.MakeFolder(QStringLiteral("dropped"));
    const QString file = Tree.MakeFile(QStringLiteral("file.txt"), "x");
    TMainForm &form = Open();
    form.show();
    auto *source = Find<QComboBox>("edSource");
    // Dropped on the line edit inside the combo box here, and on the combo box itself for the
    // target below; both have to work.
    DropOn(source->lineEdit(), folder);
    EXPECT_EQ(form.SourceFolder(), folder + u'/');
    EXPECT_EQ(source->itemText(0), folder + u'/');
    // The earlier folder has to stay, so the file's own folder is not taken in its place either.
    DropOn(source->lineEdit(), file);
    EXPECT_EQ(form.SourceFolder(), folder + u'/') << "a file is no folder";
    auto *dest = Find<QComboBox>("edDest");
    DropOn(dest, folder);
    EXPECT_EQ(form.TargetFolder(), folder + u'/');
}

TEST_F(MainFormTest, TheTimeSlotFieldOpensTheDialogAndShowsTheChosenSlot)
{
    TMainForm &form = Open();
    form.show();
    const QString before = Find<QLineEdit>("edTimeSlot")->text();
    EXPECT_EQ(before, TimePeriodToStr(form.TimeSlot()));
    ModalScript script;
    // The radio button and OK are pressed while the click on the field below is still waiting for
    // the dialog.
    script.On<TTimeSlotDialog>([](TTimeSlotDialog *dialog) {
        QTest::mouseClick(Control<QRadioButton>(dialog, QStringLiteral("rbTmLastDays")),
                          Qt::LeftButton);
        Press(dialog, QStringLiteral("OKBtn"));
    });
    QTest::mouseClick(Find<QLineEdit>("edTimeSlot"), Qt::LeftButton);
    EXPECT_EQ(form.TimeSlot().Mode, TTimeMode::tmLastDays);
    EXPECT_EQ(Find<QLineEdit>("edTimeSlot")->text(), TimePeriodToStr(form.TimeSlot()));
    // Without this check, a field that still showed the old slot's text could pass if both slots
    // had the same text.
    EXPECT_NE(Find<QLineEdit>("edTimeSlot")->text(), before);
}

// The rename choice belongs to "Copy all and rename duplicates"; what the
// page shows is what Start hands to the run.
TEST_F(MainFormTest, TheDuplicatesPageHandsItsChoicesToTheRun)
{
    TMainForm &form = Open();
    form.show();
    auto *rename = Find<QComboBox>("cbxRename");
    EXPECT_FALSE(rename->isEnabled()) << "most recent renames nothing";
    EXPECT_FALSE(Find<QLabel>("lbRename")->isEnabled());
    TCopyOptionValues run = form.RunOptions(false);
    EXPECT_FALSE(run.SkipIdentical);
    EXPECT_FALSE(run.Companions);
    EXPECT_EQ(run.Rename, TRenameMode::rmCounter);

    Find<QRadioButton>("rbRetainAll")->click();
    EXPECT_TRUE(rename->isEnabled());
    // The two choices are counting up and the folder's name mode, rmCounter and rmFolder; the
    // index in the list is the value of the enumeration.
    EXPECT_EQ(rename->count(), 2);
    rename->setCurrentIndex(int(TRenameMode::rmFolder));
    for (const char *box : {"cbCompanions", "cbSkipIdentical"})
        Find<QCheckBox>(box)->click();
    // The options are read afresh, since the earlier result holds the values from before the
    // clicks.
    run = form.RunOptions(true);
    EXPECT_EQ(run.Duplicates, TDuplicatePolicy::dpRetainAll);
    EXPECT_TRUE(run.Companions);
    EXPECT_TRUE(run.SkipIdentical);
    EXPECT_EQ(run.Rename, TRenameMode::rmFolder);

    // Back to one version: the choice stays, greyed, for the next "all".
    Find<QRadioButton>("rbRetainOldest")->click();
    EXPECT_FALSE(rename->isEnabled());
    // RunOptions passes on the choice even while its box is disabled, so the run has to go by the
    // duplicate policy as well.
    EXPECT_EQ(form.RunOptions(false).Rename, TRenameMode::rmFolder);
}

// A language and a font size in points; Name becomes part of the test's name.
struct FontCase {
    std::string Name;
    const char *Language;
    int Points;
};

class MainFormFontTest : public MainFormTest, public testing::WithParamInterface<FontCase>
{
};

// Every caption is as wide and high as its text needs, on every page.
TEST_P(MainFormFontTest, NoCaptionIsCutOff)
{
    // Set before the window is opened, so the first layout already uses this font.
    const ScopedFontSize fontSize(GetParam().Points);
    {
        ScopedLanguage language(QString::fromLatin1(GetParam().Language));
        Open();
        // Brings up the time comparison page, which is hidden by default, so that all three pages
        // are checked.
        FForm->findChild<QRadioButton *>(QStringLiteral("rbOlder"))->click();
        FForm->show();
        auto *pages = Find<QTabWidget>("pcOptions");
        int checked = 0;
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            // Lets the newly shown page finish its layout before sizes are read.
            QApplication::processEvents();
            QList<QWidget *> captioned;
            for (QAbstractButton *b : FForm->findChildren<QAbstractButton *>())
                captioned.append(b);
            for (QLabel *l : FForm->findChildren<QLabel *>())
                captioned.append(l);
            // A list of choices is as wide as its longest item.
            for (QComboBox *c : FForm->findChildren<QComboBox *>())
                captioned.append(c);
            for (QWidget *w : captioned) {
                // Widgets on the other pages are not visible now and are measured when their own
                // page has its turn.
                if (w->window() != FForm.get() || !w->isVisible())
                    continue;
                ++checked;
                const QSize need = w->minimumSizeHint();
                EXPECT_GE(w->width(), need.width()) << w->objectName().toStdString();
                EXPECT_GE(w->height(), need.height()) << w->objectName().toStdString();
            }
        }
        // Widgets outside the pages are visible each time and count once for every page, so 36 is
        // a lower limit on checks, not on different captions.
        EXPECT_GE(checked, 3 * 12) << "captions on the three pages";
        // Closes the window while the language is still set; it goes back at the end of this
        // block, the font size after it.
        Destroy();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, MainFormFontTest,
    testing::Values(FontCase{"English9", "en", 9}, FontCase{"English10", "en", 10},
                    FontCase{"English11", "en", 11}, FontCase{"German9", "de", 9},
                    FontCase{"German10", "de", 10}, FontCase{"German11", "de", 11}),
    ByName());

TEST_F(MainFormTest, TabFollowsTheVisualOrderAndReachesTheLog)
{
    TMainForm &form = Open();
    form.show();
    QList<QWidget *> chain;
    QWidget *start = Find<QWidget>("edSource");
    // The focus chain is a ring, so the walk ends when it comes back to edSource; the limit of 200
    // stops a chain that grows without getting there.
    for (QWidget *w = start; chain.size() < 200; w = w->nextInFocusChain()) {
        if (w == start && !chain.isEmpty())
            break;
        // Keeps the widgets that Tab really stops at: they take the focus by Tab, are not hidden
        // within the window and are enabled.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&form) && w->isEnabled())
            chain << w;
    }
    QStringList names;
    for (const char *name : {"edSource", "edFilter", "edDest", "pcOptions", "btInfo", "btPreview",
                             "btCopy", "btnQuit", "lbFiles"}) {
        auto *w = Find<QWidget>(name);
        // A combo box takes the focus in its line edit.
        const auto at = std::find_if(chain.begin(), chain.end(),
                                     [w](QWidget *c) { return c == w || c->parentWidget() == w; });
        EXPECT_NE(at, chain.end()) << name << " is not reached by Tab";
        // The position in the chain, kept as text so that a failed comparison prints the numbers.
        // A widget that was not found gets the chain's length, a place after all the others.
        names << QString::number(at - chain.begin());
    }
    QStringList sorted = names;
    // Compares as numbers, since as text "10" would come before "9".
    std::sort(sorted.begin(), sorted.end(),
              [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    EXPECT_EQ(names, sorted) << "out of the visual order";
}

TEST_F(MainFormTest, TheLogKeepsItsFrameAboveTheStatusBarOnADenseScreen)
{
    TMainForm &form = Open();
    for (QScreen *screen : QGuiApplication::screens()) {
        SCOPED_TRACE(screen->name().toStdString());
        // Hidden before it is moved, so that it is shown afresh on each screen and laid out for
        // that screen's density.
        form.hide();
        form.move(screen->availableGeometry().topLeft() + QPoint(20, 20));
        form.show();
        QApplication::processEvents();
        auto *log = Find<QListView>("lbFiles");
        // Both edges are mapped to the window's coordinates, as the log and the status bar may
        // have different parents. The lower edge of the log may touch the top of the bar but not
        // go below it, or its frame would be covered.
        const int logBottom = log->mapTo(&form, QPoint(0, log->height())).y();
        const int barTop = form.statusBar()->mapTo(&form, QPoint(0, 0)).y();
        EXPECT_LE(logBottom, barTop) << screen->logicalDotsPerInch() << " dpi";
    }
}
