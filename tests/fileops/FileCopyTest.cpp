/*
 * Runs CopyFileWithTime on real files and checks the copy's content, permission bits and
 * modification time, the errors it raises and what it leaves in the folder. CopyError turns a
 * raised ECopyError into a value, ExpectCopies and ExpectError judge that value, and ExpectFile
 * then looks at the result on disk. Tests that need the outcome or further options fill a
 * TCopyFileOptions and call CopyFileWithTime themselves. Folder listings and inotify events show
 * whether a temporary name stays behind or the target name appears too early. Some tests skip
 * where the system lacks what they need, such as holes in files.
 */
#include "fileops/FileCopy.h"

#include "TempTree.h"
#include "Unprivileged.h"
#include "fileops/FileTimes.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{

// An empty result means only that no ECopyError was raised. The outcome is dropped, so a copy that
// was skipped because both names are the same file looks like a finished one here. With attributes
// left at -1 the copy takes the source's permission bits.
std::optional<ECopyError> CopyError(const QString &source, const QString &target,
                                    int attributes = -1, int64_t bufferSize = CopyBufferSize)
{
    TCopyFileOptions options;
    options.Attributes = attributes;
    options.BufferSize = bufferSize;
    try {
        CopyFileWithTime(source, target, options);
    } catch (const ECopyError &e) {
        return e;
    }
    return std::nullopt;
}

void ExpectCopies(const QString &source, const QString &target, int64_t bufferSize = CopyBufferSize)
{
    const auto error = CopyError(source, target, -1, bufferSize);
    // The streamed message is evaluated only when the expectation fails, that is, when there is an
    // error to dereference.
    EXPECT_FALSE(error) << error->Message().toStdString();
}

void ExpectError(const std::optional<ECopyError> &error, const char *format, const QString &path,
                 int code)
{
    // ASSERT leaves this helper only, which protects the dereferences below; the calling test goes
    // on.
    ASSERT_TRUE(error) << "no ECopyError for " << path.toStdString();
    EXPECT_EQ(error->Message(), QString::fromUtf8(format).arg(path));
    EXPECT_EQ(error->ErrorCode, code) << error->Message().toStdString();
}

// Bytes that differ from block to block, so a misplaced block shows.
QByteArray Content(int64_t size)
{
    QByteArray data(size, '\0');
    // A xorshift generator: the start value must not be 0, as 0 would stay 0 for ever. The start
    // is fixed, so equal sizes give equal bytes on every call and a shorter content is the
    // beginning of a longer one.
    uint32_t x = 2463534242u;
    for (auto &byte : data) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        byte = char(x & 0xFF);
    }
    return data;
}

// Looks at the name itself and does not follow a link, so callers can tell a link from the file it
// leads to. On failure the result is all zeros, which then fails the callers' type checks too.
struct stat LStat(const QString &path)
{
    struct stat st {
    };
    EXPECT_EQ(lstat(EncodePath(path).constData(), &st), 0) << path.toStdString();
    return st;
}

// No temporary file of a copy is left in Folder.
void ExpectNoTempFiles(const QString &folder)
{
    for (const QString &name : TempTree::Names(folder))
        EXPECT_FALSE(IsCopyTempName(name)) << "left behind: " << name.toStdString();
}

// A regular file with this content, mode and modification time.
void ExpectFile(const QString &path, const QByteArray &content, unsigned mode, int64_t mtime)
{
    // Because of lstat a symbolic link fails here even when it leads to a file with the right
    // content. The mask 07777 takes in the set-ID and sticky bits besides the nine permission
    // bits.
    const struct stat st = LStat(path);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << path.toStdString();
    EXPECT_EQ(TempTree::Read(path), content) << path.toStdString();
    EXPECT_EQ(st.st_mode & 07777, mode) << path.toStdString();
    EXPECT_EQ(st.st_mtim.tv_sec, mtime) << path.toStdString();
}

} // namespace

