// The preview against the real run over the same trees, the brake on mass
// deletion and the exclusions.

#include "RecordingLog.h"
#include "RunFixture.h"
#include "TempTree.h"
#include "engine/CopyRun.h"

#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

namespace
{

constexpr int64_t T0 = 1700000000; // 2023-11-14
// In seconds, as T0 is, so T0 + 1 in a case means one second later.
constexpr int64_t Day = 86400;

// The final status of the real run as the preview words it.
QString AsPreview(QString status)
{
    // Turns "Status: 1 copied, 0 deleted, 0 skipped" into "Preview: 1 to copy, 0 to delete, 0
    // skipped"; the skipped part reads the same in both.
    status.replace(QStringLiteral("Status: "), QStringLiteral("Preview: "));
    status.replace(QStringLiteral(" copied"), QStringLiteral(" to copy"));
    status.replace(QStringLiteral(" deleted"), QStringLiteral(" to delete"));
    return status;
}

// Name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores. Prepare runs after Source and Target are set and adds the files and the other
// options.
struct TPreviewCase {
    const char *Name;
    std::function<void(TempTree &, TCopyOptionValues &)> Prepare;
};

class PreviewEqualsRun : public testing::TestWithParam<TPreviewCase>
{
};

TEST_P(PreviewEqualsRun, SameLinesAndNothingChanged)
{
    TempTree tree;
    TCopyOptionValues options;
    options.Source = tree.MakeFolder(QStringLiteral("src"));
    options.Target = tree.MakeFolder(QStringLiteral("dst"));
    GetParam().Prepare(tree, options);
    const QStringList before = TempTree::Snapshot(tree.Path());

    TRecordingLog previewLog;
    // The preview has to go first: the real run changes the tree, and a preview after it would
    // find other work to do. Apart from this flag both runs get the same options.
    options.Preview = true;
    const TCopyOptionValues &view = options;
    TCopyRun preview(view, previewLog);
    preview.Start();
    EXPECT_EQ(TempTree::Snapshot(tree.Path()), before) << "the preview changed the trees";
    EXPECT_TRUE(preview.LastResult().Preview);

    TRecordingLog runLog;
    options.Preview = false;
    TCopyRun run(view, runLog);
    run.Start();
    // Guards against an empty case, in which two runs with nothing to do would agree and prove
    // nothing.
    EXPECT_NE(TempTree::Snapshot(tree.Path()), before) << "the case should change something";
    // The preview lists what the duplicate policy left out, file by file.
    QStringList previewLines = previewLog.Lines;
    previewLines.removeIf([](const QString &line) { return line.startsWith(u"  * Not copied: "); });
    // Compares the order of the lines too, so the preview must handle the files in the same
    // sequence as the run.
    EXPECT_EQ(previewLines, runLog.Lines);
    EXPECT_EQ(previewLog.LastStatus(), AsPreview(runLog.LastStatus()));
    EXPECT_EQ(preview.LastResult().Copied, run.LastResult().Copied);
    EXPECT_EQ(preview.LastResult().Deleted, run.LastResult().Deleted);
    EXPECT_EQ(preview.LastResult().Skipped, run.LastResult().Skipped);
}

// Each case starts from empty src and dst folders in a tree of its own.
const TPreviewCase PreviewCases[] = {
    {"KeepAllWithSuffixes",
     [](TempTree &t, TCopyOptionValues &o) {
         t.MakeFile(QStringLiteral("src/a.txt"), "A", T0);
         t.MakeFile(QStringLiteral("src/sub/a.txt"), "sub A", T0);
         t.MakeFile(QStringLiteral("src/sub/deeper/a.txt"), "deeper A", T0);
         t.MakeFile(QStringLiteral("src/b.txt"), "B", T0);
         t.MakeFile(QStringLiteral("dst/b.txt"), "old B", T0 - Day); // never overwritten
         t.MakeFile(QStringLiteral("src/c.txt"), "C", T0);
         // A link to nothing still occupies the name c.txt, although a check that follows links
         // would report no file there. Preview and run must agree on this too.
         t.MakeLink(QStringLiteral("dst/c.txt"), t.Path(QStringLiteral("nowhere")));
         o.Duplicates = TDuplicatePolicy::dpRetainAll;
         o.Filter = QStringLiteral("*.txt;a*"); // a.txt found twice
     }},
    {"Sync",
     [](TempTree &t, TCopyOptionValues &o) {
         t.MakeFile(QStringLiteral("src/keep.txt"), "K", T0);
         t.MakeFile(QStringLiteral("src/new.txt"), "N", T0);
         t.MakeFile(QStringLiteral("dst/keep.txt"), "K", T0);
         t.MakeFile(QStringLiteral("dst/stale.txt"), "S", T0);
         t.MakeFile(QStringLiteral("dst/stale.log"), "S", T0); // matches both masks
         // Matches neither mask, so it lies outside what the sync may delete.
         t.MakeFile(QStringLiteral("dst/notes.doc"), "D", T0);
         t.MakeFile(QStringLiteral("dst/.tessary-AbCd1234"), "left over", T0);
         o.Filter = QStringLiteral("*.txt;stale*");
         o.Sync = true;
     }},
    {"OnlyOlder",
     [](TempTree &t, TCopyOptionValues &o) {
         // The target of newer.txt is a day behind its source, that of older.txt a day ahead, and
         // absent.txt has none: one to replace, one to leave and one to add.
         t.MakeFile(QStringLiteral("src/newer.txt"), "new", T0);
         t.MakeFile(QStringLiteral("src/older.txt"), "old", T0 - Day);
         t.MakeFile(QStringLiteral("src/same.txt"), "same", T0);
         t.MakeFile(QStringLiteral("src/absent.txt"), "absent", T0);
         t.MakeFile(QStringLiteral("dst/newer.txt"), "x", T0 - Day);
         t.MakeFile(QStringLiteral("dst/older.txt"), "x", T0);
         t.MakeFile(QStringLiteral("dst/same.txt"), "x", T0 + 1); // within the tolerance
         o.Overwrite = TOverwriteMode::omOlder;
     }},
    {"TimeSlotWithSync",
     [](TempTree &t, TCopyOptionValues &o) {
         t.MakeFile(QStringLiteral("src/recent.txt"), "R", T0);
         // 400 days before T0 is in October 2022, ahead of the slot's start on 2023-01-01. The
         // source is therefore not selected, and its twin in dst counts as having no source.
         t.MakeFile(QStringLiteral("src/ancient.txt"), "A", T0 - 400 * Day);
         t.MakeFile(QStringLiteral("dst/ancient.txt"), "A", T0 - 400 * Day); // leaves by the sync
         o.TimeSlot.Mode = TTimeMode::tmNewer;
         o.TimeSlot.Dat1 = DateToDateTime(QDate(2023, 1, 1));
         o.Sync = true;
     }},
    {"IdenticalFilesCompanionsAndNamesByFolder",
     [](TempTree &t, TCopyOptionValues &o) {
         // Shares its name with the photos in a and b but not their bytes. Those two folders hold
         // identical pairs of photo and side file, so the second pair is a duplicate as a whole.
         t.MakeFile(QStringLiteral("src/IMG_1.jpg"), "top", T0);
         t.MakeFile(QStringLiteral("src/a/IMG_1.jpg"), "photo", T0);
         t.MakeFile(QStringLiteral("src/a/IMG_1.xmp"), "side", T0);
         t.MakeFile(QStringLiteral("src/b/IMG_1.jpg"), "photo", T0);
         t.MakeFile(QStringLiteral("src/b/IMG_1.xmp"), "side", T0);
         t.MakeFile(QStringLiteral("src/c/IMG_2.jpg"), "two", T0);
         t.MakeFile(QStringLiteral("dst/IMG_2-1.jpg"), "two", T0 - Day); // the same bytes
         t.MakeFile(QStringLiteral("src/older.txt"), "same", T0);
         t.MakeFile(QStringLiteral("dst/older.txt"), "same", T0 - Day); // gets the time
         o.Duplicates = TDuplicatePolicy::dpRetainAll;
         o.Overwrite = TOverwriteMode::omOlder;
         o.SkipIdentical = true;
         o.Companions = true;
         o.Rename = TRenameMode::rmFolder;
     }},
    {"IdenticalSourcesAndNamesByFolder",
     [](TempTree &t, TCopyOptionValues &o) {
         t.MakeFile(QStringLiteral("src/x.jpg"), "top", T0);
         t.MakeFile(QStringLiteral("src/a/x.jpg"), "a", T0);
         // The target starts empty, so these bytes can only be matched against a copy made earlier
         // in the same run. The preview has no such file on disk and must answer from the source
         // of the copy it planned.
         t.MakeFile(QStringLiteral("src/b/x.jpg"), "a", T0); // a's bytes
         t.MakeFile(QStringLiteral("src/c/x.jpg"), "c", T0);
         o.Duplicates = TDuplicatePolicy::dpRetainAll;
         o.SkipIdentical = true;
         o.Rename = TRenameMode::rmFolder;
     }},
    {"CompanionsRecentWithSync",
     [](TempTree &t, TCopyOptionValues &o) {
         t.MakeFile(QStringLiteral("src/a/IMG_1.jpg"), "a", T0);
         t.MakeFile(QStringLiteral("src/a/IMG_1.xmp"), "a side", T0);
         // A day newer than a's photo and without a side file. Pairing by name alone would wrongly
         // join it with a/IMG_1.xmp and keep the old side file in dst.
         t.MakeFile(QStringLiteral("src/b/IMG_1.jpg"), "b", T0 + Day);
         t.MakeFile(QStringLiteral("dst/IMG_1.xmp"), "old side",
                    T0); // not b's: the sync deletes it
         o.Companions = true;
         o.Sync = true;
     }},
};

// The generator receives gtest's parameter info, whose own param member is the case; hence
// param.param.
INSTANTIATE_TEST_SUITE_P(Cases, PreviewEqualsRun, testing::ValuesIn(PreviewCases),
                         [](const auto &param) { return std::string(param.param.Name); });

// The run of a preview on the run fixture's tree.
class Preview : public TRunTest
{
protected:
    Preview() { Options.Preview = true; }
};

TEST_F(Preview, MissingTargetIsNotCreatedButAnnounced)
{
    Tree.MakeFile(QStringLiteral("src/a.txt"), "A", T0);
    // The parent dst is missing as well, so the preview has two levels it must not create.
    Options.Target = Tree.Path(QStringLiteral("dst/new"));
    Options.Sync = true;
    Run.Start();
    EXPECT_FALSE(QFileInfo::exists(Dst));
    EXPECT_TRUE(Log.StartErrors.isEmpty());
    // The whole log is pinned: the folder notice first, then the deletions, then the copies. A
    // missing target gives the sync an empty list and not an error.
    EXPECT_EQ(Log.Lines,
              QStringList({"  The target folder would be created: " + Options.Target + u'/',
                           "Delete files:", "  No files", "Copy files:", "  a.txt"}));
    EXPECT_EQ(Log.LastStatus(), QStringLiteral("Preview: 1 to copy, 0 to delete, 0 skipped"));
}

TEST_F(Preview, TargetBelowAFileIsRefused)
{
    // A folder can't exist below a regular file, so the preview must refuse this path at the
    // start, where the merely missing folder above was accepted.
    Options.Target = Tree.MakeFile(QStringLiteral("file")) + QStringLiteral("/dst");
    Run.Start();
    ASSERT_EQ(Log.StartErrors.size(), 1);
    EXPECT_TRUE(Log.StartErrors[0].startsWith(QStringLiteral("Cannot create target folder")));
}

TEST_F(Preview, DeleteSourceAsksNothingAndKeepsTheSources)
{
    const QString source = Tree.MakeFile(QStringLiteral("src/a.txt"), "A", T0);
    Tree.MakeFolder(QStringLiteral("dst"));
    Options.DeleteSource = true;
    Run.Start();
    EXPECT_TRUE(Log.Questions.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(source));
    // The line is worded as if the move had happened, while the checks around it show that the
    // source stays and the trash is empty.
    EXPECT_TRUE(Log.Lines.contains("  Source file moved to the trash: " + source));
    EXPECT_TRUE(Trashed().isEmpty());
}

// Three files in the target match the filter and none has a source, so a sync would delete exactly
// those three; notes.txt doesn't match and must survive each test.
class SyncBrakeTest : public TRunTest
{
protected:
    SyncBrakeTest()
    {
        Tree.MakeFolder(QStringLiteral("dst"));
        Options.Sync = true;
        Options.Filter = QStringLiteral("*.jpg");
        for (const char *name : {"a.jpg", "b.jpg", "c.jpg"})
            Tree.MakeFile(QStringLiteral("dst/") + QLatin1StringView(name), "x", T0);
        Tree.MakeFile(QStringLiteral("dst/notes.txt"), "x", T0);
    }
    // Builds a new run on each call, so a test can change Options and go again over the tree the
    // last call left. Result holds the latest run only, but Log is shared and isn't cleared here.
    void RunOnce()
    {
        TCopyRun run(View, Log);
        run.Start();
        Result = run.LastResult();
    }

