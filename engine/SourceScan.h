#pragma once
// The source scan: walks a folder tree once for all masks of the filter and
// enters every file that passes the time slot into the selection, resolving
// same names by the duplicate policy. The selection takes the files of the
// first mask in the order of the walk, then the files that only the second
// mask finds, and so on: a file is selected once, however many masks it
// matches.

#include "engine/CompanionGroups.h"
#include "engine/CopyLog.h"
#include "engine/CopyOptions.h"
#include "engine/SelectionList.h"
#include "fileops/ContentCompare.h"
#include "platform/DirSearch.h"
#include "platform/FileMask.h"
#include "platform/Mounts.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

class TSourceScan
{
public:
    TSourceScan(TSelectionList &selection, const TCopyOptionValues &options, CopyLog &log)
        : FSelection(selection), FOptions(options), FLog(log)
    {
    }

    // Folder with or without a trailing delimiter; Masks are name patterns
    // (an empty one finds nothing). Folder links are followed, but never
    // into the kernel's own trees (/proc, /sys, /dev) unless Folder itself
    // lies in that tree.
    void ScanFolder(const QString &folder, const QStringList &masks);
    void ScanFolder(const QString &folder, const QString &mask)
    {
        ScanFolder(folder, QStringList{mask});
    }
    // Heard at every folder and within a comparison of two files: a stop
    // ends the walk, and what it found stays unselected.
    void SetStop(std::stop_token stop) { FStop = std::move(stop); }

    // A folder never entered, wherever it is met (the run's target folder).
    void ExcludeFolder(const TFileStat &folder);

    // Gives each file the name the target's file system gives it
    // (TFileSystemTraits::NameFor) before the duplicate policy looks at it.
    void SetTargetTraits(const TFileSystemTraits &traits) { FTargetTraits = traits; }

    // True once a folder could not be listed; its files are missing from the selection.
    bool FolderUnreadable() const { return FFolderUnreadable; }

private:
    struct FolderId {
        dev_t Dev;
        ino_t Ino;
    };
    static bool IsIn(const std::vector<FolderId> &folders, const TFileStat &folder);
    bool IsBeingWalked(const TFileStat &folder) const;
    bool IsExcluded(const TFileStat &folder) const;
    // A file found by a later mask than the first, entered after the walk.
    struct TLaterFind {
        uint32_t Folder; // its number in the selection
        TSearchRec Entry;
    };
    // RealFolder: Folder with its links resolved, as far as it could be.
    void ScanTree(const QString &folder, const QString &realFolder);
    void ScanFiles(const QString &folder, const TDirListing &listing);
    bool MayEnter(const QString &realFolder) const;
    // Folder: the file's folder as the selection numbers it.
    void AddFound(uint32_t folder, const TSearchRec &entry);
    // The file as the selection takes it, under its name in the target.
    TCompanion FoundFile(uint32_t folder, const TSearchRec &entry) const;
    // With companions: the files of one folder with the first mask each matched.
    void AddCompanions(std::vector<TCompanion> &files, const std::vector<int> &masks);
    // Keep-all: File, whose Name entry I holds, goes in under a name of its own.
    void AddUnderOwnName(const QString &name, qsizetype i, const TFoundFile &file);
    // The entry of Name (entry I) or of the names given to its duplicates
    // whose file has the bytes of File's; -1 when there is none.
    qsizetype IdenticalKept(qsizetype i, const TFoundFile &file);
    bool IsSourceFolder(uint32_t folder) const { return FSourceFolder && folder == *FSourceFolder; }
    bool InSourceFolder(const TFoundFile &file) const { return IsSourceFolder(file.Folder); }

    TSelectionList &FSelection;
    const TCopyOptionValues &FOptions;
    CopyLog &FLog;
    std::vector<FolderId> FWalking; // the folders from the top down to the current one
    std::vector<FolderId> FExcluded;
    TMaskList FMasks;
    TMaskList FExclude;
    std::vector<std::vector<TLaterFind>> FLater; // per mask after the first
    std::unique_ptr<TDuplicateRules> FRules;     // while a folder is scanned
    std::unique_ptr<TCompanionGroups> FGroups;   // with companions
    // With companions: the groups of a later mask than the first, per mask.
    std::vector<std::vector<std::vector<TCompanion>>> FLaterGroups;
    std::stop_token FStop;
    bool FStopped = false;
    QString FRootSystemTree; // the kernel tree the scanned folder lies in, if any
    bool FFolderUnreadable = false;
    TFileSystemTraits FTargetTraits;
    QString FScanned;                      // the folder ScanFolder walks
    std::optional<uint32_t> FSourceFolder; // its number, once a file of its own is selected
    // Keep-all: the entries whose files went in under names of their own,
    // by the entry that holds their name; only for a look at their content.
    QHash<uint32_t, std::vector<uint32_t>> FKeptUnder;
    TContentComparer FContents;
};
