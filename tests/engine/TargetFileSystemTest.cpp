// Runs onto the file systems of USB sticks, SD cards and shares: real FAT32
// and exFAT images where the machine can mount them, and the kernel
// drivers' behaviour (refused permission bits, names, sizes) through the
// platform's seams where FUSE cannot show it.

#include "ForwardingActions.h"
#include "ImageMount.h"
#include "QtPrinters.h"
#include "RunFixture.h"
#include "fileops/ExtFileStream.h"
#include "platform/FileSystem.h"
#include "platform/Mounts.h"
#include "platform/StorableNames.h"

#include <QFile>
#include <cerrno>
#include <sys/stat.h>

namespace
{

constexpr int64_t T0 = 1588327201; // 2020-05-01 10:00:01

int CountOf(const QStringList &lines, const QString &part)
{
    return int(std::count_if(lines.begin(), lines.end(),
                             [&](const QString &line) { return line.contains(part); }));
}

} // namespace

TEST(StorableNameTest, ReplacesWhatWindowsFileSystemsRefuse)
{
    const struct {
        const char *Name, *Storable;
    } cases[] = {
        {"Meeting 10:30.jpg", "Meeting 10_30.jpg"},
        {"what?.jpg", "what_.jpg"},
        {"a\\b*c\"d<e>f|g.txt", "a_b_c_d_e_f_g.txt"},
        {"tab\there.txt", "tab_here.txt"},
        {"ends in dots..", "ends in dots__"},
        {"ends in blanks  ", "ends in blanks__"},
        {"...", "___"},
        {"plain-name (1).JPG", "plain-name (1).JPG"},
        {"Ünïcödé – ok.png", "Ünïcödé – ok.png"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StorableName(QString::fromUtf8(c.Name)), QString::fromUtf8(c.Storable)) << c.Name;
}

class TargetFileSystemTest : public TRunTest
{
protected:
    ~TargetFileSystemTest() override
    {
        ReplaceMountTable({});
        ReplaceSetPermissionsCall(fchmod);
    }

    // Puts the target on a stick whose file system is of Type, as the mount table tells it.
    void ClaimTargetType(const char *type)
    {
        const QString stick = Tree.MakeFolder(QStringLiteral("stick"));
        ReplaceMountTable("1 0 0:1 / / rw - ext4 /dev/root rw\n"
                          "2 1 0:2 / " +
                          QFile::encodeName(stick) + " rw - " + type + " /dev/sdz1 rw\n");
        Dst = Options.Target = stick + QStringLiteral("/flat");
    }

    // A photo tree as it comes off a camera and a phone: names a FAT stick
    // cannot hold, modes, a time with a fraction, a name in two letter cases.
    void MakePhotoTree()
    {
        Tree.MakeFile(QStringLiteral("src/day1/Meeting 10:30.jpg"), "meeting", T0);
        Tree.MakeFile(QStringLiteral("src/day1/what?.jpg"), "what", T0);
        const QString x = Tree.MakeFile(QStringLiteral("src/day1/x.jpg"), "x");
        TempTree::SetMTime(x, T0, 500'000'000);
        chmod(QFile::encodeName(x).constData(), 0640);
        Tree.MakeFile(QStringLiteral("src/day1/Photo.JPG"), "upper", T0);
        Tree.MakeFile(QStringLiteral("src/day2/photo.jpg"), "lower", T0 + 60);
        Tree.MakeFile(QStringLiteral("src/day2/notes."), "dot", T0);
        Options.Duplicates = TDuplicatePolicy::dpRetainAll;
    }
};

// The kernel's FAT driver refuses the permission bits (EPERM) and a name
// with ":" (EINVAL); what FUSE cannot show comes through the seams.
TEST_F(TargetFileSystemTest, PermissionBitsTheTargetRefusesAreNoFailure)
{
    static int lastRefusal = 0;
    for (const int refusal : {EPERM, ENOSYS, EOPNOTSUPP, EINVAL}) {
        SCOPED_TRACE(refusal);
        lastRefusal = refusal;
        ReplaceSetPermissionsCall([](int, mode_t) {
            errno = lastRefusal;
            return -1;
        });
        Tree.MakeFile(QStringLiteral("src/a.txt"), "a");
        Tree.MakeFile(QStringLiteral("src/b.txt"), "b");
        Log.Lines.clear();
        Options.Overwrite = TOverwriteMode::omAlways;
        Run.Start();
        EXPECT_EQ(Run.LastResult().Copied, 2u);
        EXPECT_EQ(Run.LastResult().Failed, 0u);
        EXPECT_EQ(CountOf(Log.Lines, QStringLiteral("keeps no permission bits")), 1)
            << Log.Lines.join(u'\n').toStdString();
        EXPECT_EQ(TempTree::Read(Dst + QStringLiteral("/b.txt")), "b");
    }
    // Any other error of the permission bits still fails the copy.
    ReplaceSetPermissionsCall([](int, mode_t) {
        errno = EIO;
        return -1;
    });
    Run.Start();
    EXPECT_EQ(Run.LastResult().Failed, 2u);
}

TEST_F(TargetFileSystemTest, AKernelFatTargetGetsStorableNamesAndNoTooLargeFile)
{
    static int permissionCalls = 0;
    ReplaceSetPermissionsCall([](int fd, mode_t mode) {
        ++permissionCalls;
        return fchmod(fd, mode);
    });
    ClaimTargetType("vfat");
    Tree.MakeFile(QStringLiteral("src/a/a:b.jpg"), "colon", T0);
    Tree.MakeFile(QStringLiteral("src/b/a_b.jpg"), "underscore", T0 + 10);
    // Sparse: 4 GiB of length, no data to write.
    const QString large = Tree.MakeFile(QStringLiteral("src/b/video.jpg"));
    ASSERT_EQ(truncate(QFile::encodeName(large).constData(), int64_t(1) << 32), 0);
    Options.Duplicates = TDuplicatePolicy::dpRetainAll;
    Options.Overwrite = TOverwriteMode::omOlder;
    Options.Tolerance = 1;

    Tree.MakeFolder(QStringLiteral("stick/flat"));
    Options.Preview = true;
    Run.Start();
    const QStringList previewLines = Log.Lines;
    Log.Lines.clear();
    Options.Preview = false;
    Run.Start();
    EXPECT_EQ(Log.Lines, previewLines) << "the preview shows what the run does";
    EXPECT_EQ(TempTree::Names(Dst), QStringList({"a_b-1.jpg", "a_b.jpg"}));
    EXPECT_EQ(TempTree::Read(Dst + QStringLiteral("/a_b.jpg")), "colon");
    EXPECT_EQ(permissionCalls, 0) << "a target that keeps no permission bits is not asked to";
    EXPECT_TRUE(Log.Lines.contains(QStringLiteral("  a:b.jpg -> a_b.jpg")))
        << Log.Lines.join(u'\n').toStdString();
    EXPECT_EQ(CountOf(Log.Lines, QStringLiteral("keeps no permission bits")), 1);
    EXPECT_TRUE(Log.Lines.contains(QStringLiteral(
        "* video.jpg: too large for the target's file system (FAT: at most 4 GiB - 1)")));
    EXPECT_EQ(Run.LastResult().Failed, 1u);

    // FAT keeps times to 2 s: a copy 2 s behind its source is up to date,
    // whatever smaller tolerance was asked for.
    TempTree::SetMTime(Dst + QStringLiteral("/a_b.jpg"), T0 - 2);
    Run.Start();
    EXPECT_EQ(Run.LastResult().Copied, 0u) << Log.Lines.join(u'\n').toStdString();
    EXPECT_EQ(Run.LastResult().Skipped, 2u);
}

// The names by folder and the companions' suffix follow the target's rules too.
TEST_F(TargetFileSystemTest, NamesByFolderAreStorable)
{
    ClaimTargetType("vfat");
    Tree.MakeFile(QStringLiteral("src/a/x.jpg"), "a", T0);
    Tree.MakeFile(QStringLiteral("src/Meeting 10:30/x.jpg"), "meeting", T0);
    Tree.MakeFile(QStringLiteral("src/Meeting 10:30/x.xmp"), "side", T0);
    Tree.MakeFile(QStringLiteral("src/b/x?.jpg"), "b", T0);
    Tree.MakeFile(QStringLiteral("src/c/x_.jpg"), "c", T0);
    Options.Duplicates = TDuplicatePolicy::dpRetainAll;
    Options.Companions = true;
    Options.Rename = TRenameMode::rmFolder;
    Run.Start();
    EXPECT_EQ(TempTree::Names(Dst), QStringList({"Meeting 10_30 - x.jpg", "Meeting 10_30 - x.xmp",
                                                 "c - x_.jpg", "x.jpg", "x_.jpg"}))
        << Log.Lines.join(u'\n').toStdString();
    EXPECT_EQ(TempTree::Read(Dst + QStringLiteral("/x_.jpg")), "b");
}

TEST_F(TargetFileSystemTest, ANameRefusedAsInvalidIsTriedOnceMoreStorable)
{
    // A file system whose type tells nothing, refusing names as the kernel's FAT driver does.
    class TRefusingActions : public TForwardingActions
    {
    public:
        const TFileSystemTraits &TargetTraits() const override { return Unknown; }
        TFileSystemTraits Unknown;
        TCopyOutcome CopyFileWithTime(const QString &source, const QString &name,
                                      const TCopyFileOptions &options) override
        {
            if (name != StorableName(name))
                throw ECopyError::CreateResFmt("Error creating \"%s\"", name, EINVAL);
            return Real->CopyFileWithTime(source, name, options);
        }
    };
    Run.SetActionsMaker([](bool) { return std::make_unique<TRefusingActions>(); });
    Tree.MakeFile(QStringLiteral("src/Meeting 10:30.jpg"), "m");
    Run.Start();
    EXPECT_EQ(Run.LastResult().Failed, 0u) << Log.Lines.join(u'\n').toStdString();
    EXPECT_EQ(TempTree::Names(Dst), QStringList({"Meeting 10_30.jpg"}));
    EXPECT_TRUE(Log.Lines.contains(QStringLiteral("  Meeting 10:30.jpg -> Meeting 10_30.jpg")));
}

class RealImageTest : public TargetFileSystemTest, public testing::WithParamInterface<TImageKind>
{
protected:
    TImageMount Image;
};

TEST_P(RealImageTest, APhotoTreeArrivesWholeAndASecondRunIsUpToDate)
{
    if (const QString why = Image.Mount(GetParam(), Tree.MakeFolder(QStringLiteral("fs")));
        !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    MakePhotoTree();
    Dst = Options.Target = Image.MountPoint() + QStringLiteral("/flat");
    Options.Overwrite = TOverwriteMode::omOlder;
    Options.Sync = true; // keeps the replaced and the suffixed names
    Run.Start();
    const TRunResult &first = Run.LastResult();
    EXPECT_EQ(first.Failed, 0u) << Log.Lines.join(u'\n').toStdString();
    EXPECT_EQ(first.Copied, 6u);
    // Photo.JPG and photo.jpg are one name there: whichever comes second gets the suffix.
    QStringList names = TempTree::Names(Dst);
    for (QString &name : names)
        name = name.toLower();
    names.sort();
    EXPECT_EQ(names, QStringList({"meeting 10_30.jpg", "notes_", "photo-1.jpg", "photo.jpg",
                                  "what_.jpg", "x.jpg"}));
    EXPECT_TRUE(Log.Lines.contains(QStringLiteral("  Meeting 10:30.jpg -> Meeting 10_30.jpg")));
    EXPECT_TRUE(Log.Lines.contains(QStringLiteral("  notes. -> notes_")));
    // One line at most about what the target cannot keep, and the times are kept.
    EXPECT_EQ(CountOf(Log.Lines, QStringLiteral("target's file system")), 1)
        << Log.Lines.join(u'\n').toStdString();
    for (const char *name : {"x.jpg", "what_.jpg", "Meeting 10_30.jpg"})
        EXPECT_LE(std::abs(TempTree::MTime(Dst + u'/' + QString::fromUtf8(name)) - T0), 2) << name;
    EXPECT_EQ(TempTree::Read(Dst + QStringLiteral("/Meeting 10_30.jpg")), "meeting");

    Log.Lines.clear();
    Run.Start();
    EXPECT_EQ(Run.LastResult().Copied, 0u) << Log.Lines.join(u'\n').toStdString();
    EXPECT_EQ(Run.LastResult().Skipped, 6u);
    EXPECT_EQ(Run.LastResult().Failed, 0u);
    EXPECT_EQ(Run.LastResult().Deleted, 0u);
}

INSTANTIATE_TEST_SUITE_P(Images, RealImageTest,
                         testing::Values(TImageKind::Fat32, TImageKind::ExFat),
                         [](const testing::TestParamInfo<TImageKind> &kind) {
                             return kind.param == TImageKind::Fat32 ? "Fat32" : "ExFat";
                         });
