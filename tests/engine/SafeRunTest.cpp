// Runs that must not lose or touch what is not theirs: refused starts, a
// target inside the source, names of their own for every kept duplicate,
// folder links that lead out of the source.

#include "RunFixture.h"
#include "TempTree.h"
#include "Unprivileged.h"
#include "engine/CopyRun.h"
#include "engine/SourceBounds.h"
#include "engine/SyncTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>

namespace
{

// Runs copies with risky options on small trees and checks that files outside the job keep their
// place and content. Most tests set Options, start the shared Run and then read three things: the
// recording log, LastResult() and the folders on disk. Refused starts are tried in loops, with the
// log replaced before each start so that nothing carries over. A few tests call the helpers for
// path bounds, name sets and target synchronisation directly, without a run.
constexpr int64_t T0 = 1700000000;

class SafeRunTest : public TRunTest
{
protected:
    // Run was built with a reference to Log, so the log is assigned over in place. That also drops
    // its callbacks and sets both confirmation answers back to true.
    void RunAgain()
    {
        Log = TRecordingLog();
        Run.Start();
    }
};

TEST_F(SafeRunTest, SourceAndTargetOneFolderDoesNotStart)
{
    Tree.MakeFile(QStringLiteral("src/a.txt"), "top", T0);
    Tree.MakeFile(QStringLiteral("src/sub/a.txt"), "sub", T0 + 10);
    Tree.MakeFile(QStringLiteral("src/old.txt"), "old", T0 - int64_t{86400} * 4000);
    const QString link = Tree.MakeLink(QStringLiteral("alias"), Src);
    // With deletion, synchronisation and renaming all switched on, a start that was not refused
    // would show up in the checks of names, contents and trash below.
    Options.Duplicates = TDuplicatePolicy::dpRetainAll;
    Options.Overwrite = TOverwriteMode::omOlder;
    Options.Sync = true;
    Options.DeleteSource = true;
    // Five spellings of one folder: plain, trailing slash, link, a detour through "..", and link
    // with slash. Comparing the texts would catch only the first, so the paths have to be
    // resolved.
    for (const QString &target : {Src, Src + u'/', link, Src + QStringLiteral("/sub/.."),
                                  Tree.Path(QStringLiteral("alias/"))}) {
        SCOPED_TRACE(target.toStdString());
        Options.Target = target;
        RunAgain();
        EXPECT_EQ(Log.StartErrors, QStringList({"Source and target folder are the same"}));
        // Events holds no questions and no start errors, which is why those two lists are checked
        // on their own.
        EXPECT_TRUE(Log.Events.isEmpty()) << Log.Events.join('\n').toStdString();
        EXPECT_TRUE(Log.Questions.isEmpty()) << "asked before the refusal";
        EXPECT_FALSE(Run.LastResult().Started);
    }
    EXPECT_EQ(TempTree::Names(Src), QStringList({"a.txt", "old.txt", "sub"}));
    EXPECT_EQ(TempTree::Read(Src + "/a.txt"), "top");
    EXPECT_EQ(TempTree::Read(Src + "/old.txt"), "old");
    EXPECT_EQ(Trashed(), QStringList());
}

TEST_F(SafeRunTest, TargetInsideTheSourceIsNeverScanned)
{
    Tree.MakeFile(QStringLiteral("src/a.txt"), "A", T0);
    Tree.MakeFile(QStringLiteral("src/sub/b.txt"), "B", T0);
    Options.Duplicates = TDuplicatePolicy::dpRetainAll;
    Options.Overwrite = TOverwriteMode::omOlder;
    Options.Sync = true;
    const QString outside = Tree.MakeFolder(QStringLiteral("elsewhere"));
    const struct {
        QString Target;
        QString Holder; // where the copies land
    } cases[] = {
        {Src + QStringLiteral("/flat"), Src + QStringLiteral("/flat")},
        // A link inside the source that leads to the target is the target too.
        {outside, outside},
    };
    // The link is there for both cases. In the first it only leads to an empty folder; in the
    // second it leads to the target.
    Tree.MakeLink(QStringLiteral("src/to-target"), outside);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Target.toStdString());
        Options.Target = c.Target;
        // The second run is the one that matters: the target then holds a.txt and b.txt. If it
        // were scanned, four files would be found instead of two, and keep-all could add names
        // such as a-1.txt.
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE(run);
            RunAgain();
            EXPECT_TRUE(Log.StartErrors.isEmpty()) << Log.StartErrors.join('\n').toStdString();
            EXPECT_EQ(TempTree::Names(c.Holder), QStringList({"a.txt", "b.txt"}));
            EXPECT_EQ(Run.LastResult().Deleted, 0u);
            EXPECT_EQ(Run.LastResult().Copied + Run.LastResult().Skipped, 2u);
        }
        // Copies left in src/flat would be found as sources in the next case.
        QDir(c.Holder).removeRecursively();
        // Makes the folder again after the second case removed it, so the link does not dangle.
        // After the first case it still exists and the call changes nothing.
        QDir().mkdir(outside);
    }
}

