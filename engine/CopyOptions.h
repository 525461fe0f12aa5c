#pragma once
// The run's view of the options. Each value is asked for at the moment the
// run uses it, so that a change while the run goes on takes effect there.

#include "timeslot/TimePeriod.h"

#include <QString>
#include <cstdint>

enum class TDuplicatePolicy { dpRetainRecent, dpRetainOldest, dpRetainAll };

// Item indexes of the overwrite mode; any other value behaves as omNever.
enum TOverwriteMode : int { omNever = 0, omOlder = 1, omAlways = 2 };

class CopyOptions
{
public:
    virtual ~CopyOptions() = default;

    virtual QString SourceFolder() const = 0;
    virtual QString Filter() const = 0; // masks separated by ";"
    virtual QString TargetFolder() const = 0;
    virtual bool Recurse() const = 0;
    virtual TDuplicatePolicy DuplicatePolicy() const = 0;
    virtual int OverwriteMode() const = 0;
    virtual int64_t Tolerance() const = 0; // seconds
    virtual bool IgnoreDst() const = 0;
    virtual bool SyncTarget() const = 0;
    virtual bool DeleteSource() const = 0;
    virtual TTimePeriod TimeSlot() const = 0;
};

// Options held as plain values, for the command line and for tests.
struct TCopyOptionValues : CopyOptions {
    QString Source;
    QString FilterText = QStringLiteral("*.*");
    QString Target;
    bool RecurseOn = true;
    TDuplicatePolicy Policy = TDuplicatePolicy::dpRetainRecent;
    int Overwrite = omNever;
    int64_t ToleranceSecs = 2;
    bool IgnoreDstOn = false;
    bool SyncOn = false;
    bool DeleteSourceOn = false;
    TTimePeriod Period;

    QString SourceFolder() const override { return Source; }
    QString Filter() const override { return FilterText; }
    QString TargetFolder() const override { return Target; }
    bool Recurse() const override { return RecurseOn; }
    TDuplicatePolicy DuplicatePolicy() const override { return Policy; }
    int OverwriteMode() const override { return Overwrite; }
    int64_t Tolerance() const override { return ToleranceSecs; }
    bool IgnoreDst() const override { return IgnoreDstOn; }
    bool SyncTarget() const override { return SyncOn; }
    bool DeleteSource() const override { return DeleteSourceOn; }
    TTimePeriod TimeSlot() const override { return Period; }
};
