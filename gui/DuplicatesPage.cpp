/*
 * Builds the controls that say how a run treats files of one name, and carries their state between
 * the settings file, the screen and the run's options. TValues is the one carrier: Read and Write
 * join it to the file, SetValues and Values to the controls, and ApplyTo hands it to the run. The
 * policy and the naming style are stored as the numbers of their word tables. The page does not
 * load or save by itself; the caller puts these steps together.
 */
#include "gui/DuplicatesPage.h"

#include "gui/MainControls.h"
#include "gui/TessaryMainSettings.h"
#include "platform/IniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace
{
namespace Key
{
// Read and Write share these names. After a change to one, the value saved under the old name is
// no longer found and the default takes its place.
const QString Duplicates = QStringLiteral("Duplicates");
const QString SkipIdentical = QStringLiteral("SkipIdentical");
const QString Companions = QStringLiteral("Companions");
const QString Rename = QStringLiteral("Rename");
} // namespace Key
} // namespace

void TDuplicatesPage::TValues::Read(const TIniFile &ini)
{
    // There are two different fallbacks: a missing key yields the number of dpRetainRecent, while
    // a number without an entry yields null and so dpRetainAll, the choice that leaves no version
    // out.
    const auto *policy = EntryOfNumber(
        DuplicatePolicyWords,
        ini.ReadInteger(ConfigSection, Key::Duplicates,
                        NumberOf(DuplicatePolicyWords, TDuplicatePolicy::dpRetainRecent)));
    Policy = policy ? policy->Value : TDuplicatePolicy::dpRetainAll;
    SkipIdentical = ini.ReadBool(ConfigSection, Key::SkipIdentical, false);
    Companions = ini.ReadBool(ConfigSection, Key::Companions, false);
    // Here a missing key and an unknown number end alike, with the counter.
    const auto *rename = EntryOfNumber(
        RenameModeWords, ini.ReadInteger(ConfigSection, Key::Rename,
                                         NumberOf(RenameModeWords, TRenameMode::rmCounter)));
    Rename = rename ? rename->Value : TRenameMode::rmCounter;
}

void TDuplicatesPage::TValues::Write(TIniFile &ini) const
{
    ini.WriteInteger(ConfigSection, Key::Duplicates, NumberOf(DuplicatePolicyWords, Policy));
    ini.WriteBool(ConfigSection, Key::SkipIdentical, SkipIdentical);
    ini.WriteBool(ConfigSection, Key::Companions, Companions);
    ini.WriteInteger(ConfigSection, Key::Rename, NumberOf(RenameModeWords, Rename));
}

// Sets just the four options this page owns and leaves the others as they were, so several pages
// can fill the same options one after another.
void TDuplicatesPage::TValues::ApplyTo(TCopyOptionValues &options) const
{
    options.Duplicates = Policy;
    options.Rename = Rename;
    options.Companions = Companions;
    options.SkipIdentical = SkipIdentical;
}

// The order of the steps matters: BuildRenameRow measures rbRetainAll and follows its state, so
// the radio buttons come first, and SetValues touches every input control, so it comes last. The
// controls have the page as parent, which deletes them.
TDuplicatesPage::TDuplicatesPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tsDuplicates"));
    // Radio buttons with the same parent exclude one another by default, so these three need no
    // button group.
    rbRetainRecent = NewRadio(this, "rbRetainRecent", N_("Copy only most r&ecent version"));
    rbRetainOldest = NewRadio(this, "rbRetainOldest", N_("Copy only oldes&t version"));
    rbRetainAll = NewRadio(this, "rbRetainAll", N_("Copy all and rename du&plicates"));
    auto *duplicates = new QVBoxLayout(this);
    for (QWidget *control : {rbRetainRecent, rbRetainOldest, rbRetainAll})
        duplicates->addWidget(control);
    duplicates->addLayout(BuildRenameRow());
    // Nearly every letter is another control's access key already: these take free ones.
    cbCompanions =
        NewCheckBox(this, "cbCompanions", N_("Keep companion files together (.&jpg + .xmp)"));
    cbCompanions->setToolTip(
        N_("A photo and the files of its folder named like it (IMG_1.JPG with IMG_1.xmp, "
           "IMG_1.CR2, IMG_1.JPG.xmp; not 2023.07.15.jpg with 2023.08.01.jpg) are one group: "
           "decided among duplicates, renamed, copied and moved to the trash as one. A group "
           "comes whole when one of its files is in the time slot, and it is skipped whole where "
           "the target holds another file of one of its names"));
    cbSkipIdentical =
        NewCheckBox(this, "cbSkipIdentical", N_("Skip files identical in si&ze and content"));
    cbSkipIdentical->setToolTip(
        N_("A file whose content equals the file already kept under its name, earlier in the run "
           "or in the target folder, is not copied again; a group of companions whose files are "
           "copies of those of a kept group, even of some of them, is skipped whole"));
    for (QWidget *control : {cbCompanions, cbSkipIdentical})
        duplicates->addWidget(control);
    duplicates->addStretch(1);
    // The defaults check rbRetainRecent, so the rename row stays disabled, as BuildRenameRow left
    // it.
    SetValues(TValues{});
}

