/*
 * Moves real files with MoveToTrash and checks both halves of a trash entry, the item below
 * "files" and its record below "info", comparing names as raw bytes. The fixture points
 * XDG_DATA_HOME into a temporary tree, so the home trash lies there, next to the work folder the
 * files come from. A test makes files, moves them and reads the trash back; a move returns 0 or an
 * errno value. Tests that set the variable anew find their trash elsewhere than in the Trash
 * member.
 */
#include "platform/Trash.h"

#include "RawNames.h"
#include "ScopedEnv.h"
#include "TempTree.h"
#include "Unprivileged.h"
#include "platform/FileSystem.h"

#include <QRegularExpression>
#include <cerrno>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Every case runs with the home trash in a temporary folder.
class TrashTest : public testing::Test
{
protected:
    TrashTest()
    {
        // This must come before the first move, or the file would go to the trash of whoever runs
        // the tests. The trash folder is not made here; the first move does that.
        Env.Set("XDG_DATA_HOME", Tree.Path(QStringLiteral("data")));
        Work = Tree.MakeFolder(QStringLiteral("work"));
        Trash = Tree.Path(QStringLiteral("data/Trash"));
    }

    // The resolved bytes of the work folder, as the information file names it.
    QByteArray RealWork() const
    {
        // With a null buffer realpath allocates the result, so it is copied and then freed. Links
        // in the path of the temporary folder are resolved because the information file holds the
        // resolved path.
        char *real = realpath(EncodePath(Work).constData(), nullptr);
        QByteArray bytes(real);
        free(real);
        return bytes;
    }
    // The information file carries the bytes of the trashed name unencoded; percent codes occur
    // only in its Path line.
    QByteArray Info(const QByteArray &name) const
    {
        return ReadRaw(EncodePath(Trash) + "/info/" + name + ".trashinfo");
    }
    // The Path= line of an information file.
    static QByteArray PathLine(const QByteArray &info)
    {
        // Cuts off the five characters of "Path=" and leaves the value encoded. Without such a
        // line the result is empty.
        for (const QByteArray &line : info.split('\n'))
            if (line.startsWith("Path="))
                return line.mid(5);
        return {};
    }

    // Declared before the tree and therefore destroyed after it.
    ScopedEnv Env;
    TempTree Tree;
    QString Work;
    QString Trash;
};

} // namespace

TEST(TrashInfoPathValue, KeepsSafeCharactersAndEncodesEveryOtherByte)
{
    EXPECT_EQ(TrashInfoPathValue("/home/u/a-b_c.d~e"), QByteArray("/home/u/a-b_c.d~e"));
    EXPECT_EQ(TrashInfoPathValue("/a b/caf\xe9.txt"), QByteArray("/a%20b/caf%E9.txt"));
    // The percent sign is encoded as well, "100%" becoming "100%25", since otherwise a reader
    // could not tell it from the start of a code. The line feed becomes "%0A", which keeps the
    // value on one line.
    EXPECT_EQ(TrashInfoPathValue("100%#?\n"), QByteArray("100%25%23%3F%0A"));
    EXPECT_EQ(TrashInfoPathValue("caf\xc3\xa9"), QByteArray("caf%C3%A9"));
}

TEST_F(TrashTest, NamesThatAreNotUtf8GoByteForByte)
{
    // A lone byte E9 or E8 is not valid UTF-8. The contents differ so that a mix-up of the two
    // files shows even where the names look alike.
    const QString latin1 = MakeRawFile(Work, "caf\xe9.txt", "e9");
    const QString other = MakeRawFile(Work, "caf\xe8.txt", "e8");
    ASSERT_EQ(MoveToTrash(latin1), 0);
    EXPECT_EQ(RawNames(Work), QList<QByteArray>({"caf\xe8.txt"}));
    EXPECT_EQ(RawNames(Trash + QStringLiteral("/files")), QList<QByteArray>({"caf\xe9.txt"}));
    EXPECT_EQ(ReadRaw(EncodePath(Trash) + "/files/caf\xe9.txt"), "e9");

    const QByteArray info = Info("caf\xe9.txt");
    EXPECT_TRUE(info.startsWith("[Trash Info]\n")) << info.toStdString();
    EXPECT_EQ(PathLine(info), TrashInfoPathValue(RealWork()) + "/caf%E9.txt");
    // The line breaks on both sides make sure that the date stands alone on its line, without
    // fractions of a second or a time zone.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:"
                                                  "\\d\\d:\\d\\d\n"))
                    .match(QString::fromLatin1(info))
                    .hasMatch())
        << info.toStdString();

    // Were the odd bytes replaced by one common character, this name would now clash with the
    // first and get a counter.
    ASSERT_EQ(MoveToTrash(other), 0);
    EXPECT_EQ(RawNames(Trash + QStringLiteral("/files")),
              QList<QByteArray>({"caf\xe8.txt", "caf\xe9.txt"}));
    EXPECT_EQ(RawNames(Work), QList<QByteArray>());
}

