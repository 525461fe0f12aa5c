/*
 * Runs copies with synchronization on and checks which files of the target go, which stay and what
 * the log says; further tests call ForceDeleteFile, SyncTargetFolder and TNameSet directly. A run
 * scans the source, then deletes from the target what matches a mask but is not among the selected
 * names, then copies. A target file is thus judged by the names the scan settled on, suffixes
 * included, before a copy is made. Options and both trees have to be ready before Run.Start; Log
 * and LastResult are read after it.
 */
#include "engine/SyncTarget.h"

#include "RunFixture.h"
#include "Unprivileged.h"
#include "engine/CopyRun.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr int64_t T0 = 1700000000;

class SyncRunTest : public TRunTest
{
protected:
    SyncRunTest()
    {
        Tree.MakeFolder(QStringLiteral("dst"));
        Options.Sync = true;
    }

    // The lines from "Delete files:" up to the copy phase.
    QStringList SyncLines() const
    {
        // The heading "Delete files:" is part of the result, and without it the list is empty. A
        // run stopped while deleting has no copy phase; the lines then go on to the end of the
        // log, so the stop message is included.
        const qsizetype from = Log.Lines.indexOf(QStringLiteral("Delete files:"));
        const qsizetype to = Log.Lines.indexOf(QStringLiteral("Copy files:"));
        return from < 0 ? QStringList() : Log.Lines.mid(from, to < 0 ? -1 : to - from);
    }
    QString DstFile(const char *name) const { return Dst + u'/' + QString::fromUtf8(name); }
};

TEST_F(SyncRunTest, DeletesWhatMatchesAMaskButWasNotSelected)
{
    Tree.MakeFile(QStringLiteral("src/a.txt"), "new");
    Tree.MakeFile(QStringLiteral("dst/a.txt"), "old");
    Tree.MakeFile(QStringLiteral("dst/b.txt"));
    Tree.MakeFile(QStringLiteral("dst/notes.doc"));
    Tree.MakeFile(QStringLiteral("dst/sub/c.txt")); // subfolders are never entered
    Options.Filter = QStringLiteral("*.txt");
    Options.Overwrite = TOverwriteMode::omAlways;
    Run.Start();

    EXPECT_EQ(SyncLines(), QStringList({QStringLiteral("Delete files:"), "  " + DstFile("b.txt")}));
    EXPECT_EQ(TempTree::Names(Dst), QStringList({"a.txt", "notes.doc", "sub"}));
    EXPECT_EQ(TempTree::Names(Dst + QStringLiteral("/sub")), QStringList({"c.txt"}));
    EXPECT_TRUE(Log.Statuses.contains(QStringLiteral("Synchronizing")));
    EXPECT_EQ(Log.LastStatus(), QStringLiteral("Status: 1 copied, 1 deleted, 0 skipped"));
    EXPECT_EQ(Run.LastResult().Deleted, 1u);
}

TEST_F(SyncRunTest, NothingToDeleteSaysNoFiles)
{
    Tree.MakeFile(QStringLiteral("src/a.txt"));
    Tree.MakeFile(QStringLiteral("dst/A.TXT")); // the same name to a case-insensitive eye
    Run.Start();
    // Deletion compares names without regard to case, so A.TXT is taken as selected and stays.
    EXPECT_EQ(SyncLines(), QStringList({"Delete files:", "  No files"}));
    // The file system tells the two names apart, so the copy goes beside it.
    EXPECT_EQ(TempTree::Names(Dst), QStringList({"A.TXT", "a.txt"}));
    EXPECT_EQ(Log.LastStatus(), QStringLiteral("Status: 1 copied, 0 deleted, 0 skipped"));
}

TEST_F(SyncRunTest, ReadOnlyHiddenAndTwiceMatchedFilesGoOnce)
{
    Tree.MakeFile(QStringLiteral("src/keep.txt"));
    const QString hidden = Tree.MakeFile(QStringLiteral("dst/.hidden.txt"));
    chmod(QFile::encodeName(hidden).constData(), 0444);
    Tree.MakeFile(QStringLiteral("dst/both.txt"));
    Options.Filter = QStringLiteral("*.txt;b*");
    Run.Start();
    EXPECT_EQ(SyncLines(), QStringList({"Delete files:", "  " + DstFile(".hidden.txt"),
                                        "  " + DstFile("both.txt")}));
    EXPECT_EQ(TempTree::Names(Dst), QStringList({"keep.txt"}));
}

