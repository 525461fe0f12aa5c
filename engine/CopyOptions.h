#pragma once
// The options of a run, as plain values: the window hands the job a copy of
// its own at Start, the command line the values it parsed.

#include "platform/EnumWords.h"
#include "timeslot/TimePeriod.h"

#include <QString>
#include <cstdint>

enum class TDuplicatePolicy { dpRetainRecent, dpRetainOldest, dpRetainAll };

// The overwrite mode, numbered as its items in the window and the settings file.
enum class TOverwriteMode : int { omNever = 0, omOlder = 1, omAlways = 2 };

// How a file that needs a name of its own in the target gets it, numbered as
// in the settings file: a counter ("x-1.jpg") or its source folder's name
// before its own ("Holiday - x.jpg"), the counter when that is taken too.
enum class TRenameMode : int { rmCounter = 0, rmFolder = 1 };

inline constexpr TOptionWord<TDuplicatePolicy> DuplicatePolicyWords[] = {
    {TDuplicatePolicy::dpRetainRecent, "recent", 0},
    {TDuplicatePolicy::dpRetainOldest, "oldest", 1},
    {TDuplicatePolicy::dpRetainAll, "all", 2},
};
inline constexpr TOptionWord<TOverwriteMode> OverwriteModeWords[] = {
    {TOverwriteMode::omNever, "never", 0},
    {TOverwriteMode::omOlder, "older", 1},
    {TOverwriteMode::omAlways, "always", 2},
};
inline constexpr TOptionWord<TRenameMode> RenameModeWords[] = {
    {TRenameMode::rmCounter, "counter", 0},
    {TRenameMode::rmFolder, "folder", 1},
};

// Options held as plain values, for the command line and for tests.
struct TCopyOptionValues {
    QString Source;
    QString Filter = QStringLiteral("*.*");
    QString Target;
    bool Recurse = true;
    TDuplicatePolicy Duplicates = TDuplicatePolicy::dpRetainRecent;
    TOverwriteMode Overwrite = TOverwriteMode::omNever;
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
    TRenameMode Rename = TRenameMode::rmCounter;
};
