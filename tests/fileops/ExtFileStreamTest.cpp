/*
 * Opens real files in temporary folders with TExtFileStream and checks what each mode does to the
 * content, which system error a failed open carries and how its message names the file. OpenError
 * turns the exception of a failed open into a value, so that code and text can be compared after
 * the stream is gone. ReadAll and WriteText go straight to the descriptor from Handle(), which
 * makes the kernel's own access checks and file offset part of what is tested. Content is read
 * back through TempTree, independently of the stream.
 */
#include "fileops/ExtFileStream.h"

#include "RawNames.h"
#include "TempTree.h"
#include "Unprivileged.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The error an open raises, or a failure when it raises none.
EExtFileStreamError OpenError(const QString &path, uint16_t mode)
{
    // ADD_FAILURE does not throw, so after an unexpected success control runs on to the
    // placeholder below. Its code 0 equals no errno a caller expects, so the caller's own check
    // fails as well.
    try {
        TExtFileStream stream(path, mode);
        ADD_FAILURE() << "opened " << path.toStdString() << " with mode " << mode;
    } catch (const EExtFileStreamError &e) {
        return e;
    }
    return {QString(), 0};
}

// One read of at most 1000 bytes from the descriptor's current offset, so a second call gets only
// what the first left. A failed read is reported and gives empty data, because -1 must not become
// a size.
QByteArray ReadAll(const TExtFileStream &stream)
{
    QByteArray data(1000, '\0');
    const ssize_t n = read(stream.Handle(), data.data(), size_t(data.size()));
    EXPECT_GE(n, 0);
    data.resize(std::max<ssize_t>(n, 0));
    return data;
}

bool WriteText(const TExtFileStream &stream, const char *text)
{
    const auto size = ssize_t(strlen(text));
    return write(stream.Handle(), text, size_t(size)) == size;
}

} // namespace

TEST(TExtFileStream, CreateMakesOrTruncatesAndOpenKeepsTheContent)
{
    TempTree tree;
    const QString path = tree.MakeFile(QStringLiteral("f"), "abcdef");
    {
        TExtFileStream stream(path, fmOpenRead | fmShareDenyNone);
        EXPECT_EQ(stream.FileName(), path);
        EXPECT_EQ(ReadAll(stream), "abcdef");
        EXPECT_EQ(ReadAll(stream), "") << "a read at the end gives 0 bytes";
    }
    {
        // Opening for writing overwrites in place; it does not truncate.
        TExtFileStream stream(path, fmOpenWrite);
        EXPECT_TRUE(WriteText(stream, "XY"));
    }
    // Two bytes written over the first two of "abcdef" leave the other four: "XYcdef".
    EXPECT_EQ(TempTree::Read(path), "XYcdef");
    {
        TExtFileStream stream(path, fmOpenReadWrite);
        EXPECT_EQ(ReadAll(stream), "XYcdef");
    }
    {
        TExtFileStream stream(path, fmCreate);
        EXPECT_TRUE(WriteText(stream, "new"));
    }
    EXPECT_EQ(TempTree::Read(path), "new");

    const QString created = tree.Path(QStringLiteral("created"));
    {
        TExtFileStream stream(created, fmCreate | fmCreateExclusive, 0640);
    }
    EXPECT_EQ(TempTree::Read(created), "");
    EXPECT_EQ(TempTree::Mode(created), 0640u);
}

TEST(TExtFileStream, FailuresRaiseWithTheExpandedNameAndSystemText)
{
    TempTree tree;
    const QString existing = tree.MakeFile(QStringLiteral("f"), "keep");

    auto e = OpenError(tree.Path(QStringLiteral("missing")), fmOpenRead);
    EXPECT_EQ(e.ErrorCode, ENOENT);
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot open file \"%1\". No such file or directory")
                               .arg(tree.Path(QStringLiteral("missing"))));

    e = OpenError(existing, fmCreate | fmCreateExclusive);
    EXPECT_EQ(e.ErrorCode, EEXIST);
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot create file \"%1\". File exists").arg(existing));
    // An exclusive create must fail before it truncates; the old content shows that it did.
    EXPECT_EQ(TempTree::Read(existing), "keep");

    e = OpenError(tree.Path(QStringLiteral("no/such/folder")), fmCreate);
    EXPECT_EQ(e.ErrorCode, ENOENT);

    // A relative name is shown expanded.
    const QString oldCurrent = QDir::currentPath();
    // The current folder belongs to the whole process, so it is put back straight after the open
    // and before the check, whatever the check finds.
    ASSERT_TRUE(QDir::setCurrent(tree.Path()));
    e = OpenError(QStringLiteral("missing"), fmOpenRead);
    QDir::setCurrent(oldCurrent);
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot open file \"%1\". No such file or directory")
                               .arg(tree.Path(QStringLiteral("missing"))));
}

