/*
 * Checks the path and file helpers against real files, folders and links in a temporary tree.
 * Helpers that can fail return 0 or an errno value, so the tests compare with exact codes such as
 * ENOTDIR. Several tests go on to look at the disk, to show that a failed call left other files
 * alone. Permissions and the current folder are changed in places and put back within the same
 * test.
 */
#include "platform/FileSystem.h"

#include "TempTree.h"
#include "Unprivileged.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

// A delimiter is added only between two parts that need one: an empty folder gives the bare name,
// and an empty name leaves the folder as it is. The text and the byte overload must agree on every
// row.
TEST(JoinPath, UsesExactlyOneDelimiter)
{
    const struct {
        const char *Dir, *Name, *Joined;
    } cases[] = {
        {"/src", "a.txt", "/src/a.txt"}, {"/src/", "a.txt", "/src/a.txt"}, {"", "a.txt", "a.txt"},
        {"/src/", "", "/src/"},          {"/", "a.txt", "/a.txt"},         {"", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Dir) + " + " + c.Name);
        EXPECT_EQ(JoinPath(QString::fromUtf8(c.Dir), QString::fromUtf8(c.Name)),
                  QString::fromUtf8(c.Joined));
        EXPECT_EQ(JoinPath(QByteArray(c.Dir), QByteArray(c.Name)), QByteArray(c.Joined));
    }
}

// A folder that already exists and a path ending in a slash both succeed, but an empty path is an
// error.
TEST(ForceDirectories, CreatesEveryMissingParent)
{
    TempTree tree;
    const QString deep = tree.Path(QStringLiteral("a/b/c"));
    EXPECT_EQ(ForceDirectories(deep), 0);
    EXPECT_TRUE(DirectoryExists(deep));
    EXPECT_EQ(ForceDirectories(deep), 0) << "an existing folder is success";
    EXPECT_EQ(ForceDirectories(tree.Path(QStringLiteral("a/x/y/"))), 0);
    EXPECT_TRUE(DirectoryExists(tree.Path(QStringLiteral("a/x/y"))));
    EXPECT_NE(ForceDirectories(QString()), 0);
}

// The file gives ENOTDIR both as the last part of the path and as a parent further up, and its
// content stays.
TEST(ForceDirectories, FailsWhereAFileIsInTheWay)
{
    TempTree tree;
    const QString file = tree.MakeFile(QStringLiteral("file"), "keep");
    EXPECT_EQ(ForceDirectories(file), ENOTDIR);
    EXPECT_EQ(ForceDirectories(file + QStringLiteral("/sub/deeper")), ENOTDIR);
    EXPECT_EQ(TempTree::Read(file), "keep");
}

TEST(ForceDirectories, FailsInAFolderWithoutWritePermission)
{
    // Root passes over permission bits, so EACCES can be expected only from an ordinary user.
    RUN_AS_UNPRIVILEGED_USER();
    TempTree tree;
    const QString locked = tree.MakeFolder(QStringLiteral("locked"));
    ASSERT_EQ(chmod(EncodePath(locked).constData(), 0500), 0);
    EXPECT_EQ(ForceDirectories(locked + QStringLiteral("/a/b")), EACCES);
    EXPECT_FALSE(DirectoryExists(locked + QStringLiteral("/a")));
    chmod(EncodePath(locked).constData(), 0700);
}

