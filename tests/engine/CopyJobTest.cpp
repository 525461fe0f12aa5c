// The copy run as a job on its worker thread: reports come batched on the
// thread that started it, questions are answered there while the job waits,
// and a job destroyed mid-run stops and answers its open question No.

#include "engine/CopyJob.h"

#include "TempTree.h"
#include "platform/FileSystem.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{

class TAnswers : public TJobQuestions
{
public:
    bool ConfirmDeleteSource(const QString &question) override
    {
        Asked << question;
        OnThread = QThread::currentThread();
        return DeleteSourceAnswer;
    }
    bool ConfirmDeleteAll(const QString &question) override
    {
        Asked << question;
        return false;
    }
    void ShowCopyError(const QString &message) override { Asked << message; }
    void ShowStartError(const QString &message) override { Asked << message; }
    void ShowInformation(const QString &message) override { Asked << message; }
    void ReportSyncHeld(const QString &) override {}
    bool ConfirmUndo(const QString &question) override
    {
        Asked << question;
        return true;
    }

    QStringList Asked;
    QThread *OnThread = nullptr;
    bool DeleteSourceAnswer = true;
};

// Waits until Flag is set by another thread; false when it was not within a minute.
bool WaitForFlag(const std::atomic<bool> &flag)
{
    QElapsedTimer timer;
    timer.start();
    while (!flag && timer.elapsed() < 60000)
        QThread::msleep(1);
    return flag;
}

// Holds the run's first copy in the call that sets its permission bits (a
// seam of the platform) until Release, so that the starting thread surely
// acts while the run goes on; a minute at most.
class TCopyHold
{
public:
    TCopyHold()
    {
        gHeld = gReleased = false;
        gReal = ReplaceSetPermissionsCall(SetPermissions);
    }
    ~TCopyHold()
    {
        Release();
        ReplaceSetPermissionsCall(gReal);
    }
    TCopyHold(const TCopyHold &) = delete;
    TCopyHold &operator=(const TCopyHold &) = delete;

    // Waits until the copy is held; false when it was not within a minute.
    static bool WaitForTheCopy() { return WaitForFlag(gHeld); }
    static void Release() { gReleased = true; }

private:
    static int SetPermissions(int fd, mode_t mode)
    {
        gHeld = true;
        WaitForFlag(gReleased);
        return gReal(fd, mode);
    }

    static inline std::atomic<bool> gHeld = false;
    static inline std::atomic<bool> gReleased = false;
    static inline TSetPermissionsCall gReal = nullptr;
};

class CopyJobTest : public testing::Test
{
protected:
    // The job is also the context object of the connection, so the handler runs on the thread the
    // job lives in. A report can both clear the log and bring new lines, so the clearing has to
    // come first.
    CopyJobTest()
    {
        QObject::connect(&Job, &TCopyJob::Reported, &Job, [this](const TJobReport &report) {
            ++Reports;
            if (report.Cleared)
                Lines.clear();
            Lines += report.Lines;
            Status = report.Status;
            EXPECT_EQ(QThread::currentThread(), App.thread());
        });
        Options.Source = Tree.MakeFolder(QStringLiteral("src"));
        Options.Target = Tree.Path(QStringLiteral("dst"));
    }
    // Processes events instead of sleeping, because reports and questions reach this thread
    // through its event loop. Returns false when the job is still running at the timeout.
    bool WaitForEnd(int timeoutMs = 30000)
    {
        QElapsedTimer timer;
        timer.start();
        while (Job.Running() && timer.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return !Job.Running();
    }

    // The order of these members counts. The application keeps references to Argc and Argv, and
    // Job is destroyed before Answers, Tree and App, which it may still need while it ends.
    int Argc = 1;
    char Name[8] = "engine";
    char *Argv[2] = {Name, nullptr};
    QCoreApplication App{Argc, Argv};
    TempTree Tree;
    TCopyOptionValues Options;
    TAnswers Answers;
    TCopyJob Job{Answers};
    int Reports = 0;
    QStringList Lines;
    QString Status;
};

TEST_F(CopyJobTest, ManyFilesComeInFewReports)
{
    constexpr int Files = 5000;
    for (int i = 0; i < Files; ++i)
        Tree.MakeFile(QStringLiteral("src/f%1.txt").arg(i), "x");
    // The time measured here sets the limit on the reports: a run of two seconds may send 2000 /
    // 100 + 5 = 25, far fewer than one per file.
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(Job.Start(Options));
    EXPECT_FALSE(Job.Start(Options)) << "one run at a time";
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(Status, QStringLiteral("Status: %1 copied, 0 skipped").arg(Files));
    EXPECT_EQ(Lines.size(), Files + 1); // "Copy files:" and one line a file
    EXPECT_EQ(Job.LastResult().Copied, unsigned(Files));
    // About ten a second, and a few for the start and the end.
    EXPECT_LE(Reports, timer.elapsed() / 100 + 5);
}

TEST_F(CopyJobTest, AQuestionIsAnsweredOnTheStartingThreadWhileTheJobWaits)
{
    Tree.MakeFile(QStringLiteral("src/a.txt"), "A");
    Options.DeleteSource = true;
    // The refusal comes first, while dst/a.txt does not exist yet. After a confirmed run the file
    // would be there and the check for its absence would mean nothing.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        Answers.DeleteSourceAnswer = yes;
        ASSERT_TRUE(Job.Start(Options));
        ASSERT_TRUE(WaitForEnd());
        EXPECT_EQ(Answers.OnThread, App.thread());
        EXPECT_EQ(Job.LastResult().Started, yes);
        EXPECT_EQ(QFileInfo::exists(Tree.Path(QStringLiteral("dst/a.txt"))), yes);
    }
}

TEST_F(CopyJobTest, AJobDestroyedDuringAQuestionAnswersNoAndEnds)
{
    Tree.MakeFile(QStringLiteral("src/a.txt"), "A");
    Options.DeleteSource = true;
    {
        TCopyJob job(Answers);
        // The question's report is the job's first, sent on the worker just
        // before it asks; the question then waits for an event loop that
        // never runs.
        std::atomic<bool> asking = false;
        QObject::connect(
            &job, &TCopyJob::Reported, &job, [&asking] { asking = true; }, Qt::DirectConnection);
        ASSERT_TRUE(job.Start(Options));
        ASSERT_TRUE(WaitForFlag(asking)) << "the job did not come to its question";
    }
    EXPECT_TRUE(Answers.Asked.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Tree.Path(QStringLiteral("dst"))));
}

TEST_F(CopyJobTest, RequestStopEndsTheRunAsStopped)
{
    for (int i = 0; i < 2000; ++i)
        Tree.MakeFile(QStringLiteral("src/f%1.txt").arg(i), "x");
    // The whole run takes less than a tenth of a second here: without the
    // hold, it could be over before the starting thread gets to the stop.
    const TCopyHold hold;
    ASSERT_TRUE(Job.Start(Options));
    ASSERT_TRUE(TCopyHold::WaitForTheCopy()) << "the run copied nothing";
    Job.RequestStop();
    TCopyHold::Release();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_TRUE(Job.LastResult().Stopped);
    EXPECT_TRUE(Status.startsWith(u"Stopped: ")) << Status.toStdString();
    EXPECT_EQ(Lines.last(), "* Stopped by the user");
}

} // namespace
