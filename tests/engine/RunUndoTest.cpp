// Every real run leaves a record, and an undo from it leaves the trees as
// they were before the run, byte for byte, except where a file changed
// since: that one stays.

#include "engine/RunUndo.h"

#include "QtPrinters.h"
#include "RunFixture.h"

#include <QFile>
#include <functional>
#include <sys/stat.h>

namespace
{

// Copies a small source tree into a target, undoes the run from the record it wrote, and compares
// snapshots of both trees. The parameterized test goes through snapshot, run, plan, preview, undo
// and second snapshot in that order, once per option set. The tests after it look at what an undo
// cannot restore in full: a copy touched since, changes made without a backup, a record cut short.
// The last one starts no run and only checks that odd names survive writing and reading.
constexpr int64_t T0 = 1700000000;

struct TUndoCase {
    const char *Name;
    std::function<void(TCopyOptionValues &)> Options;
    std::function<void(TempTree &)> MoreFiles = {};
};

void PrintTo(const TUndoCase &c, std::ostream *os)
{
    *os << c.Name;
}

class RunUndoTest : public TRunTest, public testing::WithParamInterface<TUndoCase>
{
protected:
    // XDG_STATE_HOME has to be set before a run starts, so that state kept there stays apart from
    // the user's own. The files are chosen to collide once the folders are flattened: two
    // IMG_1.jpg want one name, notes.txt is T0 + 300 against T0 in the target, and stale.txt has
    // no source at all.
    RunUndoTest()
    {
        qputenv("XDG_STATE_HOME", QFile::encodeName(Tree.Path(QStringLiteral("state"))));
        Tree.MakeFile(QStringLiteral("src/a/IMG_1.jpg"), "a1", T0 + 100);
        Tree.MakeFile(QStringLiteral("src/b/IMG_1.jpg"), "b1", T0 + 200);
        const QString readOnly = Tree.MakeFile(QStringLiteral("src/b/notes.txt"), "new", T0 + 300);
        chmod(QFile::encodeName(readOnly).constData(), 0444);
        Tree.MakeFile(QStringLiteral("dst/notes.txt"), "old notes", T0);
        Tree.MakeFile(QStringLiteral("dst/stale.txt"), "stale", T0);
    }
    ~RunUndoTest() override { qunsetenv("XDG_STATE_HOME"); }

