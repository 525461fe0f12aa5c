// Two files with the same bytes, told apart from files that differ only
// late (past the fingerprint and past the first chunks) or are no files;
// sparse files compared by their data, and comparisons a stop check ends.

#include "fileops/ContentCompare.h"

#include "SlowMount.h"
#include "TempTree.h"

#include <atomic>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
// Since 251 is a prime, the run of values repeats out of step with blocks of a power of two: a
// shift by 4096 bytes is a shift by 80 in the run, so bytes read from a wrong offset don't match.
QByteArray Pattern(qsizetype size)
{
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i * 7 % 251);
    return bytes;
}

// The array comes by value, so the caller's copy keeps its bytes. Flipping the lowest bit gives
// another value whatever the byte was; at must lie inside the array.
QByteArray ByteChanged(QByteArray bytes, qsizetype at)
{
    bytes[at] = char(bytes[at] ^ 1);
    return bytes;
}

// The array must not be empty, or the index would be -1.
QByteArray LastByteChanged(const QByteArray &bytes)
{
    return ByteChanged(bytes, bytes.size() - 1);
}

TEST(ContentCompareTest, SameBytesAndLateDifferences)
{
    TempTree tree;
    // The late differences sit in the last byte: at offset 99,999 in one case, and at 2,499,999,
    // in the third MiB, in the other.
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
        // Each case uses the names a and b again with other bytes, so a new comparer keeps what
        // was remembered in one case out of the next.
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
    // Nobody opens the writing end, so a plain blocking open for reading would hang here.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(SameContent(file, fifo)) << "and no wait for a writer";
    EXPECT_FALSE(SameContent(file, tree.Path(QStringLiteral("missing"))));
    EXPECT_TRUE(SameContent(file, file));
    tree.MakeLink(QStringLiteral("link"), file);
    const int dir = open(QFile::encodeName(tree.Path()).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(dir, 0);
    // The link leads to the very file it is compared with, so only a refusal to follow it can give
    // false.
    EXPECT_FALSE(SameContentAt(file, dir, QStringLiteral("link"))) << "a link in the target";
    EXPECT_TRUE(SameContentAt(file, dir, QStringLiteral("file")));
    close(dir);
}

// An open file, closed when the test ends.
class TOpenFile
{
public:
    // A constructor can't use ASSERT_GE, which returns from the function; after a failed open the
    // test goes on with -1, which the destructor skips.
    explicit TOpenFile(const QString &path)
        : FFd(open(QFile::encodeName(path).constData(), O_RDONLY))
    {
        EXPECT_GE(FFd, 0) << path.toStdString();
    }
    ~TOpenFile()
    {
        if (FFd >= 0)
            close(FFd);
    }
    // A copy would close the same descriptor a second time.
    TOpenFile(const TOpenFile &) = delete;
    TOpenFile &operator=(const TOpenFile &) = delete;
    int Fd() const { return FFd; }

private:
    int FFd;
};

// The 64-bit type carries into the products: 8 * GiB is 8,589,934,592, too much for a 32-bit int.
constexpr int64_t MiB = int64_t(1) << 20;
constexpr int64_t GiB = int64_t(1) << 30;

using TWrites = std::vector<std::pair<int64_t, QByteArray>>;

// A file of Size bytes, holes but for the given writes.
QString MakeSparseFile(TempTree &tree, const QString &name, int64_t size, const TWrites &writes)
{
    QString path = tree.MakeFile(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadWrite));
    // Lengthening the file writes no data, so the whole range starts as a hole. The writes must
    // end within size, as a write past it would make the file longer.
    EXPECT_EQ(ftruncate(file.handle(), size), 0);
    for (const auto &[offset, bytes] : writes) {
        EXPECT_TRUE(file.seek(offset));
        EXPECT_EQ(file.write(bytes), bytes.size());
    }
    // QFile buffers its writes; file is closed on return, which hands the last of them to the
    // system before the caller opens the path.
    return path;
}

// Space really taken, not the length: st_blocks counts units of 512 bytes. After a failed stat the
// zeroed struct gives 0.
int64_t DiskBytes(const QString &path)
{
    struct stat st {
    };
    stat(QFile::encodeName(path).constData(), &st);
    return int64_t(st.st_blocks) * 512;
}

