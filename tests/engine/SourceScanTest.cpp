/*
 * Builds small folder trees on disk, scans them and compares the resulting selection, in order,
 * with the expected one. A test sets Options, makes files, calls Scan and reads the selection
 * through Entries; the scan sees Options through the View reference, and its statuses, messages
 * and checkpoints land in the recording log. A folder's subfolders are scanned before its own
 * files, so a file in the root is the one found later, which the tests on duplicate names rely on.
 */
#include "engine/SourceScan.h"

#include "RecordingLog.h"
#include "TempTree.h"
#include "engine/SelectionList.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr int64_t T0 = 1700000000; // a fixed last-write time, seconds since 1970

class SourceScanTest : public ::testing::Test
{
protected:
    // Scans the tree's root for the masks, as a run passes it: with a trailing "/".
    void Scan(const QStringList &masks = {QStringLiteral("*.*")})
    {
        TSourceScan scan(Selection, View, Log);
        scan.ScanFolder(Tree.Path() + u'/', masks);
        Unreadable = scan.FolderUnreadable();
    }

    // The selection as "name=source path below the root".
    QStringList Entries() const
    {
        QStringList result;
        const QString root = Tree.Path() + u'/';
        for (const TSelectionEntry &entry : Selection) {
            QString path = entry.Data.Path;
            if (path.startsWith(root))
                path = path.mid(root.size());
            result << entry.Name + u'=' + path;
        }
        return result;
    }

    TempTree Tree;
    TCopyOptionValues Options;
    // Bound to Options, not a copy, so a change made there in the middle of a scan reaches the
    // scan as well; RecurseIsReadAtEveryFolder needs this.
    const TCopyOptionValues &View = Options;
    TRecordingLog Log;
    TSelectionList Selection;
    bool Unreadable = false;
};

QStringList L(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list << QString::fromUtf8(item);
    return list;
}

} // namespace

TEST_F(SourceScanTest, SubfoldersComeFirstDepthFirstInNameOrder)
{
    Tree.MakeFile("c.txt");
    Tree.MakeFile("B.txt");
    Tree.MakeFile("a.txt");
    Tree.MakeFile("Sub2/f.txt");
    Tree.MakeFile("sub1/d.txt");
    Tree.MakeFile("sub1/deep/e.txt");
    Scan();

    // Names sort without regard to case: "sub1" before "Sub2", "a" "B" "c".
    EXPECT_EQ(Entries(), L({"e.txt=sub1/deep/e.txt", "d.txt=sub1/d.txt", "f.txt=Sub2/f.txt",
                            "a.txt=a.txt", "B.txt=B.txt", "c.txt=c.txt"}));
    // One status and one message pump per folder, in walking order.
    const QString root = Tree.Path() + u'/';
    // Statuses come on the way into a folder, entries only once its subfolders are done: the root
    // reports first here, yet its files are last in the selection.
    EXPECT_EQ(Log.Statuses,
              QStringList({"Scanning: " + root, "Scanning: " + root + "sub1",
                           "Scanning: " + root + "sub1/deep", "Scanning: " + root + "Sub2"}));
    EXPECT_EQ(Log.Checkpoints, 4);
    EXPECT_TRUE(Log.Lines.isEmpty());
    EXPECT_FALSE(Unreadable);
}

TEST_F(SourceScanTest, StatusShowsALongFolderShortened)
{
    const QString longName(60, u'x');
    Tree.MakeFile(longName + "/a.txt");
    Scan();
    ASSERT_EQ(Log.Statuses.size(), 2);
    // The path is over the limit and its last 60 characters hold no delimiter, so only the tail
    // form fits: three dots and the last 48 characters. Index 0 is the root's own status.
    EXPECT_EQ(Log.Statuses[1], "Scanning: ..." + longName.right(48));
}

