// Access keys as a user meets them: on every page of every window, in
// English and German, no two controls that can be seen at once share one.

#include "AccessKey.h"
#include "MainFormFixture.h"
#include "ModalScript.h"
#include "dialogs/SelectFromListDlg.h"
#include "dialogs/ShellDirDlg.h"
#include "dialogs/TimeSlotDlg.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

namespace
{

// "a and b share x" for each access key that two visible controls of Window share.
QStringList SharedKeys(const QWidget *window)
{
    QMap<QChar, QString> owners;
    QStringList shared;
    const auto add = [&](const QString &owner, const QString &caption) {
        const QChar key = AccessKey(caption);
        if (key.isNull())
            return;
        if (owners.contains(key))
            shared << owners.value(key) + " and " + owner + " share " + key;
        owners.insert(key, owner);
    };
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>())
        if (button->isVisibleTo(window) && !qobject_cast<const QTabBar *>(button->parent()))
            add(button->objectName() + " \"" + button->text() + u'"', button->text());
    for (const QLabel *label : window->findChildren<QLabel *>())
        if (label->isVisibleTo(window) && label->textFormat() != Qt::RichText)
            add(label->objectName() + " \"" + label->text() + u'"', label->text());
    for (const QGroupBox *box : window->findChildren<QGroupBox *>())
        if (box->isVisibleTo(window))
            add(box->objectName() + " \"" + box->title() + u'"', box->title());
    for (const QTabBar *tabs : window->findChildren<QTabBar *>())
        for (int i = 0; tabs->isVisibleTo(window) && i < tabs->count(); ++i)
            if (tabs->isTabVisible(i))
                add("tab \"" + tabs->tabText(i) + u'"', tabs->tabText(i));
    return shared;
}

// The shared keys of Window on each page of each of its tab widgets and,
// for a dialog of choices, with each of its radio buttons chosen.
QStringList SharedKeysOnEveryPage(QWidget *window)
{
    QStringList shared;
    const auto check = [&](const QString &where) {
        QApplication::processEvents();
        for (const QString &line : SharedKeys(window))
            shared << where + ": " + line;
    };
    check(window->objectName());
    for (QTabWidget *pages : window->findChildren<QTabWidget *>())
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            check(pages->tabText(i));
        }
    for (QRadioButton *choice : window->findChildren<QRadioButton *>())
        if (choice->isVisibleTo(window) && choice->isEnabled()) {
            choice->click();
            check(choice->text());
        }
    return shared;
}

class AccessKeysTest : public MainFormTest, public testing::WithParamInterface<const char *>
{
};

TEST_P(AccessKeysTest, NoTwoVisibleControlsShareAnAccessKey)
{
    ScopedLanguage language(QString::fromLatin1(GetParam()));
    TMainForm &form = Open();
    form.show();
    Find<QRadioButton>("rbOlder")->click(); // shows the time comparison page
    EXPECT_EQ(SharedKeysOnEveryPage(&form), QStringList());

    ModalScript script;
    QStringList dialogs;
    const auto walk = [&](QDialog *dialog) {
        dialogs << dialog->objectName();
        EXPECT_EQ(SharedKeysOnEveryPage(dialog), QStringList())
            << dialog->objectName().toStdString();
        dialog->reject();
    };
    script.On<TTimeSlotDialog>([&](TTimeSlotDialog *d) { walk(d); });
    script.On<TSelectFromListDialog>([&](TSelectFromListDialog *d) { walk(d); });
    script.On<TShellDirDialog>([&](TShellDirDialog *d) { walk(d); });
    for (const char *button : {"btTimeSlot", "btFilter", "btSource"})
        QTest::mouseClick(Find<QAbstractButton>(button), Qt::LeftButton);
    EXPECT_EQ(dialogs.size(), 3) << dialogs.join(' ').toStdString();
}

// The undo of the last run: a picture button with Ctrl+Z, and in the log's
// menu beside Copy, Save and the undo of a chosen run, each with a key of
// its own.
TEST_P(AccessKeysTest, TheLogMenuAndTheUndoButtonHaveTheirKeys)
{
    ScopedLanguage language(QString::fromLatin1(GetParam()));
    Open();
    auto *undo = Find<QAbstractButton>("btUndo");
    EXPECT_EQ(undo->shortcut(), QKeySequence(QKeySequence::Undo));
    EXPECT_TRUE(undo->toolTip().contains(std::string(GetParam()) == "de" ? "Strg+Z" : "Ctrl+Z"))
        << undo->toolTip().toStdString();
    QString keys;
    for (const QAction *action : Find<QWidget>("lbFiles")->actions()) {
        const QChar key = AccessKey(action->text());
        EXPECT_FALSE(key.isNull()) << action->text().toStdString();
        EXPECT_FALSE(keys.contains(key)) << action->text().toStdString();
        keys += key;
    }
    EXPECT_EQ(keys.size(), 4);
}

INSTANTIATE_TEST_SUITE_P(Languages, AccessKeysTest, testing::Values("en", "de"));

} // namespace
