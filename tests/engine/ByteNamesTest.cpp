// Whole runs over names that are not valid UTF-8, and over a folder whose
// entries cannot be examined.

#include "RawNames.h"
#include "RunFixture.h"
#include "Unprivileged.h"
#include "engine/CopyRun.h"
#include "platform/Trash.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{

// Make gives a file this time unless a test passes another, so a source and its copy compare as
// equally old and the older mode skips them.
constexpr int64_t T0 = 1700000000;

class ByteNamesTest : public TRunTest
{
protected:
    // The target folder is there before the run, so a test can put earlier copies into it with
    // Make.
    ByteNamesTest() { Tree.MakeFolder(QStringLiteral("dst")); }

    // A file whose name is bytes, with its last-write time.
    QString Make(const QString &folder, const QByteArray &name, const QByteArray &content,
                 int64_t mtime = T0)
    {
        QString path = MakeRawFile(folder, name, content);
        // The time is set after the content is written, because writing would move it to now.
        TempTree::SetMTime(path, mtime);
        return path;
    }
    static QString Name(const QByteArray &bytes) { return DecodePath(bytes); }
    // The path is joined as bytes, so the name is looked up exactly as given and does not pass
    // through a QString.
    QByteArray DstBytes(const QByteArray &name) const { return EncodePath(Dst) + '/' + name; }
    void RunAgain()
    {
        // The log is emptied by assignment, so the same Log object takes the second run's lines
        // and the first run's are gone.
        Log = TRecordingLog();
        Run.Start();
    }
};

} // namespace

TEST_F(ByteNamesTest, NamesAreFoundCopiedAndComparedByteForByte)
{
    // A lone byte E9 or E8 is not valid UTF-8, and the two names differ in that byte alone. A
    // decoding that put one replacement character for both would make them a single name, and one
    // file would be lost.
    Make(Src, "caf\xe9.txt", "e9 new", T0);
    Make(Src, "caf\xe8.txt", "e8", T0);
    Tree.MakeFolder(QStringLiteral("src/sub"));
    Make(Src + QStringLiteral("/sub"), "caf\xe9.txt", "e9 old", T0 - 100);
    Run.Start();
    // The subfolder's file is found first and keeps the name's place.
    const QString leftOut = u"  1 file not copied: a newer file of the same name was kept"_qs;
    EXPECT_EQ(Log.Lines, QStringList({"Copy files:", "  " + Name("caf\xe9.txt"),
                                      "  " + Name("caf\xe8.txt"), leftOut}));
    EXPECT_EQ(RawNames(Dst), QList<QByteArray>({"caf\xe8.txt", "caf\xe9.txt"}));
    EXPECT_EQ(ReadRaw(DstBytes("caf\xe9.txt")), "e9 new");
    EXPECT_EQ(ReadRaw(DstBytes("caf\xe8.txt")), "e8");
    EXPECT_EQ(TempTree::MTime(DecodePath(DstBytes("caf\xe9.txt"))), T0);
    EXPECT_TRUE(Log.CopyErrors.isEmpty()) << Log.CopyErrors.join(u'\n').toStdString();

    // Both copies carry T0 like their sources, so the older mode skips them; the file left out by
    // the policy is still not counted among the two skipped.
    Options.Overwrite = TOverwriteMode::omOlder;
    RunAgain();
    EXPECT_EQ(Log.Lines, QStringList({"Copy files:", "  * Skipped: " + Name("caf\xe9.txt"),
                                      "  * Skipped: " + Name("caf\xe8.txt"), leftOut}));
    EXPECT_EQ(Run.LastResult().Skipped, 2u);
}

