// An undo never loses a file: a copy goes only when its source is back,
// only the file the run moved to the trash comes back from it, every step
// looks again just before it acts, and only a record of the user's own whose
// paths stay inside its run is carried out.

#include "ForwardingActions.h"
#include "ImageMount.h"
#include "QtPrinters.h"
#include "RunFixture.h"
#include "engine/RunList.h"
#include "engine/RunUndo.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr int64_t T0 = 1700000000;

class UndoSafetyTest : public TRunTest
{
protected:
    UndoSafetyTest()
    {
        qputenv("XDG_STATE_HOME", QFile::encodeName(Tree.Path(QStringLiteral("state"))));
        Tree.MakeFile(QStringLiteral("src/a/IMG_1.jpg"), "photo one", T0 + 100);
        Tree.MakeFile(QStringLiteral("src/b/IMG_2.jpg"), "photo two", T0 + 200);
    }
    ~UndoSafetyTest() override { qunsetenv("XDG_STATE_HOME"); }

    QString Record() const { return Run.LastResult().Record; }
    QString AllLines() const { return Log.Lines.join(u'\n'); }
    QString TrashFiles() const { return Tree.Path(QStringLiteral("data/Trash/files")); }

    // Runs with the sources moved to the trash.
    void ImportAndDeleteSources()
    {
        Options.DeleteSource = true;
        Run.Start();
        ASSERT_EQ(Run.LastResult().Copied, 2u);
        ASSERT_EQ(Trashed().size(), 2);
    }

    TUndoResult Undo(const QString &record)
    {
        Log = TRecordingLog();
        return RunUndo(PlanUndo(record), Log, false);
    }

    // A record made by hand: a run from Src to Dst, then Lines.
    QString HandMadeRecord(const QStringList &lines)
    {
        QByteArray text = "tessary-record\t2\n";
        text += "option\tsource\t" + QFile::encodeName(Src) + "\t\t\t\t\t\n";
        text += "option\ttarget\t" + QFile::encodeName(Dst) + "/\t\t\t\t\t\n";
        for (const QString &line : lines)
            text += line.toUtf8() + '\n';
        text += "ended\t1,0,0,0,0\t\t\t\t\t\t\n";
        QString path = Tree.MakeFile(QStringLiteral("state/hand.record"), text);
        chmod(QFile::encodeName(path).constData(), 0600);
        return path;
    }
};

// A line longer than a record's line can be is skipped whole: its end,
// however it reads, is no change of the run.
TEST_F(UndoSafetyTest, TheEndOfAnOverlongLineIsNoLineOfItsOwn)
{
    const QString copy = Tree.MakeFile(QStringLiteral("dst/x.jpg"), "x");
    const QByteArray planted = "created\t" + QFile::encodeName(Src) + "/x.jpg\t" +
                               QFile::encodeName(copy) + "\t0:0.0:0:0\t\t\t\t";
    const QByteArray head = "option\tnote\t";
    // The reader reads in pieces of 1 MiB after the first line and skips a
    // line longer than that where its second piece ends: the planted entry
    // begins there and ends the line.
    const QString first = HandMadeRecord({});
    const qsizetype before =
        QFileInfo(first).size() - qsizetype(strlen("ended\t1,0,0,0,0\t\t\t\t\t\t\n"));
    const qsizetype skipAt = qsizetype(strlen("tessary-record\t2\n")) + (2 << 20);
    const QByteArray line = head + QByteArray(skipAt - before - head.size(), 'a') + planted;
    const QString path = HandMadeRecord({QString::fromLatin1(line)});
    TRunRecordReader reader;
    ASSERT_EQ(reader.Open(path), QString());
    TRecordEntry e;
    int64_t offset = 0;
    bool malformed = false;
    int created = 0;
    while (reader.Next(e, offset, malformed))
        created += !malformed && e.Kind == TRecordKind::Created ? 1 : 0;
    EXPECT_EQ(created, 0) << "a piece of the long line was read as a line of its own";
}

