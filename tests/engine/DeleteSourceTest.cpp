/*
 * Checks what becomes of the source files when the option to delete them is on: the question asked
 * first, the move to the trash, and the files that must stay. The fixture points XDG_DATA_HOME at
 * a temporary folder before a run, so the trash is created there and its content can be listed. A
 * source leaves only after it was copied; one that is skipped, or that cannot be moved, stays in
 * its folder.
 */
#include "RecordingLog.h"
#include "TempTree.h"
#include "Unprivileged.h"
#include "engine/CopyRun.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{

// Runs with the trash in a temporary folder.
class DeleteSourceTest : public testing::Test
{
protected:
    DeleteSourceTest()
    {
        // The home trash is the folder Trash below XDG_DATA_HOME, so without this line the tests
        // would fill the trash of the user who runs them.
        qputenv("XDG_DATA_HOME", QFile::encodeName(Tree.Path(QStringLiteral("data"))));
        Src = Tree.MakeFolder(QStringLiteral("src"));
        Options.Source = Src;
        Options.Target = Tree.Path(QStringLiteral("dst"));
        Options.DeleteSource = true;
    }
    // The variable belongs to the whole process and would otherwise point later tests at a folder
    // that is gone.
    ~DeleteSourceTest() override { qunsetenv("XDG_DATA_HOME"); }

    QStringList Trashed() const
    {
        return TempTree::Names(Tree.Path(QStringLiteral("data/Trash/files")));
    }

    TempTree Tree;
    QString Src;
    TCopyOptionValues Options;
    TRecordingLog Log;
    // Run is built from View and Log, so both have to be declared before it: members are
    // initialised in the order of their declaration.
    const TCopyOptionValues &View = Options;
    TCopyRun Run{View, Log};
};

TEST_F(DeleteSourceTest, AsksFirstAndARefusalTouchesNothing)
{
    Tree.MakeFile(QStringLiteral("src/a.txt"));
    // A line from before the run: a refusal must leave it in the log.
    Log.Lines << QStringLiteral("earlier line");
    Log.ConfirmAnswer = false;
    Run.Start();
    EXPECT_EQ(Log.Questions, QStringList({"You selected the option \"Delete source files after "
                                          "successful copy\"!\r\nEach copied source file is moved "
                                          "to the trash.\r\nDo you really want to start "
                                          "copying files?"}));
    EXPECT_EQ(Log.Events, QStringList());
    EXPECT_EQ(Log.Lines, QStringList({"earlier line"}));
    EXPECT_FALSE(QFile::exists(Options.Target));
    EXPECT_FALSE(Run.LastResult().Started);
}

TEST_F(DeleteSourceTest, CopiedSourcesGoToTheTrash)
{
    const QString a = Tree.MakeFile(QStringLiteral("src/a.txt"), "A");
    const QString b = Tree.MakeFile(QStringLiteral("src/b.txt"), "B");
    Tree.MakeFile(QStringLiteral("dst/b.txt"), "existing"); // skipped, so its source stays
    Run.Start();
    // The sources leave together once their copies are on the disk.
    EXPECT_EQ(Log.Lines, QStringList({"Copy files:", "  a.txt", "  * Skipped: b.txt",
                                      "  Source file moved to the trash: " + a}));
    EXPECT_EQ(TempTree::Names(Src), QStringList({"b.txt"}));
    EXPECT_EQ(Trashed(), QStringList({"a.txt"}));
    EXPECT_EQ(TempTree::Read(Options.Target + QStringLiteral("/a.txt")), "A");
}

TEST_F(DeleteSourceTest, ASourceThatIsItsOwnTargetStays)
{
    const QString a = Tree.MakeFile(QStringLiteral("src/a.txt"), "only copy");
    Options.Target = Src;
    Options.Overwrite = TOverwriteMode::omAlways;
    Run.Start();
    EXPECT_EQ(Log.StartErrors, QStringList({"Source and target folder are the same"}));
    EXPECT_TRUE(Log.Lines.isEmpty());
    EXPECT_EQ(TempTree::Read(a), "only copy");
    EXPECT_EQ(Trashed(), QStringList());
    EXPECT_FALSE(Run.LastResult().Started);
}

TEST_F(DeleteSourceTest, AFailedMoveIsLoggedWithItsCode)
{
    RUN_AS_UNPRIVILEGED_USER();
    const QString a = Tree.MakeFile(QStringLiteral("src/a.txt"), "A");
    // Moving a file out needs write permission on its folder, while reading it does not, so the
    // copy succeeds and only the move fails.
    chmod(QFile::encodeName(Src).constData(), 0555); // nothing can leave this folder
    Run.Start();
    // Restored before the checks, since a failed ASSERT returns at once and the tree could not be
    // removed.
    chmod(QFile::encodeName(Src).constData(), 0755);
    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(Log.Lines.size(), 3);
    EXPECT_EQ(Log.Lines[1], QStringLiteral("  a.txt"));
    // The start and the end are compared separately, which leaves the digits of the code open.
    EXPECT_TRUE(Log.Lines[2].startsWith(QStringLiteral("* Error deleting source file (0x")))
        << Log.Lines[2].toStdString();
    EXPECT_TRUE(Log.Lines[2].endsWith(QStringLiteral("):") + a + " - Permission denied"))
        << Log.Lines[2].toStdString();
    EXPECT_EQ(TempTree::Read(a), "A");
    // The file counts as copied although its source could not be moved; the failed move has a
    // count of its own.
    EXPECT_EQ(Run.LastResult().Copied, 1u);
    EXPECT_EQ(Run.LastResult().RecycleFailed, 1u);
}

} // namespace
