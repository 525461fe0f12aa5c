/*
 * Checks that the removal of leftover temporary files takes only regular files with the right form
 * of name whose lock is free, and that a move leaves a taken name alone. Two kinds of holder stand
 * for a running copy, one locking in the test process and one in a forked child. Both let go when
 * destroyed, so a holder's scope decides what a removal may take.
 */
#include "fileops/CopyTempFiles.h"

#include "TempTree.h"
#include "platform/FileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// An open file description of Path that holds the copy's lock, as a run
// that is writing the file would.
class THeldLock
{
public:
    // A flock belongs to the open file description, so another open of the path conflicts with it
    // even within one process.
    explicit THeldLock(const QString &path)
        : FFd(open(EncodePath(path).constData(), O_RDWR | O_CLOEXEC))
    {
        EXPECT_GE(FFd, 0) << path.toStdString();
        EXPECT_EQ(LockCopyTempFile(FFd), 0);
    }
    ~THeldLock() { close(FFd); }
    THeldLock(const THeldLock &) = delete;
    THeldLock &operator=(const THeldLock &) = delete;

private:
    int FFd;
};

// A child process that holds the lock on Path until the object goes.
class TLockingChild
{
public:
    // One pipe carries the child's y or n, and waiting for it means the lock is held once the
    // constructor returns. The other keeps the child waiting.
    explicit TLockingChild(const QString &path)
    {
        int ready[2], release[2];
        EXPECT_EQ(pipe(ready), 0);
        EXPECT_EQ(pipe(release), 0);
        const QByteArray name = EncodePath(path);
        FPid = fork();
        if (FPid == 0) {
            close(ready[0]);
            // With its own copy of the writing end open, the child would never see the end of the
            // pipe.
            close(release[1]);
            const int fd = open(name.constData(), O_RDONLY);
            const char ok = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
            (void)!write(ready[1], &ok, 1);
            char ignored;
            (void)!read(release[0], &ignored, 1); // until the parent closes its end
            // Leaves without running the exit handlers or flushing the output buffers copied from
            // the parent.
            _exit(0);
        }
        // If the child dies early, the read below then returns 0 instead of blocking.
        close(ready[1]);
        close(release[0]);
        FRelease = release[1];
        char ok = 'n';
        EXPECT_EQ(read(ready[0], &ok, 1), 1);
        EXPECT_EQ(ok, 'y') << "the child could not lock " << path.toStdString();
        close(ready[0]);
    }
    ~TLockingChild()
    {
        // Must come before waitpid, or parent and child would wait for each other. Once waitpid
        // returns, the child's lock is gone.
        close(FRelease);
        int status = 0;
        waitpid(FPid, &status, 0);
    }
    TLockingChild(const TLockingChild &) = delete;
    TLockingChild &operator=(const TLockingChild &) = delete;

private:
    pid_t FPid = -1;
    int FRelease = -1;
};

} // namespace

TEST(RemoveLeftoverTempFiles, RemovesOnlyTemporaryFilesNobodyHolds)
{
    TempTree tree;
    const QString folder = tree.MakeFolder("dst");
    // The names to be found have eight characters after the dash; "short" has five. The folder and
    // the link have the right form but are no regular files.
    const QString leftover = tree.MakeFile("dst/.tessary-Ab3dEf7h", "partial");
    const QString heldHere = tree.MakeFile("dst/.tessary-heldHere", "being written");
    const QString heldByChild = tree.MakeFile("dst/.tessary-heldKid0", "being written");
    tree.MakeFile("dst/.tessary-short", "not ours");
    tree.MakeFile("dst/a.txt", "a file");
    tree.MakeFolder("dst/.tessary-folder00");
    const QString outside = tree.MakeFile("outside.txt", "outside");
    tree.MakeLink("dst/.tessary-aLink000", outside);

    const THeldLock lock(heldHere);
    const TLockingChild child(heldByChild);
    EXPECT_EQ(RemoveLeftoverTempFiles(folder), QStringList{leftover});
    EXPECT_EQ(TempTree::Names(folder),
              QStringList({".tessary-aLink000", ".tessary-folder00", ".tessary-heldHere",
                           ".tessary-heldKid0", ".tessary-short", "a.txt"}));
    EXPECT_EQ(TempTree::Read(outside), "outside");

    // A trailing delimiter, and nothing left to remove.
    EXPECT_TRUE(RemoveLeftoverTempFiles(folder + u'/').isEmpty());
    EXPECT_TRUE(RemoveLeftoverTempFiles(tree.Path("missing")).isEmpty());
}

TEST(RemoveLeftoverTempFiles, AFileIsFreeOnceItsHolderHasClosedIt)
{
    TempTree tree;
    const QString path = tree.MakeFile("dst/.tessary-0123abcd", "done");
    {
        const TLockingChild child(path);
        EXPECT_TRUE(RemoveLeftoverTempFiles(tree.Path("dst")).isEmpty());
    }
    EXPECT_EQ(RemoveLeftoverTempFiles(tree.Path("dst")), QStringList{path});
}

TEST(RandomCopyTempName, HasTheFormTheRemovalLooksFor)
{
    const QString first = RandomCopyTempName();
    EXPECT_TRUE(IsCopyTempName(first)) << first.toStdString();
    EXPECT_NE(RandomCopyTempName(), first);
}

TEST(RenameNoReplace, MovesOnlyToAFreeName)
{
    using Move = int (*)(int, const QByteArray &, const QByteArray &);
    for (const auto &[what, moveAt] : {std::pair<const char *, Move>{"rename", RenameNoReplaceAt},
                                       std::pair<const char *, Move>{"link", MoveByLinkAt}}) {
        SCOPED_TRACE(what);
        // The capture with an initializer makes a plain variable of the structured binding, which
        // C++17 lambdas can't capture by name.
        const auto move = [moveAt = moveAt](const QString &from, const QString &to) {
            return moveAt(AT_FDCWD, EncodePath(from), EncodePath(to));
        };
        TempTree tree;
        const QString from = tree.MakeFile("from", "new");
        const QString taken = tree.MakeFile("taken", "theirs");
        // A link to nothing still takes its name, though a check that follows links would find no
        // file there.
        const QString dangling = tree.MakeLink("dangling", tree.Path("nowhere"));

        EXPECT_EQ(move(from, taken), EEXIST);
        EXPECT_EQ(move(from, dangling), EEXIST);
        EXPECT_EQ(TempTree::Read(taken), "theirs");
        EXPECT_EQ(TempTree::Read(from), "new");

        EXPECT_EQ(move(from, tree.Path("free")), 0);
        // The old name must be gone too, which a move by link doesn't get from the link alone.
        EXPECT_EQ(TempTree::Names(tree.Path()), QStringList({"dangling", "free", "taken"}));
        EXPECT_EQ(TempTree::Read(tree.Path("free")), "new");
        EXPECT_EQ(move(tree.Path("gone"), tree.Path("other")), ENOENT);
    }
}
