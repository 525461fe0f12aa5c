#pragma once
// The source scan: walks a folder tree for one mask and enters every file
// that passes the time slot into the selection, resolving same names by the
// duplicate policy.

#include "engine/CopyLog.h"
#include "engine/CopyOptions.h"
#include "engine/SelectionList.h"

#include <QString>
#include <QStringList>
#include <vector>

struct TSearchRec;
struct TFileStat;

class TSourceScan
{
public:
    TSourceScan(TSelectionList &selection, const CopyOptions &options, CopyLog &log)
        : FSelection(selection), FOptions(options), FLog(log)
    {
    }

    // Folder with or without a trailing delimiter; Mask is one name pattern.
    // Folder links are followed, but never into the kernel's own trees
    // (/proc, /sys, /dev) unless Folder itself lies in that tree.
    void ScanFolder(const QString &folder, const QString &mask);

    // A folder never entered, wherever it is met (the run's target folder).
    void ExcludeFolder(const TFileStat &folder);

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
    // RealFolder: Folder with its links resolved, as far as it could be.
    void ScanTree(const QString &folder, const QString &realFolder, const QString &mask);
    bool MayEnter(const QString &realFolder) const;
    bool MatchesEarlierMask(const QString &name) const;
    void AddFound(const QString &folder, const TSearchRec &entry);
    QString FreeSuffixedName(const QString &name, TFileData &entry) const;

    TSelectionList &FSelection;
    const CopyOptions &FOptions;
    CopyLog &FLog;
    std::vector<FolderId> FWalking; // the folders from the top down to the current one
    std::vector<FolderId> FExcluded;
    QStringList FEarlierMasks; // the masks scanned before the current one
    QString FRootSystemTree; // the kernel tree the scanned folder lies in, if any
    bool FFolderUnreadable = false;
};