// The second argument says whether links are followed. When they are, the result describes the
// target, here 5 bytes, yet IsLink still records that the path was a link. A dangling link then
// gives the link itself instead of ENOENT, which is left for a path with nothing at it.
TEST(StatPath, FollowsLinksAndTakesADanglingLinkAsItself)
{
    TempTree tree;
    const QString file = tree.MakeFile(QStringLiteral("file"), "12345");
    const QString link = tree.MakeLink(QStringLiteral("link"), file);
    const QString dangling = tree.MakeLink(QStringLiteral("dangling"), tree.Path("missing"));

    TFileStat st;
    ASSERT_EQ(StatPath(link, true, st), 0);
    EXPECT_TRUE(st.IsRegular());
    EXPECT_TRUE(st.IsLink);
    EXPECT_EQ(st.Size, 5);
    TFileStat direct;
    ASSERT_EQ(StatPath(file, true, direct), 0);
    EXPECT_TRUE(st.SameFileAs(direct));
    EXPECT_FALSE(direct.IsLink);

    ASSERT_EQ(StatPath(link, false, st), 0);
    EXPECT_TRUE(S_ISLNK(st.Mode));
    EXPECT_FALSE(st.SameFileAs(direct));

    ASSERT_EQ(StatPath(dangling, true, st), 0);
    EXPECT_TRUE(S_ISLNK(st.Mode));
    EXPECT_FALSE(st.IsDir());
    EXPECT_EQ(StatPath(tree.Path("missing"), true, st), ENOENT);

    EXPECT_TRUE(DirectoryExists(tree.MakeLink(QStringLiteral("dirlink"), tree.Path())));
    EXPECT_FALSE(DirectoryExists(file));
}

TEST(FileSystem, DeletingALinkLeavesWhatItLeadsTo)
{
    TempTree tree;
    const QString file = tree.MakeFile(QStringLiteral("file"), "keep");
    const QString link = tree.MakeLink(QStringLiteral("link"), file);
    EXPECT_EQ(DeleteFilePath(link), 0);
    EXPECT_EQ(TempTree::Read(file), "keep");
    EXPECT_EQ(DeleteFilePath(link), ENOENT);
    tree.MakeFile(QStringLiteral("dir/inner"));
    // Only an empty folder can be removed; the call does not delete what is inside.
    EXPECT_EQ(RemoveFolder(tree.Path(QStringLiteral("dir"))), ENOTEMPTY);
}

// A birth time of exactly 0 s and 0 ns counts as unknown, like a missing one, and gives way to the
// modification time. One nanosecond more, or a negative second, is a real time and is kept.
TEST(FileSystem, ABirthTimeOfZeroOrNoneGivesTheModificationTime)
{
    const TimeSpec mtime{1700000000, 5};
    struct {
        bool Has;
        TimeSpec Birth;
        TimeSpec Expected;
    } const cases[] = {
        {true, {1600000000, 7}, {1600000000, 7}},
        {true, {0, 0}, mtime},
        {false, {1600000000, 7}, mtime},
        {false, {0, 0}, mtime},
        {true, {0, 1}, {0, 1}},   // a real time in the first second of 1970
        {true, {-1, 0}, {-1, 0}}, // before 1970
    };
    for (const auto &c : cases) {
        const TimeSpec got = CreationTimeOf(c.Has, c.Birth, mtime);
        EXPECT_EQ(got.Sec, c.Expected.Sec) << c.Has << ' ' << c.Birth.Sec;
        EXPECT_EQ(got.NSec, c.Expected.NSec) << c.Has << ' ' << c.Birth.Sec;
    }
}

TEST(FileSystem, AbsolutePathKeepsTheBytesOfTheCurrentFolder)
{
    TempTree tree;
    // The byte E9 alone is not valid UTF-8, so the folder name survives only if the path is
    // carried as bytes and not converted through text.
    const QByteArray folder = EncodePath(tree.Path()) + "/caf\xe9";
    ASSERT_EQ(mkdir(folder.constData(), 0700), 0);
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder.constData()), 0);
    const QString absolute = AbsolutePath(QStringLiteral("x.txt"));
    const QString here = AbsolutePath(QString());
    // The current folder belongs to the whole process, so it is put back before the results are
    // checked.
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(EncodePath(absolute), folder + "/x.txt");
    EXPECT_EQ(EncodePath(here), folder);
    EXPECT_EQ(AbsolutePath(QStringLiteral("/abs/y")), QStringLiteral("/abs/y"));
}