TEST_F(SourceScanTest, DuplicatePolicies)
{
    const struct {
        const char *What;
        TDuplicatePolicy Policy;
        int64_t RootTime, SubTime;
        QStringList Expected;
    } cases[] = {
        {"keep-all: sub's file keeps the name", TDuplicatePolicy::dpRetainAll, T0, T0,
         L({"a.txt=sub/a.txt", "a-1.txt=a.txt"})},
        {"recent, equal times: found later wins", TDuplicatePolicy::dpRetainRecent, T0, T0,
         L({"a.txt=a.txt"})},
        {"recent, later one older", TDuplicatePolicy::dpRetainRecent, T0 - 10, T0,
         L({"a.txt=sub/a.txt"})},
        {"oldest, equal times: found first stays", TDuplicatePolicy::dpRetainOldest, T0, T0,
         L({"a.txt=sub/a.txt"})},
        {"oldest, later one older", TDuplicatePolicy::dpRetainOldest, T0 - 10, T0,
         L({"a.txt=a.txt"})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TempTree tree;
        // Made first but found second, after the file in sub. Under dpRetainRecent it loses to
        // sub/a.txt when its time is T0 - 10 and wins when the times are equal.
        tree.MakeFile("a.txt", "root", c.RootTime);
        tree.MakeFile("sub/a.txt", "sub", c.SubTime);
        TSelectionList selection;
        Options.Duplicates = c.Policy;
        TSourceScan(selection, View, Log).ScanFolder(tree.Path() + u'/', "*.*");
        QStringList entries;
        for (const TSelectionEntry &entry : selection)
            entries << entry.Name + u'=' + entry.Data.Path.mid(tree.Path().size() + 1);
        EXPECT_EQ(entries, c.Expected);
    }
}

TEST_F(SourceScanTest, KeepAllCountsOnTheFirstEntry)
{
    Options.Duplicates = TDuplicatePolicy::dpRetainAll;
    Tree.MakeFile("s1/x.doc");
    Tree.MakeFile("s2/x.doc");
    Tree.MakeFile("s3/X.DOC");
    Scan();
    // The suffix goes into the name as the found file writes it.
    EXPECT_EQ(Entries(), L({"x.doc=s1/x.doc", "x-1.doc=s2/x.doc", "X-2.DOC=s3/X.DOC"}));
    // The entry that owns the plain name carries the counter: s2 raises it to 1 and s3 to 2, and
    // that number becomes the suffix.
    EXPECT_EQ(Selection[0].Data.Dup, 2);
}

TEST_F(SourceScanTest, KeepAllTakesARealFileForADuplicateOfASuffixedName)
{
    Options.Duplicates = TDuplicatePolicy::dpRetainAll;
    Tree.MakeFile("s1/a.txt");
    Tree.MakeFile("s2/a.txt");
    Tree.MakeFile("a-1.txt");
    Scan();
    // By the time the root's a-1.txt is found, the file from s2 already holds that name. The real
    // a-1.txt is therefore the duplicate and gets a suffix of its own after the full stem.
    EXPECT_EQ(Entries(), L({"a.txt=s1/a.txt", "a-1.txt=s2/a.txt", "a-1-1.txt=a-1.txt"}));
}

TEST_F(SourceScanTest, NamesDifferingInCaseAreOneName)
{
    Tree.MakeFile("sub/Readme.TXT", "old", T0);
    Tree.MakeFile("README.txt", "new", T0 + 60);
    Tree.MakeFile("sub/\u00c4rger.txt", "", T0);
    Tree.MakeFile("\u00e4rger.txt", "", T0 + 60);
    Scan();
    // The entry keeps its first name and its place; the path is the newer file's.
    EXPECT_EQ(Entries(), L({"Readme.TXT=README.txt", "\u00c4rger.txt=\u00e4rger.txt"}));
}

TEST_F(SourceScanTest, AFileThatMatchesTwoMasksIsSelectedOnce)
{
    // With keep-all, a file entered twice would show up as a suffixed copy of itself; the other
    // policies would hide it under one name.
    Options.Duplicates = TDuplicatePolicy::dpRetainAll;
    Tree.MakeFile("a/x.jpg");
    Tree.MakeFile("b/x.jpg");
    Tree.MakeFile("b.txt");
    Scan({"*.jpg", "x*", "*.txt", "*.TXT"});
    EXPECT_EQ(Entries(), L({"x.jpg=a/x.jpg", "x-1.jpg=b/x.jpg", "b.txt=b.txt"}));
}

TEST_F(SourceScanTest, RecursionOffStaysInTheFolder)
{
    Options.Recurse = false;
    Tree.MakeFile("a.txt");
    Tree.MakeFile("sub/b.txt");
    Scan();
    EXPECT_EQ(Entries(), L({"a.txt=a.txt"}));
    EXPECT_EQ(Log.Statuses.size(), 1);
}

TEST_F(SourceScanTest, RecurseIsReadAtEveryFolder)
{
    Tree.MakeFile("a.txt");
    Tree.MakeFile("sub1/d.txt");
    Tree.MakeFile("sub1/deep/e.txt");
    Tree.MakeFile("sub2/f.txt");
    // Turned off while sub1 is being scanned: sub1's subfolders are not entered,
    // but sub2 was already on the root's list.
    Log.OnCheckpoint = [&] {
        // The status is set before the checkpoint, so this fires when sub1 has been entered but
        // Recurse has not yet been read for it. The ending does not fit "/sub1/deep".
        if (Log.LastStatus().endsWith("/sub1"))
            Options.Recurse = false;
    };
    Scan();
    EXPECT_EQ(Entries(), L({"d.txt=sub1/d.txt", "f.txt=sub2/f.txt", "a.txt=a.txt"}));
}

TEST_F(SourceScanTest, HiddenAndReadOnlyEntriesAreIncluded)
{
    Tree.MakeFile(".hidden/h.txt");
    Tree.MakeFile(".dot");
    const QString readOnly = Tree.MakeFile("ro.txt");
    ASSERT_EQ(chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    Scan();
    EXPECT_EQ(Entries(), L({"h.txt=.hidden/h.txt", ".dot=.dot", "ro.txt=ro.txt"}));
}

TEST_F(SourceScanTest, MaskWithADelimiterFindsNothing)
{
    Tree.MakeFile("sub/a.txt");
    Tree.MakeFile("a.txt");
    for (const char *mask : {"sub/a.txt", "*/a.txt", "../*", "sub/*.*", "/"}) {
        SCOPED_TRACE(mask);
        TSelectionList selection;
        TSourceScan(selection, View, Log).ScanFolder(Tree.Path() + u'/', mask);
        // Even "sub/a.txt", which names an existing file, selects nothing: a mask cannot lead the
        // scan into or out of a folder.
        EXPECT_EQ(selection.Count(), 0);
    }
}

TEST_F(SourceScanTest, LinkedFoldersAreFollowedButALoopEnds)
{
    // Keep-all makes a second visit to a folder visible as a suffixed entry. Folder a is entered
    // again through b/toA because it is not among the folders above b; a link back to a folder on
    // the current path, such as a/up, is passed over without a message.
    Options.Duplicates = TDuplicatePolicy::dpRetainAll;
    Tree.MakeFile("a/f.txt");
    Tree.MakeLink("a/up", Tree.Path()); // back to the root: a loop
    Tree.MakeLink("a/self", ".");       // to its own folder
    Tree.MakeLink("b/toA", "../a");     // to a folder beside: followed
    Tree.MakeFile("r.txt");
    Scan();
    EXPECT_EQ(Entries(), L({"f.txt=a/f.txt", "f-1.txt=b/toA/f.txt", "r.txt=r.txt"}));
    EXPECT_TRUE(Log.Lines.isEmpty()) << Log.Lines.join('\n').toStdString();
    EXPECT_FALSE(Unreadable);
}

TEST_F(SourceScanTest, OnlyFilesAndLinksAreSources)
{
    Tree.MakeFile("a.txt");
    ASSERT_EQ(mkfifo(QFile::encodeName(Tree.Path("pipe.txt")).constData(), 0644), 0);
    Tree.MakeLink("gone.txt", Tree.Path("nowhere")); // dangling: the link itself is a file
    Tree.MakeLink("link.txt", "a.txt");
    // Both names begin with ".tessary-" and only this one is left out, so the prefix alone does
    // not exclude a file.
    Tree.MakeFile(".tessary-a1B2c3D4", "left by a killed run");
    Tree.MakeFile(".tessary-notes.txt", "a file of the user's");
    Scan();
    EXPECT_EQ(Entries(), L({".tessary-notes.txt=.tessary-notes.txt", "a.txt=a.txt",
                            "gone.txt=gone.txt", "link.txt=link.txt"}));
}

TEST_F(SourceScanTest, FilesOutsideTheTimeSlotAreNotEntered)
{
    Options.TimeSlot.Mode = TTimeMode::tmNewer;
    Options.TimeSlot.Dat1 = 45078; // 2023-06-01
    Options.Duplicates = TDuplicatePolicy::dpRetainOldest;
    Tree.MakeFile("sub/a.txt", "in", T0);      // 2023-11-14
    // If it were let in, dpRetainOldest would give it the entry, as it is older than sub/a.txt;
    // the time slot is thus applied before duplicates are settled.
    Tree.MakeFile("a.txt", "out", 1600000000); // 2020-09-13: older, but never a candidate
    Tree.MakeFile("old.txt", "out", 1600000000);
    Scan();
    EXPECT_EQ(Entries(), L({"a.txt=sub/a.txt"}));
}
