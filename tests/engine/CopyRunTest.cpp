/*
 * Runs the copy engine on small temporary trees and compares the events, log lines and status it
 * reports, and the files it leaves, with the expected ones. A test fills the tree, sets Options
 * and calls Run.Start, which returns when the run has ended, so the checks can follow directly.
 * Log answers the run's questions and records its reports. Its OnCheckpoint hook is called from
 * within the run, which is how a test removes a file, changes an option or asks for a stop at a
 * known point. Where a test runs more than once, it assigns a fresh log first, so that each run is
 * judged by its own events.
 */
#include "engine/CopyRun.h"

#include "RunFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace
{

constexpr int64_t T0 = 1700000000; // a fixed last-write time, seconds since 1970

class CopyRunTest : public TRunTest
{
protected:
    // The last status of a run without failures and without sync. A failure puts "1 failed" and a
    // sync "0 deleted" between the two counts, so those tests spell out the text themselves.
    QString Final(unsigned copied, unsigned skipped) const
    {
        return QStringLiteral("Status: %1 copied, %2 skipped").arg(copied).arg(skipped);
    }
    // The source folder is reported with a slash at its end and a subfolder without one, so this
    // text matches the start of a walk and no other folder of it.
    int ScansOfRoot() const { return int(Log.Statuses.count("Scanning: " + Src + u'/')); }
};

// The message of a copy whose source has vanished, with lines ended by CR LF; code 2 is ENOENT.
QString NotFoundDialog(const QString &name, const QString &source)
{
    return "Error copying file: " + name + "\r\nFile not found: \"" + source +
           "\"\r\nNo such file or directory (0x00000002)";
}

} // namespace

TEST_F(CopyRunTest, CopiesFlatAndReportsEveryStep)
{
    Tree.MakeFile("src/a.txt", "A", T0);
    // The same name, 100 seconds older than the one above: the policy leaves this one out, and it
    // appears in the log as the one file not copied.
    Tree.MakeFile("src/sub/a.txt", "old A", T0 - 100);
    Tree.MakeFile("src/sub/b.txt", "B", T0 + 5);
    Options.Target = Tree.Path("dst/new/deeper"); // missing parents are created
    Log.Lines << "line of the previous run";
    Run.Start();

    const QString target = Options.Target + u'/';
    // The whole sequence is compared, so the order counts too: the log is cleared before the first
    // scan, each file's status comes before its line, and the final status comes before the end.
    // The file left out is in neither count, hence 2 copied and 0 skipped.
    EXPECT_EQ(Log.Events, QStringList({"running", "clear", "status:Scanning: " + Src + u'/',
                                       "status:Scanning: " + Src + "/sub",
                                       "line:Copy files:", "status:Copying: a.txt", "line:  a.txt",
                                       "status:Copying: b.txt", "line:  b.txt",
                                       // One line of the log, in two pieces:
                                       // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
                                       "line:  1 file not copied: a newer file of the same name "
                                       "was kept",
                                       "status:" + Final(2, 0), "ended"}));
    EXPECT_EQ(TempTree::Names(Options.Target), QStringList({"a.txt", "b.txt"}));
    EXPECT_EQ(TempTree::Read(target + "a.txt"), "A"); // the newer of the two
    EXPECT_EQ(TempTree::MTime(target + "a.txt"), T0);
    EXPECT_EQ(TempTree::MTime(target + "b.txt"), T0 + 5);
    EXPECT_FALSE(Run.Running());
    EXPECT_TRUE(Log.CopyErrors.isEmpty());
    const TRunResult &result = Run.LastResult();
    EXPECT_TRUE(result.Started);
    EXPECT_EQ(result.Copied, 2u);
    EXPECT_EQ(result.Failed, 0u);
    EXPECT_FALSE(result.FolderUnreadable);
}

TEST_F(CopyRunTest, EmptyFilterEndsAtOnceAndLeavesTheLog)
{
    Tree.MakeFile("src/a.txt");
    // An empty filter selects nothing, which is not the same as a filter that matches no file: the
    // run ends without a scan.
    Options.Filter.clear();
    for (const bool sync : {false, true}) {
        SCOPED_TRACE(sync ? "with synchronisation" : "without");
        Options.Sync = sync;
        Log = TRecordingLog();
        Run.Start();
        const QString status =
            sync ? QStringLiteral("Status: 0 copied, 0 deleted, 0 skipped") : Final(0, 0);
        // There is no clear event between the start and the status, so the lines of an earlier run
        // stay in the log, and with sync on nothing is deleted.
        EXPECT_EQ(Log.Events, QStringList({"running", "status:" + status, "ended"}));
        EXPECT_EQ(Log.Clears, 0);
        EXPECT_FALSE(QFileInfo::exists(Dst)) << "the target folder was created";
    }
}

