#pragma once
// Synchronising the target folder: before copying, delete the target files
// that match a mask but whose names are not in the selection.

#include "engine/CopyLog.h"
#include "engine/CopyOptions.h"
#include "engine/FileActions.h"
#include "engine/SelectionList.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <stop_token>

// A set of names without duplicates, compared case-insensitively: the keys
// are the names with their case folded. With SyncTargetFolder, the tests'
// way to the synchronisation of one folder and one mask.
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

// Deletes the extraneous files of one mask in Folder; returns how many this
// call removed (a file that vanished by itself meanwhile is not counted).
unsigned SyncTargetFolder(const TNameSet &names, const QString &folder, const QString &mask,
                          CopyLog &log);

// How a synchronisation may go.
struct TSyncRequest {
    TFileActions *Actions = nullptr;  // where the deletions go; nullptr: the real operations
    int64_t MaxDelete = -1;           // more deletions than this and none is made; negative: any
    QString Exclude;                  // masks of names that are never deleted
    bool AskBeforeDeletingAll = true; // ask the log before deleting every matching file
    bool ToTrash = false; // the deletions go to the trash (--backup): the question says so
    // Names kept besides the selection's: where the target holds the only
    // copy of a selected file's content under another name.
    TNameSet Keep;
};

struct TSyncResult {
    unsigned Deleted = 0;
    bool Held = false; // the limit or the answer kept every file
};

// The whole phase over every mask of the filter in TargetFolder, the folder
// the run checked at its start (the target of Request.Actions when it has
// them); Stop is heard between masks. With
// SourceComplete false (a source folder could not be read) nothing is
// deleted, since the selection lacks files that may still exist.
// The files are listed for every mask first and deleted afterwards, so that
// the limit and the question come before the first deletion.
TSyncResult SyncPhase(const TSelectionList &selection, const TCopyOptionValues &options,
                      const QString &targetFolder, CopyLog &log, bool sourceComplete,
                      const std::stop_token &stop, const TSyncRequest &request);
