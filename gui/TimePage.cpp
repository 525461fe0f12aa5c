/*
 * Carries the tolerance and the daylight saving option between the settings file, the page's
 * controls and the options of a run. TValues is the form they travel in: Read and SetValues bring
 * them to the controls, Values with Write or ApplyTo takes them out again. The edit may hold a
 * number outside the range. InRange corrects it on the way to the file, while a run needs the
 * tolerance checked or clamped on the page first.
 */
#include "gui/TimePage.h"

#include "dialogs/NumUpDown.h"
#include "dialogs/NumberEd.h"
#include "gui/MainControls.h"
#include "gui/TessaryMainSettings.h"
#include "platform/IniFile.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace
{
namespace Key
{
const QString TimeMargin = QStringLiteral("TimeMargin");
const QString IgnoreDst = QStringLiteral("IgnoreDst");
} // namespace Key

// For example 0 becomes 1 and 9000 becomes 7200.
int64_t InRange(int64_t tolerance)
{
    using TValues = TTimePage::TValues;
    return std::clamp(tolerance, TValues::MinTolerance, TValues::MaxTolerance);
}
} // namespace

void TTimePage::TValues::Read(const TIniFile &ini)
{
    Tolerance = InRange(ini.ReadInteger(ConfigSection, Key::TimeMargin, 2));
    IgnoreDst = ini.ReadBool(ConfigSection, Key::IgnoreDst, false);
}

void TTimePage::TValues::Write(TIniFile &ini) const
{
    // After InRange the number is at most 7200, so the cast to int loses nothing.
    ini.WriteInteger(ConfigSection, Key::TimeMargin, int(InRange(Tolerance)));
    ini.WriteBool(ConfigSection, Key::IgnoreDst, IgnoreDst);
}

void TTimePage::TValues::ApplyTo(TCopyOptionValues &options) const
{
    // Passed on as it is, unlike in Write, so the main window checks or clamps the edit before it
    // starts a run.
    options.Tolerance = Tolerance;
    options.IgnoreDst = IgnoreDst;
}

TTimePage::TTimePage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tsTime"));
    reTimeDiff = Named(new TRangeEdit(this), "reTimeDiff");
    reTimeDiff->SetMinValue(TValues::MinTolerance);
    reTimeDiff->SetMaxValue(TValues::MaxTolerance);
    reTimeDiff->setFixedWidth(
        reTimeDiff->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    udTimeDiff = Named(new TNumUpDown(this), "udTimeDiff");
    udTimeDiff->SetAssociate(reTimeDiff);
    lbTimeDiff = NewLabel(this, "lbTimeDiff", N_("Time compa&rison tolerance in s:"), reTimeDiff);
    lbTimeDiff->setWordWrap(true);
    cbDstIgnore = NewCheckBox(
        this, "cbDstIgnore",
        N_("Ignore 1 &hour time difference from daylight saving time (winter - summer)"));
    auto *time = new QVBoxLayout(this);
    time->addWidget(lbTimeDiff);
    auto *edit = new QHBoxLayout;
    edit->addWidget(reTimeDiff);
    edit->addWidget(udTimeDiff);
    edit->addStretch(1);
    time->addLayout(edit);
    time->addWidget(cbDstIgnore);
    time->addStretch(1);
    // Comes last, since SetValues needs the edit and the check box to exist.
    SetValues(TValues{});
}

TTimePage::TValues TTimePage::Values() const
{
    TValues values;
    values.Tolerance = reTimeDiff->Value();
    values.IgnoreDst = cbDstIgnore->isChecked();
    return values;
}

void TTimePage::SetValues(const TValues &values)
{
    reTimeDiff->SetValue(values.Tolerance);
    cbDstIgnore->setChecked(values.IgnoreDst);
}

QList<QWidget *> TTimePage::TabOrder() const
{
    // The arrows of udTimeDiff are not in the list, so the check box follows the edit directly.
    return {reTimeDiff, cbDstIgnore};
}

bool TTimePage::ToleranceInRange() const
{
    const int64_t value = reTimeDiff->Value();
    return value >= reTimeDiff->MinValue() && value <= reTimeDiff->MaxValue();
}

void TTimePage::ClampTolerance()
{
    reTimeDiff->SetValue(InRange(reTimeDiff->Value()));
}

bool TTimePage::CheckTolerance()
{
    return reTimeDiff->CheckRange();
}