TEST_F(CopyRunTest, FilterItemsAreTakenAsWritten)
{
    Tree.MakeFile("src/a.txt");
    Tree.MakeFile("src/b.doc");
    Options.Recurse = false;
    const struct {
        const char *Filter;
        QStringList Lines;
    } cases[] = {
        {"*.txt;", {"Copy files:", "  a.txt"}},
        {";*.txt", {"Copy files:", "  a.txt"}}, // an empty mask, which finds nothing
        {"*.txt;;*.doc", {"Copy files:", "  a.txt", "  b.doc"}},
        {"*.txt; *.doc", {"Copy files:", "  a.txt", "  b.doc"}}, // blanks around a mask go
        {"B.DOC", {"Copy files:", "  b.doc"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Filter);
        // The target is emptied for each case; a file left by the case before could be skipped
        // instead of copied.
        QDir(Dst).removeRecursively();
        Log = TRecordingLog();
        Options.Filter = QString::fromUtf8(c.Filter);
        Run.Start();
        EXPECT_EQ(ScansOfRoot(), 1); // one walk, whatever the number of masks
        EXPECT_EQ(Log.Lines, c.Lines);
    }
}

// The selection follows the masks: every file of the first mask in the
// order of the walk, then the files only the second one finds, and so on.
TEST_F(CopyRunTest, ManyMasksKeepTheOrderOfTheMasks)
{
    // Each file holds its own path below src as its content, so the checks can tell which source
    // got which name.
    for (const char *name : {"a/x.jpg", "a/x.png", "a/y.png", "a/skip.jpg", "b/x.jpg", "b/z.png",
                             "x.png", "w.jpg", "x.doc"})
        Tree.MakeFile(QStringLiteral("src/") + name, name);
    // The first mask finds a/x.jpg, b/x.jpg and then w.jpg, since the walk takes the subfolders
    // before the source folder's own files. The second adds a/x.png and the top x.png, and the
    // third only y.png and z.png. The exclusions drop a/skip.jpg and x.doc, which leaves 7 files.
    Options.Filter = "*.jpg;x*;*.png";
    Options.Exclude = "skip*;*.doc";
    Options.Duplicates = TDuplicatePolicy::dpRetainAll;
    Run.Start();
    EXPECT_EQ(Log.Lines, QStringList({"Copy files:", "  x.jpg", "  x-1.jpg", "  w.jpg", "  x.png",
                                      "  x-1.png", "  y.png", "  z.png"}));
    // The second file of a name gets the suffix: b's photo comes after a's, and the top x.png
    // after the one in a.
    EXPECT_EQ(TempTree::Read(Dst + "/x-1.jpg"), "b/x.jpg");
    EXPECT_EQ(TempTree::Read(Dst + "/x-1.png"), "x.png");
    EXPECT_EQ(Log.LastStatus(), Final(7, 0));
}

TEST_F(CopyRunTest, EmptyFolderTextRefusesToStart)
{
    Tree.MakeFile("src/a.txt");
    const struct {
        bool EmptySource;
        const char *Message;
    } cases[] = {{true, "No source folder given"}, {false, "No target folder given"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Message);
        Log = TRecordingLog();
        // One folder text is empty in each pass and the other is valid, so the message must come
        // from the empty one.
        Options.Source = c.EmptySource ? QString() : Src;
        Options.Target = c.EmptySource ? Dst : QString();
        Run.Start();
        EXPECT_EQ(Log.StartErrors, QStringList({c.Message}));
        // The refusal comes before the run begins: no running or clear event, no checkpoint and no
        // target folder.
        EXPECT_TRUE(Log.Events.isEmpty()) << Log.Events.join('\n').toStdString();
        EXPECT_EQ(Log.Checkpoints, 0);
        EXPECT_FALSE(Run.Running());
        EXPECT_FALSE(Run.LastResult().Started);
        EXPECT_FALSE(QFileInfo::exists(Dst));
        EXPECT_EQ(TempTree::Names(Src), QStringList({"a.txt"}));
    }
}

// Each row sets the source's time against a target at T0, with a tolerance of 2 seconds. In the
// older mode the source must be newer by more than that: 2 s is skipped, 3 s is copied, and 2 s
// plus 600000000 ns rounds to 3 and is copied. With IgnoreDst a difference of one hour, give or
// take the tolerance, counts as none: 3598 and 3602 are skipped, 3603 is copied. A plain 3 s is
// still copied, as it is neither near zero nor near an hour.
TEST_F(CopyRunTest, OverwriteDecision)
{
    const struct {
        const char *What;
        // An int and not the enum, so that the rows can hold 7 and -1, which no mode has. Such a
        // value must not overwrite a target, but still copies where there is none.
        int Mode;
        bool IgnoreDst;
        bool TargetExists;
        int64_t D; // source minus target, seconds
        long SourceNs;
        bool Copied;
    } cases[] = {
        {"older: within the tolerance", int(TOverwriteMode::omOlder), false, true, 2, 0, false},
        {"older: beyond the tolerance", int(TOverwriteMode::omOlder), false, true, 3, 0, true},
        {"older: 2.6 s rounds to 3", int(TOverwriteMode::omOlder), false, true, 2, 600000000, true},
        {"older: source older", int(TOverwriteMode::omOlder), false, true, -5, 0, false},
        {"older: no target", int(TOverwriteMode::omOlder), false, false, -5, 0, true},
        {"older: one hour newer", int(TOverwriteMode::omOlder), false, true, 3600, 0, true},
        {"older+dst: one hour newer", int(TOverwriteMode::omOlder), true, true, 3600, 0, false},
        {"older+dst: hour plus 3", int(TOverwriteMode::omOlder), true, true, 3603, 0, true},
        {"older+dst: hour minus 2", int(TOverwriteMode::omOlder), true, true, 3598, 0, false},
        {"older+dst: hour plus 2", int(TOverwriteMode::omOlder), true, true, 3602, 0, false},
        {"older+dst: target an hour newer", int(TOverwriteMode::omOlder), true, true, -3600, 0,
         false},
        {"older+dst: 3 s newer", int(TOverwriteMode::omOlder), true, true, 3, 0, true},
        {"never: target exists", int(TOverwriteMode::omNever), false, true, 100, 0, false},
        {"never: no target", int(TOverwriteMode::omNever), false, false, 0, 0, true},
        {"always: newer target", int(TOverwriteMode::omAlways), false, true, -100, 0, true},
        {"unknown mode acts as never", 7, false, true, 100, 0, false},
        {"unknown mode, no target", -1, false, false, 0, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        // Each row has its own tree, options, log and run, so nothing of one row reaches the next.
        TempTree tree;
        const QString source = tree.MakeFile("src/a.txt", "new");
        TempTree::SetMTime(source, T0 + c.D, c.SourceNs);
        if (c.TargetExists)
            tree.MakeFile("dst/a.txt", "old", T0);
        TCopyOptionValues options;
        options.Source = tree.Path("src");
        options.Target = tree.Path("dst");
        options.Overwrite = TOverwriteMode(c.Mode);
        options.Tolerance = 2;
        options.IgnoreDst = c.IgnoreDst;
        TRecordingLog log;
        const TCopyOptionValues &view = options;
        TCopyRun run(view, log);
        run.Start();
        EXPECT_EQ(log.Lines,
                  QStringList({"Copy files:", c.Copied ? "  a.txt" : "  * Skipped: a.txt"}));
        EXPECT_EQ(log.LastStatus(), c.Copied ? Final(1, 0) : Final(0, 1));
        // The content is checked beside the log, since a line alone would not show whether the
        // target was written.
        EXPECT_EQ(TempTree::Read(tree.Path("dst/a.txt")), c.Copied ? "new" : "old");
    }
}

TEST_F(CopyRunTest, AFutureDatedSourceIsCopiedOnce)
{
    // Ten days ahead of the clock. The copy must carry this very time: had it been set to now, the
    // source would look newer in each later run and be copied again.
    const int64_t ahead = int64_t(time(nullptr)) + int64_t{10} * 86'400;
    Tree.MakeFile("src/a.txt", "A", ahead);
    Options.Overwrite = TOverwriteMode::omOlder;
    Run.Start();
    EXPECT_EQ(Log.LastStatus(), Final(1, 0));
    EXPECT_EQ(TempTree::MTime(Dst + "/a.txt"), ahead);
    Log = TRecordingLog();
    Run.Start();
    EXPECT_EQ(Log.Lines, QStringList({"Copy files:", "  * Skipped: a.txt"}));
}

// The copy phase lists the target once; a file that appears there under a
// name it did not hold is no older target to replace: it stays.
TEST_F(CopyRunTest, AFileThatAppearsDuringTheRunStays)
{
    Tree.MakeFile("src/a.txt", "a", T0);
    Tree.MakeFile("src/b.txt", "b", T0 + 100);
    Tree.MakeFile("dst/a.txt", "old", T0 - 100);
    Options.Overwrite = TOverwriteMode::omOlder;
    Log.OnCheckpoint = [&] {
        // The status names b.txt before its copy begins, after the target was listed. The
        // existence test keeps later checkpoints with the same status from writing the file again.
        // By its times alone it would be replaced, being 100 seconds older than the source.
        if (Log.LastStatus() == "Copying: b.txt" && !QFileInfo::exists(Dst + "/b.txt"))
            Tree.MakeFile("dst/b.txt", "theirs", T0);
    };
    Run.Start();
    EXPECT_EQ(Log.Lines, QStringList({"Copy files:", "  a.txt", "  * Skipped: b.txt"}));
    EXPECT_EQ(TempTree::Read(Dst + "/a.txt"), "a");
    EXPECT_EQ(TempTree::Read(Dst + "/b.txt"), "theirs");
}

TEST_F(CopyRunTest, SourceGoneBeforeItsCopy)
{
    const QString source = Tree.MakeFile("src/a.txt", "A");
    // The file goes between the scan and its copy: it is already selected, so its absence is a
    // failed copy and not an empty selection.
    Log.OnCheckpoint = [&] {
        if (Log.LastStatus() == "Copying: a.txt")
            QFile::remove(source);
    };
    Run.Start();
    EXPECT_EQ(Log.CopyErrors, QStringList({NotFoundDialog("a.txt", source)}));
    // Not "No files": there was one, and its copy failed.
    EXPECT_EQ(Log.Lines, QStringList({"Copy files:", "* a.txt - Error (0x00000002)",
                                      "*   Source: " + source}));
    EXPECT_EQ(Log.LastStatus(), "Status: 0 copied, 1 failed, 0 skipped");
    EXPECT_EQ(Run.LastResult().Failed, 1u);
    // A failed copy leaves no empty or partial file under any name in the target.
    EXPECT_TRUE(TempTree::Names(Dst).isEmpty()) << TempTree::Names(Dst).join(' ').toStdString();
}

TEST_F(CopyRunTest, FailedCopyLeavesTheTargetAndTheRunGoesOn)
{
    const QString source = Tree.MakeFile("src/a.txt", "A");
    Tree.MakeFile("src/b.txt", "B");
    Tree.MakeFile("dst/a.txt", "old", T0);
    // With this mode the old a.txt is due to be replaced, so only the failed copy can explain that
    // it stays.
    Options.Overwrite = TOverwriteMode::omAlways;
    Log.OnCheckpoint = [&] {
        if (Log.LastStatus() == "Copying: a.txt")
            QFile::remove(source);
    };
    Run.Start();
    // The pattern drops the status events and keeps the order of the rest: the error is reported
    // before its two log lines, and b.txt is still copied after it.
    EXPECT_EQ(Log.Events.filter(QRegularExpression("^(line|copy-error)")),
              QStringList({"line:Copy files:", "copy-error", "line:* a.txt - Error (0x00000002)",
                           "line:*   Source: " + source, "line:  b.txt"}));
    EXPECT_EQ(Log.LastStatus(), "Status: 1 copied, 1 failed, 0 skipped");
    EXPECT_EQ(TempTree::Names(Dst), QStringList({"a.txt", "b.txt"}));
    EXPECT_EQ(TempTree::Read(Dst + "/a.txt"), "old");
    EXPECT_EQ(TempTree::MTime(Dst + "/a.txt"), T0);
}

TEST_F(CopyRunTest, SourceThatIsItsOwnTargetIsLeftAlone)
{
    Tree.MakeFile("src/a.txt", "A", T0);
    Options.Target = Src;
    // The always mode would overwrite each file with itself, so the run has to refuse before it
    // touches the first one.
    Options.Overwrite = TOverwriteMode::omAlways;
    Run.Start();
    EXPECT_EQ(Log.StartErrors, QStringList({"Source and target folder are the same"}));
    EXPECT_TRUE(Log.Lines.isEmpty());
    EXPECT_TRUE(Log.CopyErrors.isEmpty());
    EXPECT_EQ(TempTree::Names(Src), QStringList({"a.txt"}));
    EXPECT_EQ(TempTree::Read(Src + "/a.txt"), "A");
    EXPECT_EQ(TempTree::MTime(Src + "/a.txt"), T0);
}

TEST_F(CopyRunTest, MissingSourceFolderRefusesToStart)
{
    Options.Source = Tree.Path("missing");
    // Two masks, yet the missing folder is reported once.
    Options.Filter = "*.txt;*.doc";
    Run.Start();
    EXPECT_EQ(Log.StartErrors, QStringList({"Source folder not found: " + Options.Source +
                                            "\r\nNo such file or directory (0x00000002)"}));
    EXPECT_TRUE(Log.Events.isEmpty()) << Log.Events.join('\n').toStdString();
    EXPECT_FALSE(Run.LastResult().Started);
    EXPECT_FALSE(QFileInfo::exists(Dst)) << "the target folder was created";
}

TEST_F(CopyRunTest, StopDuringTheScanEndsTheWalk)
{
    for (const char *name : {"x.a", "a/y.a", "a/y.b", "b/z.a", "b/z.b"})
        Tree.MakeFile(QStringLiteral("src/") + name);
    Options.Filter = "*.a;*.b";
    Log.OnCheckpoint = [&] {
        // The stop is asked for in the first subfolder, while the second one and the copy phase
        // are still to come.
        if (Log.LastStatus() == "Scanning: " + Src + "/a")
            Run.RequestStop();
    };
    Run.Start();
    EXPECT_FALSE(Log.Statuses.contains("Scanning: " + Src + "/b")); // no other folder
    // The heading of the copy list is missing, so the copy phase did not begin. Even x.a, which
    // the first mask matches, stays uncopied.
    EXPECT_EQ(Log.Lines, QStringList({"* Stopped by the user"}));
    EXPECT_EQ(Log.LastStatus(), "Stopped: 0 copied, 0 skipped");
    EXPECT_EQ(Log.RunningChanges, QList<bool>({true, false}));
    EXPECT_FALSE(Run.Running());
    EXPECT_FALSE(QFileInfo::exists(Dst + "/x.a"));
}

TEST_F(CopyRunTest, StopDuringTheCopyFinishesTheCurrentFile)
{
    Tree.MakeFile("src/a.txt");
    Tree.MakeFile("src/b.txt");
    Tree.MakeFile("src/c.txt");
    // A stop heard at the checkpoint before b.txt: no other copy starts.
    Log.OnCheckpoint = [&] {
        // The status already names b.txt, but its copy has not begun, so AfterThisFile leaves only
        // a.txt as finished. b.txt then counts neither as copied nor as skipped.
        if (Log.LastStatus() == "Copying: b.txt" && Run.Running())
            Run.RequestStop(TStopWhen::AfterThisFile);
    };
    Run.Start();
    EXPECT_EQ(Log.Lines, QStringList({"Copy files:", "  a.txt", "* Stopped by the user"}));
    EXPECT_EQ(Log.LastStatus(), "Stopped: 1 copied, 0 skipped");
    EXPECT_TRUE(Run.LastResult().Stopped);
    EXPECT_EQ(TempTree::Names(Dst), QStringList({"a.txt"}));
}

TEST_F(CopyRunTest, OptionsChangedDuringTheRun)
{
    const QString other = Tree.MakeFolder("other");
    Tree.MakeFile("src/x.a");
    Tree.MakeFile("src/x.b");
    Tree.MakeFile("other/y.a");
    Tree.MakeFile("other/y.b");
    Options.Filter = "*.a;*.b";
    Options.Recurse = false;
    Log.OnCheckpoint = [&] {
        // The options are changed at the first checkpoint, when the run has already begun. A run
        // that read them again would take files from the other folder or copy into the new target.
        if (Log.Checkpoints == 1) {
            // The source, the filter and the target were read at the start.
            Options.Source = other;
            Options.Filter = "*.*";
            Options.Target = Tree.Path("elsewhere");
        }
    };
    Run.Start();
    // The second mask still finds x.b, so the filter of the start holds for the whole run.
    EXPECT_EQ(Log.Lines, QStringList({"Copy files:", "  x.a", "  x.b"}));
    EXPECT_EQ(TempTree::Names(Dst), QStringList({"x.a", "x.b"}));
    EXPECT_FALSE(QFileInfo::exists(Tree.Path("elsewhere")));
}

TEST_F(CopyRunTest, RefusedDeleteConfirmationChangesNothing)
{
    Tree.MakeFile("src/a.txt");
    Options.DeleteSource = true;
    Log.ConfirmAnswer = false;
    Run.Start();
    EXPECT_EQ(Log.Questions,
              QStringList({"You selected the option \"Delete source files after successful "
                           "copy\"!\r\nEach copied source file is moved to the trash.\r\nDo you "
                           "really want to start copying files?"}));
    // The question comes before any event, so a refusal looks as if the run had never been asked
    // for.
    EXPECT_TRUE(Log.Events.isEmpty()) << Log.Events.join('\n').toStdString();
    EXPECT_FALSE(Run.Running());
    EXPECT_FALSE(QFileInfo::exists(Dst));
    EXPECT_EQ(TempTree::Names(Src), QStringList({"a.txt"}));
}
