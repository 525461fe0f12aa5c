// A run against others in its target folder: a file that appears there while
// the run copies, and temporary files that an ended program left behind.

#include "RecordingLog.h"
#include "TempTree.h"
#include "engine/CopyRun.h"
#include "fileops/CopyTempFiles.h"
#include "fileops/SystemErrors.h"
#include "platform/FileSystem.h"

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <thread>
#include <unistd.h>

namespace
{

// Our source gets T0 and the other program's file T0 + 60, so the time of a.txt in the target
// tells whose file ended up there.
constexpr int64_t T0 = 1700000000;

// Stops every open of a file in the system until Action has run once: it
// happens when the copy of that file has begun. Needs the right to watch
// the file system (root).
class TOpenTrap
{
public:
    // The trap is armed only when both the group and the mark succeed, and the thread starts only
    // then. A caller that finds it not armed has to read errno before doing anything else.
    TOpenTrap(const QString &path, std::function<void()> action) : FAction(std::move(action))
    {
        // Permission events need the content class. FAN_NONBLOCK keeps a read without an event
        // from hanging the thread, which could then never be joined.
        FFd = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC | FAN_NONBLOCK, O_RDONLY | O_CLOEXEC);
        FArmed = FFd >= 0 && fanotify_mark(FFd, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD,
                                           EncodePath(path).constData()) == 0;
        if (FArmed)
            FWatch = std::thread([this] { Watch(); });
    }
    // The order matters: the flag ends the loop, the join waits for Watch to return, usually
    // within one poll of 10 ms, and only then is the descriptor closed that Watch polls and reads.
    ~TOpenTrap()
    {
        FStop = true;
        if (FWatch.joinable())
            FWatch.join();
        if (FFd >= 0)
            close(FFd);
    }
    TOpenTrap(const TOpenTrap &) = delete;
    TOpenTrap &operator=(const TOpenTrap &) = delete;

    bool Armed() const { return FArmed; }
    bool Sprung() const { return FSprung; }

private:
    // Runs on its own thread. The process that opens the file stays blocked in its open until the
    // answer is written here.
    void Watch()
    {
        while (!FStop) {
            pollfd ready{FFd, POLLIN, 0};
            // The timeout of 10 ms lets the loop see FStop even when nobody opens the file.
            if (poll(&ready, 1, 10) <= 0)
                continue;
            alignas(fanotify_event_metadata) char buffer[4096];
            ssize_t n = read(FFd, buffer, sizeof buffer);
            // One read can bring several events. FAN_EVENT_NEXT takes the length of each from n,
            // and a failed read leaves n negative, so the loop is not entered.
            for (auto *event = reinterpret_cast<fanotify_event_metadata *>(buffer);
                 n > 0 && FAN_EVENT_OK(event, n); event = FAN_EVENT_NEXT(event, n)) {
                if (event->mask & FAN_OPEN_PERM) {
                    // The action runs before the answer, so its change is complete when the open
                    // goes on. It must not open the watched file itself: this thread would wait
                    // for its own answer.
                    if (!FSprung)
                        FAction();
                    FSprung = true;
                    const fanotify_response allow{event->fd, FAN_ALLOW};
                    EXPECT_EQ(write(FFd, &allow, sizeof allow), ssize_t(sizeof allow));
                }
                // Each permission event brings an open descriptor of its own, which also names the
                // event in the answer, so it is closed only afterwards.
                if (event->fd >= 0)
                    close(event->fd);
            }
        }
    }

    std::function<void()> FAction;
    int FFd = -1;
    bool FArmed = false;
    std::atomic<bool> FStop = false;
    std::atomic<bool> FSprung = false;
    std::thread FWatch;
};

class TargetRaceTest : public ::testing::Test
{
protected:
    TargetRaceTest()
    {
        Options.Source = Tree.MakeFolder("src");
        Options.Target = Tree.MakeFolder("dst");
        Dst = Options.Target;
    }

    TempTree Tree;
    QString Dst;
    TCopyOptionValues Options;
    TRecordingLog Log;
    // Members are initialised in the order of declaration: Options and Log must stand before Run,
    // which receives them here, before a test has set its options.
    const TCopyOptionValues &View = Options;
    TCopyRun Run{View, Log};
};

} // namespace

TEST_F(TargetRaceTest, AFileThatAppearsDuringTheCopyStaysUnderNever)
{
    const struct {
        TOverwriteMode Mode;
        bool Replaced;
    } cases[] = {{TOverwriteMode::omNever, false}, {TOverwriteMode::omAlways, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.Mode));
        // The case before left both copies here. With a.txt already there the run would decide
        // before the trap springs, and nothing would appear during the copy.
        QFile::remove(Dst + "/a.txt");
        QFile::remove(Dst + "/b.txt");
        const QString a = Tree.MakeFile("src/a.txt", "ours", T0);
        Tree.MakeFile("src/b.txt", "B", T0);
        Options.Overwrite = c.Mode;
        // Another program writes a.txt after the run has decided to copy it.
        TOpenTrap trap(a, [&] { Tree.MakeFile("dst/a.txt", "theirs", T0 + 60); });
        if (!trap.Armed())
            GTEST_SKIP() << "cannot watch opens here (needs root): "
                         << SystemMessageText(errno).toStdString();
        Run.Start();
        EXPECT_TRUE(trap.Sprung());
        // The log is not cleared between the cases, so only its last three lines belong to this
        // run. That b.txt follows shows that a skipped a.txt does not end the run.
        EXPECT_EQ(
            Log.Lines.mid(Log.Lines.size() - 3),
            QStringList({"Copy files:", c.Replaced ? "  a.txt" : "  * Skipped: a.txt", "  b.txt"}));
        EXPECT_EQ(Log.LastStatus(),
                  c.Replaced ? "Status: 2 copied, 0 skipped" : "Status: 1 copied, 1 skipped");
        EXPECT_EQ(Run.LastResult().Failed, 0u);
        EXPECT_TRUE(Log.CopyErrors.isEmpty());
        EXPECT_EQ(TempTree::Read(Dst + "/a.txt"), c.Replaced ? "ours" : "theirs");
        EXPECT_EQ(TempTree::MTime(Dst + "/a.txt"), c.Replaced ? T0 : T0 + 60);
        // The exact list also shows that no temporary file stays behind, even where the finished
        // copy was not allowed to take the name.
        EXPECT_EQ(TempTree::Names(Dst), QStringList({"a.txt", "b.txt"}));
    }
}

TEST_F(TargetRaceTest, LeftoverTemporaryFilesAreRemovedUnlessHeld)
{
    Tree.MakeFile("src/a.txt", "A");
    // Both names have the same form, the prefix and eight characters, so the lock is what tells
    // the two files apart.
    const QString leftover = Tree.MakeFile("dst/.tessary-x1y2z3w4", "partial");
    const QString held = Tree.MakeFile("dst/.tessary-written0", "being written");
    const int fd = open(EncodePath(held).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(LockCopyTempFile(fd), 0); // as the run that writes it holds it
    Run.Start();
    // Closed only after the run, as closing the descriptor would give up the lock.
    close(fd);
    EXPECT_EQ(Log.Lines, QStringList({"  Removed leftover temporary file: " + leftover,
                                      "Copy files:", "  a.txt"}));
    EXPECT_EQ(TempTree::Names(Dst), QStringList({".tessary-written0", "a.txt"}));
    EXPECT_EQ(TempTree::Read(held), "being written");
}
