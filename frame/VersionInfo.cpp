/*
 * Reads the version block out of an ELF program file and keeps the version texts of the running
 * program. ReadVersionInfo finds the block's section by name through the section header table,
 * splits it into path and value pairs and looks up the wanted fields in one string table. The
 * reading steps hand back an empty optional on failure, which ends in a result of false.
 * InitVersionInfoFrom fills gVersionInfo from such a file or from fallback texts; ShortVersion and
 * VersionInfo read that shared object, so they have something to give only after it has run.
 */
#include "frame/VersionInfo.h"

#include "frame/VersionBlock.h"
#include "platform/LocaleFormats.h"
#include "platform/Translation.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QtEndian>
#include <algorithm>
#include <optional>
#include <utility>

namespace
{

// Written without a lock, so InitVersionInfoFrom has to finish before other threads read it.
// VersionInfo returns a reference to this object, not a snapshot.
TFileVersionInfo gVersionInfo;

// No header table, name table or block of a sane file comes near this.
constexpr quint64 MaxReadSize = quint64(16) << 20;

std::optional<QByteArray> ReadAt(QFile &file, quint64 offset, quint64 size)
{
    const quint64 fileSize = quint64(file.size());
    // The order of the tests matters: offset is checked before the unsigned subtraction, which
    // would otherwise wrap, and no sum is formed that could overflow. In a file of 100 bytes,
    // offset 90 with size 20 fails because 20 is more than 10.
    if (size > MaxReadSize || offset > fileSize || size > fileSize - offset)
        return std::nullopt;
    if (!file.seek(qint64(offset)))
        return std::nullopt;
    QByteArray data = file.read(qint64(size));
    // A short read counts as a failure, so callers may index all of the requested bytes.
    if (quint64(data.size()) != size)
        return std::nullopt;
    return data;
}

// Reads the fields of ELF headers in the file's own class and byte order.
class TElfFields
{
public:
    TElfFields(bool is64, bool bigEndian) : FIs64(is64), FBigEndian(bigEndian) {}

    bool Is64() const { return FIs64; }

    quint16 Half(const QByteArray &data, qsizetype at) const { return Read<quint16>(data, at); }
    quint32 Word(const QByteArray &data, qsizetype at) const { return Read<quint32>(data, at); }
    // An address or offset: 8 bytes in a 64-bit file, 4 in a 32-bit one.
    quint64 Addr(const QByteArray &data, qsizetype at) const
    {
        return FIs64 ? Read<quint64>(data, at) : Read<quint32>(data, at);
    }

private:
    // There is no range check here: the caller must make sure that the whole field lies inside
    // data.
    template <typename T> T Read(const QByteArray &data, qsizetype at) const
    {
        const uchar *bytes = reinterpret_cast<const uchar *>(data.constData()) + at;
        // The pointer forms of these Qt functions accept unaligned addresses, so at may be any
        // offset.
        return FBigEndian ? qFromBigEndian<T>(bytes) : qFromLittleEndian<T>(bytes);
    }