// The names a keep-all run gives, in the order found (subfolders first, then
// the files of a folder by name; "a-1.txt" sorts before "a.txt").
TEST_F(SafeRunTest, KeepAllGivesEveryFileANameOfItsOwn)
{
    Options.Duplicates = TDuplicatePolicy::dpRetainAll;
    // In the first case sub/a-1.txt and sub/a.txt are found first and keep their names; the top
    // a.txt then finds a.txt and a-1.txt taken and becomes a-2.txt. In the last case A.TXT blocks
    // a.txt as well, because names are compared without regard to letter case.
    const struct {
        const char *Layout; // files, separated by blanks
        QStringList Names;  // copied, in log order
    } cases[] = {
        // A real a-1.txt holds the name the counter comes to first.
        {"a.txt sub/a.txt sub/a-1.txt", {"a-1.txt", "a.txt", "a-2.txt"}},
        // A real file whose name a suffixed entry took is a duplicate of that entry.
        {"b/a.txt c/a.txt d/a-1.txt", {"a.txt", "a-1.txt", "a-1-1.txt"}},
        {"b/a.txt c/a.txt d/a-1.txt e/a-1-1.txt e/a.txt",
         {"a.txt", "a-1.txt", "a-1-1.txt", "a-1-1-1.txt", "a-2.txt"}},
        {"x/A.TXT y/a-1.txt y/a.txt", {"A.TXT", "a-1.txt", "a-2.txt"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Layout);
        // Both trees go, since a name left in the target would shift the counters of the next
        // layout.
        QDir(Src).removeRecursively();
        QDir(Dst).removeRecursively();
        for (const QString &file : QString::fromUtf8(c.Layout).split(u' '))
            Tree.MakeFile("src/" + file, file.toUtf8());
        RunAgain();
        QStringList expected{QStringLiteral("Copy files:")};
        for (const QString &name : c.Names)
            expected << "  " + name;
        // Comparing the whole list checks the order of the copies as well as their names.
        EXPECT_EQ(Log.Lines, expected);
        EXPECT_EQ(Run.LastResult().Skipped, 0u);
    }
}

TEST_F(SafeRunTest, KeepAllIntoAnEmptyTargetSkipsNothing)
{
    // Names that collide with each other and with their suffixed forms, in
    // letter case too, spread over a tree.
    std::mt19937 random(7);
    // The stems already look like suffixed names, so a name the counter makes up for one file is
    // often the real name of another.
    const QStringList stems = {"a", "a-1", "a-2", "a-1-1", "A", "b.tar", "b-1.tar", "c-1", "c"};
    QStringList sources;
    for (int i = 0; i < 300; ++i) {
        const QString folder = QStringLiteral("src/f%1/g%2/").arg(random() % 7).arg(random() % 3);
        const QString name = stems[qsizetype(random() % stems.size())] +
                             (random() % 2 ? QStringLiteral(".txt") : QStringLiteral(".TXT"));
        // A path drawn twice would be listed twice in sources but exist once on disk, and the
        // counts below would not agree. So there may be fewer than 300 files.
        if (QFileInfo::exists(Tree.Path(folder + name)))
            continue;
        // Each file contains its own relative path, which tells later which source a renamed copy
        // came from.
        sources << Tree.MakeFile(folder + name, (folder + name).toUtf8());
    }
    Options.Duplicates = TDuplicatePolicy::dpRetainAll;
    Run.Start();
    const TRunResult &result = Run.LastResult();
    EXPECT_EQ(result.Skipped, 0u);
    EXPECT_EQ(result.Failed, 0u);
    EXPECT_EQ(result.Copied, unsigned(sources.size()));
    const QStringList copies = TempTree::Names(Dst);
    ASSERT_EQ(copies.size(), sources.size());
    QStringList contents;
    for (const QString &name : copies)
        contents << QString::fromUtf8(TempTree::Read(Dst + u'/' + name));
    contents.sort();
    QStringList expected;
    // Cuts off the tree's root and the slash after it, leaving "src/f1/g0/a.txt", the same text
    // that was written into the file.
    for (const QString &source : sources)
        expected << source.mid(Tree.Path().size() + 1);
    expected.sort();
    EXPECT_EQ(contents, expected) << "a file was copied twice or lost";
}

TEST_F(SafeRunTest, FilesReachedThroughALinkOutsideStayInPlace)
{
    const QString inside = Tree.MakeFile(QStringLiteral("src/in.txt"), "in");
    const QString outside = Tree.MakeFile(QStringLiteral("outside/out.txt"), "out");
    Tree.MakeLink(QStringLiteral("src/link"), Tree.Path(QStringLiteral("outside")));
    Tree.MakeFile(QStringLiteral("src/real/deep.txt"), "deep");
    Tree.MakeLink(QStringLiteral("src/alias"), Src + QStringLiteral("/real")); // stays inside
    Options.DeleteSource = true;
    Options.Recurse = true;
    Run.Start();
    EXPECT_EQ(TempTree::Names(Dst), QStringList({"deep.txt", "in.txt", "out.txt"}));
    // The message names the file by the way it was reached, through the link, and not by its real
    // place in outside/.
    EXPECT_TRUE(Log.Lines.contains("* Source file not deleted (outside the source folder):" + Src +
                                   "/link/out.txt"))
        << Log.Lines.join('\n').toStdString();
    EXPECT_EQ(TempTree::Read(outside), "out");
    EXPECT_FALSE(QFileInfo::exists(inside));
    // deep.txt is in the trash once, although src/real and src/alias both lead to it.
    EXPECT_EQ(Trashed(), QStringList({"deep.txt", "in.txt"}));
    // A source left in place for being outside counts as a failed recycle; here that is out.txt
    // alone.
    EXPECT_EQ(Run.LastResult().RecycleFailed, 1u);
}

TEST_F(SafeRunTest, SourceGivenThroughALinkKeepsItsFiles)
{
    // The source named by a link: its own files are inside it.
    Tree.MakeFile(QStringLiteral("src/a.txt"), "A");
    // The real path of a.txt starts with src, not with src-link. The bounds check therefore has to
    // resolve the source folder too, or it would take the folder's own files for foreign ones.
    Options.Source = Tree.MakeLink(QStringLiteral("src-link"), Src);
    Options.DeleteSource = true;
    Run.Start();
    EXPECT_EQ(Trashed(), QStringList({"a.txt"}));
    EXPECT_EQ(Run.LastResult().RecycleFailed, 0u);
}

TEST_F(SafeRunTest, LinksIntoTheKernelTreesAreNotFollowed)
{
    Tree.MakeFile(QStringLiteral("src/a.txt"));
    // The slashes become dashes, so /proc/self is linked as src/link-proc-self, and the "/link-"
    // searched for below matches all four links.
    for (const char *tree : {"/proc", "/sys", "/dev", "/proc/self"})
        Tree.MakeLink(QStringLiteral("src/link") + QString::fromLatin1(tree).replace(u'/', u'-'),
                      QString::fromLatin1(tree));
    Options.Filter = QStringLiteral("*.txt");
    Run.Start();
    for (const QString &status : Log.Statuses)
        EXPECT_FALSE(status.contains(QStringLiteral("/link-"))) << status.toStdString();
    EXPECT_EQ(Log.Lines, QStringList({"Copy files:", "  a.txt"}));
}

// The bounds go by whole path components: /data/src2 shares its first letters with /data/src but
// is not inside it, and /device is not /dev. A folder counts as inside itself, the root holds any
// absolute path, and an empty folder name holds nothing. SystemTreeOf gives back the tree's top
// folder, and an empty string for a path outside these trees, such as /home/proc.
TEST(SourceBounds, InsideAndKernelTrees)
{
    EXPECT_TRUE(IsInsideFolder(QStringLiteral("/data/src/a.txt"), QStringLiteral("/data/src")));
    EXPECT_TRUE(IsInsideFolder(QStringLiteral("/data/src"), QStringLiteral("/data/src")));
    EXPECT_TRUE(IsInsideFolder(QStringLiteral("/x"), QStringLiteral("/")));
    EXPECT_FALSE(IsInsideFolder(QStringLiteral("/data/src2/a.txt"), QStringLiteral("/data/src")));
    EXPECT_FALSE(IsInsideFolder(QStringLiteral("/data/a.txt"), QString()));
    EXPECT_EQ(SystemTreeOf(QStringLiteral("/proc/1/root")), QStringLiteral("/proc"));
    EXPECT_EQ(SystemTreeOf(QStringLiteral("/sys")), QStringLiteral("/sys"));
    EXPECT_EQ(SystemTreeOf(QStringLiteral("/dev/shm/x")), QStringLiteral("/dev"));
    EXPECT_EQ(SystemTreeOf(QStringLiteral("/device/x")), QString());
    EXPECT_EQ(SystemTreeOf(QStringLiteral("/home/proc")), QString());
}

TEST_F(SafeRunTest, SourceThatIsMissingOrAFileDoesNotStart)
{
    const QString file = Tree.MakeFile(QStringLiteral("file.txt"));
    const struct {
        QString Source;
        QString Error;
    } cases[] = {
        {Tree.Path(QStringLiteral("missing")), "No such file or directory (0x00000002)"},
        {file, "Not a directory (0x00000014)"},
        {Tree.MakeLink(QStringLiteral("dangling"), Tree.Path(QStringLiteral("nowhere"))),
         "No such file or directory (0x00000002)"},
    };
    Options.DeleteSource = true;
    Options.Sync = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Source.toStdString());
        Options.Source = c.Source;
        RunAgain();
        // The code is errno in eight hex digits: ENOENT is 2, and ENOTDIR is 20, shown as
        // 0x00000014.
        EXPECT_EQ(Log.StartErrors,
                  QStringList({"Source folder not found: " + c.Source + "\r\n" + c.Error}));
        EXPECT_TRUE(Log.Questions.isEmpty());
        EXPECT_TRUE(Log.Events.isEmpty());
        EXPECT_FALSE(Run.LastResult().Started);
        // The source has to be checked before the target is made, or a refused start would leave
        // an empty folder behind.
        EXPECT_FALSE(QFileInfo::exists(Dst)) << "the target folder was created";
    }
}

