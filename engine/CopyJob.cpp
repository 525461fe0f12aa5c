#include "engine/CopyJob.h"

#include "engine/RunUndo.h"
#include "platform/CoarseTimer.h"

#include <QElapsedTimer>
#include <chrono>
#include <functional>
#include <future>

namespace
{
constexpr qint64 ReportIntervalMs = 100;
} // namespace

// The run's log on the worker thread: it gathers what the run reports and
// hands it on in batches; a question crosses to the front end's thread and
// waits there for its answer.
class TCopyJob::TWorkerLog : public CopyLog
{
public:
    explicit TWorkerLog(TCopyJob &job) : FJob(job) { FSinceReport.Start(); }

    void ClearLog() override
    {
        FPending.Cleared = true;
        FPending.Lines.clear();
    }
    void AppendLine(const QString &line) override { FPending.Lines << line; }
    void SetStatus(const QString &text) override { FPending.Status = text; }
    void SetProgress(unsigned done, unsigned total) override
    {
        if (!FSinceCopyStart.isValid())
            FSinceCopyStart.start();
        FPending.Progress.Done = done;
        FPending.Progress.Total = total;
    }
    void SetByteProgress(uint64_t done, uint64_t total) override
    {
        FPending.Progress.BytesDone = done;
        FPending.Progress.BytesTotal = total;
    }
    void Checkpoint() override
    {
        if (FSinceReport.ElapsedMs() >= ReportIntervalMs)
            Report();
    }
    void RunningChanged(bool running) override
    {
        FPending.Running = running;
        Report();
    }

    bool ConfirmDeleteSource(const QString &question) override
    {
        return Ask(&TJobQuestions::ConfirmDeleteSource, question);
    }
    bool ConfirmDeleteAll(const QString &question) override
    {
        return Ask(&TJobQuestions::ConfirmDeleteAll, question);
    }
    bool ConfirmUndo(const QString &question) { return Ask(&TJobQuestions::ConfirmUndo, question); }
    void ShowCopyError(const QString &message) override
    {
        Show(&TJobQuestions::ShowCopyError, message);
    }
    void ShowStartError(const QString &message) override
    {
        Show(&TJobQuestions::ShowStartError, message);
    }
    void ShowInformation(const QString &message) { Show(&TJobQuestions::ShowInformation, message); }
    void ReportSyncHeld(const QString &message) override
    {
        QMetaObject::invokeMethod(
            &FJob, [&q = FJob.FQuestions, message] { q.ReportSyncHeld(message); },
            Qt::QueuedConnection);
    }

    // Hands on what waits.
    void Report()
    {
        FPending.Progress.ElapsedMs = FSinceCopyStart.isValid() ? FSinceCopyStart.elapsed() : 0;
        emit FJob.Reported(FPending);
        FPending.Cleared = false;
        FPending.Lines.clear();
        FSinceReport.Start();
    }

private:
    // A question; No when the job is abandoned meanwhile.
    bool Ask(bool (TJobQuestions::*question)(const QString &), const QString &text)
    {
        return Wait<bool>([&q = FJob.FQuestions, question, text] { return (q.*question)(text); },
                          false);
    }
    // A message the front end shows; the run goes on once it has been seen.
    void Show(void (TJobQuestions::*message)(const QString &), const QString &text)
    {
        Wait<bool>(
            [&q = FJob.FQuestions, message, text] {
                (q.*message)(text);
                return true;
            },
            true);
    }

    // Runs Question on the front end's thread and waits for its result; a job
    // that is abandoned meanwhile takes WhenAbandoned. The result is shared,
    // so a question answered after the job gave up harms nothing.
    template <class T> T Wait(std::function<T()> question, T whenAbandoned)
    {
        Report(); // the lines before the question are shown with it
        if (FJob.FAbandoned)
            return whenAbandoned;
        auto answer = std::make_shared<std::promise<T>>();
        std::future<T> future = answer->get_future();
        QMetaObject::invokeMethod(
            &FJob, [answer, question = std::move(question)] { answer->set_value(question()); },
            Qt::QueuedConnection);
        while (future.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
            if (FJob.FAbandoned)
                return whenAbandoned;
        return future.get();
    }

    TCopyJob &FJob;
    TJobReport FPending;
    TCoarseTimer FSinceReport;
    QElapsedTimer FSinceCopyStart;
};

TCopyJob::TCopyJob(TJobQuestions &questions, QObject *parent)
    : QObject(parent), FQuestions(questions)
{
    qRegisterMetaType<TJobReport>();
}

TCopyJob::~TCopyJob()
{
    if (!FThread.joinable())
        return;
    FAbandoned = true;
    FStop.request_stop();
    FThread.join();
}

bool TCopyJob::Start(const TCopyOptionValues &options)
{
    if (FRunning)
        return false;
    if (FThread.joinable())
        FThread.join(); // ended already: its Finished has come
    FValues = options;
    FLog = std::make_unique<TWorkerLog>(*this);
    FRun = std::make_unique<TCopyRun>(FValues, *FLog);
    FStop = std::stop_source();
    FRunning = true;
    FThread = std::thread([this, stop = FStop.get_token()] { Work(stop); });
    return true;
}

bool TCopyJob::StartUndo(const QString &record)
{
    if (FRunning)
        return false;
    if (FThread.joinable())
        FThread.join();
    FLog = std::make_unique<TWorkerLog>(*this);
    FRun.reset();
    FStop = std::stop_source();
    FRunning = true;
    FThread = std::thread([this, record, stop = FStop.get_token()] { Undo(record, stop); });
    return true;
}

// The plan reads the record and looks at every file it names: on the worker,
// since a record of a large run is long.
void TCopyJob::Undo(const QString &record, const std::stop_token &stop)
{
    const TUndoPlan plan = PlanUndo(record.isEmpty() ? LastRunRecord() : record);
    if (plan.TakenBack)
        FLog->ShowInformation(plan.Refusal);
    else if (!plan.Refusal.isEmpty())
        FLog->ShowStartError(plan.Refusal);
    else if (plan.Changes() == 0 || FLog->ConfirmUndo(UndoQuestion(plan))) {
        FLog->RunningChanged(true);
        RunUndo(plan, *FLog, false, stop);
        FLog->RunningChanged(false);
    }
    FLog->Report();
    QMetaObject::invokeMethod(this, &TCopyJob::Done, Qt::QueuedConnection);
}

void TCopyJob::RequestStop()
{
    FStop.request_stop();
}

// The job's stop abandons the copy under way.
void TCopyJob::Work(const std::stop_token &stop)
{
    FRun->Start({}, stop);
    FLog->Report();
    QMetaObject::invokeMethod(this, &TCopyJob::Done, Qt::QueuedConnection);
}

void TCopyJob::Done()
{
    FThread.join();
    FResult = FRun ? FRun->LastResult() : TRunResult{};
    FRunning = false;
    emit Finished();
}