TEST(CopyFileWithTime, CopiesContentTimeAndPermissionBits)
{
    TempTree tree;
    QTemporaryDir shm(QStringLiteral("/dev/shm/tessary-test-XXXXXX"));
    std::vector<QString> sourceFolders = {tree.MakeFolder(QStringLiteral("src"))};
    // Another file system makes the copy move the data by reading and writing.
    struct stat shmStat {
    };
    if (shm.isValid() && stat("/dev/shm", &shmStat) == 0 &&
        shmStat.st_dev != LStat(tree.Path()).st_dev)
        sourceFolders.push_back(shm.path());
    const QString targetFolder = tree.MakeFolder(QStringLiteral("dst"));

    struct Case {
        int64_t Size;
        int64_t BufferSize;
    };
    // The sizes lie just below, at and just above 256 KiB, and 3 * 262'144 + 17 ends in a short
    // piece. With a buffer of 7, 21 bytes fill it exactly three times, while 22 leave one byte for
    // a fourth round. Size 0 has no data at all, yet must still give a file with the right mode
    // and time.
    const Case cases[] = {
        {0, CopyBufferSize},
        {1, CopyBufferSize},
        {262'143, CopyBufferSize},
        {262'144, CopyBufferSize},
        {262'145, CopyBufferSize},
        {3 * 262'144 + 17, CopyBufferSize},
        {21, 7},
        {22, 7},
    };
    // Counts on across both source folders: the first uses f0 to f7, the second starts at f8. So
    // no copy replaces an earlier one in the shared target folder.
    int n = 0;
    for (const QString &folder : sourceFolders) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << folder.toStdString() << ", " << c.Size
                                            << " bytes, buffer " << c.BufferSize);
            const QString name = QStringLiteral("f%1.bin").arg(n++);
            const QString source = folder + u'/' + name;
            const QByteArray content = Content(c.Size);
            QFile file(source);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
            // Closing flushes QFile's buffer. It must come before the time is set, since a later
            // write would move the modification time to now.
            file.close();
            ASSERT_EQ(chmod(EncodePath(source).constData(), 0640), 0);
            TempTree::SetMTime(source, 1'000'000'000, 123'456'789);

            const QString target = targetFolder + u'/' + name;
            ExpectCopies(source, target, c.BufferSize);
            ExpectFile(target, content, 0640, 1'000'000'000);
            // The time to the nanosecond, as the source has it.
            EXPECT_EQ(LStat(target).st_mtim.tv_nsec, 123'456'789);
        }
    }
    ExpectNoTempFiles(targetFolder);
}

TEST(CopyFileWithTime, PermissionBitsAndFutureTimes)
{
    TempTree tree;
    const QString source = tree.MakeFile(QStringLiteral("s"), "data", 1'500'000'000);
    for (const mode_t mode : {0644, 0600, 0755, 0750, 0604, 0444}) {
        ASSERT_EQ(chmod(EncodePath(source).constData(), mode), 0);
        // The mode in octal names the target, as in "t644" for 0644, so each mode is tested on a
        // name that is still free.
        const QString target = tree.Path(QStringLiteral("t%1").arg(mode, 0, 8));
        ExpectCopies(source, target);
        ExpectFile(target, "data", mode, 1'500'000'000);
    }
    // The last round left the source at 0444. It gets 0644 so that the 0600 asked for below
    // differs from the source's own bits.
    ASSERT_EQ(chmod(EncodePath(source).constData(), 0644), 0);

    // Attributes given: they are set instead of the source's.
    const QString given = tree.Path(QStringLiteral("given"));
    ASSERT_FALSE(CopyError(source, given, 0600));
    EXPECT_EQ(TempTree::Mode(given), 0600u);

    // A source time in the future is kept, to the nanosecond, however far ahead.
    const QString future = tree.Path(QStringLiteral("future"));
    // Twelve hours, two days and forty years of 365 days. The last adds 1,261,440,000 seconds to
    // the present time, which goes beyond what signed 32-bit seconds can hold (2,147,483,647).
    // From the second round on, the copy replaces the one before.
    for (const int64_t ahead :
         {int64_t(12 * 3600), int64_t(2 * 86'400), int64_t(40) * 365 * 86'400}) {
        const int64_t when = time(nullptr) + ahead;
        TempTree::SetMTime(source, when, 987'654'321);
        ExpectCopies(source, future);
        EXPECT_EQ(LStat(future).st_mtim.tv_sec, when);
        EXPECT_EQ(LStat(future).st_mtim.tv_nsec, 987'654'321);
    }
}

TEST(CopyFileWithTime, KeepExistingTargetTakesOnlyAFreeName)
{
    TempTree tree;
    const QString source = tree.MakeFile(QStringLiteral("src"), "new", 1'000'000'000);
    const QString folder = tree.MakeFolder(QStringLiteral("dst"));
    // Content, mode and time all differ from the source's, so a change to any one of them shows in
    // the check after the loop.
    const QString theirs = tree.MakeFile(QStringLiteral("dst/theirs"), "theirs", 1'100'000'000);
    ASSERT_EQ(chmod(EncodePath(theirs).constData(), 0600), 0);
    const QString other = tree.MakeFile(QStringLiteral("other"), "other", 1'100'000'000);
    const QString toFile = tree.MakeLink(QStringLiteral("dst/to-file"), other);
    // A test for existence that follows links would take this name for free, as nothing is at its
    // end. The name itself is in use and must count as taken.
    const QString dangling = tree.MakeLink(QStringLiteral("dst/dangling"), tree.Path("nowhere"));
    const QString toFolder =
        tree.MakeLink(QStringLiteral("dst/to-folder"), tree.MakeFolder(QStringLiteral("away")));
    TCopyFileOptions keep;
    keep.KeepExistingTarget = true;

    // Something has the name (a file, a link of any kind, a folder): nothing changes.
    for (const QString &target : {theirs, toFile, dangling, toFolder}) {
        SCOPED_TRACE(target.toStdString());
        EXPECT_EQ(CopyFileWithTime(source, target, keep), TCopyOutcome::TargetExists);
    }
    ExpectFile(theirs, "theirs", 0600, 1'100'000'000);
    EXPECT_TRUE(S_ISLNK(LStat(toFile).st_mode));
    ExpectFile(other, "other", TempTree::Mode(other), 1'100'000'000);
    ExpectNoTempFiles(folder);

    EXPECT_TRUE(S_ISLNK(LStat(dangling).st_mode));
    EXPECT_TRUE(S_ISLNK(LStat(toFolder).st_mode));

    const QString free = tree.Path(QStringLiteral("dst/free"));
    EXPECT_EQ(CopyFileWithTime(source, free, keep), TCopyOutcome::Copied);
    ExpectFile(free, "new", TempTree::Mode(source), 1'000'000'000);
    // The name is taken here as well, but being the same file wins over the wish to keep an
    // existing target.
    EXPECT_EQ(CopyFileWithTime(source, source, keep), TCopyOutcome::SameFile);

    // Without it the file is replaced.
    EXPECT_EQ(CopyFileWithTime(source, theirs, TCopyFileOptions{}), TCopyOutcome::Copied);
    ExpectFile(theirs, "new", TempTree::Mode(source), 1'000'000'000);
    ExpectNoTempFiles(folder);
}

TEST(CopyFileWithTime, FailuresRaiseTheTabledMessageAndLeaveNothingBehind)
{
    TempTree tree;
    const QString source = tree.MakeFile(QStringLiteral("src.txt"), "source");
    const QString folder = tree.MakeFolder(QStringLiteral("target"));
    tree.MakeFile(QStringLiteral("target/inner"), "inner");
    const QString fifo = tree.Path(QStringLiteral("fifo"));
    ASSERT_EQ(mkfifo(EncodePath(fifo).constData(), 0644), 0);
    const QString dangling = tree.MakeLink(QStringLiteral("dangling"), tree.Path("gone"));
    const QString missing = tree.Path(QStringLiteral("missing.txt"));
    // Listed once the setup is complete. Each case compares with it, so a stray temporary file or
    // a half-made new.txt shows up at the case that left it.
    const QStringList before = TempTree::Names(tree.Path());

    struct Case {
        QString Source, Target;
        const char *Format;
        QString Named;
        int Code;
    };
    const QString created = tree.Path(QStringLiteral("new.txt"));
    // Sources that are a folder, a dangling link or a FIFO are reported like a missing one, with
    // ENOENT. Trouble with the target names the target and keeps its own code: ENOENT where the
    // parent folder is missing, EISDIR where a folder has the name.
    const Case cases[] = {
        {missing, created, "File not found: \"%1\"", missing, ENOENT},
        {source, QString(), "File not found: \"%1\"", source, ENOENT},
        {folder, created, "File not found: \"%1\"", folder, ENOENT},
        {dangling, created, "File not found: \"%1\"", dangling, ENOENT},
        // Never opened: a FIFO would block the copy.
        {fifo, created, "File not found: \"%1\"", fifo, ENOENT},
        {source, tree.Path(QStringLiteral("no/such/x.txt")), "Error creating \"%1\"",
         tree.Path(QStringLiteral("no/such/x.txt")), ENOENT},
        {source, folder, "Error creating \"%1\"", folder, EISDIR},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Source.toStdString() + " -> " + c.Target.toStdString());
        ExpectError(CopyError(c.Source, c.Target), c.Format, c.Named, c.Code);
        EXPECT_EQ(TempTree::Names(tree.Path()), before);
        EXPECT_EQ(TempTree::Names(folder), QStringList{QStringLiteral("inner")});
    }
    EXPECT_EQ(TempTree::Read(source), "source");
    EXPECT_EQ(TempTree::Read(folder + QStringLiteral("/inner")), "inner");
}

TEST(CopyFileWithTime, ReadErrorLeavesTheExistingTargetAsItWas)
{
    // Reading this process's memory at offset 0 fails with EIO.
    const QString source = QStringLiteral("/proc/self/mem");
    struct stat st {
    };
    if (stat("/proc/self/mem", &st) != 0 || !S_ISREG(st.st_mode))
        GTEST_SKIP() << "no /proc/self/mem here";
    TempTree tree;
    const QString target = tree.MakeFile(QStringLiteral("target"), "old content", 1'000'000'000);
    ASSERT_EQ(chmod(EncodePath(target).constData(), 0664), 0);

    // The source opens without trouble and fails only when it is read, so the error comes at a
    // point where a copy writing straight into the target could already have truncated it.
    ExpectError(CopyError(source, target), "Error reading from \"%1\"", source, EIO);
    ExpectFile(target, "old content", 0664, 1'000'000'000);
    EXPECT_EQ(TempTree::Names(tree.Path()), QStringList{QStringLiteral("target")});
}

TEST(CopyFileWithTime, SameFileIsLeftAlone)
{
    TempTree tree;
    const QString source = tree.MakeFile(QStringLiteral("dir/file.txt"), "content", 1'000'000'000);
    // A second name for the same inode, which brings the link count to 2. The loop below relies on
    // that number.
    ASSERT_EQ(link(EncodePath(source).constData(),
                   EncodePath(tree.Path(QStringLiteral("hard.txt"))).constData()),
              0);
    tree.MakeLink(QStringLiteral("dirlink"), tree.Path(QStringLiteral("dir")));
    const QString toSource = tree.MakeLink(QStringLiteral("to-source.txt"), source);
    const QStringList before = TempTree::Names(tree.Path());
    const unsigned mode = TempTree::Mode(source);

    // The same file by its own path, with a "." in the path, by its hard link, through a linked
    // folder and through a link to the file. Comparing path strings would recognise only the
    // first.
    const QString sameTargets[] = {
        source,
        tree.Path(QStringLiteral("dir/./file.txt")),
        tree.Path(QStringLiteral("hard.txt")),
        tree.Path(QStringLiteral("dirlink/file.txt")),
        toSource,
    };
    for (const QString &target : sameTargets) {
        SCOPED_TRACE(target.toStdString());
        const auto error = CopyError(source, target);
        EXPECT_FALSE(error) << error->Message().toStdString();
        ExpectFile(source, "content", mode, 1'000'000'000);
        // Renaming a new file over either hard-linked name would leave the source's inode or its
        // replacement with one link. The count of 2 shows that neither name was replaced, and the
        // next check that the symbolic link was not turned into a file.
        EXPECT_EQ(LStat(source).st_nlink, 2u);
        EXPECT_TRUE(S_ISLNK(LStat(toSource).st_mode));
        EXPECT_EQ(TempTree::Names(tree.Path()), before);
        ExpectNoTempFiles(tree.Path(QStringLiteral("dir")));
    }
    // Same path: nothing is even looked at.
    const QString missing = tree.Path(QStringLiteral("missing"));
    EXPECT_FALSE(CopyError(missing, missing));
}

TEST(CopyFileWithTime, NamesThatDifferInCaseAreTwoFiles)
{
    TempTree tree;
    // Needs a file system that tells case apart; elsewhere the second MakeFile would write over
    // the first.
    const QString upper = tree.MakeFile(QStringLiteral("A.txt"), "upper", 1'000'000'000);
    const QString lower = tree.MakeFile(QStringLiteral("a.txt"), "lower");
    ExpectCopies(upper, lower);
    EXPECT_EQ(TempTree::Read(lower), "upper");
    EXPECT_EQ(TempTree::MTime(lower), 1'000'000'000);
    EXPECT_EQ(TempTree::Read(upper), "upper");
}

TEST(CopyFileWithTime, TargetLinkIsReplacedAndWhatItLeadsToIsUntouched)
{
    TempTree tree;
    const QString source = tree.MakeFile(QStringLiteral("src"), "new", 1'000'000'000);
    const QString other = tree.MakeFile(QStringLiteral("other"), "other", 1'100'000'000);
    const QString toOther = tree.MakeLink(QStringLiteral("to-other"), other);
    const QString dangling = tree.MakeLink(QStringLiteral("dangling"), tree.Path("nowhere"));

    for (const QString &target : {toOther, dangling}) {
        SCOPED_TRACE(target.toStdString());
        ExpectCopies(source, target);
        ExpectFile(target, "new", TempTree::Mode(source), 1'000'000'000);
    }
    ExpectFile(other, "other", TempTree::Mode(other), 1'100'000'000);
    // Had the copy followed the dangling link, a file "nowhere" would be in this list.
    EXPECT_EQ(TempTree::Names(tree.Path()), QStringList({"dangling", "other", "src", "to-other"}));
}

TEST(CopyFileWithTime, TargetNameOfTheLongestLength)
{
    TempTree tree;
    const QString source = tree.MakeFile(QStringLiteral("s"), "data");
    // 251 + 4 = 255 bytes, the longest name common Linux file systems take. A temporary name made
    // by adding to the target's name would be too long, so it must not be built that way.
    const QString name = QString(251, u'n') + QStringLiteral(".txt");
    ExpectCopies(source, tree.Path(name));
    EXPECT_EQ(TempTree::Read(tree.Path(name)), "data");
    ExpectNoTempFiles(tree.Path());
}

TEST(CopyFileWithTime, TheTargetNameAppearsOnlyWithTheFinishedFile)
{
    TempTree tree;
    const QString source = tree.MakeFile(QStringLiteral("src/s.txt"), "data");
    const QString folder = tree.MakeFolder(QStringLiteral("dst"));
    tree.MakeFolder(QStringLiteral("dst/dir"));
    // Without IN_NONBLOCK the read that finds the queue empty would wait for ever; with it that
    // read fails and ends the loop in events().
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(fd, 0);
    // The watch starts after "dir" is made, so that creation is not among the events. It covers
    // the entries of the folder itself, not what happens inside "dir".
    ASSERT_GE(inotify_add_watch(fd, EncodePath(folder).constData(),
                                IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY),
              0);
    using Events = std::vector<std::pair<uint32_t, QString>>;
    // Empties the queue, so each call returns what happened since the call before. The checks
    // below depend on calling it once after each copy.
    const auto events = [fd] {
        Events list;
        // The records are read in place through a cast, so the buffer needs the alignment of
        // inotify_event. The kernel pads each name with null bytes to keep the next record
        // aligned.
        alignas(inotify_event) char buffer[8192];
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
            for (ssize_t i = 0; i < n;) {
                const auto *ev = reinterpret_cast<const inotify_event *>(buffer + i);
                list.emplace_back(ev->mask & ~IN_ISDIR, QString::fromUtf8(ev->name));
                // Records vary in length: the fixed part plus len bytes of name with its padding.
                // Stepping by the fixed size alone would land inside the name.
                i += ssize_t(sizeof(inotify_event) + ev->len);
            }
        }
        return list;
    };
    const QString target = QStringLiteral("t.txt");

    // A new target: the finished file is linked in under its name at once,
    // or (where the file system has no unnamed files) written under a
    // temporary name and renamed. Nothing is ever written under the name.
    ExpectCopies(source, folder + u'/' + target);
    Events seen = events();
    // Writes to a file without a name are reported under "#" and its inode number.
    std::erase_if(seen, [](const auto &event) { return event.second.startsWith(u'#'); });
    ASSERT_FALSE(seen.empty());
    // Linking in an unnamed file gives a single IN_CREATE for the target. The other way gives at
    // least three events: the temporary name created, moved from, and the target moved to, with
    // any writes in between.
    if (seen.size() == 1) {
        EXPECT_EQ(seen[0], std::make_pair(uint32_t(IN_CREATE), target));
    } else {
        ASSERT_GE(seen.size(), 3u);
        const QString temp = seen.front().second;
        EXPECT_TRUE(IsCopyTempName(temp)) << temp.toStdString();
        // A rename is reported as two events, the old name and then the new. They must be the last
        // two, since a write after them would mean that the target name showed an unfinished file.
        EXPECT_EQ(seen[seen.size() - 2], std::make_pair(uint32_t(IN_MOVED_FROM), temp));
        EXPECT_EQ(seen.back(), std::make_pair(uint32_t(IN_MOVED_TO), target));
    }

    // An existing target is replaced by a rename of the finished file.
    ExpectCopies(source, folder + u'/' + target);
    seen = events();
    std::erase_if(seen, [](const auto &event) { return event.second.startsWith(u'#'); });
    // A link cannot be made under a name that is in use, so here even a file that began without a
    // name needs a temporary one for the rename. That is why at least three events are expected in
    // both ways of copying.
    ASSERT_GE(seen.size(), 3u);
    const QString temp = seen.front().second;
    EXPECT_EQ(seen.front().first, uint32_t(IN_CREATE));
    EXPECT_TRUE(IsCopyTempName(temp)) << temp.toStdString();
    EXPECT_EQ(seen[seen.size() - 2], std::make_pair(uint32_t(IN_MOVED_FROM), temp));
    EXPECT_EQ(seen.back(), std::make_pair(uint32_t(IN_MOVED_TO), target));
    for (const auto &[mask, name] : seen)
        EXPECT_FALSE(mask == IN_MODIFY && name == target);

    // A failed copy removes its temporary file again.
    EXPECT_TRUE(CopyError(source, folder + QStringLiteral("/dir")));
    seen = events();
    std::erase_if(seen, [](const auto &event) { return event.second.startsWith(u'#'); });
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.front().first, uint32_t(IN_CREATE));
    EXPECT_TRUE(IsCopyTempName(seen.front().second));
    // The name removed last must be the one created first; a deletion of some other entry would
    // not do.
    EXPECT_EQ(seen.back(), std::make_pair(uint32_t(IN_DELETE), seen.front().second));
    EXPECT_EQ(TempTree::Names(folder), QStringList({"dir", "t.txt"}));
    close(fd);
}

TEST(IsCopyTempName, AcceptsOnlyTheFormTheCopyMakes)
{
    const std::pair<const char16_t *, bool> cases[] = {
        {u".tessary-abcdEF12", true},
        {u".tessary-00000000", true},
        {u".tessary-abcdEF1", false},
        {u".tessary-abcdEF123", false},
        {u"tessary-abcdEF12", false},
        {u".tessary-abcd-F12", false},
        {u".tessary-abcd.F12", false},
        {u".tessary-abcd\u00e9F12", false},
        {u".Tessary-abcdEF12", false},
        {u"a.txt", false},
        {u"", false},
    };
    for (const auto &[name, accepted] : cases) {
        const QString text = QString::fromUtf16(name);
        EXPECT_EQ(IsCopyTempName(text), accepted) << text.toStdString();
        // The same name as the bytes a listing gives.
        EXPECT_EQ(IsCopyTempName(QByteArrayView(text.toUtf8())), accepted) << text.toStdString();
    }
}

TEST(CopyFileWithTime, ReadOnlySourceOverReadOnlyTarget)
{
    // Root could open the read-only target for writing, so the test would prove nothing when run
    // as root.
    RUN_AS_UNPRIVILEGED_USER();
    TempTree tree;
    const QString source = tree.MakeFile(QStringLiteral("src"), "new", 1'000'000'000);
    const QString target = tree.MakeFile(QStringLiteral("dst"), "old content");
    ASSERT_EQ(chmod(EncodePath(source).constData(), 0444), 0);
    // The target cannot be opened for writing, but replacing it by a rename needs write permission
    // on the folder only, not on the file.
    ASSERT_EQ(chmod(EncodePath(target).constData(), 0400), 0);
    ExpectCopies(source, target);
    ExpectFile(target, "new", 0444, 1'000'000'000);

    ASSERT_EQ(chmod(EncodePath(source).constData(), 0640), 0);
    // The target has 0444 from the first copy by now, so this too replaces a file that cannot be
    // written.
    ExpectCopies(source, target);
    ExpectFile(target, "new", 0640, 1'000'000'000);
    ExpectNoTempFiles(tree.Path());
}

TEST(CopyFileWithTime, PermissionFailuresLeaveTheTargetAsItWas)
{
    RUN_AS_UNPRIVILEGED_USER();
    TempTree tree;
    const QString source = tree.MakeFile(QStringLiteral("src"), "new");
    const QString target = tree.MakeFile(QStringLiteral("dst/target"), "old", 1'000'000'000);
    const QString folder = tree.Path(QStringLiteral("dst"));
    ASSERT_EQ(chmod(EncodePath(target).constData(), 0644), 0);

    ASSERT_EQ(chmod(EncodePath(source).constData(), 0200), 0);
    ExpectError(CopyError(source, target), "Error opening \"%1\"", source, EACCES);
    ExpectFile(target, "old", 0644, 1'000'000'000);
    // The source must be readable again, or the next copy would stop at opening it and never reach
    // the folder.
    ASSERT_EQ(chmod(EncodePath(source).constData(), 0644), 0);

    // The target itself is writable, its folder is not.
    ASSERT_EQ(chmod(EncodePath(folder).constData(), 0555), 0);
    ExpectError(CopyError(source, target), "Error creating \"%1\"", target, EACCES);
    ExpectFile(target, "old", 0644, 1'000'000'000);
    EXPECT_EQ(TempTree::Names(folder), QStringList{QStringLiteral("target")});
    // Gives write permission back, as the files in the folder could not be deleted without it.
    chmod(EncodePath(folder).constData(), 0755);
}

namespace
{
// A file of Size bytes with data only at the given offsets, the rest holes.
QString MakeSparseFile(TempTree &tree, const QString &name, int64_t size,
                       const std::vector<int64_t> &dataAt, const QByteArray &data)
{
    QString path = tree.MakeFile(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadWrite));
    // Setting the length writes no data, so at first the whole file is one hole. Only the writes
    // that follow take up space. The QFile is closed on return, which flushes what it still
    // buffers.
    EXPECT_TRUE(file.resize(size));
    for (const int64_t offset : dataAt) {
        file.seek(offset);
        file.write(data);
    }
    return path;
}

// st_blocks counts units of 512 bytes whatever the block size of the file system, so this is the
// space really taken and not the length.
int64_t DiskBytes(const QString &path)
{
    struct stat st {
    };
    stat(EncodePath(path).constData(), &st);
    return int64_t(st.st_blocks) * 512;
}
} // namespace

TEST(CopyFileWithTime, HolesStayHolesAndTheSizeStays)
{
    constexpr int64_t GiB = int64_t(1) << 30;
    const QByteArray data = Content(8192);
    // In the first case the last data ends exactly at the end of the file. In the other two the
    // file ends in a hole, so a copy that only writes data would come out too short unless its
    // length is set as well.
    const struct {
        const char *Name;
        std::vector<int64_t> DataAt;
    } cases[] = {
        {"data at both ends", {0, GiB - 8192}},
        {"data in the middle, holes at both ends", {GiB / 2}},
        {"holes only", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TempTree tree;
        const QString source = MakeSparseFile(tree, QStringLiteral("sparse"), GiB, c.DataAt, data);
        // 16 * 8192 = 131,072 bytes, well above the 16,384 bytes of data at most in a source, to
        // leave room for rounding to blocks. More than that means the holes were filled when the
        // source was made.
        if (DiskBytes(source) > 16 * data.size())
            GTEST_SKIP() << "this file system keeps no holes";
        const QString target = tree.Path(QStringLiteral("copy"));
        ExpectCopies(source, target);
        EXPECT_EQ(QFileInfo(target).size(), GiB);
        // Leaves room for another block layout, and the constant covers a source that takes no
        // space at all. With 16,384 bytes in the source the limit is 131,072, far from the 1 GiB
        // of a copy with filled holes.
        EXPECT_LE(DiskBytes(target), 4 * DiskBytes(source) + 65536);
        QFile copy(target);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        for (const int64_t offset : c.DataAt) {
            copy.seek(offset);
            EXPECT_EQ(copy.read(data.size()), data) << "at " << offset;
        }
        // A quarter of the way in lies in a hole in all three cases, so zeros must come back.
        copy.seek(GiB / 4);
        EXPECT_EQ(copy.read(16), QByteArray(16, '\0'));
    }
}

// Where the target's file system gains by it, each large data extent gets
// its space before it is written. That space must neither fill the holes
// nor stay taken past the end of a copy that came out shorter.
TEST(CopyFileWithTime, ReservedSpaceKeepsTheHolesAndNothingPastTheEnd)
{
    constexpr int64_t MiB = int64_t(1) << 20;
    TempTree tree;
    const QByteArray data = Content(2 * MiB);
    const QString sparse =
        MakeSparseFile(tree, QStringLiteral("sparse"), 256 * MiB, {0, 128 * MiB}, data);
    if (DiskBytes(sparse) > 8 * MiB)
        GTEST_SKIP() << "this file system keeps no holes";
    TFileSystemTraits reserving;
    reserving.GainsByReserving = true;
    TCopyFileOptions options;
    // The options hold a pointer, so the traits must live until the last copy below, which uses
    // the same options.
    options.TargetTraits = &reserving;
    const QString copy = tree.Path(QStringLiteral("copy"));
    CopyFileWithTime(sparse, copy, options);
    EXPECT_EQ(QFileInfo(copy).size(), 256 * MiB);
    // The source holds 4 MiB of data in 256 MiB of length. One MiB of leeway allows for
    // bookkeeping but would not hide space reserved across the hole.
    EXPECT_LE(DiskBytes(copy), DiskBytes(sparse) + MiB);
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    file.seek(128 * MiB);
    EXPECT_EQ(file.read(data.size()), data);

    // A source cut short while it is read: the copy holds what was there,
    // and the rest of the space reserved for it is given back.
    const QString shrinking = tree.MakeDataFile(QStringLiteral("shrinking"), 16 * MiB);
    // Cuts the source while the copy runs and lets it go on if the cut succeeded. The first report
    // has to come before 3 MiB are copied, or the copy would be longer than the size expected
    // below.
    options.Progress = [&](int64_t) { return QFile::resize(shrinking, 3 * MiB); };
    const QString shorter = tree.Path(QStringLiteral("shorter"));
    CopyFileWithTime(shrinking, shorter, options);
    EXPECT_EQ(QFileInfo(shorter).size(), 3 * MiB);
    // Space still reserved for the 16 MiB first seen would exceed this limit, although the length
    // alone would look right.
    EXPECT_LE(DiskBytes(shorter), 4 * MiB);
}

TEST(CopyFileWithTime, SetIdBitsStayOnlyWithTheirOwnerAndGroup)
{
    TempTree tree;
    const QString source = tree.MakeFile(QStringLiteral("prog"), "#!/bin/sh\n");
    const QString target = tree.Path(QStringLiteral("copy"));
    // The copy belongs to whoever runs it: the user's own file keeps its bits.
    ASSERT_EQ(chmod(EncodePath(source).constData(), 06755), 0);
    ExpectCopies(source, target);
    EXPECT_EQ(TempTree::Mode(target) & 07777, 06755u);
    if (!RunningAsRoot())
        GTEST_SKIP() << "only root can give the source another owner";
    // Run by root, the copy belongs to user 0, and the group is 0 as well. Each bit stays only
    // where its own ID matches: 0:65534 matches the user but not the group, so 06755 becomes
    // 04755.
    const struct {
        uid_t Uid;
        gid_t Gid;
        unsigned Mode; // of the copy
    } cases[] = {
        {65534, 65534, 0755}, // another user's file: neither bit
        {0, 65534, 04755},    // root's, with another group: set-user-ID only
        {65534, 0, 02755},    // another user's, root's group: set-group-ID only
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Uid << ":" << c.Gid);
        ASSERT_EQ(chown(EncodePath(source).constData(), c.Uid, c.Gid), 0);
        // The mode has to be set after the owner, because Linux clears the set-ID bits of an
        // executable file when its owner changes.
        ASSERT_EQ(chmod(EncodePath(source).constData(), 06755), 0);
        ExpectCopies(source, target);
        EXPECT_EQ(TempTree::Mode(target) & 07777, c.Mode);
    }
}

TEST(CopyFileWithTime, ProgressComesBetweenChunksAndCanStopTheCopy)
{
    TempTree tree;
    constexpr int64_t Size = 8 << 20;
    const QString source = tree.MakeDataFile(QStringLiteral("big"), Size);
    const QString target = tree.MakeFile(QStringLiteral("dst/big"), "old");
    TCopyFileOptions options;
    std::vector<int64_t> seen;
    // Returning true lets the copy go on. The reported counts must not go down, and at least one
    // is expected for 8 MiB.
    options.Progress = [&](int64_t done) {
        seen.push_back(done);
        return true;
    };
    EXPECT_EQ(CopyFileWithTime(source, target, options), TCopyOutcome::Copied);
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_LT(seen.back(), Size) << "the end of the copy is not a progress report";

    // The first copy replaced the target, so the old content is put back for the cancelled one to
    // leave alone.
    tree.MakeFile(QStringLiteral("dst/big"), "old");
    options.Progress = [](int64_t) { return false; };
    try {
        CopyFileWithTime(source, target, options);
        ADD_FAILURE() << "the copy went on";
    } catch (const ECopyError &e) {
        EXPECT_EQ(e.ErrorCode, ECANCELED);
    }
    // Cancelling counts as a failure: the target keeps its content, and the listing shows that the
    // temporary file is gone.
    EXPECT_EQ(TempTree::Read(target), "old");
    EXPECT_EQ(TempTree::Names(tree.Path(QStringLiteral("dst"))), QStringList({"big"}));
}

TEST(CopyFileWithTime, TellsWhetherTheSourceChangedWhileItWasRead)
{
    TempTree tree;
    constexpr int64_t Size = 4 << 20;
    const QString source = tree.MakeDataFile(QStringLiteral("rec"), Size);
    const QString target = tree.Path(QStringLiteral("copy"));
    TCopiedSource copied;
    TCopyFileOptions options;
    options.Copied = &copied;
    // CopyError builds its own options, so this copy does not fill copied. It puts a target in
    // place that the next one replaces.
    ExpectCopies(source, target);
    EXPECT_EQ(CopyFileWithTime(source, target, options), TCopyOutcome::Copied);
    EXPECT_FALSE(copied.ChangedWhileCopied);
    EXPECT_EQ(copied.Opened.Size, Size);

    // A recording that grows: the copy holds what was there when it began.
    options.Progress = [&](int64_t) {
        QFile file(source);
        EXPECT_TRUE(file.open(QIODevice::Append));
        file.write("more");
        return true;
    };
    EXPECT_EQ(CopyFileWithTime(source, target, options), TCopyOutcome::Copied);
    // The same record is filled again, so the flag has to turn from false to true. The copy stays
    // at 4 MiB, without the appended bytes.
    EXPECT_TRUE(copied.ChangedWhileCopied);
    EXPECT_EQ(QFileInfo(target).size(), Size);
}
