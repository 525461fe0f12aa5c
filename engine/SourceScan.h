#pragma once
// The source scan: walks a folder tree for one mask and enters every file
// that passes the time slot into the selection, resolving same names by the
// duplicate policy.

#include "engine/CopyLog.h"
#include "engine/CopyOptions.h"
#include "engine/SelectionList.h"

#include <QString>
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
    void ScanFolder(const QString &folder, const QString &mask);

    // True once a folder could not be listed; its files are missing from the selection.
    bool FolderUnreadable() const { return FFolderUnreadable; }

private:
    struct FolderId {
        dev_t Dev;
        ino_t Ino;
    };
    bool IsBeingWalked(const TFileStat &folder) const;
    void AddFound(const QString &folder, const TSearchRec &entry);

    TSelectionList &FSelection;
    const CopyOptions &FOptions;
    CopyLog &FLog;
    std::vector<FolderId> FWalking; // the folders from the top down to the current one
    bool FFolderUnreadable = false;
};