    bool FIs64;
    bool FBigEndian;
};

// The header fields the search needs, wide enough for both ELF classes.
struct TSectionHeader {
    quint32 Name = 0;
    quint32 Type = 0;
    quint64 Offset = 0;
    quint64 Size = 0;
    quint32 Link = 0;
};

// The literal is in two parts because a hexadecimal escape takes in all hex digits that follow,
// and the E would become part of it.
constexpr char ElfMagic[] = "\x7F"
                            "ELF";
constexpr quint32 SectionNoBits = 8;      // SHT_NOBITS: no bytes in the file
constexpr quint16 ExtendedIndex = 0xFFFF; // SHN_XINDEX

TSectionHeader SectionHeaderAt(const TElfFields &elf, const QByteArray &table, qsizetype at)
{
    TSectionHeader header;
    header.Name = elf.Word(table, at);
    header.Type = elf.Word(table, at + 4);
    // Name and type take 4 bytes each, then flags and address take 8 each in a 64-bit file and 4
    // in a 32-bit one, which puts the offset field at 24 or 16.
    header.Offset = elf.Addr(table, at + (elf.Is64() ? 24 : 16));
    header.Size = elf.Addr(table, at + (elf.Is64() ? 32 : 20));
    header.Link = elf.Word(table, at + (elf.Is64() ? 40 : 24));
    return header;
}

std::optional<TElfFields> IdentifyElf(QFile &file)
{
    const std::optional<QByteArray> ident = ReadAt(file, 0, 16);
    if (!ident || !ident->startsWith(ElfMagic))
        return std::nullopt;
    const char fileClass = ident->at(4);
    const char byteOrder = ident->at(5);
    // Class 1 is 32-bit and 2 is 64-bit; order 1 is little-endian and 2 big-endian. With any other
    // value the layout of the remaining fields would be unknown.
    if ((fileClass != 1 && fileClass != 2) || (byteOrder != 1 && byteOrder != 2))
        return std::nullopt;
    return TElfFields(fileClass == 2, byteOrder == 2);
}

// The text that starts at Offset of a string table, up to its NUL.
QByteArray NameAt(const QByteArray &names, quint32 offset)
{
    if (offset >= quint64(names.size()))
        return {};
    // In a table holding a NUL, ".text" and a NUL, offset 1 finds the end at 6 and gives ".text".
    // A name without a closing NUL runs to the end of the table.
    const qsizetype end = names.indexOf('\0', offset);
    return names.mid(offset, end < 0 ? -1 : end - offset);
}

// Once ReadSectionTable returns it, Headers holds Count entries of EntrySize bytes and NamesIndex
// is below Count.
struct TSectionTable {
    QByteArray Headers;
    quint64 Count = 0;
    quint64 EntrySize = 0;
    quint64 NamesIndex = 0;
};

std::optional<TSectionTable> ReadSectionTable(QFile &file, const TElfFields &elf)
{
    const bool is64 = elf.Is64();
    const std::optional<QByteArray> header = ReadAt(file, 0, is64 ? 64 : 52);
    if (!header)
        return std::nullopt;
    const quint64 tableOffset = elf.Addr(*header, is64 ? 40 : 32);
    TSectionTable table;
    table.EntrySize = elf.Half(*header, is64 ? 58 : 46);
    table.Count = elf.Half(*header, is64 ? 60 : 48);
    table.NamesIndex = elf.Half(*header, is64 ? 62 : 50);
    // Entries may be larger than the standard header, and the file's own size is used as the step;
    // smaller ones would let SectionHeaderAt read past the entry.
    if (tableOffset == 0 || table.EntrySize < (is64 ? 64u : 40u))
        return std::nullopt;

    // Files with very many sections keep the real count and name-table index
    // in the first section header.
    const std::optional<QByteArray> first = ReadAt(file, tableOffset, table.EntrySize);
    if (!first)
        return std::nullopt;
    const TSectionHeader zero = SectionHeaderAt(elf, *first, 0);
    if (table.Count == 0)
        table.Count = zero.Size;
    if (table.NamesIndex == ExtendedIndex)
        table.NamesIndex = zero.Link;
    // Count can be any 64-bit number when it comes from the first header, so the limit is divided
    // instead of multiplying first, which could overflow. With entries of 64 bytes, at most 262144
    // sections pass.
    if (table.Count == 0 || table.NamesIndex >= table.Count ||
        table.Count > MaxReadSize / table.EntrySize)
        return std::nullopt;

    std::optional<QByteArray> headers = ReadAt(file, tableOffset, table.Count * table.EntrySize);
    if (!headers)
        return std::nullopt;
    table.Headers = std::move(*headers);
    return table;
}

// The contents of the section named Name, or nothing when the file is not
// ELF, is damaged or has no such section with bytes in the file.
std::optional<QByteArray> ReadElfSection(const QString &fileName, const QByteArray &name)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<TElfFields> elf = IdentifyElf(file);
    const std::optional<TSectionTable> table = elf ? ReadSectionTable(file, *elf) : std::nullopt;
    if (!table)
        return std::nullopt;
    // The index must be below Count, which keeps the header inside the table; ReadSectionTable has
    // checked this for NamesIndex.
    const auto sectionAt = [&](quint64 index) {
        return SectionHeaderAt(*elf, table->Headers, qsizetype(index * table->EntrySize));
    };
    const TSectionHeader namesSection = sectionAt(table->NamesIndex);
    const std::optional<QByteArray> names = ReadAt(file, namesSection.Offset, namesSection.Size);
    if (!names)
        return std::nullopt;
    // Entry 0 is the reserved one that may carry the extended count and index, so the search
    // starts at 1.
    for (quint64 index = 1; index < table->Count; ++index) {
        const TSectionHeader section = sectionAt(index);
        // A section without bytes in the file still has an offset and a size, which would fetch
        // data that belongs to something else.
        if (section.Type != SectionNoBits && NameAt(*names, section.Name) == name)
            return ReadAt(file, section.Offset, section.Size);
    }
    return std::nullopt;
}

using TVersionEntries = QList<QPair<QString, QString>>;

