// Definitive deletion of folder trees on real temporary folders: what goes,
// what stays, what is counted, and that folder links are never entered.

#include "fileops/DeleteDirTree.h"

#include "TempTree.h"
#include "Unprivileged.h"
#include "platform/FileSystem.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// exists() follows links and is false for a dangling one, so isSymLink() is needed to see the link
// itself.
bool Exists(const QString &path)
{
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

// Starts from fresh counts, so the numbers a test compares belong to this one deletion.
TDeleteCounts Delete(const QString &base, bool delRoot = true)
{
    TDeleteCounts counts;
    DeleteDirTree(base, {}, delRoot, counts);
    return counts;
}

} // namespace

TEST(DeleteDirTreeTest, ReadOnlyFileAndEmptySubfolderCountTwoFoldersAndOneFile)
{
    TempTree tree;
    const QString file = tree.MakeFile("top/readonly.txt", "x");
    // Removing a name needs write permission on its folder, not on the file, so mode 0444 must not
    // stop the deletion.
    ASSERT_EQ(chmod(QFile::encodeName(file).constData(), 0444), 0);
    tree.MakeFolder("top/empty");
    const TDeleteCounts counts = Delete(tree.Path("top"));
    // The folders are empty and top, which counts because delRoot is true here.
    EXPECT_EQ(counts.Dirs, 2u);
    EXPECT_EQ(counts.Files, 1u);
    EXPECT_EQ(counts.Errors, 0u);
    EXPECT_FALSE(Exists(tree.Path("top")));
}

TEST(DeleteDirTreeTest, NestedTreeWithHiddenEntriesGoesAndTheTopStaysWithoutDelRoot)
{
    TempTree tree;
    tree.MakeFile("top/a/b/c/deep.bin", "1");
    tree.MakeFile("top/a/.hidden", "2");
    tree.MakeFile("top/.dot/file with blanks", "3");
    tree.MakeFile("top/plain", "4");
    const TDeleteCounts counts = Delete(tree.Path("top"), false);
    // With delRoot false, top is neither removed nor counted.
    EXPECT_EQ(counts.Dirs, 4u); // a, b, c, .dot
    EXPECT_EQ(counts.Files, 4u);
    EXPECT_EQ(counts.Errors, 0u);
    EXPECT_TRUE(QFileInfo(tree.Path("top")).isDir());
    EXPECT_TRUE(TempTree::Names(tree.Path("top")).isEmpty());
}

TEST(DeleteDirTreeTest, FolderLinksAreRemovedAndWhatTheyLeadToSurvives)
{
    TempTree tree;
    const QString outside = tree.MakeFile("outside/keep.txt", "keep");
    tree.MakeFolder("top/sub");
    tree.MakeLink("top/sub/to-outside", tree.Path("outside"));
    tree.MakeLink("top/file-link", outside);
    tree.MakeLink("top/dangling", tree.Path("gone"));
    const TDeleteCounts counts = Delete(tree.Path("top"));
    EXPECT_EQ(counts.Dirs, 3u);  // the folder link, sub, top
    EXPECT_EQ(counts.Files, 2u); // the file link and the dangling link
    EXPECT_EQ(counts.Errors, 0u);
    EXPECT_FALSE(Exists(tree.Path("top")));
    // Had the deletion gone through to-outside or file-link, this file would be missing.
    EXPECT_EQ(TempTree::Read(outside), QByteArray("keep"));
}

TEST(DeleteDirTreeTest, ALinkGivenAsTheTopFolderIsRemovedItself)
{
    TempTree tree;
    const QString outside = tree.MakeFile("outside/keep.txt", "keep");
    const QString link = tree.MakeLink("link", tree.Path("outside"));
    const TDeleteCounts counts = Delete(link);
    // The link counts as one folder. The file behind it is not counted, as the folder it leads to
    // is not entered.
    EXPECT_EQ(counts.Dirs, 1u);
    EXPECT_EQ(counts.Files, 0u);
    EXPECT_FALSE(Exists(link));
    EXPECT_EQ(TempTree::Read(outside), QByteArray("keep"));
}

TEST(DeleteDirTreeTest, AFileOrMissingPathIsLeftAlone)
{
    TempTree tree;
    const QString file = tree.MakeFile("file.txt", "x");
    // Given a file as the base, the call must neither delete nor count it.
    EXPECT_EQ(Delete(file).Files, 0u);
    EXPECT_EQ(Delete(tree.Path("missing")).Errors, 0u);
    EXPECT_TRUE(Exists(file));
}

TEST(DeleteDirTreeTest, NamesThatAreNotUtf8AreDeletedExactly)
{
    // Neither 0xE9 before a hyphen nor 0xFF is valid UTF-8, so the name survives only if path
    // decoding keeps the raw bytes.
    const QByteArray raw("caf\xe9-\xff.txt");
    if (EncodePath(DecodePath(raw)) != raw)
        GTEST_SKIP() << "the platform's path functions do not keep non-UTF-8 names yet";
    TempTree tree;
    tree.MakeFolder("top");
    // The paths are joined as bytes and given straight to the system calls, so no conversion can
    // alter the names being tested.
    const QByteArray folder = QFile::encodeName(tree.Path("top")) + '/';
    const int fd = open((folder + raw).constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_EQ(mkdir((folder + "dir-\xfe").constData(), 0755), 0);
    const TDeleteCounts counts = Delete(tree.Path("top"));
    EXPECT_EQ(counts.Files, 1u);
    // The folder whose name ends in 0xFE, and top.
    EXPECT_EQ(counts.Dirs, 2u);
    EXPECT_EQ(counts.Errors, 0u);
    EXPECT_FALSE(Exists(tree.Path("top")));
}

// A file that cannot be deleted keeps its folder and every folder above it;
// everything else goes.
TEST(DeleteDirTreeTest, AnUndeletableFileKeepsItsFolderAndTheFoldersAbove)
{
    // Root is not bound by permission bits and could delete the file after all.
    RUN_AS_UNPRIVILEGED_USER();
    TempTree tree;
    const QString locked = tree.MakeFile("top/mid/locked/stays.txt", "x");
    tree.MakeFile("top/mid/other/goes.txt", "y");
    tree.MakeFile("top/goes-too.txt", "z");
    const QByteArray lockedFolder = QFile::encodeName(tree.Path("top/mid/locked"));
    // Without write permission on locked, the entry stays.txt in it cannot be removed.
    ASSERT_EQ(chmod(lockedFolder.constData(), 0555), 0);
    const TDeleteCounts counts = Delete(tree.Path("top"));
    // Given back before the checks, because until then nothing could clear the folder away.
    chmod(lockedFolder.constData(), 0755);
    // The files that go are goes.txt and goes-too.txt.
    EXPECT_EQ(counts.Files, 2u);
    EXPECT_EQ(counts.Dirs, 1u);   // other
    // Four entries stay (stays.txt, locked, mid and top) but three errors are expected, so the
    // count is not simply the number of entries left.
    EXPECT_EQ(counts.Errors, 3u); // the file, then mid and top that are not empty
    EXPECT_TRUE(Exists(locked));
    EXPECT_FALSE(Exists(tree.Path("top/mid/other")));
    EXPECT_FALSE(Exists(tree.Path("top/goes-too.txt")));
}
