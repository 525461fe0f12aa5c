// Which file system holds a path, read from a mount table of the kernel's
// format, and which of them reach another machine.

#include "platform/Mounts.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace
{

// Row order matters: /mnt/nas is mounted twice, and the later tmpfs row has to win over the nfs4
// one. The doubled backslash leaves the four characters \040 in the data, the kernel's octal
// escape for a blank. "shared:5" is an optional field, so the type can only be found after the
// lone "-", not at a fixed column.
const QByteArray Table = "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
                         "28 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
                         "40 28 0:40 / /mnt/nas rw,relatime shared:5 - nfs4 nas:/export rw\n"
                         "41 28 0:41 / /home/anna/my\\040share rw - cifs //srv/share rw\n"
                         "42 28 0:42 / /home/anna/remote rw - fuse.sshfs anna@host: rw\n"
                         "43 28 0:43 / /mnt/nas/local rw - ext4 /dev/sdb1 rw\n"
                         "44 28 0:44 / /mnt/nas rw - tmpfs tmpfs rw\n";

struct MountCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char *Name;
    const char *Path;
    const char *MountPoint;
    const char *Type;
    bool Network;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MountCase; without it a failure would print the struct's raw bytes.
void PrintTo(const MountCase &c, std::ostream *os)
{
    *os << c.Path;
}

class MountOfTest : public testing::TestWithParam<MountCase>
{
};

TEST_P(MountOfTest, LongestMountPointWinsAndTheLastMountOnAPointHidesEarlierOnes)
{
    const MountCase &c = GetParam();
    const TMountEntry entry = MountOf(QString::fromUtf8(c.Path), Table);
    EXPECT_EQ(entry.MountPoint, QString::fromUtf8(c.MountPoint));
    EXPECT_EQ(entry.Type, QString::fromUtf8(c.Type));
    EXPECT_EQ(IsNetworkFileSystemType(entry.Type), c.Network);
}

// A mount point must end at a path separator: "PrefixOnly" starts with the text of the sshfs mount
// point but is a sibling, so it falls to "/". In "Dots" the ".." leads back out of that mount
// before the lookup counts, which again leaves "/".
INSTANTIATE_TEST_SUITE_P(
    Table, MountOfTest,
    testing::Values(
        MountCase{"Root", "/usr/bin", "/", "ext4", false},
        MountCase{"Hidden", "/mnt/nas/dir", "/mnt/nas", "tmpfs", false},
        MountCase{"Nested", "/mnt/nas/local/x", "/mnt/nas/local", "ext4", false},
        MountCase{"Blank", "/home/anna/my share/dir", "/home/anna/my share", "cifs", true},
        MountCase{"Sshfs", "/home/anna/remote", "/home/anna/remote", "fuse.sshfs", true},
        MountCase{"PrefixOnly", "/home/anna/remoteX", "/", "ext4", false},
        MountCase{"Dots", "/home/anna/remote/../x", "/", "ext4", false}),
    [](const testing::TestParamInfo<MountCase> &p) { return std::string(p.param.Name); });

TEST(MountsTest, NetworkTypesAndTheRunningSystem)
{
    for (const char *type : {"nfs", "nfs4", "cifs", "smb3", "fuse.sshfs", "9p"})
        EXPECT_TRUE(IsNetworkFileSystemType(QString::fromLatin1(type))) << type;
    // A bare "fuse" names no subtype, so unlike "fuse.sshfs" it doesn't count as network; neither
    // does an empty type.
    for (const char *type : {"ext4", "tmpfs", "fuse", "btrfs", ""})
        EXPECT_FALSE(IsNetworkFileSystemType(QString::fromLatin1(type))) << type;
    // Without a table argument the running system is asked, so only a non-empty type can be
    // expected here.
    EXPECT_FALSE(MountOf(QStringLiteral("/")).Type.isEmpty());
    EXPECT_TRUE(DirectoryExistsWithin(QStringLiteral("/"), 100));
    EXPECT_FALSE(DirectoryExistsWithin(QStringLiteral("/no/such/folder"), 100));
}

TEST(MountsTest, WhatEachFileSystemKeeps)
{
    // One second in nanoseconds, the unit of Granularity.
    constexpr int64_t S = 1'000'000'000;
    // A MaxSize of -1 means no limit is given. FAT ends at 4294967295 bytes; the cast to int64_t
    // comes before the shift because shifting a 32-bit int by 32 is undefined. The "unix" option
    // turns a cifs mount into one that keeps permissions, while "nounix" must not, so searching
    // the options for the bare text "unix" would fail here.
    const struct {
        const char *Type, *Options, *Name;
        bool Permissions, RestrictedNames;
        int64_t MaxSize, Granularity;
    } cases[] = {
        {"vfat", "rw,fmask=0022", "FAT", false, true, (int64_t(1) << 32) - 1, 2 * S},
        {"fuse.fusefat", "rw", "FAT", false, true, (int64_t(1) << 32) - 1, 2 * S},
        {"exfat", "rw", "exFAT", false, true, -1, 10'000'000},
        {"ntfs3", "rw", "NTFS", false, true, -1, 100},
        {"fuseblk", "rw,allow_other", "NTFS/exFAT", false, true, -1, S},
        {"cifs", "rw,vers=3.1.1", "SMB", false, true, -1, 100},
        {"smb3", "rw,nounix", "SMB", false, true, -1, 100},
        {"cifs", "rw,vers=3.1.1,unix", "", true, false, -1, 1},
        {"ext4", "rw", "", true, false, -1, 1},
        {"", "", "", true, false, -1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Type) + " " + c.Options);
        const TFileSystemTraits traits =
            TraitsOfType(QString::fromLatin1(c.Type), QString::fromLatin1(c.Options));
        EXPECT_EQ(traits.Name, QString::fromLatin1(c.Name));
        EXPECT_EQ(traits.KeepsPermissions, c.Permissions);
        EXPECT_EQ(traits.RestrictedNames, c.RestrictedNames);
        EXPECT_EQ(traits.MaxFileSize, c.MaxSize);
        EXPECT_EQ(traits.TimeGranularityNs, c.Granularity);
    }
    // Space is reserved ahead only where that was measured to gain; btrfs
    // would keep reserved space uncompressed.
    for (const char *type : {"ext4", "ext3", "ext2"})
        EXPECT_TRUE(TraitsOfType(QString::fromLatin1(type)).GainsByReserving) << type;
    for (const char *type : {"btrfs", "xfs", "vfat", "tmpfs", "nfs4", "fuse.exfat"})
        EXPECT_FALSE(TraitsOfType(QString::fromLatin1(type)).GainsByReserving) << type;
    // The options come from the mount table, and a folder not made yet has its parent's.
    EXPECT_EQ(MountOf(QStringLiteral("/home/anna/my share/x"), Table).Options, "rw");
    // The replacement outlives this call and serves lookups that take no table, such as
    // FileSystemTraitsOf. The path below /tmp need not exist: its longest mount point is /tmp,
    // hence vfat.
    ReplaceMountTable("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                      "2 1 8:17 / /tmp rw - vfat /dev/sdb1 rw,fmask=0022\n");
    EXPECT_EQ(FileSystemTraitsOf(QStringLiteral("/tmp/not/made/yet")).Name, "FAT");
    // Drops the replacement so that later tests in this process don't see it. EXPECT_EQ doesn't
    // end the test on failure, so this line is still reached.
    ReplaceMountTable({});
    EXPECT_TRUE(FileSystemTraitsOf(QStringLiteral("/")).KeepsPermissions);
}

} // namespace
