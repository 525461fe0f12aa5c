#include "platform/IniFile.h"

#include "platform/FileSystem.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

const QByteArray Utf8Bom("\xEF\xBB\xBF");
const QByteArray Utf16LeBom("\xFF\xFE");
const QByteArray Utf16BeBom("\xFE\xFF");
constexpr int MaxLinkDepth = 40;

// How the file stores its text; a write keeps it. Inside, the lines are
// always held as UTF-8 bytes (or the file's own bytes for UTF-8 and Latin-1).
enum class TEncoding { Utf8, Latin1, Utf16Le, Utf16Be };

// One key line of the file, or a run of the other lines (blank lines,
// comments, lines that are neither keys nor sections) joined by line breaks:
// a file of many such lines costs little more than its bytes. Each line keeps
// its own carriage return when it ended in CR LF. Untouched lines are written
// back byte for byte, so comments, unknown lines and bytes that are not UTF-8
// survive a write.
struct TLine {
    QByteArray Raw;
    QString Key; // empty for a run of other lines

    bool IsKey() const { return !Key.isEmpty(); }
};

struct TSection {
    QString Name;
    QByteArray Header; // empty for the lines before the first section
    std::vector<TLine> Lines;
};

bool SameName(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

QString Unquoted(const QString &value)
{
    QString text = value.trimmed();
    if (text.size() >= 2 && text.front() == text.back() &&
        (text.front() == u'"' || text.front() == u'\''))
        return text.mid(1, text.size() - 2);
    return text;
}

// A value with a line break would split into lines of its own.
QString OneLine(QString value)
{
    value.replace(u'\r', u' ');
    value.replace(u'\n', u' ');
    return value;
}

// The text with every byte that is not UTF-8 read as the Latin-1 character of that byte.
QString WithLatin1Bytes(QString lossless)
{
    for (QChar &c : lossless)
        if (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF)
            c = QChar(char16_t(c.unicode() - 0xDC00));
    return lossless;
}

// A file that is not UTF-8 and holds no UTF-8 sequence at all is Latin-1.
// No UTF-8 sequence holds a line break, so the lines can tell one by one.
struct TLatin1Evidence {
    bool Escaped = false; // a byte that is not UTF-8
    bool Utf8 = false;    // a UTF-8 sequence of more than one byte

    void Add(const QString &lossless)
    {
        for (const QChar c : lossless) {
            if (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF)
                Escaped = true;
            else if (c.unicode() >= 0x80)
                Utf8 = true;
        }
    }
    bool IsLatin1() const { return Escaped && !Utf8; }
};

// Text for a Latin-1 file: the characters of Latin-1 as one byte each (also
// the kept bytes of names), others as UTF-8 since Latin-1 has no byte for them.
QByteArray EncodeLatin1(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x100)
            bytes += char(u);
        else if (u >= 0xDC80 && u <= 0xDCFF)
            bytes += char(u - 0xDC00);
        else
            bytes += EncodePath(QString(c));
    }
    return bytes;
}

QByteArray EncodeLine(const QString &text, TEncoding encoding)
{
    // Values are often folder names: their bytes are kept as they are.
    return encoding == TEncoding::Latin1 ? EncodeLatin1(text) : EncodePath(text);
}

bool IsComment(const QString &text)
{
    return text.startsWith(u';') || text.startsWith(u'#');
}

bool IsBlank(QByteArrayView raw)
{
    return std::all_of(raw.begin(), raw.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
    });
}

