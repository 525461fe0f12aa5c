/*
 * Offers three radio buttons for when a run replaces existing files, and a fourth state with none
 * of them checked, which is an empty Mode. The numbers of OverwriteModeWords serve both in the
 * settings file and as button ids, so one lookup converts either into a mode.
 */
#include "gui/OverwriteBox.h"

#include "gui/MainControls.h"
#include "gui/TessaryMainSettings.h"
#include "platform/IniFile.h"
#include "platform/Translation.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace
{
const QString OverwriteKey = QStringLiteral("Overwrite");
// The number of the settings file for no item checked.
constexpr int NoItem = -1;
} // namespace

void TOverwriteBox::TValues::Read(const TIniFile &ini)
{
    const int number = ini.ReadInteger(ConfigSection, OverwriteKey,
                                       NumberOf(OverwriteModeWords, TOverwriteMode::omNever));
    // Any negative number counts as no item checked, not just NoItem.
    if (number < 0) {
        Mode.reset();
        return;
    }
    // Numbers above that of omAlways are lowered to it: if that were 2, a stored 7 would be read
    // as 2. A number still without an entry becomes omNever.
    const auto *entry =
        EntryOfNumber(OverwriteModeWords,
                      std::min(number, NumberOf(OverwriteModeWords, TOverwriteMode::omAlways)));
    Mode = entry ? entry->Value : TOverwriteMode::omNever;
}

void TOverwriteBox::TValues::Write(TIniFile &ini) const
{
    ini.WriteInteger(ConfigSection, OverwriteKey,
                     Mode ? NumberOf(OverwriteModeWords, *Mode) : NoItem);
}

void TOverwriteBox::TValues::ApplyTo(TCopyOptionValues &options) const
{
    // The run gets RunMode() and not Mode itself, which may be empty.
    options.Overwrite = RunMode();
}

TOverwriteBox::TOverwriteBox(QWidget *parent) : QGroupBox(N_("Overwrite files"), parent)
{
    setObjectName(QStringLiteral("rgOverwrite"));
    rbNever = NewRadio(this, "rbNever", N_("&Never"));
    rbOlder = NewRadio(this, "rbOlder", N_("Only ol&der"));
    rbAlways = NewRadio(this, "rbAlways", N_("Al&ways"));
    FItems = new QButtonGroup(this);
    // Without explicit ids the group would hand out negative ones of its own, which the word table
    // could not translate.
    FItems->addButton(rbNever, NumberOf(OverwriteModeWords, TOverwriteMode::omNever));
    FItems->addButton(rbOlder, NumberOf(OverwriteModeWords, TOverwriteMode::omOlder));
    FItems->addButton(rbAlways, NumberOf(OverwriteModeWords, TOverwriteMode::omAlways));
    auto *items = new QVBoxLayout(this);
    for (QWidget *item : TabOrder())
        items->addWidget(item);
    items->addStretch(1);
    SetValues(TValues{});
    // idClicked follows clicks and not setChecked, so SetValues does not emit Clicked.
    connect(FItems, &QButtonGroup::idClicked, this, [this] { emit Clicked(); });
}

TOverwriteBox::TValues TOverwriteBox::Values() const
{
    TValues values;
    // With no item checked checkedId is -1; a lookup without an entry leaves Mode empty.
    const auto *entry = EntryOfNumber(OverwriteModeWords, FItems->checkedId());
    values.Mode = entry ? std::optional(entry->Value) : std::nullopt;
    return values;
}

void TOverwriteBox::SetValues(const TValues &values)
{
    // button() gives null for a number no button has, so such a mode clears the box like an empty
    // one.
    if (QAbstractButton *item =
            values.Mode ? FItems->button(NumberOf(OverwriteModeWords, *values.Mode)) : nullptr) {
        item->setChecked(true);
        return;
    }
    // An exclusive group keeps one item checked: it lets go for a moment.
    FItems->setExclusive(false);
    for (QAbstractButton *item : FItems->buttons())
        item->setChecked(false);
    // Left off, this would let the user check two items at once.
    FItems->setExclusive(true);
}

QList<QWidget *> TOverwriteBox::TabOrder() const
{
    return {rbNever, rbOlder, rbAlways};
}