TEST_F(ByteNamesTest, TheSyncDeletesAndCountsOnlyWhatIsReallyGone)
{
    Make(Src, "caf\xe9.txt", "selected");
    Make(Dst, "caf\xe9.txt", "earlier copy");
    Make(Dst, "old\xe9.txt", "not selected");
    Make(Dst, "old\xe8.txt", "not selected either");
    Options.Filter = QStringLiteral("*.txt");
    Options.Sync = true;
    Options.Overwrite = TOverwriteMode::omOlder;
    Run.Start();
    // The two files named old are outside the selection and are deleted, listed with their whole
    // paths. The earlier copy has the selected source's time, so it is skipped and keeps its own
    // content.
    EXPECT_EQ(Log.Lines, QStringList({"Delete files:", "  " + DecodePath(DstBytes("old\xe8.txt")),
                                      "  " + DecodePath(DstBytes("old\xe9.txt")),
                                      "Copy files:", "  * Skipped: " + Name("caf\xe9.txt")}));
    EXPECT_EQ(RawNames(Dst), QList<QByteArray>({"caf\xe9.txt"}));
    EXPECT_EQ(ReadRaw(DstBytes("caf\xe9.txt")), "earlier copy");
    EXPECT_EQ(Run.LastResult().Deleted, 2u);
    EXPECT_EQ(Log.LastStatus(), QStringLiteral("Status: 0 copied, 2 deleted, 1 skipped"));
}

TEST_F(ByteNamesTest, CopiedSourcesGoToTheTrashUnderTheirOwnNames)
{
    const QString source = Make(Src, "caf\xe9.txt", "e9");
    Make(Src, "caf\xe8.txt", "e8");
    Options.DeleteSource = true;
    Run.Start();
    EXPECT_EQ(Log.Lines,
              QStringList({"Copy files:", "  " + Name("caf\xe8.txt"), "  " + Name("caf\xe9.txt"),
                           "  Source file moved to the trash: " +
                               DecodePath(EncodePath(Src) + "/caf\xe8.txt"),
                           "  Source file moved to the trash: " + source}));
    EXPECT_EQ(RawNames(Src), QList<QByteArray>());
    const QString trash = Tree.Path(QStringLiteral("data/Trash"));
    EXPECT_EQ(RawNames(trash + QStringLiteral("/files")),
              QList<QByteArray>({"caf\xe8.txt", "caf\xe9.txt"}));
    const QByteArray info = ReadRaw(EncodePath(trash) + "/info/caf\xe9.txt.trashinfo");
    // The byte E9 must be written as %E9 in the trash's info file. The line breaks in the pattern
    // make sure that Path is a whole line.
    EXPECT_TRUE(info.contains("\nPath=" + TrashInfoPathValue(EncodePath(Src)) + "/caf%E9.txt\n"))
        << info.toStdString();
}

TEST_F(ByteNamesTest, AFolderThatCanBeListedButNotEnteredStopsTheSync)
{
    RUN_AS_UNPRIVILEGED_USER();
    Make(Src, "a.txt", "A");
    const QString listOnly = Tree.MakeFolder(QStringLiteral("src/list-only"));
    Make(listOnly, "b.txt", "B");
    Make(Dst, "b.txt", "the only other copy");
    // Mode 0400 lets the names of the folder be listed, but without the search bit b.txt in it
    // cannot be examined.
    ASSERT_EQ(chmod(EncodePath(listOnly).constData(), 0400), 0);
    Options.Sync = true;
    Run.Start();
    // The mode is restored before the checks, so the temporary tree can be removed even when one
    // of them fails.
    chmod(EncodePath(listOnly).constData(), 0700);
    EXPECT_EQ(
        Log.Lines,
        QStringList(
            {"* Cannot read folder: " + listOnly + " - Permission denied (0x0000000D)",
             "Delete files:", "* Synchronization skipped: not every source folder could be read",
             "Copy files:", "  a.txt"}));
    EXPECT_TRUE(Run.LastResult().FolderUnreadable);
    // The unexamined source folder holds a b.txt too. A sync that took the file for unselected
    // would have deleted its copy here.
    EXPECT_EQ(ReadRaw(DstBytes("b.txt")), "the only other copy");
    EXPECT_EQ(Run.LastResult().Deleted, 0u);
}