// Compares, counting the pieces past the first by the stop check's calls.
std::pair<TContentMatch, int> CompareCounting(const QString &a, const QString &b)
{
    // Both files are opened anew for each call, so no read position is left over from an earlier
    // comparison.
    const TOpenFile fileA(a), fileB(b);
    int asked = 0;
    const TContentMatch match = CompareContent(fileA.Fd(), fileB.Fd(), [&] {
        ++asked;
        return true;
    });
    return {match, asked};
}

// Two files of 8 GiB, mostly holes: the holes both have cost no reading
// (a few pieces, where reading them would take thousands), a hole against
// written zeros is equal, and data that differs is found wherever it is.
TEST(ContentCompareTest, SparseFilesAreComparedByTheirData)
{
    constexpr int64_t Size = 8 * GiB;
    const QByteArray data = Pattern(4096);
    const QByteArray zeros(2 * MiB, '\0');
    // Writes are applied in order, so data listed after zeros lands on top of them. In the
    // zeros-across case A is written from 2 GiB to 2 GiB + 2 MiB + 4096 and B from 2 GiB - 1 MiB
    // to 2 GiB + 1 MiB, so neither the starts nor the ends of the written ranges line up, yet both
    // read alike.
    const struct {
        const char *Name;
        TWrites A, B;
        bool Same;
    } cases[] = {
        {"holes only", {}, {}, true},
        {"the same data between holes",
         {{0, data}, {4 * GiB, data}},
         {{0, data}, {4 * GiB, data}},
         true},
        {"a hole against written zeros", {{GiB, data}}, {{GiB - MiB, zeros}, {GiB, data}}, true},
        {"zeros across the other's data and hole",
         {{2 * GiB, data}, {2 * GiB + 4096, zeros}},
         {{2 * GiB - MiB, zeros}, {2 * GiB, data}},
         true},
        {"data against a hole", {{6 * GiB, "x"}}, {}, false},
        {"data differing after a big hole",
         {{6 * GiB, data}},
         {{6 * GiB, LastByteChanged(data)}},
         false},
        {"the same data at the very end", {{Size - 3, "end"}}, {{Size - 3, "end"}}, true},
        {"the last byte differs", {{Size - 3, "end"}}, {{Size - 3, "enD"}}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TempTree tree;
        const QString a = MakeSparseFile(tree, QStringLiteral("a"), Size, c.A);
        const QString b = MakeSparseFile(tree, QStringLiteral("b"), Size, c.B);
        // The cases write little more than 4 MiB at most, while two files without holes would take
        // 16 GiB. The skip leaves the whole test, not just this case.
        if (DiskBytes(a) + DiskBytes(b) > 16 * MiB)
            GTEST_SKIP() << "this file system keeps no holes";
        // Both orders, so that a hole facing data is met on either side.
        for (const auto &[first, second] : {std::pair(a, b), std::pair(b, a)}) {
            const auto [match, asked] = CompareCounting(first, second);
            EXPECT_EQ(match, c.Same ? TContentMatch::Same : TContentMatch::Different);
            EXPECT_LE(asked, 16) << "the holes of both were read";
        }
        EXPECT_EQ(SameContent(a, b), c.Same);
    }
}

// The stop check comes between pieces of at most 1 MiB; a no from it ends
// the comparison as Stopped, which every yes-or-no form answers as not the
// same. The first piece is read before it is asked.
TEST(ContentCompareTest, AStopCheckEndsTheComparisonBetweenPieces)
{
    TempTree tree;
    const QString a = tree.MakeFile(QStringLiteral("a"), Pattern(int(5 * MiB)));
    const QString b = tree.MakeFile(QStringLiteral("b"), Pattern(int(5 * MiB)));
    const QString other =
        tree.MakeFile(QStringLiteral("other"), LastByteChanged(Pattern(int(5 * MiB))));

    const auto [match, asked] = CompareCounting(a, b);
    EXPECT_EQ(match, TContentMatch::Same);
    // 5 MiB takes at least five pieces, and the check comes before each but the first.
    EXPECT_GE(asked, 4) << "a piece is at most 1 MiB";

    const TOpenFile fileA(a), fileB(b), fileOther(other);
    for (const int yeses : {0, 2}) {
        SCOPED_TRACE(yeses);
        int calls = 0;
        // With yeses at 2, calls 0 and 1 are answered yes and the third no, which leaves calls at
        // 3. The count isn't reset for the second comparison, so that one gets a no at its first
        // question, long before the differing last byte.
        const auto keep = [&] { return calls++ < yeses; };
        EXPECT_EQ(CompareContent(fileA.Fd(), fileB.Fd(), keep), TContentMatch::Stopped);
        EXPECT_EQ(calls, yeses + 1) << "asked once more after its first no";
        EXPECT_EQ(CompareContent(fileA.Fd(), fileOther.Fd(), keep), TContentMatch::Stopped)
            << "the difference lies past the stop";
    }
    const auto never = [] { return false; };
    EXPECT_FALSE(SameContent(fileA.Fd(), fileB.Fd(), never));
    EXPECT_FALSE(SameContent(a, b, never));
    const int dir = open(QFile::encodeName(tree.Path()).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(dir, 0);
    EXPECT_FALSE(SameContentAt(a, dir, QStringLiteral("b"), never));
    EXPECT_TRUE(SameContentAt(a, dir, QStringLiteral("b")));
    close(dir);
    // The same descriptor on both sides is the same content even with a check that would refuse
    // every further piece.
    EXPECT_EQ(CompareContent(fileA.Fd(), fileA.Fd(), never), TContentMatch::Same) << "one file";
    const QString small = tree.MakeFile(QStringLiteral("small"), "photo");
    const QString smallToo = tree.MakeFile(QStringLiteral("small too"), "photo");
    EXPECT_TRUE(SameContent(small, smallToo, never)) << "one piece is all there is";

    TContentComparer comparer;
    bool stop = true;
    // The check reads stop by reference, so setting the variable later changes the answer without
    // a new check.
    comparer.SetKeepComparing([&] { return !stop; });
    EXPECT_FALSE(comparer.Same(a, b));
    EXPECT_TRUE(comparer.Stopped());
    const QString early =
        tree.MakeFile(QStringLiteral("early"), ByteChanged(Pattern(int(5 * MiB)), 0));
    EXPECT_FALSE(comparer.Same(a, early)) << "told apart by the fingerprints, no piece read";
    // The check would still say no here, so Stopped tells of the latest comparison only and is
    // cleared by one that reaches an answer.
    EXPECT_FALSE(comparer.Stopped());
    stop = false;
    // The stopped comparison of this pair must not have been remembered as a difference.
    EXPECT_TRUE(comparer.Same(a, b));
    EXPECT_FALSE(comparer.Stopped());
}

// Two large files on a slow source: a stop asked from another thread while
// their comparison reads ends it.
TEST(ContentCompareTest, AStopFromAnotherThreadEndsASlowComparison)
{
    TempTree tree;
    const int64_t size = 32 * MiB;
    tree.MakeDataFile(QStringLiteral("backing/a.bin"), size);
    tree.MakeDataFile(QStringLiteral("backing/b.bin"), size);
    const QString slow = tree.MakeFolder(QStringLiteral("slow"));
    // Declared after tree, so it is destroyed before the tree that holds its mount point.
    TSlowMount mount;
    if (const QString why = mount.Mount(tree.Path(QStringLiteral("backing")), slow,
                                        {QStringLiteral("--delay"), QStringLiteral("0.05")});
        !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    // The comparing thread reads stop while this one sets it, hence the atomic. match is a plain
    // variable, as it is read only after the join; it starts as Same, so a value left unset would
    // fail the test.
    std::atomic<bool> stop = false;
    std::atomic<bool> done = false;
    TContentMatch match = TContentMatch::Same;
    std::thread comparing([&] {
        const TOpenFile a(slow + QStringLiteral("/a.bin")), b(slow + QStringLiteral("/b.bin"));
        match = CompareContent(a.Fd(), b.Fd(), [&] { return !stop; });
        done = true;
    });
    // The result is only kept here: an ASSERT before the join would return with the thread still
    // joinable, and its destructor would end the program. stop is set even when no read was seen,
    // so that the comparison ends and the join returns.
    const bool reading = mount.WaitForLine("read", 30000);
    stop = true;
    comparing.join();
    ASSERT_TRUE(reading) << "the comparison read nothing from the slow source";
    EXPECT_TRUE(done);
    EXPECT_EQ(match, TContentMatch::Stopped);
}
} // namespace
