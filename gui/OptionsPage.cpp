/*
 * Shows four switches of a run as check boxes and carries them in TValues between the settings
 * file, the controls and the run's options. Sync is the exception: it goes from the controls to
 * the run but is neither written to the file nor read from it.
 */
#include "gui/OptionsPage.h"

#include "gui/MainControls.h"
#include "gui/TessaryMainSettings.h"
#include "platform/IniFile.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace
{
namespace Key
{
const QString Subdirectories = QStringLiteral("Subdirectories");
const QString DeleteSource = QStringLiteral("DeleteSource");
const QString Backup = QStringLiteral("Backup");
} // namespace Key
} // namespace

void TOptionsPage::TValues::Read(const TIniFile &ini)
{
    // The defaults given here repeat the initial values in TValues, so an empty settings file and
    // a fresh TValues agree; change both together.
    Recurse = ini.ReadBool(ConfigSection, Key::Subdirectories, true);
    // Set although nothing is read, because the object may have been in use before and still hold
    // true.
    Sync = false;
    DeleteSource = ini.ReadBool(ConfigSection, Key::DeleteSource, false);
    Backup = ini.ReadBool(ConfigSection, Key::Backup, false);
}

// Values with Sync on do not compare equal to themselves after Write and Read, since Sync comes
// back false.
void TOptionsPage::TValues::Write(TIniFile &ini) const
{
    ini.WriteBool(ConfigSection, Key::Subdirectories, Recurse);
    ini.WriteBool(ConfigSection, Key::DeleteSource, DeleteSource);
    ini.WriteBool(ConfigSection, Key::Backup, Backup);
}

void TOptionsPage::TValues::ApplyTo(TCopyOptionValues &options) const
{
    options.Recurse = Recurse;
    options.Sync = Sync;
    options.DeleteSource = DeleteSource;
    options.Backup = Backup;
}

TOptionsPage::TOptionsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tsOptions"));
    cbSubDir = NewCheckBox(this, "cbSubDir", N_("Recurse su&bdirectories"));
    cbSync = NewCheckBox(this, "cbSync", N_("S&ynchronize target folder"));
    cbSourceDelete =
        NewCheckBox(this, "cbSourceDelete", N_("De&lete source files after successful copy"));
    cbSourceDelete->setToolTip(
        N_("Source files will be moved to Recycle Bin if copied successfully"));
    cbBackup = NewCheckBox(this, "cbBackup", N_("&Keep replaced and deleted files in the trash"));
    cbBackup->setToolTip(N_("So that the run can be taken back whole (tessary-copy --undo)"));
    auto *options = new QVBoxLayout(this);
    // The layout takes its controls from TabOrder, so the order on screen and the Tab order cannot
    // drift apart. All four must have been created before this loop.
    for (QWidget *control : TabOrder())
        options->addWidget(control);
    options->addStretch(1);
    // Needed for Recurse above all: a new check box is unchecked, but this default is on.
    SetValues(TValues{});
}

TOptionsPage::TValues TOptionsPage::Values() const
{
    TValues values;
    values.Recurse = cbSubDir->isChecked();
    values.Sync = cbSync->isChecked();
    values.DeleteSource = cbSourceDelete->isChecked();
    values.Backup = cbBackup->isChecked();
    return values;
}

void TOptionsPage::SetValues(const TValues &values)
{
    cbSubDir->setChecked(values.Recurse);
    cbSync->setChecked(values.Sync);
    cbSourceDelete->setChecked(values.DeleteSource);
    cbBackup->setChecked(values.Backup);
}

QList<QWidget *> TOptionsPage::TabOrder() const
{
    return {cbSubDir, cbSync, cbSourceDelete, cbBackup};
}
