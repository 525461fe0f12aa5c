// A stop while identical files are compared, on a slow source: the
// comparison ends within its piece, the run ends as stopped without
// starting a copy, and the target keeps its file as it was. The stop comes
// as the window asks it, through the job, and straight to the run, for now
// or for after the file under way (the command line's first Ctrl-C).

#include "RecordingLog.h"
#include "SlowMount.h"
#include "TempTree.h"
#include "engine/CopyJob.h"
#include "engine/CopyRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace
{

constexpr int64_t MiB = int64_t(1) << 20;
// A whole comparison reads the file in 128 requests of the slow source,
// some seconds; a stop is heard after one piece of at most 1 MiB, eight
// of them.
constexpr int64_t FileSize = 16 * MiB;
// A comparison that read past this went on after the stop.
constexpr int64_t ReadAfterAStop = FileSize / 2;
constexpr qint64 EndTimeoutMs = 120000;

enum class TStopBy { Job, RunNow, RunAfterThisFile };

const struct {
    const char *Name;
    TStopBy By;
} StopCases[] = {
    {"the window's stop, through the job", TStopBy::Job},
    {"a stop for now", TStopBy::RunNow},
    {"a stop after the file under way", TStopBy::RunAfterThisFile},
};

// The job asks nothing of a run without deletions; a question would be a fault.
class TNoQuestions : public TJobQuestions
{
public:
    bool ConfirmDeleteSource(const QString &question) override { return Unexpected(question); }
    bool ConfirmDeleteAll(const QString &question) override { return Unexpected(question); }
    void ShowCopyError(const QString &message) override { Unexpected(message); }
    void ShowStartError(const QString &message) override { Unexpected(message); }
    void ReportSyncHeld(const QString &message) override { Unexpected(message); }
    bool ConfirmUndo(const QString &question) override { return Unexpected(question); }
    void ShowInformation(const QString &message) override { Unexpected(message); }

private:
    static bool Unexpected(const QString &text)
    {
        ADD_FAILURE() << "asked: " << text.toStdString();
        return false;
    }
};

struct TStoppedRun {
    bool Compared = false; // the slow source was read for the comparison before the stop
    bool Ended = false;
    TRunResult Result;
    QStringList Lines;
};

ino_t InodeOf(const QString &path)
{
    struct stat st {
    };
    EXPECT_EQ(lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_ino;
}

class StopDuringCompareTest : public testing::Test
{
protected:
    StopDuringCompareTest()
    {
        Backing = Tree.MakeFolder(QStringLiteral("backing"));
        Slow = Tree.MakeFolder(QStringLiteral("slow"));
        Dst = Tree.Path(QStringLiteral("dst"));
        Options.Source = Slow;
        Options.Target = Dst;
        Options.SkipIdentical = true;
    }

    // Mounts the backing folder as the slow source; why it cannot be, or nothing.
    QString MountSlowSource()
    {
        return Mount.Mount(Backing, Slow, {QStringLiteral("--delay"), QStringLiteral("0.03")});
    }

    // Runs Options; once Comparing has seen the comparison read, asks for the
    // stop By and waits for the run's end.
    TStoppedRun RunAndStop(TStopBy by, const std::function<bool()> &comparing)
    {
        return by == TStopBy::Job ? RunJobAndStop(comparing) : RunAndStopRun(by, comparing);
    }

    TStoppedRun RunJobAndStop(const std::function<bool()> &comparing)
    {
        TStoppedRun stopped;
        TNoQuestions questions;
        TCopyJob job(questions);
        QObject::connect(&job, &TCopyJob::Reported, &job, [&stopped](const TJobReport &report) {
            if (report.Cleared)
                stopped.Lines.clear();
            stopped.Lines += report.Lines;
        });
        if (!job.Start(Options))
            return stopped;
        stopped.Compared = comparing();
        job.RequestStop();
        QElapsedTimer timer;
        timer.start();
        while (job.Running() && timer.elapsed() < EndTimeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        stopped.Ended = !job.Running();
        stopped.Result = job.LastResult();
        return stopped;
    }

    TStoppedRun RunAndStopRun(TStopBy by, const std::function<bool()> &comparing)
    {
        TStoppedRun stopped;
        TRecordingLog log;
        const TCopyOptionValues &view = Options;
        TCopyRun run{view, log};
        std::atomic<bool> ended = false;
        std::thread worker([&] {
            run.Start();
            ended = true;
        });
        stopped.Compared = comparing();
        run.RequestStop(by == TStopBy::RunNow ? TStopWhen::Now : TStopWhen::AfterThisFile);
        QElapsedTimer timer;
        timer.start();
        while (!ended && timer.elapsed() < EndTimeoutMs)
            QThread::msleep(10);
        stopped.Ended = ended;
        worker.join();
        stopped.Result = run.LastResult();
        stopped.Lines = log.Lines;
        return stopped;
    }

    int Argc = 1;
    char Name[8] = "engine";
    char *Argv[2] = {Name, nullptr};
    QCoreApplication App{Argc, Argv};
    TempTree Tree;
    QString Backing, Slow, Dst;
    TCopyOptionValues Options;
    TSlowMount Mount; // unmounted before the tree goes
};

void ExpectStoppedWithoutACopy(const TStoppedRun &run)
{
    EXPECT_TRUE(run.Compared) << "the run did not read the slow source";
    ASSERT_TRUE(run.Ended) << "the run did not end";
    EXPECT_TRUE(run.Result.Stopped);
    EXPECT_EQ(run.Result.Copied, 0U);
    EXPECT_TRUE(run.Lines.contains(QStringLiteral("* Stopped by the user")))
        << run.Lines.join(u'\n').toStdString();
    EXPECT_TRUE(run.Lines.filter(QStringLiteral("identical to")).isEmpty())
        << "the comparison went on to its end:\n"
        << run.Lines.join(u'\n').toStdString();
}

// The target holds a file of the name, size and bytes of a large source
// file, older, so that the mode would replace it but for its content; after
// the large file come others that a run going on would copy.
TEST_F(StopDuringCompareTest, AStopEndsTheComparisonWithTheTargetAndNothingIsCopied)
{
    const QString big = QStringLiteral("IMG_1.jpg");
    Tree.MakeDataFile(QStringLiteral("backing/a/") + big, FileSize);
    Tree.MakeFile(QStringLiteral("backing/a/IMG_1.xmp"), "sidecar");
    Tree.MakeFile(QStringLiteral("backing/z.txt"), "z");
    if (const QString why = MountSlowSource(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const struct {
        const char *Name;
        bool Companions;
        TOverwriteMode Overwrite;
    } comparisons[] = {
        {"a file against the target's of its name, replaced when older", false,
         TOverwriteMode::omOlder},
        {"a file against the target's of its name, replaced always", false,
         TOverwriteMode::omAlways},
        // The group's earlier copy, by content where its time differs.
        {"a companion group against its earlier copy", true, TOverwriteMode::omOlder},
    };
    for (const auto &comparison : comparisons)
        for (const auto &stop : StopCases) {
            SCOPED_TRACE(std::string(comparison.Name) + ", " + stop.Name);
            QDir(Dst).removeRecursively();
            const QString target = Tree.MakeDataFile(QStringLiteral("dst/") + big, FileSize);
            TempTree::SetMTime(target, 1'500'000'000);
            const QStringList before = TempTree::Snapshot(Dst); // with time and content
            const ino_t inode = InodeOf(target);
            Options.Companions = comparison.Companions;
            Options.Overwrite = comparison.Overwrite;

            const TStoppedRun run = RunAndStop(
                stop.By, [this] { return Mount.WaitForLine("read /a/IMG_1.jpg 0 ", 30000); });
            ExpectStoppedWithoutACopy(run);
            EXPECT_LT(Mount.ReadEnds().value("/a/IMG_1.jpg"), ReadAfterAStop)
                << "the comparison went on after the stop";
            EXPECT_EQ(TempTree::Names(Dst), QStringList{big}) << "a copy began";
            EXPECT_EQ(TempTree::Snapshot(Dst), before) << "the target's file changed";
            EXPECT_EQ(InodeOf(target), inode) << "the target's file was replaced";
        }
}

// Two large files of one name and size in two folders, all files kept and
// copies skipped: the scan compares them, and a stop ends it there.
TEST_F(StopDuringCompareTest, AStopEndsTheComparisonOfTwoSourcesAndNothingIsCopied)
{
    for (const char *folder : {"backing/a/", "backing/b/"}) {
        Tree.MakeDataFile(QString::fromLatin1(folder) + QStringLiteral("IMG_1.jpg"), FileSize);
        Tree.MakeFile(QString::fromLatin1(folder) + QStringLiteral("IMG_1.xmp"), "sidecar");
    }
    Tree.MakeFile(QStringLiteral("backing/z.txt"), "z");
    if (const QString why = MountSlowSource(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    Options.Duplicates = TDuplicatePolicy::dpRetainAll;
    for (const bool companions : {false, true})
        for (const auto &stop : StopCases) {
            SCOPED_TRACE(std::string(companions ? "companion groups" : "single files") + ", " +
                         stop.Name);
            QDir(Dst).removeRecursively();
            Options.Companions = companions;
            // The first read of a file is its fingerprint; the second one
            // is the comparison's.
            const TStoppedRun run = RunAndStop(stop.By, [this] {
                return Mount.WaitForLine("read /a/IMG_1.jpg ", 30000) &&
                       Mount.WaitForLine("read /a/IMG_1.jpg ", 30000);
            });
            ExpectStoppedWithoutACopy(run);
            const QHash<QByteArray, int64_t> ends = Mount.ReadEnds();
            EXPECT_LT(std::max(ends.value("/a/IMG_1.jpg"), ends.value("/b/IMG_1.jpg")),
                      ReadAfterAStop)
                << "the comparison went on after the stop";
            EXPECT_EQ(TempTree::Names(Dst), QStringList()) << "a copy began";
        }
}

} // namespace