// The trash emptied, or the card that holds the trash not inserted, or the
// source's name taken by another file: the copies stay, the run stays open,
// and once the sources can come back a later undo finishes it.
TEST_F(UndoSafetyTest, ACopyStaysUntilItsSourceIsBackAndALaterUndoFinishesTheRun)
{
    ImportAndDeleteSources();
    const QString trash = TrashFiles();
    const QString away = Tree.Path(QStringLiteral("away"));
    // The card is out: its trash is gone with it.
    ASSERT_TRUE(QDir().rename(trash, away));
    TUndoResult undo = Undo(Record());
    EXPECT_EQ(undo.Done, 0u) << AllLines().toStdString();
    EXPECT_EQ(undo.Waiting, 4u) << AllLines().toStdString();
    EXPECT_FALSE(undo.Marked);
    EXPECT_EQ(TempTree::Names(Dst).size(), 2) << "a copy went while its source was away";
    EXPECT_TRUE(AllLines().contains(QStringLiteral("no longer in the trash")))
        << AllLines().toStdString();
    EXPECT_TRUE(AllLines().contains(QStringLiteral("its source is not back in its place")));
    EXPECT_TRUE(AllLines().contains(QStringLiteral("not marked as taken back")));
    EXPECT_EQ(LastRunRecord(), Record()) << "the open run is still the one to take back";

    // The card is back, but one source's name was taken meanwhile.
    ASSERT_TRUE(QDir().rename(away, trash));
    const QString taken = Tree.MakeFile(QStringLiteral("src/a/IMG_1.jpg"), "a new photo");
    undo = Undo(Record());
    EXPECT_EQ(undo.Done, 2u) << AllLines().toStdString(); // the other source back, its copy removed
    EXPECT_EQ(undo.Waiting, 2u);
    EXPECT_FALSE(undo.Marked);
    EXPECT_EQ(TempTree::Names(Dst), QStringList{QStringLiteral("IMG_1.jpg")});

    ASSERT_TRUE(QFile::remove(taken));
    undo = Undo(Record());
    EXPECT_EQ(undo.Failed, 0u) << AllLines().toStdString();
    EXPECT_EQ(undo.Waiting, 0u) << AllLines().toStdString();
    EXPECT_TRUE(undo.Marked);
    EXPECT_TRUE(TempTree::Names(Dst).isEmpty());
    EXPECT_TRUE(Trashed().isEmpty());
    EXPECT_EQ(TempTree::Snapshot(Src).size(), 2 + 2); // two folders, two photos
    EXPECT_TRUE(PlanUndo(Record()).TakenBack);
}

