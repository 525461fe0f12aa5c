#pragma once
// One copy run: scan the source for the masks of the filter, then copy the
// selection flat into the target folder. It runs on the thread that starts
// it; a stop may be asked for from any thread.

#include "engine/CopyLog.h"
#include "engine/CopyOptions.h"
#include "engine/FileActions.h"
#include "engine/RunRecord.h"
#include "platform/CoarseTimer.h"
#include "platform/FileSystem.h"

#include <QElapsedTimer>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

class TNameSet;
class TSelectionList;
class TTargetIndex;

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
    bool Stopped = false;          // a stop request ended the run early
    unsigned Selected = 0;         // entries of the copy phase
    uint64_t BytesSelected = 0;
    uint64_t BytesCopied = 0;
    QString
        Record; // the record of what the run changed; empty for a preview and where nothing changed
    bool RecordIncomplete = false; // the record could not be written in full
};

// When a requested stop takes effect.
enum class TStopWhen {
    Now,           // the copy under way is abandoned: no file of it stays
    AfterThisFile, // the copy under way ends first, unless it would take more than about 2 s
};

class TCopyRun
{
public:
    TCopyRun(const TCopyOptionValues &options, CopyLog &log) : FOptions(options), FLog(log) {}

    // Runs one run to its end; a refused start reports its error and returns.
    // Stop asks it to stop after the file under way, StopNow at once (see
    // TStopWhen); both may be requested from any thread.
    void Start(const std::stop_token &stop = {}, const std::stop_token &stopNow = {});
    // Asks the running run to stop; nothing when none runs. Any thread.
    void RequestStop(TStopWhen when = TStopWhen::Now);
    // From the start of Start to its end.
    bool Running() const { return FActive.load(); }
    // After the run; not while it runs on another thread.
    const TRunResult &LastResult() const { return FResult; }