TEST(TExtFileStream, InvalidModesAreRefused)
{
    TempTree tree;
    const QString path = tree.MakeFile(QStringLiteral("f"), "keep");
    // Access 3, share modes 5 and 15, a high byte that is neither 0 nor FF.
    for (const uint16_t mode :
         std::initializer_list<uint16_t>{0x0003, 0x0050, 0x00F2, 0x1000, 0xFE00}) {
        const auto e = OpenError(path, mode);
        EXPECT_EQ(e.ErrorCode, EINVAL) << mode;
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Cannot open file \"%1\". Invalid argument").arg(path))
            << mode;
    }
    // A refused mode must not have touched the file on the way, although 0x00F2, for one, has a
    // valid access digit.
    EXPECT_EQ(TempTree::Read(path), "keep");
}

TEST(TExtFileStream, TheAccessModeIsTheDescriptorsAccess)
{
    TempTree tree;
    const QString path = tree.MakeFile(QStringLiteral("f"), "abc");
    char buffer[16];
    {
        TExtFileStream stream(path, fmOpenWrite);
        // The open succeeds and the wrong use fails only at the system call. errno is read
        // directly after it, before another call can overwrite it.
        EXPECT_LT(read(stream.Handle(), buffer, sizeof buffer), 0);
        EXPECT_EQ(errno, EBADF);
    }
    {
        TExtFileStream stream(path, fmOpenRead);
        EXPECT_FALSE(WriteText(stream, "x"));
        EXPECT_EQ(errno, EBADF);
    }
    EXPECT_EQ(TempTree::Read(path), "abc");
}

TEST(TExtFileStream, FileWithoutReadPermissionCannotBeOpened)
{
    // Root passes permission checks, so mode 0200 would not keep it from reading.
    RUN_AS_UNPRIVILEGED_USER();
    TempTree tree;
    const QString path = tree.MakeFile(QStringLiteral("secret"), "x");
    ASSERT_EQ(chmod(EncodePath(path).constData(), 0200), 0);
    const auto e = OpenError(path, fmOpenRead | fmShareDenyNone);
    EXPECT_EQ(e.ErrorCode, EACCES);
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot open file \"%1\". Permission denied").arg(path));
}

TEST(TExtFileStream, NamesThatAreNotUtf8OpenAndShowAsTheyAre)
{
    TempTree tree;
    // The two names differ in one byte that is not valid UTF-8. A decoding that replaced such
    // bytes would make them the same name, so the content "e9" proves that the right file was
    // opened.
    const QString latin1 = MakeRawFile(tree.Path(), "caf\xe9", "e9");
    MakeRawFile(tree.Path(), "caf\xe8", "e8");
    TExtFileStream stream(latin1, fmOpenRead);
    EXPECT_EQ(ReadAll(stream), "e9");

    // A relative name in a folder that is not UTF-8 is shown with its bytes.
    const QByteArray folder = EncodePath(tree.Path()) + "/d\xe9j\xe0";
    ASSERT_EQ(mkdir(folder.constData(), 0700), 0);
    const QString oldCurrent = QDir::currentPath();
    // The raw bytes go to chdir directly. The folder has to stay current until the error is made,
    // since the relative name is expanded against it.
    ASSERT_EQ(chdir(folder.constData()), 0);
    const auto e = OpenError(DecodePath("caf\xe9"), fmOpenRead);
    QDir::setCurrent(oldCurrent);
    EXPECT_EQ(e.ErrorCode, ENOENT);
    // The message is turned back into bytes for the comparison, which shows that folder and file
    // name both came through unchanged.
    EXPECT_EQ(EncodePath(e.Message()),
              "Cannot open file \"" + folder + "/caf\xe9\". No such file or directory");
}
