#pragma once
// Synchronising the target folder: before copying, delete the target files
// that match a mask but whose names are not in the selection.

#include "engine/CopyLog.h"
#include "engine/CopyOptions.h"
#include "engine/SelectionList.h"

#include <QString>
#include <QStringList>
#include <functional>

// A sorted set of names without duplicates, compared case-insensitively.
class TNameSet
{
public:
    void Add(const QString &name);
    bool Contains(const QString &name) const;

private:
    QStringList FKeys; // case-folded, sorted
};

// True when Path is gone afterwards or did not exist. A link is removed
// itself; what it leads to is never changed.
bool ForceDeleteFile(const QString &path);

// Deletes the extraneous files of one mask in Folder; returns how many went.
unsigned SyncTargetFolder(const TNameSet &names, const QString &folder, const QString &mask,
                          CopyLog &log);

// The whole phase over every mask of the filter; KeepRunning is asked between
// masks. With SourceComplete false (a source folder could not be read) nothing
// is deleted, since the selection lacks files that may still exist.
unsigned SyncPhase(const TSelectionList &selection, const CopyOptions &options, CopyLog &log,
                   bool sourceComplete, const std::function<bool()> &keepRunning);