TEST_F(SafeRunTest, TargetThatCannotBeCreatedDoesNotStart)
{
    Tree.MakeFile(QStringLiteral("src/a.txt"));
    const QString file = Tree.MakeFile(QStringLiteral("file.txt"), "keep");
    // mkdir on an existing file would report EEXIST, yet ENOTDIR is expected for both targets, so
    // the first case cannot simply pass on what mkdir says.
    const struct {
        QString Target;
        QString Error;
    } cases[] = {
        {file, "Not a directory (0x00000014)"},
        {file + QStringLiteral("/sub"), "Not a directory (0x00000014)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Target.toStdString());
        Options.Target = c.Target;
        RunAgain();
        EXPECT_EQ(Log.StartErrors,
                  QStringList({"Cannot create target folder: " + c.Target + "\r\n" + c.Error}));
        EXPECT_TRUE(Log.Events.isEmpty()) << Log.Events.join('\n').toStdString();
        EXPECT_FALSE(Run.LastResult().Started);
    }
    EXPECT_EQ(TempTree::Read(file), "keep");
}

TEST_F(SafeRunTest, TargetThatCannotBeWrittenDoesNotStart)
{
    // Root is not bound by the missing write bits, so these refusals would not happen for it.
    RUN_AS_UNPRIVILEGED_USER();
    Tree.MakeFile(QStringLiteral("src/a.txt"));
    Tree.MakeFile(QStringLiteral("src/b.txt"));
    const QString locked = Tree.MakeFolder(QStringLiteral("locked"));
    ASSERT_EQ(chmod(QFile::encodeName(locked).constData(), 0555), 0);
    // An existing folder fails at the write check and a new one at its creation, so the messages
    // differ while the cause is EACCES, 13 or 0x0D, in both.
    const struct {
        QString Target;
        QString Error;
    } cases[] = {
        {locked, "Cannot write to target folder: " + locked},
        {locked + QStringLiteral("/new"), "Cannot create target folder: " + locked + "/new"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Target.toStdString());
        Options.Target = c.Target;
        RunAgain();
        EXPECT_EQ(Log.StartErrors, QStringList({c.Error + "\r\nPermission denied (0x0000000D)"}));
        EXPECT_TRUE(Log.Events.isEmpty()) << Log.Events.join('\n').toStdString();
        EXPECT_FALSE(Run.LastResult().Started);
    }
    chmod(QFile::encodeName(locked).constData(), 0755);
}

TEST_F(SafeRunTest, RootWritesWhereRootCan)
{
    if (!RunningAsRoot())
        GTEST_SKIP() << "only root may write into a folder without write permission";
    Tree.MakeFile(QStringLiteral("src/a.txt"), "A");
    const QString locked = Tree.MakeFolder(QStringLiteral("locked"));
    ASSERT_EQ(chmod(QFile::encodeName(locked).constData(), 0555), 0);
    // The mode bits alone would say no here. The check before the start has to ask what this user
    // may really do, or root would be refused a folder it can write to.
    Options.Target = locked;
    Run.Start();
    chmod(QFile::encodeName(locked).constData(), 0755);
    EXPECT_TRUE(Log.StartErrors.isEmpty()) << Log.StartErrors.join('\n').toStdString();
    EXPECT_EQ(TempTree::Names(locked), QStringList({"a.txt"}));
}

TEST_F(SafeRunTest, BlanksAroundMasksAreDroppedInTheSyncToo)
{
    Tree.MakeFile(QStringLiteral("src/a.txt"));
    Tree.MakeFile(QStringLiteral("src/p.png"));
    Tree.MakeFile(QStringLiteral("dst/old.png"));
    Tree.MakeFile(QStringLiteral("dst/keep.doc"));
    // The masks must come out as "*.txt" and "*.png". With its blanks kept, the second would not
    // match old.png, and the sync would leave that file in place. keep.doc matches neither mask
    // and stays.
    Options.Filter = QStringLiteral(" *.txt ; *.png ");
    Options.Sync = true;
    Run.Start();
    EXPECT_EQ(TempTree::Names(Dst), QStringList({"a.txt", "keep.doc", "p.png"}));
    EXPECT_EQ(Run.LastResult().Deleted, 1u);
}

// A log that removes a file when the synchronisation reports a deletion, as
// another program could do at that moment.
class VanishingLog : public TRecordingLog
{
public:
    void AppendLine(const QString &line) override
    {
        // The line is recorded first, then the file goes. This happens on each line; removing a
        // file that is already gone just returns false.
        TRecordingLog::AppendLine(line);
        QFile::remove(Vanishing);
    }
    QString Vanishing;
};

// Reporting a.txt makes b.txt disappear before its turn comes. The sync then finds it missing and
// neither logs nor counts it, so the result is 1. The empty name set means that no file in the
// target has a source.
TEST(SyncTargetFolder, AFileThatVanishesByItselfIsNotCounted)
{
    TempTree tree;
    const QString a = tree.MakeFile(QStringLiteral("dst/a.txt"));
    VanishingLog log;
    log.Vanishing = tree.MakeFile(QStringLiteral("dst/b.txt"));
    EXPECT_EQ(
        SyncTargetFolder(TNameSet(), tree.Path(QStringLiteral("dst/")), QStringLiteral("*"), log),
        1u);
    EXPECT_EQ(log.Lines, QStringList({"  " + a}));
    EXPECT_EQ(DeleteTargetFile(a), TDeleteResult::Missing);
}

TEST(NameSet, BuiltAtOnceLikeOneByOne)
{
    const QStringList names = {"b.txt", "A.txt", "a.TXT", "Ärger.txt", "c", "ärger.TXT", "b.txt"};
    const TNameSet all(names);
    TNameSet single;
    for (const QString &name : names)
        single.Add(name);
    for (const char *name : {"a.txt", "B.TXT", "äRGER.TXT", "C", "d", "", "a"}) {
        const QString text = QString::fromUtf8(name);
        EXPECT_EQ(all.Contains(text), single.Contains(text)) << name;
    }
    // The loop would also pass if both sets were wrong in the same way, so one hit and one miss
    // are checked outright. The hit needs case folding beyond ASCII.
    EXPECT_TRUE(all.Contains(QStringLiteral("ÄRGER.txt")));
    EXPECT_FALSE(all.Contains(QStringLiteral("d")));
}

} // namespace

