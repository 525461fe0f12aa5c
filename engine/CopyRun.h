#pragma once
// One copy run, started and stopped by the Start/Stop button: scan every
// mask of the filter, then copy the selection flat into the target folder.

#include "engine/CopyLog.h"
#include "engine/CopyOptions.h"
#include "engine/FileActions.h"
#include "platform/FileSystem.h"

#include <QElapsedTimer>
#include <QString>
#include <memory>
#include <vector>

class TSelectionList;

// What the last run came to, for callers that report it (the command line).
struct TRunResult {
    bool Started = false; // false when the run was refused at the start
    unsigned Copied = 0;
    unsigned Skipped = 0;
    unsigned Deleted = 0;
    unsigned Failed = 0;           // copies that failed
    unsigned RecycleFailed = 0;    // copied sources that could not go to the trash
    bool FolderUnreadable = false; // a folder of the source could not be listed
    bool Preview = false;          // nothing was changed; the counts are what would be done
    bool SyncHeld = false;         // the synchronisation was skipped by its limit or its question
    bool TargetLost = false;       // the target folder went away or was replaced mid-run
    unsigned Selected = 0;         // entries of the copy phase
    uint64_t BytesSelected = 0;
    uint64_t BytesCopied = 0;
};

class TCopyRun
{
public:
    TCopyRun(const CopyOptions &options, CopyLog &log) : FOptions(options), FLog(log) {}

    // A click on Start/Stop: starts a run, or asks the running one to stop at
    // its next checkpoint. Returns when the run it started has ended.
    void Click();

    bool Running() const { return FRunning; }
    const TRunResult &LastResult() const { return FResult; }

private:
    bool CanStart(TFileStat &sourceStat);
    bool PrepareTarget(const QString &targetBase, const TFileStat &sourceStat,
                       TFileStat &targetStat);
    bool StartError(const QString &message);
    void RunPhases(QString filter, const QString &targetBase, const TFileStat &targetStat);
    void ScanPhase(QString filter, TSelectionList &selection, const TFileStat &targetStat);
    void CopyPhase(const TSelectionList &selection);
    void CopyEntry(const QString &name, const QString &source, const TChunkProgress &progress);
    void QueueForTrash(const QString &source, const TCopiedSource &copied);
    void TrashQueuedSources();
    void DeleteSource(const QString &source, const TCopiedSource &copied);
    QString WhyNotInsideSource(const QString &source) const;
    bool TargetStillThere(bool now);
    void Finish();
    QString PreviewStatus() const;
    void ChooseActions();
    void SyncStep(const TSelectionList &selection, const QString &targetBase);

    const CopyOptions &FOptions;
    CopyLog &FLog;
    bool FRunning = false;
    TRunResult FResult;
    QString FSourceRealPath; // the source folder with its links resolved, for the trash
    std::unique_ptr<TFileActions> FActions; // every change the run makes goes here
    bool FTargetMissing = false;            // a preview found no target folder
    QElapsedTimer FSinceTargetCheck;
    // Copied sources that go to the trash once their copies are on the disk.
    struct TQueuedSource {
        QString Path;
        TCopiedSource Copied;
    };
    std::vector<TQueuedSource> FTrashQueue;
    uint64_t FTrashQueueBytes = 0;
};