    // The trash is not part of this, so a test must check Trashed() separately.
    QStringList Everything() const
    {
        return TempTree::Snapshot(Tree.Path(QStringLiteral("src"))) + TempTree::Snapshot(Dst);
    }
};

TEST_P(RunUndoTest, TheUndoLeavesBothTreesAsTheyWereBeforeTheRun)
{
    GetParam().Options(Options);
    // Calling an empty std::function throws, hence the check. The extra files must exist before
    // the snapshot below is taken.
    if (GetParam().MoreFiles)
        GetParam().MoreFiles(Tree);
    const QStringList before = Everything();
    Run.Start();
    ASSERT_TRUE(Run.LastResult().Started);
    ASSERT_FALSE(Run.LastResult().Record.isEmpty());
    EXPECT_NE(Everything(), before) << "the run changed nothing";
    EXPECT_EQ(LastRunRecord(), Run.LastResult().Record);

    TUndoPlan plan = PlanUndo(LastRunRecord());
    ASSERT_TRUE(plan.Refusal.isEmpty()) << plan.Refusal.toStdString();
    // The same plan serves the real undo afterwards, so the preview must leave the plan usable
    // too.
    const TUndoResult preview = RunUndo(plan, Log, true);
    EXPECT_EQ(preview.Failed, 0u);
    EXPECT_NE(Everything(), before) << "the preview of the undo changed something";

    const TUndoResult undone = RunUndo(plan, Log, false);
    EXPECT_EQ(undone.Failed, 0u) << Log.Lines.join(u'\n').toStdString();
    EXPECT_EQ(undone.Kept, 0u) << Log.Lines.join(u'\n').toStdString();
    EXPECT_EQ(Everything(), before);
    EXPECT_TRUE(Trashed().isEmpty()) << Trashed().join(u' ').toStdString();
    // Once only; and the undo itself is no run to take back.
    EXPECT_FALSE(PlanUndo(plan.Record).Refusal.isEmpty());
    EXPECT_FALSE(PlanUndo(undone.Record).Refusal.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, RunUndoTest,
    testing::Values(TUndoCase{"KeepAll",
                              [](TCopyOptionValues &o) {
                                  o.Duplicates = TDuplicatePolicy::dpRetainAll;
                              }},
                    TUndoCase{"OnlyOlderWithBackup",
                              [](TCopyOptionValues &o) {
                                  o.Overwrite = TOverwriteMode::omOlder;
                                  o.Backup = true;
                              }},
                    TUndoCase{"AlwaysSyncWithBackup",
                              [](TCopyOptionValues &o) {
                                  // Sync removes stale.txt and omAlways replaces notes.txt. Backup
                                  // is what lets both come back; without it they are reported as
                                  // lost in the test below.
                                  o.Overwrite = TOverwriteMode::omAlways;
                                  o.Sync = true;
                                  o.Backup = true;
                              }},
                    TUndoCase{"DeleteSource", [](TCopyOptionValues &o) { o.DeleteSource = true; }},
                    TUndoCase{"IdenticalTargetGetsItsTimeBack",
                              [](TCopyOptionValues &o) {
                                  o.Overwrite = TOverwriteMode::omOlder;
                                  o.Backup = true;
                                  o.SkipIdentical = true;
                              },
                              [](TempTree &tree) {
                                  tree.MakeFile(QStringLiteral("src/same.txt"), "same", T0 + 400);
                                  tree.MakeFile(QStringLiteral("dst/same.txt"), "same", T0);
                              }}),
    [](const testing::TestParamInfo<TUndoCase> &c) { return std::string(c.param.Name); });

// Reuses the seeded trees for plain TEST_F tests. These have no parameter, so GetParam() must not
// be called in them.
class RunUndoChangesTest : public RunUndoTest
{
};

TEST_F(RunUndoChangesTest, AFileChangedAfterTheRunSurvivesAndWhatWasLostIsNamed)
{
    Options.Overwrite = TOverwriteMode::omAlways;
    Options.Sync = true; // without a backup: the sync's deletion cannot come back
    Run.Start();
    const QString copy = Dst + QStringLiteral("/IMG_1.jpg");
    // Neither source has this time (T0 + 100 and T0 + 200), so it marks the copy as changed
    // whichever IMG_1.jpg was taken. The content stays as it was.
    TempTree::SetMTime(copy, T0 + 999); // touched after the run
    TUndoPlan plan = PlanUndo(LastRunRecord());
    const TUndoResult undone = RunUndo(plan, Log, false);
    EXPECT_EQ(undone.Failed, 0u);
    EXPECT_TRUE(QFile::exists(copy));
    const QString all = Log.Lines.join(u'\n');
    EXPECT_TRUE(all.contains(QStringLiteral("Kept, changed since the run: ") + copy))
        << all.toStdString();
    EXPECT_TRUE(
        all.contains(QStringLiteral("Cannot be taken back, deleted for good without a backup: ") +
                     Dst + QStringLiteral("/stale.txt")));
    EXPECT_TRUE(
        all.contains(QStringLiteral("Cannot be taken back, overwritten without a backup: ") + Dst +
                     QStringLiteral("/notes.txt")));
}

TEST_F(RunUndoChangesTest, TheRecordOfAKilledRunTakesBackWhatItHolds)
{
    Options.Duplicates = TDuplicatePolicy::dpRetainAll;
    Run.Start();
    const QString record = Run.LastResult().Record;
    // Killed while it wrote its last change: that line is cut short, and
    // the line that says the record is whole never came.
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray content = file.readAll();
    // This finds the newline that ends the last change. If it is at offset 200, the resize below
    // leaves 196 bytes: the newline and the last four bytes of that change go, along with the
    // whole ending line.
    const qsizetype ended = content.lastIndexOf("\nended\t");
    ASSERT_GT(ended, 0);
    ASSERT_TRUE(file.resize(ended + 1 - 5));
    file.close();
    const TUndoPlan plan = PlanUndo(record);
    ASSERT_TRUE(plan.Refusal.isEmpty());
    EXPECT_TRUE(plan.Incomplete);
    // Three sources were copied, so the plan holds two changes: the cut line must be dropped, not
    // half understood.
    EXPECT_EQ(plan.Changes(), Run.LastResult().Copied - 1);
    const TUndoResult undone = RunUndo(plan, Log, false);
    EXPECT_EQ(undone.Failed, 0u);
    // Two old files and three copies make five; the undo removes the two copies it knows of.
    EXPECT_EQ(TempTree::Names(Dst).size(), 3)
        << "the two files that were there, and the copy the record lost";
}

TEST_F(RunUndoChangesTest, NamesAndPathsPassByteForByte)
{
    TRunRecordWriter writer;
    ASSERT_TRUE(writer.Create());
    TRecordEntry entry;
    entry.Kind = TRecordKind::Trashed;
    // Tab and newline separate fields and lines in the record, so they must be escaped, and so
    // must the backslash. The lone surrogate has no valid UTF-8 form and would be lost in a plain
    // conversion.
    entry.Source = QStringLiteral("/x/tab\there\\and\nline \xDCE9.jpg");
    entry.Trash = {QStringLiteral("/t/files/a\rb"), QStringLiteral("/t/info/a\rb.trashinfo"), {}};
    writer.Write(entry);
    std::vector<TRecordEntry> read;
    // The writer is still alive here, so Write must already have put the entry into the file.
    ASSERT_TRUE(ReadRunRecord(writer.Path(), read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].Source, entry.Source);
    EXPECT_EQ(read[0].Trash.File, entry.Trash.File);
    EXPECT_EQ(read[0].Trash.Info, entry.Trash.Info);
}

} // namespace