TEST_F(TrashTest, ATakenNameGetsACounterAndEachKeepsItsOrigin)
{
    const QString first = MakeRawFile(Work, "a.txt", "first");
    ASSERT_EQ(MoveToTrash(first), 0);
    const QString second = MakeRawFile(Work, "a.txt", "second");
    // A file without information file takes the next name as well.
    MakeRawFile(Trash + QStringLiteral("/files"), "a.txt.2", "stray");
    ASSERT_EQ(MoveToTrash(second), 0);
    // "a.txt" is taken by the first file and "a.txt.2" by the stray one, so the counter moves on
    // to 3. A look at the information files alone would have missed the stray file.
    EXPECT_EQ(RawNames(Trash + QStringLiteral("/files")),
              QList<QByteArray>({"a.txt", "a.txt.2", "a.txt.3"}));
    EXPECT_EQ(ReadRaw(EncodePath(Trash) + "/files/a.txt.2"), "stray");
    EXPECT_EQ(ReadRaw(EncodePath(Trash) + "/files/a.txt.3"), "second");
    // There is no record for "a.txt.2": trying that name must leave nothing behind.
    EXPECT_EQ(RawNames(Trash + QStringLiteral("/info")),
              QList<QByteArray>({"a.txt.3.trashinfo", "a.txt.trashinfo"}));
    // Both files came from the same path, and the counter belongs to the name in the trash, not to
    // the origin.
    EXPECT_EQ(PathLine(Info("a.txt.3")), PathLine(Info("a.txt")));
}

