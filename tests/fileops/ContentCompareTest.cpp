// Two files with the same bytes, told apart from files that differ only
// late (past the fingerprint and past the first chunks) or are no files.

#include "fileops/ContentCompare.h"

#include "TempTree.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{
QByteArray Pattern(qsizetype size)
{
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i * 7 % 251);
    return bytes;
}

QByteArray LastByteChanged(QByteArray bytes)
{
    bytes[bytes.size() - 1] = char(bytes[bytes.size() - 1] ^ 1);
    return bytes;
}

TEST(ContentCompareTest, SameBytesAndLateDifferences)
{
    TempTree tree;
    const struct {
        const char *Name;
        QByteArray A, B;
        bool Same;
    } cases[] = {
        {"empty", {}, {}, true},
        {"small equal", "photo", "photo", true},
        {"same size, other bytes", "abc", "abd", false},
        {"other size", "abc", "abcd", false},
        {"past the fingerprint", Pattern(100'000), LastByteChanged(Pattern(100'000)), false},
        {"past the first chunks", Pattern(2'500'000), LastByteChanged(Pattern(2'500'000)), false},
        {"equal past several chunks", Pattern(3'000'000), Pattern(3'000'000), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString a = tree.MakeFile(QStringLiteral("a"), c.A);
        const QString other = tree.MakeFile(QStringLiteral("b"), c.B);
        EXPECT_EQ(SameContent(a, other), c.Same);
        TContentComparer comparer;
        EXPECT_EQ(comparer.Same(a, other), c.Same);
        EXPECT_EQ(comparer.Same(other, a), c.Same) << "the cached fingerprints";
    }
}

TEST(ContentCompareTest, OnlyRegularFilesAreTheSame)
{
    TempTree tree;
    const QString file = tree.MakeFile(QStringLiteral("file"), "x");
    const QString fifo = tree.Path(QStringLiteral("fifo"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(SameContent(file, fifo)) << "and no wait for a writer";
    EXPECT_FALSE(SameContent(file, tree.Path(QStringLiteral("missing"))));
    EXPECT_TRUE(SameContent(file, file));
    tree.MakeLink(QStringLiteral("link"), file);
    const int dir = open(QFile::encodeName(tree.Path()).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(dir, 0);
    EXPECT_FALSE(SameContentAt(file, dir, QStringLiteral("link"))) << "a link in the target";
    EXPECT_TRUE(SameContentAt(file, dir, QStringLiteral("file")));
    close(dir);
}
} // namespace