// Reads what fd holds into content, which has room for the size the file
// had and grows for a file that grows, to one byte past the limit at most;
// 0 or the errno value.
int ReadUpTo(int fd, QByteArray &content)
{
    qsizetype got = 0;
    int error = 0;
    while (got < content.size()) {
        const ssize_t n = read(fd, content.data() + got, size_t(content.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n == 0 ? 0 : errno;
            break;
        }
        got += n;
        if (got == content.size() && got <= IniFileSizeLimit)
            content.resize(std::min<qsizetype>(got * 2, IniFileSizeLimit + 1));
    }
    content.truncate(got);
    return error;
}

// Reads the whole file; 0, or the errno value (ENOENT for a missing file).
// Only a regular file of at most IniFileSizeLimit bytes is read: a bigger
// one gives EFBIG, a folder EISDIR, anything else (a FIFO, a device such as
// /dev/zero) EINVAL. O_NONBLOCK keeps the open of a FIFO from waiting for a
// writer; at most one byte more than the limit is read, for a file that grows.
int ReadAll(const QByteArray &path, QByteArray &content)
{
    const int fd = open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno;
    struct stat st {
    };
    int error = fstat(fd, &st) == 0 ? 0 : errno;
    if (!error && !S_ISREG(st.st_mode))
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    if (!error && st.st_size > IniFileSizeLimit)
        error = EFBIG;
    if (!error) {
        content.resize(qsizetype(st.st_size) + 1);
        error = ReadUpTo(fd, content);
        if (!error && content.size() > IniFileSizeLimit)
            error = EFBIG;
    }
    close(fd);
    return error;
}

QByteArray FolderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

// A symbolic link to the settings file stays a link: the file it leads to is
// replaced, or created where a dangling link points. 0 or an errno value.
int TargetPath(QByteArray &path)
{
    for (int depth = 0; depth < MaxLinkDepth; ++depth) {
        struct stat st {
        };
        if (lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return 0;
        char target[PATH_MAX];
        const ssize_t n = readlink(path.constData(), target, sizeof target);
        if (n < 0)
            return errno;
        if (n >= ssize_t(sizeof target))
            return ENAMETOOLONG;
        const QByteArray next(target, n);
        path = next.startsWith('/') ? next : JoinPath(FolderOf(path), next);
    }
    return ELOOP;
}

// A file the user made read-only stays as it is, for root too: no write bit
// at all is taken as the user's wish, whoever runs the program.
int CheckWritable(const QByteArray &path)
{
    struct stat st {
    };
    if (stat(path.constData(), &st) != 0)
        return 0; // a new file
    if ((st.st_mode & 0222) == 0)
        return EACCES;
    return access(path.constData(), W_OK) == 0 ? 0 : errno;
}

// Creates a new file beside Path; the descriptor, or -1 with errno set.
int CreateTemporary(const QByteArray &path, QByteArray &tempPath)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = path + ".tmp" + QByteArray::number(getpid()) + '.' + QByteArray::number(attempt);
        const int fd = open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Writes Content to a temporary file, flushes it to disk and renames it over Path.
int ReplaceFile(const QByteArray &path, const QByteArray &content)
{
    struct stat old {
    };
    const bool existed = stat(path.constData(), &old) == 0;
    QByteArray tempPath;
    const int fd = CreateTemporary(path, tempPath);
    if (fd < 0)
        return errno;
    int error = WriteAll(fd, content);
    if (!error && existed && fchmod(fd, old.st_mode & 07777) != 0)
        error = errno;
    if (!error && fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && !error)
        error = errno;
    if (!error && rename(tempPath.constData(), path.constData()) != 0)
        error = errno;
    if (error) {
        unlink(tempPath.constData());
        return error;
    }
    const int dir = open(FolderOf(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return 0;
}

// What one line of the file is; blank lines are not even decoded.
struct TParsedLine {
    enum { Other, Key, Section } Kind = Other;
    QString Name; // of the key or the section
};

TParsedLine ParseLine(QByteArrayView raw, TLatin1Evidence &latin1)
{
    if (IsBlank(raw))
        return {};
    const QString decoded = DecodePath(raw.toByteArray());
    latin1.Add(decoded);
    const QString text = WithLatin1Bytes(decoded.trimmed());
    if (text.startsWith(u'[')) {
        const qsizetype end = text.indexOf(u']');
        if (end > 0)
            return {TParsedLine::Section, text.mid(1, end - 1).trimmed()};
    }
    const qsizetype equals = text.indexOf(u'=');
    if (IsComment(text) || equals <= 0)
        return {};
    const QString key = text.left(equals).trimmed();
    return {key.isEmpty() ? TParsedLine::Other : TParsedLine::Key, key};
}

// The value of a key line: as text, or with the bytes that are not UTF-8
// kept as PathCodec.h keeps them in names.
QString ValueOf(const TLine &line, bool keepBytes)
{
    QString text = DecodePath(line.Raw).trimmed();
    if (!keepBytes)
        text = WithLatin1Bytes(text);
    return Unquoted(text.mid(text.indexOf(u'=') + 1));
}

} // namespace

struct TIniFile::TData {
    QString FileName;
    std::vector<TSection> Sections; // [0] holds the lines before the first section
    bool HasBom = false;            // the UTF-8 byte-order mark
    TEncoding Encoding = TEncoding::Utf8;
    bool Crlf = false; // new lines end in CR LF, as the file's first line does
    bool Changed = false;
    int ReadError = 0; // the file exists but could not be read: never replace it

    void Parse(const QByteArray &content);
    void TakeBom(QByteArray &text);
    TSection *Find(const QString &section);
    TSection &FindOrAdd(const QString &section);
    QByteArray NewLine(const QString &text) const;
    QByteArray Content() const;
};

// Takes the byte-order mark off the text and notes it; a UTF-16 text is
// turned into the bytes the rest of the reading takes.
void TIniFile::TData::TakeBom(QByteArray &text)
{
    HasBom = text.startsWith(Utf8Bom);
    if (HasBom) {
        text.remove(0, Utf8Bom.size());
    } else if (text.startsWith(Utf16LeBom) || text.startsWith(Utf16BeBom)) {
        Encoding = text.startsWith(Utf16LeBom) ? TEncoding::Utf16Le : TEncoding::Utf16Be;
        QStringDecoder decode(Encoding == TEncoding::Utf16Le ? QStringConverter::Utf16LE
                                                             : QStringConverter::Utf16BE);
        text = EncodePath(decode(QByteArrayView(text).sliced(2)));
    }
}

void TIniFile::TData::Parse(const QByteArray &content)
{
    Sections.assign(1, TSection());
    QByteArray text = content;
    TakeBom(text);
    if (text.isEmpty())
        return;
    const qsizetype firstBreak = text.indexOf('\n');
    Crlf = firstBreak > 0 && text[firstBreak - 1] == '\r';
    if (Crlf && !text.endsWith('\n') && !text.endsWith('\r'))
        text += '\r'; // the last line gets the file's line end when written
    const qsizetype end = text.endsWith('\n') ? text.size() - 1 : text.size();

    TLatin1Evidence latin1;
    qsizetype otherLines = -1; // where the current run of other lines begins
    auto endOtherLines = [&](qsizetype at) {
        if (otherLines >= 0)
            Sections.back().Lines.push_back({text.sliced(otherLines, at - otherLines), {}});
        otherLines = -1;
    };
    for (qsizetype begin = 0; begin <= end;) {
        qsizetype lineEnd = text.indexOf('\n', begin);
        if (lineEnd < 0 || lineEnd > end)
            lineEnd = end;
        const QByteArrayView raw = QByteArrayView(text).sliced(begin, lineEnd - begin);
        const TParsedLine line = ParseLine(raw, latin1);
        if (line.Kind == TParsedLine::Other) {
            if (otherLines < 0)
                otherLines = begin;
        } else {
            endOtherLines(begin - 1);
            if (line.Kind == TParsedLine::Section)
                Sections.push_back({line.Name, raw.toByteArray(), {}});
            else
                Sections.back().Lines.push_back({raw.toByteArray(), line.Name});
        }
        begin = lineEnd + 1;
    }
    endOtherLines(end);
    if (Encoding == TEncoding::Utf8 && !HasBom && latin1.IsLatin1())
        Encoding = TEncoding::Latin1;
}

TSection *TIniFile::TData::Find(const QString &section)
{
    for (size_t i = 1; i < Sections.size(); ++i)
        if (SameName(Sections[i].Name, section))
            return &Sections[i];
    return nullptr;
}

TSection &TIniFile::TData::FindOrAdd(const QString &section)
{
    if (TSection *found = Find(section))
        return *found;
    Sections.push_back({section, NewLine(u'[' + OneLine(section) + u']'), {}});
    return Sections.back();
}

QByteArray TIniFile::TData::NewLine(const QString &text) const
{
    return EncodeLine(text, Encoding) + (Crlf ? "\r" : "");
}

QByteArray TIniFile::TData::Content() const
{
    QByteArray content = HasBom ? Utf8Bom : QByteArray();
    for (const TSection &section : Sections) {
        if (&section != &Sections.front())
            content += section.Header + '\n';
        for (const TLine &line : section.Lines)
            content += line.Raw + '\n';
    }
    if (Encoding != TEncoding::Utf16Le && Encoding != TEncoding::Utf16Be)
        return content;
    const bool little = Encoding == TEncoding::Utf16Le;
    QStringEncoder encode(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    return (little ? Utf16LeBom : Utf16BeBom) + QByteArray(encode(DecodePath(content)));
}

namespace
{

TLine *FindKey(TSection *section, const QString &key)
{
    if (section)
        for (TLine &line : section->Lines)
            if (line.IsKey() && SameName(line.Key, key))
                return &line;
    return nullptr;
}

// Where the blank lines at the end of a run of other lines begin: the
// position of the line break after its last line that is not blank (the
// run's size when that is its last line), or -1 when every line is blank.
qsizetype EndOfLastText(const QByteArray &lines)
{
    for (qsizetype end = lines.size(); end >= 0;) {
        qsizetype begin = end;
        while (begin > 0 && lines[begin - 1] != '\n')
            --begin;
        if (!IsBlank(QByteArrayView(lines).sliced(begin, end - begin)))
            return end;
        end = begin - 1;
    }
    return -1;
}

// A new key goes after the last key of its section (without keys, after the
// last line that is not blank), so trailing blank lines stay before the next section.
void AddKey(TSection &section, const QByteArray &raw, const QString &key)
{
    auto &lines = section.Lines;
    auto at = lines.end();
    while (at != lines.begin() && !(at - 1)->IsKey())
        --at;
    if (at != lines.begin()) {
        lines.insert(at, TLine{raw, key});
        return;
    }
    for (at = lines.end(); at != lines.begin(); --at) {
        TLine &run = *(at - 1);
        const qsizetype end = EndOfLastText(run.Raw);
        if (end < 0)
            continue;
        if (end < run.Raw.size()) {
            QByteArray blankTail = run.Raw.sliced(end + 1);
            run.Raw.truncate(end);
            at = lines.insert(at, TLine{blankTail, {}});
        }
        break;
    }
    lines.insert(at, TLine{raw, key});
}

// Decimal integer text with an optional sign; false for anything else or an overflow.
bool ParseInteger(const QString &text, int &value)
{
    const QString trimmed = text.trimmed();
    const qsizetype sign = trimmed.startsWith(u'-') || trimmed.startsWith(u'+') ? 1 : 0;
    if (trimmed.size() == sign)
        return false;
    for (qsizetype i = sign; i < trimmed.size(); ++i)
        if (trimmed[i] < u'0' || trimmed[i] > u'9')
            return false;
    bool ok = false;
    const int parsed = trimmed.toInt(&ok, 10);
    if (ok)
        value = parsed;
    return ok;
}

} // namespace

TIniFile::TIniFile(const QString &fileName) : FData(std::make_unique<TData>())
{
    FData->FileName = fileName;
    QByteArray content;
    const int error = ReadAll(EncodePath(fileName), content);
    if (error != ENOENT)
        FData->ReadError = error;
    FData->Parse(error ? QByteArray() : content);
}

TIniFile::~TIniFile() = default;

int TIniFile::ReadError() const
{
    return FData->ReadError;
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const TLine *line = FindKey(FData->Find(section), key);
    return line ? ValueOf(*line, false) : def;
}

QString TIniFile::ReadPath(const QString &section, const QString &key, const QString &def) const
{
    const TLine *line = FindKey(FData->Find(section), key);
    return line ? ValueOf(*line, true) : def;
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    int value = def;
    return ParseInteger(ReadString(section, key, {}), value) ? value : def;
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    TSection &target = FData->FindOrAdd(section);
    TLine *line = FindKey(&target, key);
    const QString stored = Unquoted(OneLine(value));
    if (!line) {
        AddKey(target, FData->NewLine(key + u'=' + OneLine(value)), key);
    } else if (ValueOf(*line, true) != stored && ValueOf(*line, false) != stored) {
        const bool crlf = line->Raw.endsWith('\r');
        line->Raw =
            EncodeLine(line->Key + u'=' + OneLine(value), FData->Encoding) + (crlf ? "\r" : "");
    } else {
        return; // the stored text already reads as this value
    }
    FData->Changed = true;
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::SectionExists(const QString &section) const
{
    return FData->Find(section) != nullptr;
}

QStringList TIniFile::ReadSection(const QString &section) const
{
    QStringList keys;
    if (const TSection *found = FData->Find(section))
        for (const TLine &line : found->Lines)
            if (line.IsKey() && !keys.contains(line.Key, Qt::CaseInsensitive))
                keys.append(line.Key);
    return keys;
}

void TIniFile::EraseSection(const QString &section)
{
    auto &sections = FData->Sections;
    const auto kept = std::remove_if(sections.begin() + 1, sections.end(),
                                     [&](const TSection &s) { return SameName(s.Name, section); });
    FData->Changed = FData->Changed || kept != sections.end();
    sections.erase(kept, sections.end());
}

int TIniFile::UpdateFile()
{
    if (!FData->Changed)
        return 0;
    if (FData->ReadError)
        return FData->ReadError;
    QByteArray path = EncodePath(FData->FileName);
    int error = TargetPath(path);
    if (!error)
        error = CheckWritable(path);
    if (!error)
        error = ReplaceFile(path, FData->Content());
    if (!error)
        FData->Changed = false;
    return error;
}
