#pragma once
// The rules by which contenders for one name in the target are decided: a
// single file, or a companion group as one. The scan asks them for single
// files, the companion groups for groups; both keep their own store and
// carry out what the rules say.

#include "engine/CopyOptions.h"
#include "fileops/FileTimes.h"

#include <QString>
#include <functional>

// What the rules look at in a contender.
struct TContender {
    TDateTime Newest = 0;        // the newest last-write time of its files
    bool InSourceFolder = false; // its files lie in the source folder itself
};

enum class TDuplicateVerdict {
    TakesName,      // recent/oldest: replaces the one kept so far, which is left out
    LeftOut,        // recent/oldest: the one kept so far stays, this one is not copied
    CopyOfKept,     // all, identical files skipped: it holds what a kept one holds
    OwnName,        // all: kept as well, under a name of its own
    TakesPlainName, // all, names by folder: kept under the plain name; the one
                    // kept so far makes way and gets a name of its own
};

class TDuplicateRules
{
public:
    struct TChoice {
        TDuplicatePolicy Policy = TDuplicatePolicy::dpRetainRecent;
        TRenameMode Rename = TRenameMode::rmCounter;
        bool SkipIdentical = false;
        bool StorableNames = false; // names made storable on a target of Windows' rules
    };
    explicit TDuplicateRules(TChoice choice) : FChoice(choice) {}
    const TChoice &Choice() const { return FChoice; }

    // Added against Kept, the contender that holds the name so far.
    // IsCopyOfKept is asked only where its answer decides (all, identical
    // files skipped), since it may read both contenders' files.
    TDuplicateVerdict Decide(const TContender &kept, const TContender &added,
                             const std::function<bool()> &isCopyOfKept) const;

    // A stem of its own for a contender whose Stem is taken: by folder, the
    // name of FolderPath before it, else the counter's next number after it
    // (Counter counts the numbers given for Stem). Taken tells whether the
    // names a stem gives are in use.
    QString OwnStem(const QString &stem, const QString &folderPath, bool inSourceFolder,
                    int32_t &counter, const std::function<bool(const QString &stem)> &taken) const;

private:
    TChoice FChoice;
};

// What the duplicate policy left out, for the log's count and the preview's list.
QString LeftOutReason(TDuplicatePolicy policy);

// The counter's Number-th name for Name, whose stem is its first StemLength
// characters: "IMG_1.jpg.xmp", 5, 1 gives "IMG_1-1.jpg.xmp".
QString CounterName(const QString &name, qsizetype stemLength, int number);
