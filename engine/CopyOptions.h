#pragma once
// The run's view of the options. Each value is asked for at the moment the
// run uses it, so that a change while the run goes on takes effect there.

#include "timeslot/TimePeriod.h"

#include <QString>
#include <cstdint>

enum class TDuplicatePolicy { dpRetainRecent, dpRetainOldest, dpRetainAll };

// The overwrite mode, numbered as its items in the window and the settings file.
enum TOverwriteMode : int { omNever = 0, omOlder = 1, omAlways = 2 };

// How a file that needs a name of its own in the target gets it, numbered as
// in the settings file: a counter ("x-1.jpg") or its source folder's name
// before its own ("Holiday - x.jpg"), the counter when that is taken too.
enum TRenameMode : int { rmCounter = 0, rmFolder = 1 };

class CopyOptions
{
public:
    virtual ~CopyOptions() = default;

    virtual QString SourceFolder() const = 0;
    virtual QString Filter() const = 0; // masks separated by ";"
    virtual QString TargetFolder() const = 0;
    virtual bool Recurse() const = 0;
    virtual TDuplicatePolicy DuplicatePolicy() const = 0;
    virtual TOverwriteMode OverwriteMode() const = 0;
    virtual int64_t Tolerance() const = 0; // seconds
    virtual bool IgnoreDst() const = 0;
    virtual bool SyncTarget() const = 0;
    virtual bool DeleteSource() const = 0;
    virtual TTimePeriod TimeSlot() const = 0;
    // A preview decides and logs everything as the run would, and changes nothing.
    virtual bool Preview() const { return false; }
    // The synchronisation deletes nothing when it would delete more; negative: no limit.
    virtual int64_t MaxDelete() const { return -1; }
    // Masks (separated by ";") of names that are never selected nor deleted.
    virtual QString Exclude() const { return {}; }
    // A target that a copy replaces or the sync deletes goes to the trash first.
    virtual bool Backup() const { return false; }
    // A file whose content equals the one already kept under its name is not
    // copied again.
    virtual bool SkipIdentical() const { return false; }
    // Files of one folder that share a stem ("x.jpg", "x.xmp") are decided as one group.
    virtual bool Companions() const { return false; }
    virtual TRenameMode RenameMode() const { return rmCounter; }
};

// Options held as plain values, for the command line and for tests.
struct TCopyOptionValues {
    QString Source;
    QString Filter = QStringLiteral("*.*");
    QString Target;
    bool Recurse = true;
    TDuplicatePolicy Duplicates = TDuplicatePolicy::dpRetainRecent;
    TOverwriteMode Overwrite = omNever;
    int64_t Tolerance = 2; // seconds
    bool IgnoreDst = false;
    bool Sync = false;
    bool DeleteSource = false;
    TTimePeriod TimeSlot;
    bool Preview = false;
    int64_t MaxDelete = -1;
    QString Exclude;
    bool Backup = false;
    bool SkipIdentical = false;
    bool Companions = false;
    TRenameMode Rename = rmCounter;
};

// The run's view of values held elsewhere: each is read when the run asks,
// so a change made during the run takes effect at its next reading.
class TCopyOptionsView : public CopyOptions
{
public:
    explicit TCopyOptionsView(const TCopyOptionValues &values) : FValues(values) {}

    QString SourceFolder() const override { return FValues.Source; }
    QString Filter() const override { return FValues.Filter; }
    QString TargetFolder() const override { return FValues.Target; }
    bool Recurse() const override { return FValues.Recurse; }
    TDuplicatePolicy DuplicatePolicy() const override { return FValues.Duplicates; }
    TOverwriteMode OverwriteMode() const override { return FValues.Overwrite; }
    int64_t Tolerance() const override { return FValues.Tolerance; }
    bool IgnoreDst() const override { return FValues.IgnoreDst; }
    bool SyncTarget() const override { return FValues.Sync; }
    bool DeleteSource() const override { return FValues.DeleteSource; }
    TTimePeriod TimeSlot() const override { return FValues.TimeSlot; }
    bool Preview() const override { return FValues.Preview; }
    bool Backup() const override { return FValues.Backup; }
    int64_t MaxDelete() const override { return FValues.MaxDelete; }
    QString Exclude() const override { return FValues.Exclude; }
    bool SkipIdentical() const override { return FValues.SkipIdentical; }
    bool Companions() const override { return FValues.Companions; }
    TRenameMode RenameMode() const override { return FValues.Rename; }

private:
    const TCopyOptionValues &FValues;
};
