/*
 * Checks how a folder is read into a listing and then searched by name pattern and attribute mask.
 * Read returns 0 or an errno value; after a success, searches over the listing hand out matching
 * entries through FindFirst and FindNext until one returns false. The tests build real files,
 * links, FIFOs and sockets in temporary trees and compare the names, attributes and file data that
 * come out. Others make Read fail and expect the listing to be empty afterwards.
 */
#include "platform/DirSearch.h"

#include "RawNames.h"
#include "TempTree.h"
#include "Unprivileged.h"

#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{

// Every entry a search finds, in the order found.
QStringList Find(const TDirListing &listing, const QString &pattern, uint32_t mask)
{
    QStringList names;
    TDirSearch search(listing);
    TSearchRec rec;
    // FindFirst already delivers an entry, so the loop uses the record before it asks for the next
    // one.
    for (bool found = search.FindFirst(pattern, mask, rec); found; found = search.FindNext(rec))
        names << rec.Name;
    search.FindClose();
    return names;
}

// The attributes of one entry, or ~0 when the search does not list it.
uint32_t AttrOf(const TDirListing &listing, const QString &name)
{
    TDirSearch search(listing);
    TSearchRec rec;
    // ~0 has every attribute bit set, so it differs from each value the tests expect, even after
    // masking with faDirectory | faSymLink. The name serves as the pattern and must hold no
    // wildcards.
    return search.FindFirst(name, faAnyFile, rec) ? rec.Attr : ~0u;
}

// Binding to a path creates the socket's entry in the folder, and it stays there after the
// descriptor is closed. The length must be less than sun_path, not equal to it, so that a zero
// from the cleared address ends the path.
void MakeSocket(const QString &path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray encoded = EncodePath(path);
    ASSERT_LT(size_t(encoded.size()), sizeof addr.sun_path);
    memcpy(addr.sun_path, encoded.constData(), size_t(encoded.size()));
    EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr), 0);
    close(fd);
}

// The names come in pairs that differ only in case, together with "_x" and "Zed", so that a plain
// byte order and a case-folded order give different lists.
class DirSearchTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *name : {"b.txt", "B.txt", "a.txt", "A.txt", "_x", "Zed", ".hidden"})
            Tree.MakeFile(QString::fromUtf8(name), "data");
        Tree.MakeFolder(QStringLiteral("sub"));
        Tree.MakeFolder(QStringLiteral(".hdir"));
        // Read comes last so that the listing covers everything made above.
        ASSERT_EQ(Listing.Read(Tree.Path()), 0);
    }

    TempTree Tree;
    TDirListing Listing;
};

} // namespace

TEST_F(DirSearchTest, ListsByCaseFoldedNameThenExactName)
{
    // "_x" comes before "A.txt" because folding is to lower case: "_" is 95 and "a" is 97, while
    // "A" would be 65. Where the folded names are equal, the exact ones decide, so "A.txt"
    // precedes "a.txt". The pattern "*.*" also takes names without a dot, such as "sub".
    const QStringList all = {".",     "..",    ".hdir", ".hidden", "_x", "A.txt",
                             "a.txt", "B.txt", "b.txt", "sub",     "Zed"};
    EXPECT_EQ(Find(Listing, QStringLiteral("*.*"), faAnyFile), all);
    EXPECT_EQ(Find(Listing, QStringLiteral("*.TXT"), faAnyFile),
              QStringList({"A.txt", "a.txt", "B.txt", "b.txt"}));
}

TEST_F(DirSearchTest, AttributeMaskDecidesHiddenAndFolderEntries)
{
    // The file pass: hidden files in, folders out.
    EXPECT_EQ(Find(Listing, QStringLiteral("*.*"), FilesOnlyAttributes),
              QStringList({".hidden", "_x", "A.txt", "a.txt", "B.txt", "b.txt", "Zed"}));
    // Without the hidden bit, names beginning with "." are left out, "." and ".." too.
    EXPECT_EQ(Find(Listing, QStringLiteral("*"), faDirectory),
              QStringList({"_x", "A.txt", "a.txt", "B.txt", "b.txt", "sub", "Zed"}));
    // Files appear with faDirectory above just as with faArchive here: the mask lets in folders
    // and hidden names but does not have to ask for files.
    EXPECT_EQ(Find(Listing, QStringLiteral("*"), faArchive),
              QStringList({"_x", "A.txt", "a.txt", "B.txt", "b.txt", "Zed"}));
}