TEST_F(SyncRunTest, SuffixedCopiesOfAnEarlierRunStayAndAreUpToDate)
{
    Tree.MakeFile(QStringLiteral("src/a/x.jpg"), "a", T0);
    Tree.MakeFile(QStringLiteral("src/b/x.jpg"), "b", T0);
    Tree.MakeFile(QStringLiteral("dst/x-2.jpg"), "stale", T0);
    Options.Duplicates = TDuplicatePolicy::dpRetainAll;
    Options.Overwrite = TOverwriteMode::omOlder;
    Run.Start();
    // The scan gave out x.jpg and x-1.jpg; there is no third x.jpg in the source, so x-2.jpg
    // belongs to nothing and goes.
    EXPECT_EQ(SyncLines(), QStringList({"Delete files:", "  " + DstFile("x-2.jpg")}));
    EXPECT_EQ(TempTree::Names(Dst), QStringList({"x-1.jpg", "x.jpg"}));

    TRecordingLog second;
    TCopyRun again(View, second);
    again.Start();
    // The second run hands out the same suffixes in the same order, so x-1.jpg is recognized as
    // selected rather than removed as a stray, and neither target is older than its source.
    EXPECT_EQ(second.Lines, QStringList({"Delete files:", "  No files", "Copy files:",
                                         "  * Skipped: x.jpg", "  * Skipped: x-1.jpg"}));
    EXPECT_EQ(second.LastStatus(), QStringLiteral("Status: 0 copied, 0 deleted, 2 skipped"));
    EXPECT_EQ(TempTree::Read(DstFile("x-1.jpg")), "b");
}

TEST_F(SyncRunTest, AFileOutsideTheTimeSlotLosesItsEarlierCopy)
{
    // 3000 days before T0, far outside the 30-day slot. The file still exists in the source, but
    // what the slot leaves out is not selected, and its copy goes.
    Tree.MakeFile(QStringLiteral("src/old.txt"), "x", T0 - int64_t{86400} * 3000);
    Tree.MakeFile(QStringLiteral("src/new.txt"));
    Tree.MakeFile(QStringLiteral("dst/old.txt"));
    Options.TimeSlot.Mode = TTimeMode::tmLastDays;
    Options.TimeSlot.Days = 30;
    Run.Start();
    EXPECT_EQ(TempTree::Names(Dst), QStringList({"new.txt"}));
}

TEST_F(SyncRunTest, AMaskWithAPathDeletesNothing)
{
    Tree.MakeFile(QStringLiteral("src/a.txt"));
    Tree.MakeFile(QStringLiteral("dst/sub/x.txt"));
    Tree.MakeFile(QStringLiteral("other/y.txt"));
    Options.Filter = QStringLiteral("sub/*.txt;../other/*.txt");
    Run.Start();
    EXPECT_EQ(SyncLines(), QStringList({"Delete files:", "  No files"}));
    EXPECT_TRUE(QFile::exists(DstFile("sub/x.txt")));
    EXPECT_TRUE(QFile::exists(Tree.Path(QStringLiteral("other/y.txt"))));
}

TEST_F(SyncRunTest, AnUnreadableSourceDeletesNothing)
{
    // Root can read a folder of mode 0 all the same, so the test needs a user without that
    // privilege.
    RUN_AS_UNPRIVILEGED_USER();
    Tree.MakeFile(QStringLiteral("dst/precious.txt"));
    ASSERT_EQ(chmod(QFile::encodeName(Src).constData(), 0), 0);
    Run.Start();
    chmod(QFile::encodeName(Src).constData(), 0755);
    // An unreadable source yields no names, just as an empty one does; deleting on that basis
    // would remove precious.txt. The run skips the deletion and still goes on to the copy phase.
    EXPECT_EQ(SyncLines(),
              QStringList({"Delete files:",
                           "* Synchronization skipped: not every source folder could be read"}));
    EXPECT_TRUE(QFile::exists(DstFile("precious.txt")));
    EXPECT_TRUE(Log.Lines.contains(QStringLiteral("Copy files:")));
    EXPECT_EQ(Log.LastStatus(), QStringLiteral("Status: 0 copied, 0 deleted, 0 skipped"));
}

TEST_F(SyncRunTest, StopDuringSynchronisationEndsAfterTheFirstMask)
{
    Tree.MakeFile(QStringLiteral("src/keep.txt"));
    Tree.MakeFile(QStringLiteral("dst/a.txt"));
    Tree.MakeFile(QStringLiteral("dst/b.doc"));
    Options.Filter = QStringLiteral("*.txt;*.doc");
    Log.OnCheckpoint = [&] {
        // The status limits the stop to the deletion phase; earlier checkpoints pass by. The
        // request takes effect between masks: a.txt, matched by "*.txt", is gone, while b.doc,
        // matched by "*.doc", stays.
        if (Log.LastStatus() == u"Synchronizing")
            Run.RequestStop();
    };
    Run.Start();
    EXPECT_EQ(SyncLines(),
              QStringList({"Delete files:", "  " + DstFile("a.txt"), "* Stopped by the user"}));
    EXPECT_TRUE(QFile::exists(DstFile("b.doc")));
    EXPECT_FALSE(Log.Lines.contains(QStringLiteral("Copy files:")));
    EXPECT_EQ(Log.LastStatus(), QStringLiteral("Stopped: 0 copied, 1 deleted, 0 skipped"));
}