TEST_F(TrashTest, FoldersAndLinksMoveAsThemselves)
{
    const QByteArray folder = EncodePath(Work) + "/d\xe9ja";
    ASSERT_EQ(mkdir(folder.constData(), 0755), 0);
    MakeRawFile(DecodePath(folder), "inner\xff", "x");
    const QString target = MakeRawFile(Work, "target.txt", "t");
    ASSERT_EQ(symlink("target.txt", (EncodePath(Work) + "/link").constData()), 0);

    // The closing slash must not become part of the name; the entry and its Path line below end in
    // the folder's own name.
    ASSERT_EQ(MoveToTrash(DecodePath(folder) + u'/'), 0);
    ASSERT_EQ(MoveToTrash(Work + QStringLiteral("/link")), 0);
    EXPECT_EQ(RawNames(Work), QList<QByteArray>({"target.txt"}));
    EXPECT_EQ(ReadRaw(EncodePath(Trash) + "/files/d\xe9ja/inner\xff"), "x");
    struct stat st {
    };
    // The link's target is relative and does not exist below "files", so stat would fail here.
    // lstat looks at the link itself.
    ASSERT_EQ(lstat((EncodePath(Trash) + "/files/link").constData(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(PathLine(Info("d\xe9ja")), TrashInfoPathValue(RealWork()) + "/d%E9ja");
}

TEST_F(TrashTest, APathThatDoesNotExistChangesNothing)
{
    EXPECT_EQ(MoveToTrash(Work + QStringLiteral("/missing")), ENOENT);
    EXPECT_EQ(MoveToTrash(DecodePath(EncodePath(Work) + "/caf\xe9")), ENOENT);
    // This path does exist, so the refusal is EINVAL and not ENOENT.
    EXPECT_EQ(MoveToTrash(Work + QStringLiteral("/.")), EINVAL);
    EXPECT_EQ(RawNames(Trash + QStringLiteral("/info")), QList<QByteArray>());
}

TEST_F(TrashTest, AFileThatCannotLeaveItsFolderGivesTheRealCode)
{
    // Root is not held back by permission bits, and the move below would succeed.
    RUN_AS_UNPRIVILEGED_USER();
    const QString file = MakeRawFile(Work, "caf\xe9.txt", "stays");
    // Taking a file out of a folder needs write permission on that folder. The trash stays
    // writable, so the information file can be written before the move fails and then has to be
    // removed again.
    ASSERT_EQ(chmod(EncodePath(Work).constData(), 0555), 0);
    EXPECT_EQ(MoveToTrash(file), EACCES);
    // Write permission returns before the checks, so that the temporary tree can be removed
    // whatever they find.
    chmod(EncodePath(Work).constData(), 0755);
    EXPECT_EQ(ReadRaw(EncodePath(file)), "stays");
    EXPECT_EQ(RawNames(Trash + QStringLiteral("/info")), QList<QByteArray>())
        << "the information file is taken back";
}

TEST_F(TrashTest, TheHomeTrashAndItsDataFolderAreCreated)
{
    Env.Set("XDG_DATA_HOME", Tree.Path(QStringLiteral("new/data/home")));
    const QString file = MakeRawFile(Work, "a.txt");
    ASSERT_EQ(MoveToTrash(file), 0);
    const QString trash = Tree.Path(QStringLiteral("new/data/home/Trash"));
    EXPECT_EQ(RawNames(trash), QList<QByteArray>({"files", "info"}));
    // The mask drops the file type bits. The trash is open to its owner only.
    EXPECT_EQ(TempTree::Mode(trash) & 0777, 0700u);
    EXPECT_EQ(RawNames(trash + QStringLiteral("/files")), QList<QByteArray>({"a.txt"}));
}

// A file on another device than the home trash goes to the trash at the top
// of its own device. Shared memory is a device of its own on most systems.
TEST_F(TrashTest, AFileOnAnotherDeviceGoesToTheTrashOfItsDevice)
{
    const QByteArray top = "/dev/shm";
    struct stat home {
    }, shm{};
    // Different device numbers are what makes the move leave the home trash aside; with equal ones
    // the test would prove nothing.
    if (stat(EncodePath(Tree.Path()).constData(), &home) != 0 || stat(top.constData(), &shm) != 0 ||
        home.st_dev == shm.st_dev || access(top.constData(), W_OK) != 0)
        GTEST_SKIP() << "no second writable device at /dev/shm";
    const QByteArray trash = top + "/.Trash-" + QByteArray::number(qulonglong(getuid()));
    struct stat existing {
    };
    // The test removes the trash at the end, so it runs only where it made that trash itself.
    // lstat also notices a link whose target is gone.
    if (lstat(trash.constData(), &existing) == 0 ||
        lstat((top + "/.Trash").constData(), &existing) == 0)
        GTEST_SKIP() << "a trash exists in /dev/shm already; it is left alone";

    char folderTemplate[] = "/dev/shm/tessary-trash-XXXXXX";
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    const QByteArray folder(folderTemplate);
    const QString file = MakeRawFile(DecodePath(folder), "caf\xe9.txt", "shm");
    const int result = MoveToTrash(file);
    const QByteArray moved = trash + "/files/caf\xe9.txt";
    const QByteArray content = ReadRaw(moved);
    const QByteArray info = ReadRaw(trash + "/info/caf\xe9.txt.trashinfo");
    // Cleaning up comes before the checks, because a failed ASSERT leaves the function at once.
    // rmdir takes empty folders only, hence files first and inner folders before outer ones.
    unlink(moved.constData());
    unlink((trash + "/info/caf\xe9.txt.trashinfo").constData());
    rmdir((trash + "/files").constData());
    rmdir((trash + "/info").constData());
    rmdir(trash.constData());
    rmdir(folder.constData());

    ASSERT_EQ(result, 0);
    EXPECT_EQ(content, "shm");
    // Below the top of a device the origin is relative to that top.
    EXPECT_EQ(PathLine(info), TrashInfoPathValue(folder.mid(top.size() + 1)) + "/caf%E9.txt");
    EXPECT_EQ(RawNames(Trash + QStringLiteral("/files")), QList<QByteArray>());
}

TEST_F(TrashTest, AHomeTrashThatCannotBeMadeGivesItsOwnCode)
{
    // A path that leads through a plain file cannot be created, which gives ENOTDIR. The file to
    // be moved must stay where it is.
    const QString blocker = MakeRawFile(Tree.Path(), "blocker", "a file, not a folder");
    Env.Set("XDG_DATA_HOME", blocker + QStringLiteral("/data"));
    const QString file = MakeRawFile(Work, "a.txt", "stays");
    EXPECT_EQ(MoveToTrash(file), ENOTDIR);
    EXPECT_EQ(ReadRaw(EncodePath(file)), "stays");
}

TEST_F(TrashTest, ARelativeDataHomeIsIgnored)
{
    // The fallback is .local/share below HOME, so HOME has to point into the tree as well to keep
    // the real home untouched.
    Env.Set("HOME", Tree.Path(QStringLiteral("home")));
    Env.Set("XDG_DATA_HOME", "relative/data");
    ASSERT_EQ(MoveToTrash(MakeRawFile(Work, "a.txt")), 0);
    EXPECT_EQ(RawNames(Tree.Path(QStringLiteral("home/.local/share/Trash/files"))),
              QList<QByteArray>({"a.txt"}));
}