// The path/value pairs of a version block, or nothing when Data is not one.
std::optional<TVersionEntries> ParseVersionBlock(const QByteArray &data)
{
    const QList<QByteArray> texts = data.split('\0');
    if (texts.isEmpty() || texts.first() != TESSARY_VERSION_MAGIC)
        return std::nullopt;
    TVersionEntries entries;
    // An empty path ends the list, so whatever follows is ignored, and a last path without a value
    // is dropped. Only the path is tested, so an empty value is kept: magic, path, empty text,
    // empty path gives one pair.
    for (qsizetype i = 1; i + 1 < texts.size() && !texts[i].isEmpty(); i += 2)
        entries.append({QString::fromUtf8(texts[i]), QString::fromUtf8(texts[i + 1])});
    return entries;
}

// The first match wins, and an empty optional tells a missing path from an empty value.
std::optional<QString> ValueOf(const TVersionEntries &entries, const QString &path)
{
    for (const auto &[entryPath, value] : entries)
        if (entryPath.compare(path, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

const QString StringTablesPath = QStringLiteral("\\StringFileInfo\\");

// The key of the string table to read: the translation list's first entry,
// else the block's first string table.
QString StringTableKey(const TVersionEntries &entries)
{
    const QString translations =
        ValueOf(entries, QStringLiteral("\\VarFileInfo\\Translation")).value_or(QString());
    // Leading blanks are skipped: " 040904E4 040704B0" gives "040904E4".
    QString first = translations.section(u' ', 0, 0, QString::SectionSkipEmpty);
    const auto isHexDigit = [](QChar c) {
        return QStringLiteral("0123456789abcdefABCDEF").contains(c);
    };
    if (first.size() == 8 && std::all_of(first.begin(), first.end(), isHexDigit))
        return first;
    for (const auto &[path, value] : entries)
        if (path.startsWith(StringTablesPath, Qt::CaseInsensitive))
            return path.mid(StringTablesPath.size()).section(u'\\', 0, 0);
    return {};
}

} // namespace

const TFileVersionInfo &VersionInfo()
{
    return gVersionInfo;
}

bool ReadVersionInfo(const QString &fileName, TFileVersionInfo &info)
{
    // Cleared first, so that a failed read leaves no texts of an earlier file.
    info = {};
    const std::optional<QByteArray> section = ReadElfSection(fileName, TESSARY_VERSION_SECTION);
    const std::optional<TVersionEntries> entries =
        section ? ParseVersionBlock(*section) : std::nullopt;
    if (!entries)
        return false;
    const QString table = StringTablesPath + StringTableKey(*entries) + u'\\';
    const auto field = [&](const char *name) {
        return ValueOf(*entries, table + QLatin1String(name)).value_or(QString());
    };
    info.Company = field("CompanyName");
    info.Description = field("FileDescription");
    info.Version = field("FileVersion");
    info.InternalName = field("InternalName");
    info.Copyright = field("LegalCopyright");
    info.Comments = field("Comments");
    // True means that a block was found; fields it lacks are empty.
    return true;
}

TVersionTexts InitVersionInfoFrom(const QString &programFile, const QString &programTitle,
                                  const QString &fallbackVersion, const QString &fallbackCopyright,
                                  int keptComponents)
{
    // The fallbacks count only when no block could be read. A block without a version text leaves
    // Version empty.
    if (!ReadVersionInfo(programFile, gVersionInfo)) {
        gVersionInfo.Version = fallbackVersion;
        gVersionInfo.Copyright = fallbackCopyright;
    }
    if (gVersionInfo.InternalName.isEmpty())
        gVersionInfo.InternalName = programTitle;
    // The block's own comment gives way to the short version. Version must be settled by now,
    // because ShortVersion takes it from gVersionInfo.
    gVersionInfo.Comments = ShortVersion(keptComponents);

    TVersionTexts texts;
    texts.InternalName = gVersionInfo.InternalName;
    texts.VersionSuffix = QStringLiteral(" (") + gVersionInfo.Comments + u')';
    // lastModified follows symbolic links, so for /proc/self/exe this is the date of the program
    // file itself.
    texts.FileDate = ShortDateText(QFileInfo(programFile).lastModified().date());
    return texts;
}

TVersionTexts InitVersionInfo(const QString &programTitle, const QString &fallbackVersion,
                              const QString &fallbackCopyright, int keptComponents)
{
    return InitVersionInfoFrom(QStringLiteral("/proc/self/exe"), programTitle, fallbackVersion,
                               fallbackCopyright, keptComponents);
}

QString ShortVersion(int n)
{
    QString version = gVersionInfo.Version;
    for (int cut = n; cut < 4; ++cut) {
        const qsizetype dot = version.lastIndexOf(u'.');
        if (dot < 0)
            break;
        version.truncate(dot);
    }
    return gnugettext::LoadResString("Version") + u' ' + version;
}