// A source on a card: the card taken out between the run and the undo, and
// put back in (mounted again, with other device and inode numbers).
TEST_F(UndoSafetyTest, ASourceOnACardComesBackOnceTheCardIsMountedAgain)
{
    TImageMount card;
    if (const QString why = card.Mount(TImageKind::Fat32, Tree.MakeFolder(QStringLiteral("card")));
        !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString dcim = card.MountPoint() + QStringLiteral("/DCIM");
    Tree.MakeFile(QStringLiteral("card/mnt/DCIM/IMG_7.JPG"), "on the card", T0);
    Options.Source = dcim;
    Options.DeleteSource = true;
    Run.Start();
    ASSERT_EQ(Run.LastResult().Copied, 1u) << AllLines().toStdString();
    ASSERT_FALSE(QFile::exists(dcim + QStringLiteral("/IMG_7.JPG")));
    ASSERT_TRUE(card.Unmount());

    TUndoResult undo = Undo(Record());
    EXPECT_EQ(undo.Waiting, 2u) << AllLines().toStdString();
    EXPECT_FALSE(undo.Marked);
    EXPECT_TRUE(QFile::exists(Dst + QStringLiteral("/IMG_7.JPG")));

    ASSERT_EQ(card.MountAgain(), QString());
    undo = Undo(Record());
    EXPECT_EQ(undo.Done, 2u) << AllLines().toStdString();
    EXPECT_TRUE(undo.Marked);
    EXPECT_TRUE(QFile::exists(dcim + QStringLiteral("/IMG_7.JPG")));
    EXPECT_FALSE(QFile::exists(Dst + QStringLiteral("/IMG_7.JPG")));
}

// Another file under the trash name of a source (the trash emptied, and
// another file trashed since) is not the source, and stays in the trash.
TEST_F(UndoSafetyTest, OnlyTheFileTheRunMovedToTheTrashComesBack)
{
    ImportAndDeleteSources();
    const QString trashed = TrashFiles() + QStringLiteral("/IMG_1.jpg");
    ASSERT_TRUE(QFile::remove(trashed));
    Tree.MakeFile(QStringLiteral("data/Trash/files/IMG_1.jpg"), "another file", T0 + 100);
    const TUndoResult undo = Undo(Record());
    EXPECT_TRUE(AllLines().contains(
        QStringLiteral("no longer the file this run moved to the trash: ") + trashed))
        << AllLines().toStdString();
    EXPECT_FALSE(QFile::exists(Src + QStringLiteral("/a/IMG_1.jpg")));
    EXPECT_TRUE(QFile::exists(trashed));
    EXPECT_TRUE(QFile::exists(Dst + QStringLiteral("/IMG_1.jpg"))) << "its only copy";
    EXPECT_FALSE(undo.Marked);
}

// What changes between the question and the answer (minutes, in the window)
// stays: each step looks at its files again just before it acts.
TEST_F(UndoSafetyTest, EveryStepLooksAgainJustBeforeItActs)
{
    Tree.MakeFile(QStringLiteral("dst/IMG_1.jpg"), "the old one", T0);
    Options.Overwrite = TOverwriteMode::omAlways;
    Options.Backup = true;
    Options.DeleteSource = true;
    Run.Start();
    ASSERT_EQ(Run.LastResult().Copied, 2u) << AllLines().toStdString();
    const TUndoPlan plan = PlanUndo(Record());
    ASSERT_EQ(plan.Changes(), 4u) << plan.FirstSteps.join(u'\n').toStdString();
    // While the question is open: the replacing copy is edited, and the name
    // of the other source is taken.
    const QString edited = Dst + QStringLiteral("/IMG_1.jpg");
    Tree.MakeFile(QStringLiteral("dst/IMG_1.jpg"), "edited meanwhile", T0 + 999);
    Tree.MakeFile(QStringLiteral("src/b/IMG_2.jpg"), "a new photo", T0 + 999);
    Log = TRecordingLog();
    const TUndoResult undo = RunUndo(plan, Log, false);
    EXPECT_EQ(undo.Failed, 0u) << AllLines().toStdString();
    EXPECT_EQ(TempTree::Read(edited), "edited meanwhile");
    EXPECT_EQ(TempTree::Read(Src + QStringLiteral("/b/IMG_2.jpg")), "a new photo");
    EXPECT_TRUE(QFile::exists(Dst + QStringLiteral("/IMG_2.jpg"))) << "its source is not back";
    EXPECT_EQ(TempTree::Read(Src + QStringLiteral("/a/IMG_1.jpg")), "photo one");
    EXPECT_FALSE(undo.Marked);
}

// With --backup the old target moves to the trash only once the copy is
// ready to take its name, and the line that finds it is written first: at
// that moment an undo of the record as it is brings the old target back.
TEST_F(UndoSafetyTest, AReplacedTargetIsFoundFromTheRecordAtTheMomentItMoves)
{
    Tree.MakeFile(QStringLiteral("dst/IMG_1.jpg"), "the old one", T0);
    Options.Overwrite = TOverwriteMode::omAlways;
    Options.Backup = true;
    QString seen;
    Run.SetActionsMaker([&](bool) {
        struct TActions : public TForwardingActions {
            std::function<void()> AfterTrashing;
            int TrashTargetFile(const QString &n, TTrashedFile *w,
                                const TBeforeTrashMove &b) override
            {
                const int err = Real->TrashTargetFile(n, w, b);
                if (AfterTrashing)
                    AfterTrashing();
                return err;
            }
        };
        auto actions = std::make_unique<TActions>();
        // As a run killed here would leave it: the name empty, the old one
        // in the trash, the copy not yet in place.
        actions->AfterTrashing = [&] {
            EXPECT_FALSE(QFile::exists(Dst + QStringLiteral("/IMG_1.jpg")));
            const QStringList records = RunRecords();
            ASSERT_FALSE(records.isEmpty());
            const TUndoPlan plan = PlanUndo(records.last());
            seen = plan.FirstSteps.join(u'\n');
            EXPECT_EQ(plan.Restores, 1u) << seen.toStdString();
        };
        return actions;
    });
    Run.Start();
    EXPECT_TRUE(seen.contains(QStringLiteral("Put back the file the copy replaced: ") + Dst +
                              QStringLiteral("/IMG_1.jpg")))
        << seen.toStdString();
    EXPECT_EQ(TempTree::Read(Dst + QStringLiteral("/IMG_1.jpg")), "photo one");
    const TUndoResult undo = Undo(Record());
    EXPECT_TRUE(undo.Marked) << AllLines().toStdString();
    EXPECT_EQ(TempTree::Read(Dst + QStringLiteral("/IMG_1.jpg")), "the old one");
}

TEST_F(UndoSafetyTest, TheSyncQuestionSaysWhereTheFilesGo)
{
    Tree.MakeFile(QStringLiteral("dst/old.jpg"), "old");
    Options.Filter = QStringLiteral("*.jpg");
    Options.Sync = true;
    Options.Source = Tree.MakeFolder(QStringLiteral("empty"));
    for (const bool backup : {false, true}) {
        Options.Backup = backup;
        Log = TRecordingLog();
        Log.DeleteAllAnswer = false;
        Run.Start();
        ASSERT_EQ(Log.DeleteAllQuestions.size(), 1);
        EXPECT_EQ(Log.DeleteAllQuestions[0].contains(QStringLiteral("to the trash. Move them?")),
                  backup)
            << Log.DeleteAllQuestions[0].toStdString();
    }
}

// Only the user's own records, in a folder of the user's alone, and only
// files and folders of the kind a record names.
TEST_F(UndoSafetyTest, ARecordThatIsNotTheUsersOwnIsRefused)
{
    Options.Duplicates = TDuplicatePolicy::dpRetainAll;
    Run.Start();
    struct stat st {
    };
    ASSERT_EQ(stat(QFile::encodeName(QFileInfo(Record()).path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "the runs folder is private";

    const QString fifo = Tree.Path(QStringLiteral("state/fifo.record"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString big = Tree.MakeFile(QStringLiteral("state/big.record"), "tessary-record\t2\n");
    ASSERT_TRUE(QFile(big).resize((int64_t(1) << 30) + 1)); // sparse
    chmod(QFile::encodeName(big).constData(), 0600);
    const QString shared = Tree.MakeFile(QStringLiteral("state/shared.record"));
    ASSERT_TRUE(QFile::copy(Record(), shared) || QFile(shared).exists());
    chmod(QFile::encodeName(shared).constData(), 0666);
    const struct {
        QString Record;
        const char *Why;
    } cases[] = {
        {fifo, "is not a regular file"},
        {Tree.Path(QStringLiteral("state")), "is not a regular file"},
        {QStringLiteral("/dev/zero"), geteuid() == 0 ? "is not a regular file" : "belongs to"},
        {big, "is larger than a record can be"},
        {shared, "others may write to"},
    };
    const QStringList before = TempTree::Snapshot(Dst);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Record.toStdString());
        const TUndoPlan plan = PlanUndo(c.Record);
        EXPECT_TRUE(plan.Refusal.contains(QLatin1String(c.Why))) << plan.Refusal.toStdString();
    }
    EXPECT_EQ(TempTree::Snapshot(Dst), before);
    if (geteuid() != 0)
        GTEST_SKIP() << "another user's record needs root to be made";
    ASSERT_EQ(chown(QFile::encodeName(Record()).constData(), 65534, 65534), 0);
    EXPECT_TRUE(PlanUndo(Record()).Refusal.contains(QStringLiteral("belongs to another user")));
}

// A record whose paths leave the run is refused whole, before any step.
TEST_F(UndoSafetyTest, ARecordWithAPathOutsideItsRunIsRefusedWhole)
{
    const QString victim = Tree.MakeFile(QStringLiteral("elsewhere/precious.txt"), "keep me");
    const QString copy = Tree.MakeFile(QStringLiteral("dst/IMG_1.jpg"), "photo one");
    TFileStat st, v;
    ASSERT_EQ(StatPath(copy, false, st), 0);
    ASSERT_EQ(StatPath(victim, false, v), 0);
    const auto identity = [](const TFileStat &f) {
        return QStringLiteral("%1:%2.%3:%4:%5")
            .arg(f.Size)
            .arg(f.MTime.Sec)
            .arg(f.MTime.NSec)
            .arg(uint64_t(f.Dev))
            .arg(uint64_t(f.Ino));
    };
    const QString good =
        QStringLiteral("created\t%1/a/IMG_1.jpg\t%2\t%3\t\t\t\t").arg(Src, copy, identity(st));
    const QString trashInfo = Tree.Path(QStringLiteral("data/Trash/info/x.trashinfo"));
    const struct {
        const char *Name;
        QString Line;
    } cases[] = {
        {"a copy outside the target",
         QStringLiteral("created\t%1/a/x\t%2\t%3\t\t\t\t").arg(Src, victim, identity(v))},
        {"a copy below a dot-dot",
         QStringLiteral("created\t%1/a/x\t%2/../elsewhere/precious.txt\t%3\t\t\t\t")
             .arg(Src, Dst, identity(v))},
        {"a source outside the source", QStringLiteral("trashed\t%1\t\t\t%2\t%3\t%4\t")
                                            .arg(victim, victim, trashInfo, identity(v))},
        {"a trash file outside a trash", QStringLiteral("trashed\t%1/a/x\t\t\t%2\t%3\t%4\t")
                                             .arg(Src, victim, trashInfo, identity(v))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString record = HandMadeRecord({good, c.Line});
        const TUndoPlan plan = PlanUndo(record);
        EXPECT_TRUE(plan.Refusal.contains(QStringLiteral("line 5"))) << plan.Refusal.toStdString();
        Log = TRecordingLog();
        RunUndo(plan, Log, false);
        EXPECT_TRUE(QFile::exists(copy)) << "a step was done";
        EXPECT_TRUE(QFile::exists(victim));
    }
}

// A state folder that fills up: the run says its record is incomplete, the
// record holds whole lines, and its undo says it is partial.
TEST_F(UndoSafetyTest, ARecordThatCannotBeWrittenInFullIsReported)
{
    for (int i = 0; i < 40; ++i)
        Tree.MakeFile(QStringLiteral("src/c/f%1.txt").arg(i), "x");
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 4096; // the record grows past it; no copy does
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Run.Start();
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(Run.LastResult().RecordIncomplete);
    EXPECT_EQ(Run.LastResult().Copied, 42u);
    EXPECT_TRUE(AllLines().contains(
        QStringLiteral("* The record of this run is incomplete: it cannot be taken back in full")));
    const TUndoPlan plan = PlanUndo(Record());
    ASSERT_TRUE(plan.Refusal.isEmpty()) << plan.Refusal.toStdString();
    EXPECT_TRUE(plan.Incomplete);
    EXPECT_GT(plan.Removes, 0u);
    EXPECT_LT(plan.Removes, 42u);
    const TUndoResult undo = Undo(Record());
    EXPECT_EQ(undo.Failed, 0u);
    EXPECT_TRUE(AllLines().contains(QStringLiteral("The record of this run is incomplete")));
}

// "The last run" is the last run that changed something, in the order the
// runs were made, whatever the clock said when they were.
TEST_F(UndoSafetyTest, TheLastRunFollowsTheRunsNotTheClock)
{
    const QString runs = RunRecordFolder();
    // Records from a clock that was years ahead, in both forms of names.
    const QByteArray planted = "tessary-record\t1\noption\tundo-of\tx\t0\t0.0\t0\t0\t\t\n";
    for (const QString &name : {QStringLiteral("2099-01-01_00-00-00.000Z.record"),
                                QStringLiteral("0000000005_2099-01-02_00-00-00.000Z.record")}) {
        QFile file(runs + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(planted);
    }
    Run.Start();
    const QString import = Record();
    ASSERT_FALSE(import.isEmpty());
    EXPECT_TRUE(QFileInfo(import).fileName().startsWith(QStringLiteral("0000000006_")));
    EXPECT_EQ(LastRunRecord(), import);
    // A checking rerun changes nothing and leaves no record.
    Run.Start();
    EXPECT_TRUE(Record().isEmpty());
    EXPECT_EQ(LastRunRecord(), import);
    const std::vector<TRunSummary> listed = ListRuns();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].Copied, 2u);
    EXPECT_TRUE(RunSummaryLine(listed[0]).endsWith(QStringLiteral(": 2 copied")))
        << RunSummaryLine(listed[0]).toStdString();
    // The newest is kept when old ones are pruned.
    TRunRecordWriter next;
    ASSERT_TRUE(next.Create(1));
    EXPECT_EQ(RunRecords(), QStringList{next.Path()});
}

// The question names the run by its time and folders, and says what will
// happen, not which file holds the record.
TEST_F(UndoSafetyTest, TheQuestionNamesTheRunByItsTimeAndFolders)
{
    ImportAndDeleteSources();
    const TUndoPlan plan = PlanUndo(Record());
    const QString question = UndoQuestion(plan);
    const QString first = question.section(QStringLiteral("\r\n"), 0, 0);
    EXPECT_TRUE(
        first.startsWith(QStringLiteral("Take back the run of ") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd"))))
        << first.toStdString();
    EXPECT_TRUE(first.endsWith(
        QStringLiteral(" from ") + FolderText(Src) + QStringLiteral(" to ") + FolderText(Dst) +
        QStringLiteral(": 2 copies removed, 2 sources back from the trash?")))
        << first.toStdString();
    EXPECT_FALSE(question.contains(QStringLiteral(".record")));
    EXPECT_TRUE(question.contains(QStringLiteral("its information file ") +
                                  Tree.Path(QStringLiteral("data/Trash/info/IMG_1.jpg.trashinfo"))))
        << question.toStdString();
}

} // namespace
