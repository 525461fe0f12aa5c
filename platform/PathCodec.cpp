/*
 * Converts file names between the system's bytes and QString without losing bytes that are not
 * valid UTF-8. DecodePath walks the bytes with ValidSequence and turns each byte outside a valid
 * sequence into an escape code unit. EncodePath reverses this, writing escapes back as single
 * bytes and other characters through AppendUtf8. Pure ASCII takes a shortcut in both directions.
 */
#include "platform/PathCodec.h"

#include <algorithm>

namespace
{

constexpr char16_t EscapeBase = 0xDC00;
constexpr char16_t EscapeFirst = 0xDC80; // U+DC00 + 0x80: the first byte that needs one
constexpr char16_t EscapeLast = 0xDCFF;
constexpr char32_t ReplacementChar = 0xFFFD;

bool IsContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at P (at most Left bytes) with its
// code point, or 0 when the byte at P does not start one. Overlong forms,
// encoded surrogates and values above U+10FFFF are not valid.
int ValidSequence(const unsigned char *p, qsizetype left, char32_t &cp)
{
    const unsigned char b0 = p[0];
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    int length = 0;
    // Four lead bytes narrow this range: after E0 a byte below A0 would be an overlong form, after
    // ED one above 9F a surrogate, after F0 one below 90 overlong again, and after F4 one above 8F
    // a value beyond U+10FFFF.
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        if (b0 == 0xE0)
            low = 0xA0;
        else if (b0 == 0xED)
            high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0)
            low = 0x90;
        else if (b0 == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // The length is tested first, so that no byte past the end is read.
    if (left < length || p[1] < low || p[1] > high)
        return 0;
    for (int i = 2; i < length; ++i)
        if (!IsContinuation(p[i]))
            return 0;
    // Masks off the length bits of the lead byte. For C3 A9 the length is 2 and the mask 1F, which
    // leaves 03; shifted by six bits and joined with 29 it gives U+00E9.
    cp = b0 & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i)
        cp = (cp << 6) | (p[i] & 0x3F);
    return length;
}

void AppendUtf8(QByteArray &out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

bool IsAscii(const QByteArray &bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

QString DecodePath(const QByteArray &path)
{
    if (IsAscii(path))
        return QString::fromLatin1(path);
    QString text;
    text.reserve(path.size());
    const auto *p = reinterpret_cast<const unsigned char *>(path.constData());
    const qsizetype size = path.size();
    for (qsizetype i = 0; i < size;) {
        char32_t cp = 0;
        const int length = ValidSequence(p + i, size - i, cp);
        if (length == 0) {
            // ValidSequence accepts every byte below 80, so escapes lie in DC80 to DCFF. Moving on
            // by a single byte lets a valid sequence start right after a bad one: E2 82 41 becomes
            // DCE2, DC82 and "A".
            text += QChar(char16_t(EscapeBase + p[i]));
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            text += QChar(QChar::highSurrogate(cp));
            text += QChar(QChar::lowSurrogate(cp));
        } else {
            text += QChar(char16_t(cp));
        }
        i += length;
    }
    return text;
}

QByteArray EncodePath(const QString &path)
{
    if (std::all_of(path.begin(), path.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return path.toLatin1();
    QByteArray out;
    out.reserve(path.size());
    const qsizetype size = path.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = path[i].unicode();
        // Pairs must be tested before escapes, as the low half of a valid pair may itself lie in
        // DC80 to DCFF.
        if (QChar::isHighSurrogate(c) && i + 1 < size &&
            QChar::isLowSurrogate(path[i + 1].unicode())) {
            AppendUtf8(out, QChar::surrogateToUcs4(c, path[++i].unicode()));
        } else if (c >= EscapeFirst && c <= EscapeLast) {
            out += char(c - EscapeBase);
        } else if (QChar::isSurrogate(c)) {
            // Not a name from the system: no byte stands behind it.
            AppendUtf8(out, ReplacementChar);
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

QStringList DecodeArguments(int argc, const char *const argv[])
{
    QStringList args;
    args.reserve(argc);
    for (int i = 0; i < argc; ++i)
        args += DecodePath(QByteArray(argv[i]));
    return args;
}
