#pragma once
// Synchronising the target folder: before copying, delete the target files
// that match a mask but whose names are not in the selection.

#include "engine/CopyLog.h"
#include "engine/CopyOptions.h"
#include "engine/SelectionList.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

// A set of names without duplicates, compared case-insensitively: the keys
// are the names with their case folded.
class TNameSet
{
public:
    TNameSet() = default;
    // The set of Names, built at once.
    explicit TNameSet(const QStringList &names);

    void Add(const QString &name);
    bool Contains(const QString &name) const;
    // Contains for a name whose case is folded already (TSearchRec::FoldedName).
    bool ContainsKey(const QString &key) const;

private:
    // A hash, not a sorted list: a look-up is one probe instead of a binary
    // search that misses the cache at every step in a large set.
    QSet<QString> FKeys;
};

enum class TDeleteResult {
    Deleted, // this call removed it
    Missing, // there was nothing to remove (it may have vanished just now)
    Failed,
};

// Removes the file Path, read-only or not. A link is removed itself; what it
// leads to is never changed.
TDeleteResult DeleteTargetFile(const QString &path);

// True when Path is gone afterwards or did not exist.
bool ForceDeleteFile(const QString &path);

// Deletes the extraneous files of one mask in Folder; returns how many this
// call removed (a file that vanished by itself meanwhile is not counted).
unsigned SyncTargetFolder(const TNameSet &names, const QString &folder, const QString &mask,
                          CopyLog &log);

// The whole phase over every mask of the filter in TargetFolder, the folder
// the run checked at its start; KeepRunning is asked between masks. With
// SourceComplete false (a source folder could not be read) nothing is
// deleted, since the selection lacks files that may still exist.
unsigned SyncPhase(const TSelectionList &selection, const CopyOptions &options,
                   const QString &targetFolder, CopyLog &log, bool sourceComplete,
                   const std::function<bool()> &keepRunning);