// The names of kept duplicates, below "Copy all and rename duplicates" and
// indented as if it were one of its items: only that choice renames.
QHBoxLayout *TDuplicatesPage::BuildRenameRow()
{
    cbxRename = Named(new QComboBox(this), "cbxRename");
    // Each item holds its style's number of the settings file.
    cbxRename->addItem(N_("counter (IMG_1-1.jpg)"),
                       NumberOf(RenameModeWords, TRenameMode::rmCounter));
    cbxRename->addItem(N_("folder name (Holiday - IMG_1.jpg)"),
                       NumberOf(RenameModeWords, TRenameMode::rmFolder));
    // The combo box has to exist by now, since the label takes it as its buddy.
    lbRename = NewLabel(this, "lbRename", N_("Uni&que names by:"), cbxRename);
    // The row has no parent yet; addLayout in the constructor takes it over.
    auto *row = new QHBoxLayout;
    const QStyle *look = rbRetainAll->style();
    // The indent is the width of the radio button's indicator plus the gap before its text, as the
    // current style gives them: 16 and 6 pixels would make 22.
    row->addSpacing(look->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, rbRetainAll) +
                    look->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, rbRetainAll));
    row->addWidget(lbRename);
    row->addWidget(cbxRename);
    row->addStretch(1);
    const auto enable = [this](bool all) {
        lbRename->setEnabled(all);
        cbxRename->setEnabled(all);
    };
    // SetValues needs no extra step for the row: setChecked emits toggled whenever the state
    // changes, just as a click does.
    connect(rbRetainAll, &QRadioButton::toggled, this, enable);
    // No signal comes for the state the button already has, so the first one is applied by hand.
    enable(rbRetainAll->isChecked());
    return row;
}

TDuplicatesPage::TValues TDuplicatesPage::Values() const
{
    TValues values;
    // rbRetainAll is not asked: it is what remains when neither of the others is checked.
    values.Policy = rbRetainRecent->isChecked()   ? TDuplicatePolicy::dpRetainRecent
                    : rbRetainOldest->isChecked() ? TDuplicatePolicy::dpRetainOldest
                                                  : TDuplicatePolicy::dpRetainAll;
    // The style comes from the item's data and not from its position, so items can be moved or
    // inserted without changing the meaning of saved numbers.
    const auto *rename = EntryOfNumber(RenameModeWords, cbxRename->currentData().toInt());
    values.Rename = rename ? rename->Value : TRenameMode::rmCounter;
    values.Companions = cbCompanions->isChecked();
    values.SkipIdentical = cbSkipIdentical->isChecked();
    return values;
}

// Checking one button unchecks the other two, so only the chosen one is touched.
void TDuplicatesPage::SetValues(const TValues &values)
{
    (values.Policy == TDuplicatePolicy::dpRetainRecent   ? rbRetainRecent
     : values.Policy == TDuplicatePolicy::dpRetainOldest ? rbRetainOldest
                                                         : rbRetainAll)
        ->setChecked(true);
    // findData gives -1 for a style without an item, and that index would leave the box blank; max
    // turns it into 0, the counter item.
    cbxRename->setCurrentIndex(
        std::max(0, cbxRename->findData(NumberOf(RenameModeWords, values.Rename))));
    cbCompanions->setChecked(values.Companions);
    cbSkipIdentical->setChecked(values.SkipIdentical);
}

// lbRename is left out because it only passes its access key on to cbxRename.
QList<QWidget *> TDuplicatesPage::TabOrder() const
{
    return {rbRetainRecent, rbRetainOldest, rbRetainAll, cbxRename, cbCompanions, cbSkipIdentical};
}