    TRunResult Result;
};

TEST_F(SyncBrakeTest, MoreThanTheLimitDeletesNone)
{
    // Three deletions against a limit of 2: the sync is dropped as a whole, not stopped after two
    // files. The brake acts before the question, so nothing is asked.
    Options.MaxDelete = 2;
    RunOnce();
    EXPECT_EQ(TempTree::Names(Options.Target).size(), 4);
    EXPECT_TRUE(Result.SyncHeld);
    const QString held = QStringLiteral(
        "Synchronization skipped: it would delete 3 files, more than the limit of 2");
    EXPECT_EQ(Log.SyncHeld, QStringList{held});
    EXPECT_TRUE(Log.Lines.contains("* " + held));
    EXPECT_TRUE(Log.Lines.contains(QStringLiteral("Copy files:"))); // the run goes on
    EXPECT_TRUE(Log.DeleteAllQuestions.isEmpty());
}

TEST_F(SyncBrakeTest, DeletingEveryMatchingFileAsksFirst)
{
    // Three deletions don't exceed a limit of 3, so the brake lets them through and the question
    // about deleting every match comes up.
    Options.MaxDelete = 3; // the limit allows it
    Log.DeleteAllAnswer = false;
    RunOnce();
    ASSERT_EQ(Log.DeleteAllQuestions.size(), 1);
    const QString dst = Options.Target + u'/';
    EXPECT_EQ(Log.DeleteAllQuestions[0],
              "The synchronization would delete all 3 matching files in the target folder for "
              "good (they do not go to the trash). Delete them?\r\n  " +
                  dst + "a.jpg\r\n  " + dst + "b.jpg\r\n  " + dst + "c.jpg");
    EXPECT_EQ(TempTree::Names(Options.Target).size(), 4);
    EXPECT_TRUE(Result.SyncHeld);
    EXPECT_TRUE(Log.Lines.contains(QStringLiteral("* Synchronization skipped: not confirmed")));

    // The refusal left all three files in place, so the second run meets the same situation and
    // now deletes them.
    Log.DeleteAllAnswer = true;
    RunOnce();
    EXPECT_EQ(TempTree::Names(Options.Target), QStringList{QStringLiteral("notes.txt")});
    EXPECT_EQ(Result.Deleted, 3u);
}

TEST_F(SyncBrakeTest, NoQuestionWhileAMatchingFileStaysOrInAPreview)
{
    // Gives the target's a.jpg a source, so only b.jpg and c.jpg go. As one match stays, no
    // confirmation is needed.
    Tree.MakeFile(QStringLiteral("src/a.jpg"), "x", T0);
    RunOnce();
    EXPECT_TRUE(Log.DeleteAllQuestions.isEmpty());
    EXPECT_EQ(Result.Deleted, 2u);

    // Now a.jpg is the only match left in the target and has lost its source. A real run would
    // have to ask; the preview counts the one deletion without asking.
    QFile::remove(Tree.Path(QStringLiteral("src/a.jpg")));
    Options.Preview = true;
    RunOnce();
    EXPECT_TRUE(Log.DeleteAllQuestions.isEmpty());
    EXPECT_EQ(Result.Deleted, 1u);
}

TEST_F(SyncBrakeTest, ExcludedNamesAreNeitherSelectedNorDeleted)
{
    Tree.MakeFile(QStringLiteral("src/d.jpg"), "x", T0);
    Tree.MakeFile(QStringLiteral("src/sub/e.JPG"), "x", T0);
    // The space after the semicolon is not part of the second mask, and E.* has to cover e.JPG
    // despite the case. In the target b.jpg has no source but is shielded by b*, while a.jpg and
    // c.jpg are deleted and d.jpg arrives.
    Options.Exclude = QStringLiteral("b*; E.*");
    RunOnce();
    EXPECT_EQ(TempTree::Names(Options.Target),
              QStringList(
                  {QStringLiteral("b.jpg"), QStringLiteral("d.jpg"), QStringLiteral("notes.txt")}));
}

} // namespace
