/*
 * Turns the bytes of a catalog into a hash from UTF-8 source text to translation, which Find then
 * looks up. FromFile loads the bytes and hands them to FromData, which first has a MoReader settle
 * the byte order, since every later word is read by it, and then walks the two string tables in
 * step. The entry with the empty msgid yields no text but sets the charset for the entries after
 * it.
 */
#include "platform/MoCatalog.h"

#include <QFile>
#include <QStringDecoder>
#include <cstdint>

namespace
{

constexpr uint32_t MoMagic = 0x950412de;
constexpr qsizetype HeaderSize = 28;

class MoReader
{
public:
    explicit MoReader(const QByteArray &data) : FData(data) {}

    // Reads the magic number and with it the byte order; false for no catalog.
    bool ReadMagic()
    {
        if (FData.size() < HeaderSize)
            return false;
        FBigEndian = false;
        if (Word(0) == MoMagic)
            return true;
        FBigEndian = true;
        return Word(0) == MoMagic;
    }

    // Checks no bounds: the caller must know that four bytes lie at the offset. The size check in
    // ReadMagic covers the header words, and String checks its own.
    uint32_t Word(qsizetype offset) const
    {
        const auto *p = reinterpret_cast<const unsigned char *>(FData.constData()) + offset;
        if (FBigEndian)
            return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }

    // The string described by the (length, offset) pair at Table + 8 * Index.
    std::optional<QByteArrayView> String(uint32_t table, uint32_t index) const
    {
        // Sums in 64 bits cannot wrap: table 0xFFFFFFF8 with index 1 gives 0x100000000, which
        // fails the check, where 32 bits would give 0 and pass.
        const uint64_t at = uint64_t(table) + 8 * uint64_t(index);
        if (at + 8 > uint64_t(FData.size()))
            return std::nullopt;
        const uint32_t length = Word(qsizetype(at));
        const uint32_t offset = Word(qsizetype(at) + 4);
        if (uint64_t(offset) + length > uint64_t(FData.size()))
            return std::nullopt;
        return QByteArrayView(FData.constData() + offset, length);
    }

private:
    // Held by reference, and the views from String point into the same bytes, so the array must
    // outlive both.
    const QByteArray &FData;
    bool FBigEndian = false;
};

// The charset named in the header's Content-Type line; UTF-8 when none is named.
QByteArray HeaderCharset(QByteArrayView header)
{
    const QByteArray text = header.toByteArray();
    const qsizetype at = text.indexOf("charset=");
    if (at < 0)
        return QByteArrayLiteral("UTF-8");
    qsizetype end = at + 8;
    while (end < text.size() && text[end] != '\n' && text[end] != ';' && text[end] != ' ')
        ++end;
    const QByteArray name = text.mid(at + 8, end - at - 8).trimmed();
    return name.isEmpty() || name == "CHARSET" ? QByteArrayLiteral("UTF-8") : name;
}

// The text up to the first NUL: the singular of a plural entry or its first form.
QByteArrayView FirstPart(QByteArrayView text)
{
    const qsizetype nul = text.indexOf('\0');
    return nul < 0 ? text : text.first(nul);
}

} // namespace

MoCatalog MoCatalog::FromData(const QByteArray &data)
{
    MoCatalog catalog;
    MoReader reader(data);
    if (!reader.ReadMagic())
        return catalog;
    // Major revisions other than 0 and 1 would have a layout this reader does not know.
    if ((reader.Word(4) >> 16) > 1)
        return catalog;
    const uint32_t count = reader.Word(8);
    const uint32_t originals = reader.Word(12);
    const uint32_t translations = reader.Word(16);

    std::optional<QStringDecoder> decoder;
    for (uint32_t i = 0; i < count; ++i) {
        const auto msgid = reader.String(originals, i);
        const auto msgstr = reader.String(translations, i);
        // One pair out of range discards the entries gathered so far too, so a file cut short
        // within its strings gives no partial catalog.
        if (!msgid || !msgstr)
            return MoCatalog();
        if (msgid->isEmpty()) {
            decoder.emplace(HeaderCharset(*msgstr).constData(), QStringConverter::Flag::Stateless);
            continue;
        }
        // Covers entries that come before the header and a charset that Qt cannot decode.
        if (!decoder || !decoder->isValid())
            decoder.emplace(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        const QByteArrayView translation = FirstPart(*msgstr);
        if (translation.isEmpty())
            continue;
        // The key is stored as UTF-8 whatever the charset, because Find compares UTF-8 bytes.
        const QString id = decoder->decode(FirstPart(*msgid));
        catalog.FEntries.insert(id.toUtf8(), decoder->decode(translation));
    }
    catalog.FValid = true;
    return catalog;
}

MoCatalog MoCatalog::FromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return FromData(file.readAll());
}

std::optional<QString> MoCatalog::Find(QByteArrayView msgid) const
{
    // Wraps the caller's bytes without a copy, which is enough for a lookup that keeps no key.
    const auto it = FEntries.constFind(QByteArray::fromRawData(msgid.data(), msgid.size()));
    if (it == FEntries.constEnd())
        return std::nullopt;
    return *it;
}
