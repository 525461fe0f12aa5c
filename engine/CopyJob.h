#pragma once
// A copy run as a job on a worker thread of its own, for a front end with an
// event loop (the window). The front end hands it a snapshot of the options
// and never waits for it; what the run reports reaches the front end's
// thread as batched queued signals (about ten a second at most, however fast
// the files go), and the run's questions are asked on the front end's
// thread while the job waits for the answer.

#include "engine/CopyOptions.h"
#include "engine/CopyRun.h"
#include "engine/ProgressText.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <stop_token>
#include <thread>

// What the run reported since the last report.
struct TJobReport {
    bool Cleared = false; // the log was emptied before Lines
    QStringList Lines;    // new log lines, in order
    QString Status;
    TProgressState Progress; // Total 0 until the copy phase
    bool Running = false;
};

// What the front end answers; called on the front end's thread.
class TJobQuestions
{
public:
    virtual ~TJobQuestions() = default;
    virtual bool ConfirmDeleteSource(const QString &question) = 0;
    virtual bool ConfirmDeleteAll(const QString &question) = 0;
    virtual void ShowCopyError(const QString &message) = 0;
    virtual void ShowStartError(const QString &message) = 0;
    virtual void ReportSyncHeld(const QString &message) = 0;
    // The question before an undo, with what it will do; true for Yes.
    virtual bool ConfirmUndo(const QString &question) = 0;
    // A message that tells and asks nothing (a run taken back already).
    virtual void ShowInformation(const QString &message) = 0;
};

class TCopyJob : public QObject
{
    Q_OBJECT

public:
    explicit TCopyJob(TJobQuestions &questions, QObject *parent = nullptr);
    // Stops a run that goes on and waits for its end; a question still open
    // is answered No.
    ~TCopyJob() override;
    TCopyJob(const TCopyJob &) = delete;
    TCopyJob &operator=(const TCopyJob &) = delete;

    // Starts a run of Options; false when one goes on.
    bool Start(const TCopyOptionValues &options);
    // Takes back the run of Record (empty: the last run) after the question,
    // reported as a run is; false when a run or an undo goes on.
    bool StartUndo(const QString &record);
    // Asks the run or the undo to stop now: the copy under way is abandoned,
    // an undo ends before its next step.
    void RequestStop();
    // From Start until Finished has been sent.
    bool Running() const { return FRunning; }
    // The last run's result, once Finished has come.
    const TRunResult &LastResult() const { return FResult; }

signals:
    void Reported(const TJobReport &report);
    // The run has ended; its last report came before.
    void Finished();

private:
    class TWorkerLog;
    friend class TWorkerLog;

    void Work(const std::stop_token &stop);
    void Undo(const QString &record, const std::stop_token &stop);
    void Done();

    TJobQuestions &FQuestions;
    TCopyOptionValues FValues;
    std::unique_ptr<TWorkerLog> FLog;
    std::unique_ptr<TCopyRun> FRun;
    std::thread FThread; // a plain thread: the run needs no event loop of its own
    TRunResult FResult;
    std::atomic<bool> FRunning = false;
    std::stop_source FStop;               // of the run or the undo under way
    std::atomic<bool> FAbandoned = false; // questions get No without being asked
};

Q_DECLARE_METATYPE(TJobReport)