TEST_F(DirSearchTest, SearchesOverOneListingAreIndependent)
{
    // A complete second search runs between two steps of the outer one, which must still go on to
    // "a.txt". The position therefore has to belong to the search and not to the listing.
    TDirSearch outer(Listing);
    TSearchRec a;
    ASSERT_TRUE(outer.FindFirst(QStringLiteral("?.txt"), FilesOnlyAttributes, a));
    EXPECT_EQ(a.Name, "A.txt");
    // Seven files, two folders, "." and "..".
    EXPECT_EQ(Find(Listing, QStringLiteral("*"), faAnyFile).size(), 11);
    ASSERT_TRUE(outer.FindNext(a));
    EXPECT_EQ(a.Name, "a.txt");
    outer.FindClose();
    EXPECT_FALSE(outer.FindNext(a));
    EXPECT_FALSE(outer.FindFirst(QStringLiteral("nothing*"), faAnyFile, a));
}

TEST(DirSearch, ReportsAttributesAndWhatALinkLeadsTo)
{
    TempTree tree;
    const QString file = tree.MakeFile(QStringLiteral("file"), "0123456789", 1'000'000'000);
    const QString readOnly = tree.MakeFile(QStringLiteral("ro"), "x");
    ASSERT_EQ(chmod(EncodePath(readOnly).constData(), 0444), 0);
    tree.MakeFolder(QStringLiteral("dir"));
    tree.MakeLink(QStringLiteral("to-file"), file);
    tree.MakeLink(QStringLiteral("to-dir"), tree.Path(QStringLiteral("dir")));
    tree.MakeLink(QStringLiteral("dangling"), tree.Path(QStringLiteral("missing")));
    ASSERT_EQ(mkfifo(EncodePath(tree.Path(QStringLiteral("fifo"))).constData(), 0644), 0);
    MakeSocket(tree.Path(QStringLiteral("sock")));

    TDirListing listing;
    ASSERT_EQ(listing.Read(tree.Path()), 0);
    EXPECT_EQ(AttrOf(listing, QStringLiteral("file")), faArchive);
    EXPECT_EQ(AttrOf(listing, QStringLiteral("ro")), faArchive | faReadOnly);
    EXPECT_EQ(AttrOf(listing, QStringLiteral("dir")), faDirectory);
    EXPECT_EQ(AttrOf(listing, QStringLiteral("to-file")), faArchive | faSymLink);
    EXPECT_EQ(AttrOf(listing, QStringLiteral("to-dir")), faDirectory | faSymLink);
    // A dangling link is the link itself, and the file pass lists it.
    EXPECT_EQ(AttrOf(listing, QStringLiteral("dangling")) & (faDirectory | faSymLink), faSymLink);
    // FIFOs and sockets are no files: no search sees them.
    EXPECT_EQ(Find(listing, QStringLiteral("*"), FilesOnlyAttributes),
              QStringList({"dangling", "file", "ro", "to-file"}));
    // "to-dir" shows up only here, because a link to a folder counts as a folder and the file pass
    // leaves it out.
    EXPECT_EQ(Find(listing, QStringLiteral("*"), faAnyFile),
              QStringList({".", "..", "dangling", "dir", "file", "ro", "to-dir", "to-file"}));

    TDirSearch search(listing);
    TSearchRec rec;
    ASSERT_TRUE(search.FindFirst(QStringLiteral("to-file"), FilesOnlyAttributes, rec));
    // Size and time are those set for the target, not the link's own, while IsLink still tells
    // that the name was a link.
    EXPECT_EQ(rec.Stat.Size, 10);
    EXPECT_EQ(rec.Stat.MTime.Sec, 1'000'000'000);
    EXPECT_TRUE(rec.Stat.IsLink);
}

TEST(DirSearch, FolderIdentityIsThatOfTheFolderALinkLeadsTo)
{
    TempTree tree;
    const QString dir = tree.MakeFolder(QStringLiteral("dir"));
    const QString link = tree.MakeLink(QStringLiteral("link"), dir);
    TDirListing direct;
    TDirListing viaLink;
    ASSERT_EQ(direct.Read(dir), 0);
    ASSERT_EQ(viaLink.Read(link), 0);
    EXPECT_TRUE(direct.FolderStat().SameFileAs(viaLink.FolderStat()));
    TDirListing parent;
    ASSERT_EQ(parent.Read(tree.Path()), 0);
    // The counter-check: two different folders must not be taken for the same one.
    EXPECT_FALSE(parent.FolderStat().SameFileAs(direct.FolderStat()));
}

TEST(DirSearch, FolderThatCannotBeReadGivesErrnoAndNoEntries)
{
    TempTree tree;
    tree.MakeFile(QStringLiteral("f.txt"));
    TDirListing listing;
    ASSERT_EQ(listing.Read(tree.Path()), 0);
    // The listing still holds the entries of the successful Read before. That the search then
    // finds nothing, not even ".", shows that a failed Read drops the old content.
    EXPECT_EQ(listing.Read(tree.Path(QStringLiteral("missing"))), ENOENT);
    EXPECT_TRUE(Find(listing, QStringLiteral("*"), faAnyFile).isEmpty());
    EXPECT_EQ(listing.Read(tree.Path(QStringLiteral("f.txt"))), ENOTDIR);
}

TEST(DirSearch, FolderWithoutReadPermissionGivesEacces)
{
    // Permission bits do not hold root back, so the test needs a user they apply to.
    RUN_AS_UNPRIVILEGED_USER();
    TempTree tree;
    const QString locked = tree.MakeFolder(QStringLiteral("locked"));
    tree.MakeFile(QStringLiteral("locked/f.txt"));
    ASSERT_EQ(chmod(EncodePath(locked).constData(), 0300), 0);
    TDirListing listing;
    EXPECT_EQ(listing.Read(locked), EACCES);
    EXPECT_TRUE(Find(listing, QStringLiteral("*"), faAnyFile).isEmpty());
    // Gives the rights back so that the folder can be listed and emptied again.
    chmod(EncodePath(locked).constData(), 0700);
}

TEST(DirSearch, NamesThatAreNotUtf8AreListedAsTheyAre)
{
    TempTree tree;
    // The first two names are not valid UTF-8. If their odd byte were replaced by a common
    // substitute character, both would turn into the same name and neither file could be opened by
    // it.
    MakeRawFile(tree.Path(), "caf\xe9.txt", "e9");
    MakeRawFile(tree.Path(), "caf\xe8.txt", "e8"); // differs only in that byte
    MakeRawFile(tree.Path(), "caf\xc3\xa9.txt", "utf8");
    TDirListing listing;
    ASSERT_EQ(listing.Read(tree.Path()), 0);
    const QStringList names = Find(listing, QStringLiteral("caf*.txt"), FilesOnlyAttributes);
    ASSERT_EQ(names.size(), 3);
    QList<QByteArray> bytes;
    for (const QString &name : names) {
        bytes += EncodePath(name);
        TFileStat st;
        EXPECT_EQ(StatPath(tree.Path() + u'/' + name, true, st), 0)
            << bytes.last().toHex().toStdString();
        // The contents "e9" and "e8" have 2 bytes and "utf8" has 4, so the size shows whether the
        // valid name and the raw ones lead to the right kind of file.
        EXPECT_EQ(st.Size, bytes.last().endsWith("\xc3\xa9.txt") ? 4 : 2);
    }
    std::sort(bytes.begin(), bytes.end());
    EXPECT_EQ(bytes, RawNames(tree.Path()));
    // "?" stands for one character, be it a lone raw byte or the two bytes of a valid "é".
    EXPECT_EQ(Find(listing, QStringLiteral("caf?.txt"), FilesOnlyAttributes).size(), 3);
}

TEST(DirSearch, AFolderWhoseEntriesCannotBeExaminedIsUnreadable)
{
    RUN_AS_UNPRIVILEGED_USER();
    TempTree tree;
    const QString listOnly = tree.MakeFolder(QStringLiteral("list-only"));
    tree.MakeFile(QStringLiteral("list-only/f.txt"));
    tree.MakeFolder(QStringLiteral("list-only/sub"));
    // Read permission alone yields the names, but examining an entry needs execute permission on
    // the folder. Read must then fail as a whole and not list names without attributes.
    ASSERT_EQ(chmod(EncodePath(listOnly).constData(), 0400), 0); // read, no execute
    TDirListing listing;
    EXPECT_EQ(listing.Read(listOnly), EACCES);
    EXPECT_TRUE(Find(listing, QStringLiteral("*"), faAnyFile).isEmpty());
    chmod(EncodePath(listOnly).constData(), 0700);
    tree.MakeFolder(QStringLiteral("empty"));
    ASSERT_EQ(chmod(EncodePath(tree.Path(QStringLiteral("empty"))).constData(), 0400), 0);
    EXPECT_EQ(listing.Read(tree.Path(QStringLiteral("empty"))), EACCES)
        << "not even its own \".\" can be examined";
    chmod(EncodePath(tree.Path(QStringLiteral("empty"))).constData(), 0700);
}