TEST(ForceDeleteFile, LinksGoThemselvesAndWhatTheyLeadToStays)
{
    TempTree tree;
    const QString outside = tree.MakeFile(QStringLiteral("outside/data.txt"), "keep me");
    chmod(QFile::encodeName(outside).constData(), 0444);
    const QString link = tree.MakeLink(QStringLiteral("dst/link.txt"), outside);
    const QString dangling =
        tree.MakeLink(QStringLiteral("dst/dangling.txt"), tree.Path(QStringLiteral("nowhere")));
    EXPECT_TRUE(ForceDeleteFile(link));
    EXPECT_TRUE(ForceDeleteFile(dangling));
    // True means that no file of this name is left, so a name that never existed is a success too.
    EXPECT_TRUE(ForceDeleteFile(tree.Path(QStringLiteral("dst/never-was.txt"))));
    EXPECT_EQ(TempTree::Names(tree.Path(QStringLiteral("dst"))), QStringList());
    EXPECT_EQ(TempTree::Read(outside), "keep me");
    EXPECT_EQ(TempTree::Mode(outside), 0444u);
}

TEST(ForceDeleteFile, AReadOnlyFileGoesWithoutAChangeToItsMode)
{
    // A hard link elsewhere shares the file's mode: it must stay read-only.
    TempTree tree;
    const QString target = tree.MakeFile(QStringLiteral("dst/a.txt"), "shared");
    ASSERT_EQ(chmod(QFile::encodeName(target).constData(), 0444), 0);
    const QString elsewhere = tree.Path(QStringLiteral("elsewhere.txt"));
    ASSERT_EQ(link(QFile::encodeName(target).constData(), QFile::encodeName(elsewhere).constData()),
              0);
    // Both names share one inode and so one mode. Clearing the read-only state before the removal
    // would show up at elsewhere.txt, which outlives the deleted name.
    EXPECT_TRUE(ForceDeleteFile(target));
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(TempTree::Mode(elsewhere), 0444u);
}

TEST(ForceDeleteFile, AFolderIsNotAFileToDelete)
{
    TempTree tree;
    const QString folder = tree.MakeFolder(QStringLiteral("dst/folder.txt"));
    EXPECT_FALSE(ForceDeleteFile(folder));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(SyncTargetFolder, CountsOnlyWhatIsGone)
{
    TempTree tree;
    tree.MakeFile(QStringLiteral("dst/a.txt"));
    tree.MakeLink(QStringLiteral("dst/dangling.txt"), tree.Path(QStringLiteral("nowhere")));
    tree.MakeFile(QStringLiteral("dst/.tessary-Ab12Cd34")); // another run's copy in progress
    TNameSet names;
    names.Add(QStringLiteral("A.txt"));
    TRecordingLog log;
    // Three entries fit "*": a.txt is kept through the set's "A.txt", the .tessary- file is passed
    // over, and the dangling link goes. The result counts that one.
    EXPECT_EQ(SyncTargetFolder(names, tree.Path(QStringLiteral("dst/")), QStringLiteral("*"), log),
              1u);
    EXPECT_EQ(log.Lines, QStringList({"  " + tree.Path(QStringLiteral("dst/dangling.txt"))}));
    EXPECT_EQ(TempTree::Names(tree.Path(QStringLiteral("dst"))),
              QStringList({".tessary-Ab12Cd34", "a.txt"}));
}

TEST(NameSet, CaseInsensitiveWithoutDuplicates)
{
    TNameSet names;
    for (const char *name : {"b.txt", "A.txt", "a.TXT", "Ärger.txt", "c"})
        names.Add(QString::fromUtf8(name));
    // The lookups are written in other cases than the entries; "äRGER.TXT" finds "Ärger.txt" only
    // if folding covers more than the ASCII letters.
    for (const char *name : {"a.txt", "B.TXT", "äRGER.TXT", "C"})
        EXPECT_TRUE(names.Contains(QString::fromUtf8(name))) << name;
    EXPECT_FALSE(names.Contains(QStringLiteral("d")));
}

} // namespace

TEST_F(SyncRunTest, TheStatusNamesFailedCopiesBeforeTheDeleted)
{
    Tree.MakeFile(QStringLiteral("src/a.txt"));
    Tree.MakeLink(QStringLiteral("src/gone.txt"), Tree.Path(QStringLiteral("nowhere")));
    Tree.MakeFile(QStringLiteral("dst/old.txt"));
    Run.Start();
    // The dangling link is selected as a source but cannot be copied, hence the one failure.
    // Deletions come before copies, so old.txt is already gone by then. The status lines of runs
    // without failures leave the failed count out.
    EXPECT_EQ(Log.LastStatus(), QStringLiteral("Status: 1 copied, 1 failed, 1 deleted, 0 skipped"));
    EXPECT_EQ(Run.LastResult().Failed, 1u);
}