namespace
{

TEST(SyncTargetFolder, DeletesFilesAndLinksOnlyInListingOrder)
{
    TempTree tree;
    const QString dst = tree.MakeFolder(QStringLiteral("dst"));
    tree.MakeFolder(QStringLiteral("dst/folder.txt"));
    tree.MakeFolder(QStringLiteral("elsewhere"));
    // A link to a folder is left alone like a folder, while the dangling link further down is
    // deleted like a file.
    tree.MakeLink(QStringLiteral("dst/to-folder.txt"), tree.Path(QStringLiteral("elsewhere")));
    ASSERT_EQ(mkfifo(QFile::encodeName(dst + QStringLiteral("/pipe.txt")).constData(), 0644), 0);
    tree.MakeFile(QStringLiteral("dst/Ro.txt"));
    // Deleting needs write permission on the folder, not on the file, so a read-only file goes
    // too.
    chmod(QFile::encodeName(dst + QStringLiteral("/Ro.txt")).constData(), 0444);
    tree.MakeFile(QStringLiteral("dst/.hidden.txt"));
    tree.MakeLink(QStringLiteral("dst/dangling.txt"), tree.Path(QStringLiteral("nowhere")));
    tree.MakeFile(QStringLiteral("dst/b.TXT"));
    tree.MakeFile(QStringLiteral("dst/keep.txt"));
    tree.MakeFile(QStringLiteral("dst/other.doc"));
    TRecordingLog log;
    // Five entries stay: the folder, the link to a folder, the pipe, other.doc, which the mask
    // does not match, and keep.txt, which KEEP.txt protects in spite of its letter case.
    EXPECT_EQ(SyncTargetFolder(TNameSet({QStringLiteral("KEEP.txt")}), dst + u'/',
                               QStringLiteral("*.txt"), log),
              4u);
    // The order ignores letter case: by byte value Ro.txt would come before b.TXT.
    EXPECT_EQ(log.Lines, QStringList({"  " + dst + "/.hidden.txt", "  " + dst + "/b.TXT",
                                      "  " + dst + "/dangling.txt", "  " + dst + "/Ro.txt"}));
    EXPECT_EQ(TempTree::Names(dst),
              QStringList({"folder.txt", "keep.txt", "other.doc", "pipe.txt", "to-folder.txt"}));
}

} // namespace
