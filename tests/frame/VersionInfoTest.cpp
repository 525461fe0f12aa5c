/*
 * Checks that version fields are read from a named section of an ELF file and turned into the
 * program's version texts. Block builds the section's contents from path and value pairs, and Elf
 * wraps them in a minimal ELF file, which a test writes to a temporary tree and hands to
 * ReadVersionInfo or InitVersionInfoFrom. Other tests read the running program, which carries a
 * real block. The InitVersionInfo calls also replace the record that VersionInfo() returns, so a
 * test has to make its call before it looks at VersionInfo() or ShortVersion().
 */
#include "frame/VersionInfo.h"

#include "TempTree.h"
#include "frame/VersionBlock.h"
#include "platform/LocaleFormats.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace
{

using TEntries = std::vector<std::pair<QByteArray, QByteArray>>;

// A version block as the build writes it.
QByteArray Block(const TEntries &entries)
{
    // The layout is the magic, a NUL, then path NUL value NUL for each entry, and one more NUL as
    // the end mark. That last NUL reads as an empty path, so an entry's path must not be empty.
    QByteArray block = TESSARY_VERSION_MAGIC;
    block += '\0';
    for (const auto &[path, value] : entries)
        block += path + '\0' + value + '\0';
    return block + '\0';
}

QByteArray Field(const char *table, const char *name)
{
    // For table "040904E4" and name "FileVersion" this gives \StringFileInfo\040904E4\FileVersion.
    return QByteArray("\\StringFileInfo\\") + table + '\\' + name;
}

const QByteArray Translation = "\\VarFileInfo\\Translation";

// The table serves both as the translation value and as part of the paths, so the two agree. The
// translation must stay the first entry: TheFirstTranslationChoosesTheStringTable removes it with
// erase(begin()).
TEntries FullBlock(const char *table = "040904E4")
{
    return {{Translation, table},
            {Field(table, "CompanyName"), "Maker"},
            {Field(table, "FileDescription"), "Desc"},
            {Field(table, "FileVersion"), "3.4.5.6"},
            {Field(table, "InternalName"), "Inner"},
            {Field(table, "LegalCopyright"), "(c) Maker"},
            {Field(table, "Comments"), "Note"}};
}

// The tests fill this with designated initializers, which have to follow the order of declaration;
// moving a field can stop them from compiling.
struct TElfLayout {
    bool Is64 = true;
    bool BigEndian = false;
    QByteArray SectionName = TESSARY_VERSION_SECTION;
    QByteArray Contents;
    quint32 SectionType = 1;        // SHT_PROGBITS
    bool ExtendedNumbering = false; // count and name index in section 0
};

// A minimal ELF file: header, name table, one section and the section table.
class TElfWriter
{
public:
    explicit TElfWriter(const TElfLayout &layout) : FLayout(layout) {}

    QByteArray Write()
    {
        // The explicit length keeps the leading NUL, at which a plain C string would end. It is 1
        // + 9 + 1 = 11 bytes, so ".shstrtab" starts at offset 1 and the section's own name at 11,
        // the offsets passed to Section below.
        const QByteArray names = QByteArray("\0.shstrtab\0", 11) + FLayout.SectionName + '\0';
        const quint64 headerSize = FLayout.Is64 ? 64 : 52;
        const quint64 entrySize = FLayout.Is64 ? 64 : 40;
        const quint64 namesAt = headerSize;
        const quint64 contentsAt = namesAt + quint64(names.size());
        // The parts follow each other without padding, and the section table comes last. Any
        // change to what is appended below must keep these offsets in step.
        const quint64 tableAt = contentsAt + quint64(FLayout.Contents.size());

        // Split in two because E is a hex digit and would otherwise be read as part of the \x7F
        // escape.
        FOut = QByteArray("\x7F"
                          "ELF");
        FOut += char(FLayout.Is64 ? 2 : 1);
        FOut += char(FLayout.BigEndian ? 2 : 1);
        FOut += char(1);
        // Fills the identification up to its fixed 16 bytes: 4 + 1 + 1 + 1 + 9.
        FOut += QByteArray(9, '\0');
        Put(1, 2); // e_type
        Put(0, 2); // e_machine
        Put(1, 4); // e_version
        Addr(0);   // e_entry
        Addr(0);   // e_phoff
        Addr(tableAt);
        Put(0, 4); // e_flags
        Put(headerSize, 2);
        Put(0, 2); // e_phentsize
        Put(0, 2); // e_phnum
        Put(entrySize, 2);
        // Three sections, with the name table at index 1. In extended numbering the count is 0 and
        // the index 0xFFFF, which sends the reader to section 0 for the real values: the size
        // field there holds 3 and the link field 1.
        Put(FLayout.ExtendedNumbering ? 0 : 3, 2);
        Put(FLayout.ExtendedNumbering ? 0xFFFF : 1, 2);
        FOut += names + FLayout.Contents;

        if (FLayout.ExtendedNumbering)
            Section(0, 0, 0, 3, 1);
        else
            Section(0, 0, 0, 0, 0);
        Section(1, 3, namesAt, quint64(names.size()), 0); // SHT_STRTAB
        Section(11, FLayout.SectionType, contentsAt, quint64(FLayout.Contents.size()), 0);
        return FOut;
    }

private:
    void Put(quint64 value, int bytes)
    {
        // Put(3, 2) writes 03 00 in little-endian order and 00 03 in big-endian order. The value
        // is cut to the given number of bytes.
        for (int i = 0; i < bytes; ++i) {
            const int shift = 8 * (FLayout.BigEndian ? bytes - 1 - i : i);
            FOut += char((value >> shift) & 0xFF);
        }
    }
    // Addresses, offsets and sizes are what makes the two classes differ in length. A section
    // entry has four 4-byte fields and six of these: 16 + 6 * 8 = 64 or 16 + 6 * 4 = 40, as
    // entrySize says.
    void Addr(quint64 value) { Put(value, FLayout.Is64 ? 8 : 4); }
    void Section(quint32 name, quint32 type, quint64 offset, quint64 size, quint32 link)
    {
        Put(name, 4);
        Put(type, 4);
        Addr(0); // sh_flags
        Addr(0); // sh_addr
        Addr(offset);
        Addr(size);
        Put(link, 4);
        Put(0, 4); // sh_info
        Addr(1);   // sh_addralign
        Addr(0);   // sh_entsize
    }

    TElfLayout FLayout;
    QByteArray FOut;
};

QByteArray Elf(const TElfLayout &layout)
{
    return TElfWriter(layout).Write();
}

// Starting from non-empty fields shows whether a read really clears the record, which an empty one
// could not.
TFileVersionInfo Filled()
{
    return {"x", "x", "x", "x", "x", "x"};
}

void ExpectCleared(const TFileVersionInfo &info)
{
    for (const QString &text : {info.Company, info.Description, info.Version, info.InternalName,
                                info.Copyright, info.Comments})
        EXPECT_EQ(text, "");
}

TEST(ReadVersionInfoTest, ProgramFilesCarryTheBuildsBlock)
{
    for (const QString &file :
         {QStringLiteral("/proc/self/exe"), QStringLiteral(TESSARY_COPY_FILE)}) {
        SCOPED_TRACE(file.toStdString());
        TFileVersionInfo info;
        ASSERT_TRUE(ReadVersionInfo(file, info));
        EXPECT_EQ(info.Company, EXPECTED_COMPANY);
        EXPECT_EQ(info.Description, "Tessary");
        EXPECT_EQ(info.Version, TESSARY_VERSION);
        EXPECT_EQ(info.InternalName, "Tessary");
        EXPECT_EQ(info.Copyright, EXPECTED_COPYRIGHT);
        EXPECT_FALSE(info.Comments.isEmpty());
    }
}

TEST(ReadVersionInfoTest, FilesWithoutBlockGiveFalseAndAnEmptyRecord)
{
    TempTree tree;
    // Intact by itself, so the two cases cut from it fail because of the missing bytes. Less 20
    // bytes, the last section entry is incomplete; the first 64 bytes are the whole header, whose
    // section table then lies past the end of the file.
    const QByteArray elf = Elf({.Contents = Block(FullBlock())});
    const std::vector<std::pair<const char *, QString>> cases = {
        {"missing", tree.Path("missing")},
        {"folder", tree.MakeFolder("folder")},
        {"empty", tree.MakeFile("empty")},
        {"text", tree.MakeFile("text", "ELF in name only\n")},
        {"system program", QStringLiteral("/bin/true")},
        {"other section",
         tree.MakeFile("other", Elf({.SectionName = ".comment", .Contents = Block(FullBlock())}))},
        {"section without bytes",
         tree.MakeFile("nobits", Elf({.Contents = Block(FullBlock()), .SectionType = 8}))},
        {"foreign contents", tree.MakeFile("foreign", Elf({.Contents = "Velmora 2.1"}))},
        {"cut short", tree.MakeFile("short", elf.left(elf.size() - 20))},
        {"header only", tree.MakeFile("header", elf.left(64))},
    };
    for (const auto &[what, file] : cases) {
        SCOPED_TRACE(what);
        TFileVersionInfo info = Filled();
        EXPECT_FALSE(ReadVersionInfo(file, info));
        ExpectCleared(info);
    }
}

TEST(ReadVersionInfoTest, ReadsEveryClassAndByteOrder)
{
    TempTree tree;
    // The last case is a 64-bit little-endian file again, this time with the section count and
    // name index stored in section 0.
    const struct {
        const char *What;
        bool Is64;
        bool BigEndian;
        bool ExtendedNumbering;
    } cases[] = {
        {"64-bit little-endian", true, false, false},  {"64-bit big-endian", true, true, false},
        {"32-bit little-endian", false, false, false}, {"32-bit big-endian", false, true, false},
        {"many sections", true, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TElfLayout layout;
        layout.Is64 = c.Is64;
        layout.BigEndian = c.BigEndian;
        layout.ExtendedNumbering = c.ExtendedNumbering;
        layout.Contents = Block(FullBlock());
        TFileVersionInfo info;
        ASSERT_TRUE(ReadVersionInfo(tree.MakeFile(c.What, Elf(layout)), info));
        EXPECT_EQ(info.Company, "Maker");
        EXPECT_EQ(info.Description, "Desc");
        EXPECT_EQ(info.Version, "3.4.5.6");
        EXPECT_EQ(info.InternalName, "Inner");
        EXPECT_EQ(info.Copyright, "(c) Maker");
        EXPECT_EQ(info.Comments, "Note");
    }
}

TEST(ReadVersionInfoTest, TheFirstTranslationChoosesTheStringTable)
{
    TempTree tree;
    TEntries german = FullBlock("040704B0");
    german.erase(german.begin());
    TEntries english = FullBlock("040904E4");
    english.erase(english.begin());
    for (auto &entry : german)
        entry.second = "de " + entry.second;
    // German comes first in the block, so a result of "de Maker" without a usable translation list
    // means that the first table in the file was taken.
    TEntries both = german;
    both.insert(both.end(), english.begin(), english.end());
    const auto withTranslation = [&](const QByteArray &translation) {
        TEntries entries = both;
        entries.insert(entries.begin(), {Translation, translation});
        return entries;
    };
    // The first code in the list decides, whatever its letter case: "040704b0" finds table
    // 040704B0. An empty list or the too short "0409" counts as no list. A well-formed code
    // without a table, "04150000", doesn't fall back: the read succeeds and the fields stay empty.
    const struct {
        const char *What;
        TEntries Entries;
        QString Company;
    } cases[] = {
        {"English first", withTranslation("040904E4 040704B0"), "Maker"},
        {"German first", withTranslation("040704b0 040904E4"), "de Maker"},
        {"no translation list", both, "de Maker"},
        {"empty translation list", withTranslation(""), "de Maker"},
        {"damaged translation list", withTranslation("0409"), "de Maker"},
        {"table missing", withTranslation("04150000"), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TFileVersionInfo info;
        ASSERT_TRUE(
            ReadVersionInfo(tree.MakeFile(c.What, Elf({.Contents = Block(c.Entries)})), info));
        EXPECT_EQ(info.Company, c.Company);
    }
}

TEST(ReadVersionInfoTest, MissingFieldsStayEmpty)
{
    TempTree tree;
    const TEntries entries = {{Translation, "040904E4"}, {Field("040904E4", "FileVersion"), "1.0"}};
    TFileVersionInfo info = Filled();
    ASSERT_TRUE(ReadVersionInfo(tree.MakeFile("elf", Elf({.Contents = Block(entries)})), info));
    EXPECT_EQ(info.Version, "1.0");
    // Cleared after its own check so that ExpectCleared can test the other five fields, which
    // began as "x".
    info.Version.clear();
    ExpectCleared(info);
}

QString ShortDate(const QDate &date)
{
    return InterfaceLocale().toString(date, QLocale::ShortFormat);
}

TEST(InitVersionInfoTest, TheRunningProgramUsesItsOwnBlock)
{
    const TVersionTexts texts = InitVersionInfo("Title", "9.9", "fallback", 3);
    EXPECT_EQ(texts.InternalName, "Tessary");
    EXPECT_EQ(texts.VersionSuffix, " (Version 2.1.0)");
    EXPECT_EQ(texts.FileDate,
              ShortDate(QFileInfo(QStringLiteral("/proc/self/exe")).lastModified().date()));
    // The Comments field ends up holding the short version text, not the comment from the block.
    EXPECT_EQ(VersionInfo().Comments, "Version 2.1.0");
    EXPECT_EQ(VersionInfo().Version, "2.1.0.0");
    EXPECT_EQ(VersionInfo().Company, EXPECTED_COMPANY);
    EXPECT_EQ(VersionInfo().Copyright, EXPECTED_COPYRIGHT);

    const std::pair<int, const char *> cuts[] = {
        {5, "Version 2.1.0.0"}, {4, "Version 2.1.0.0"}, {3, "Version 2.1.0"}, {2, "Version 2.1"},
        {1, "Version 2"},       {0, "Version 2"},       {-7, "Version 2"}};
    for (const auto &[n, expected] : cuts)
        EXPECT_EQ(ShortVersion(n), expected) << n;
}

TEST(InitVersionInfoTest, AFileWithoutBlockGivesTheFallbacks)
{
    TempTree tree;
    const QDateTime modified(QDate(2026, 12, 21), QTime(12, 0));
    // The file gets a known modification time, since FileDate is taken from the file and not from
    // a version block.
    const QString file = tree.MakeFile("program", "#!/bin/sh\n", modified.toSecsSinceEpoch());
    const TVersionTexts texts = InitVersionInfoFrom(file, "Tessary", "2.1", "(c) fallback", 3);
    EXPECT_EQ(texts.InternalName, "Tessary");
    EXPECT_EQ(texts.VersionSuffix, " (Version 2)");
    EXPECT_EQ(texts.FileDate, ShortDate(modified.date()));
    EXPECT_EQ(VersionInfo().Version, "2.1");
    EXPECT_EQ(VersionInfo().Copyright, "(c) fallback");
    EXPECT_EQ(VersionInfo().Company, "");
    EXPECT_EQ(VersionInfo().Comments, "Version 2");
}

TEST(InitVersionInfoTest, ABlockWithoutInternalNameGivesTheTitle)
{
    TempTree tree;
    TEntries entries = FullBlock();
    std::erase_if(entries, [](const auto &entry) { return entry.first.endsWith("InternalName"); });
    const QString file = tree.MakeFile("program", Elf({.Contents = Block(entries)}));
    const TVersionTexts texts = InitVersionInfoFrom(file, "Tessary", "2.1", "(c) fallback", 2);
    EXPECT_EQ(texts.InternalName, "Tessary");
    EXPECT_EQ(texts.VersionSuffix, " (Version 3.4)");
    EXPECT_EQ(VersionInfo().Copyright, "(c) Maker");
}

} // namespace