    // Where the file actions of later runs come from: by default the real
    // ones, or the preview's for a preview. For tests of targets that
    // behave as this machine's cannot.
    using TActionsMaker = std::function<std::unique_ptr<TFileActions>(bool preview)>;
    void SetActionsMaker(TActionsMaker maker) { FMakeActions = std::move(maker); }

private:
    bool CanStart(TFileStat &sourceStat);
    bool PrepareTarget(const QString &targetBase, const TFileStat &sourceStat,
                       TFileStat &targetStat);
    bool StartError(const QString &message);
    void RunPhases(QString filter, const QString &targetBase, const TFileStat &targetStat);
    void ScanPhase(QString filter, TSelectionList &selection, const TFileStat &targetStat);
    void CopyPhase(const TSelectionList &selection, TTargetIndex &present);
    void StartProgress(const TSelectionList &selection);
    void PassEntries(const TSelectionList &selection, qsizetype first, qsizetype count);
    // A selected file as the target is searched for a copy of it.
    struct TTargetCandidate {
        QString Name;
        QString Source;
        int64_t Size = 0;
        bool Absent = false;      // the target did not hold Name when the run began
        qsizetype StemLength = 0; // where the counter's number goes in Name
        bool OwnNameOnly = false; // a member of a group: its counter's names are the group's
    };
    enum class TItemOutcome : uint8_t { Copied, Identical, Skipped, Failed, Stopped };
    struct TItem {
        TItemOutcome Outcome = TItemOutcome::Stopped;
        TCopiedSource Read; // a member of a group: the source as it was copied or compared
        bool GoOn = true;   // false: the run goes no further
    };
    struct TItemRole {
        bool InGroup = false;
        qsizetype StemLength = 0; // where the counter's number goes in the name
        QString Name;             // the name in the target; empty: the entry's
        QString CopyIn;           // a copy of another entry's file: the target that holds it
    };
    TItemRole PlaceCopy(const TSelectionList &selection, qsizetype i, qsizetype stemLength,
                        TTargetIndex &present);
    void PlaceCopiesOfGroup(const TSelectionList &selection, qsizetype first, TTargetIndex &present,
                            std::vector<TItemRole> &roles);
    QString TargetCopyOfIdentical(const TSelectionList &selection, qsizetype i,
                                  qsizetype stemLength, TTargetIndex &present);
    QString CounterCopyInTarget(const TTargetCandidate &candidate, TTargetIndex &present);
    bool NameIsFree(const TSelectionList &selection, const QString &name);
    TNameSet CopiesHeldElsewhere(const TSelectionList &selection, TTargetIndex &present);
    TItem CopyItem(const TSelectionList &selection, qsizetype i, TTargetIndex &present,
                   const TItemRole &role);
    bool CopyGroup(const TSelectionList &selection, qsizetype first, TTargetIndex &present);
    std::optional<bool> SettleGroupInTarget(const TSelectionList &selection, qsizetype first,
                                            TTargetIndex &present);
    bool CopyMembers(const TSelectionList &selection, qsizetype first, TTargetIndex &present,
                     const std::vector<TItemRole> &roles);
    void SkipCompanions(const TSelectionList &selection, qsizetype first, qsizetype failed);
    int GroupIdenticalAt(const TSelectionList &selection, qsizetype first, TTargetIndex &present);
    QString AnotherFileOfGroup(const TSelectionList &selection, qsizetype first,
                               TTargetIndex &present);
    bool IsEarlierCopy(const TFileStat &target, const TSelectionList &selection, qsizetype i);
    void ReportLeftOut(const TSelectionList &selection);
    // NameWasFree: the target did not hold the name when the run began.
    // GroupRead: for a member of a group, where what the copy read goes
    // instead of the trash queue.
    TItemOutcome CopyEntry(const QString &name, const QString &source, bool nameWasFree,
                           TCopiedSource *groupRead);
    struct TCopyAttempt;
    TCopyAttempt TryCopy(const QString &name, const QString &source, const TChunkProgress &progress,
                         bool nameWasFree);
    QString IdenticalInTarget(const TTargetCandidate &candidate, TTargetIndex &present,
                              TCopiedSource &read);
    // Target: what the target Name is, when it is there.
    bool IdenticalTarget(const QString &name, const QString &source, int64_t size, bool &there,
                         TFileStat &target);
    void SkipIdentical(const QString &source, const QString &same);
    TKeepComparing KeepComparing() const;
    bool FitsTarget(const QString &name, const QString &source, int64_t size);
    void NoteWhatTargetDropped(const TCopyNotes &notes, const QString &name);
    QString TargetTypeName() const;
    QString LoggedName(const QString &name, const QString &source) const;
    bool KeepCopying(int64_t inFile, int64_t fileSize, qint64 fileMs) const;
    void Run();
    bool StopRequested() const { return FStop.stop_requested(); }
    bool StopNowRequested() const { return FStopNow.stop_requested(); }
    void QueueForTrash(const QString &source, const TCopiedSource &copied);
    void TrashQueuedSources();
    void DeleteSource(const QString &source, const TCopiedSource &copied);
    QString WhyNotInsideSource(const QString &source) const;
    bool TargetStillThere(bool now);
    void Finish();
    QString PreviewStatus() const;
    void ChooseActions();
    void StartRecord();
    void FinishRecord();
    void SyncStep(const TSelectionList &selection, const QString &targetBase,
                  TTargetIndex &present);

    const TCopyOptionValues &FOptions;
    CopyLog &FLog;
    std::atomic<bool> FActive = false;
    // The stops of the run under way: Stop after the file under way, StopNow
    // (which requests Stop as well) at once.
    std::stop_source FStop, FStopNow;
    TRunResult FResult;
    QString FSourceRealPath; // the source folder with its links resolved, for the trash
    std::unique_ptr<TFileActions> FActions; // every change the run makes goes here
    TActionsMaker FMakeActions;
    std::unique_ptr<TRunRecordWriter> FRecord; // what a real run changes, to take it back
    bool FTargetMissing = false;               // a preview found no target folder
    TCoarseTimer FSinceTargetCheck;
    // Copied sources that go to the trash once their copies are on the disk.
    struct TQueuedSource {
        QString Path;
        TCopiedSource Copied;
    };
    std::vector<TQueuedSource> FTrashQueue;
    // The copy phase's progress, and a stop heard within a long file.
    struct TPhase {
        unsigned Done = 0;
        uint64_t BytesDone = 0;
        QElapsedTimer SinceProgress, SinceFileStart;
        int64_t FileSize = 0; // of the file under way
        TChunkProgress Chunk;
        QString Copying, Skipped;           // translated once a phase
        std::vector<TItemOutcome> Outcomes; // of the entries, as far as the phase came
    };
    TPhase FPhase;
    uint64_t FTrashQueueBytes = 0;
    // What the target cannot keep is said once a run.
    bool FSaidNoPermissions = false;
    bool FSaidTimeNotKept = false;
};
