/*
 * Turns the changes of a run into tab-separated lines and back, and looks after the files that
 * hold them. Line and ParseLine are the two halves of the format: the writer and AppendToRunRecord
 * use the first, while Next, ReadAt and Tail use the second with the version that Open found in
 * the header. A writer needs Create first, then Write for each entry, then Finish or Discard;
 * after a failed line it closes its descriptor and refuses the rest. A reader needs an Open that
 * returned an empty text before its other calls mean anything.
 */
#include "engine/RunRecord.h"

#include "fileops/SafeFormat.h"
#include "fileops/SystemErrors.h"
#include "platform/FileSystem.h"
#include "platform/PathCodec.h"
#include "platform/ShellFolders.h"
#include "platform/Translation.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

namespace Texts
{
// Marked here and translated at each use through gettext; SafeFormat fills the placeholders in the
// order of its list.
const char *const NotAFile = N_("%s is not a regular file");
const char *const TooLarge = N_("%s is larger than a record can be (1 GiB)");
const char *const NotOwn = N_("%s belongs to another user");
const char *const OthersWrite = N_("others may write to %s");
const char *const NotARecord = N_("%s is not a record of tessary");
const char *const CannotOpen = N_("%s cannot be opened: %s");
} // namespace Texts

// Both headers are 17 bytes long, and the reader relies on it: Open and Tail take Header.size() as
// the start of the first entry for either version.
const QByteArray Header = "tessary-record\t2\n";
const QByteArray HeaderV1 = "tessary-record\t1\n";
constexpr int FieldCountV1 = 9;
// Kind, source, target, written file, the two trash paths, trashed file, source file. Version 1
// has more fields, though it tells less, because it spreads one identity over four.
constexpr int FieldCount = 8;
// A line holds three paths at most, escaped: far below this.
constexpr qsizetype MaxLineLength = 1 << 20;
constexpr qsizetype ReadChunk = 1 << 20;
constexpr int64_t TailLength = 16384;
constexpr int SequenceDigits = 10;

// Indexed by the value of TRecordKind, so the order must be that of the enum. The files hold the
// words, not the numbers: a changed word makes the lines already written unreadable.
const char *const KindWords[] = {"option",   "created", "replaced", "deleted", "trashed", "removed",
                                 "restored", "undone",  "retimed",  "ended",   "left-out"};

// Two whole numbers, not a decimal fraction: 12 seconds and 5 nanoseconds give "12.5", and
// ParseTime reads the 5 back as 5 nanoseconds.
QByteArray TimeField(TimeSpec t)
{
    return QByteArray::number(t.Sec) + '.' + QByteArray::number(t.NSec);
}

// Needs exactly one dot; otherwise both flags stay false. T may be half changed when this returns
// false.
bool ParseTime(const QByteArray &field, TimeSpec &t)
{
    const QList<QByteArray> parts = field.split('.');
    bool secOk = false, nsecOk = false;
    if (parts.size() == 2) {
        t.Sec = parts[0].toLongLong(&secOk);
        t.NSec = parts[1].toInt(&nsecOk);
    }
    return secOk && nsecOk && t.NSec >= 0 && t.NSec < 1000000000;
}

// size:seconds.nanoseconds:device:inode, or empty where unknown.
QByteArray IdentityField(const TWrittenFile &f)
{
    if (!f.IsKnown())
        return {};
    return QByteArray::number(f.Size) + ':' + TimeField(f.MTime) + ':' + QByteArray::number(f.Dev) +
           ':' + QByteArray::number(f.Ino);
}

// The caller must have made sure of four parts, as they are indexed without a check.
bool ParseIdentity(const QList<QByteArray> &parts, TWrittenFile &f)
{
    bool sizeOk = false, devOk = false, inoOk = false;
    f.Size = parts[0].toLongLong(&sizeOk);
    const bool timeOk = ParseTime(parts[1], f.MTime);
    f.Dev = parts[2].toULongLong(&devOk);
    f.Ino = parts[3].toULongLong(&inoOk);
    return sizeOk && timeOk && devOk && inoOk && f.Size >= 0;
}

// An empty field is valid and leaves F unknown, which is how IdentityField writes an unknown file.
bool ParseIdentity(const QByteArray &field, TWrittenFile &f)
{
    f = {};
    if (field.isEmpty())
        return true;
    const QList<QByteArray> parts = field.split(':');
    return parts.size() == 4 && ParseIdentity(parts, f);
}

// Leaves no raw tab or line feed in a field, so splitting at tabs and searching for the line's end
// cannot cut a path in two. The backslash is doubled so that a name holding a backslash and a "t"
// does not come back with a tab.
QByteArray Escaped(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Takes each backslash together with the character after it. A backslash before any other
// character is dropped and the character kept; one at the very end of the field stays.
QByteArray Unescaped(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != '\\' || i + 1 == field.size()) {
            out += field[i];
            continue;
        }
        const char next = field[++i];
        out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

QByteArray PathField(const QString &path)
{
    return Escaped(EncodePath(path));
}

QString PathOf(const QByteArray &field)
{
    return DecodePath(Unescaped(field));
}

// The places of the fields must agree with the indexes in ParseLine. A Retimed entry has its
// former time in field 1, so its Source is not stored.
QByteArray Line(const TRecordEntry &e)
{
    const bool retimed = e.Kind == TRecordKind::Retimed;
    const QList<QByteArray> fields = {
        KindWords[int(e.Kind)],   retimed ? TimeField(e.FormerMTime) : PathField(e.Source),
        PathField(e.Target),      IdentityField(e.Written),
        PathField(e.Trash.File),  PathField(e.Trash.Info),
        IdentityField(e.Trashed), IdentityField(e.SourceFile)};
    return fields.join('\t') + '\n';
}

bool ParseKind(const QByteArray &word, TRecordEntry &e)
{
    const auto kind = std::find(std::begin(KindWords), std::end(KindWords), word);
    if (kind == std::end(KindWords))
        return false;
    e.Kind = TRecordKind(kind - std::begin(KindWords));
    return true;
}

// E.Kind must be set before this: the callers run ParseKind earlier in the same condition, which
// is evaluated from left to right.
bool ParseSourceField(const QByteArray &field, TRecordEntry &e)
{
    if (e.Kind == TRecordKind::Retimed)
        return ParseTime(field, e.FormerMTime);
    e.Source = PathOf(field);
    return true;
}

// A line of a record of the first version: the identity of what was written
// in four fields of its own, and none of the trashed file or the source.
bool ParseLineV1(const QList<QByteArray> &f, TRecordEntry &e)
{
    if (f.size() != FieldCountV1 || !ParseKind(f[0], e) || !ParseSourceField(f[1], e))
        return false;
    e.Target = PathOf(f[2]);
    e.Trash = {PathOf(f[7]), PathOf(f[8]), {}};
    // Fields 3 to 6 are size, time, device and inode; the count checked above guarantees that
    // mid() gives all four.
    return ParseIdentity(f.mid(3, 4), e.Written);
}

bool ParseLine(const QByteArray &line, int version, TRecordEntry &e)
{
    // Cleared first, so that nothing of the line before stays in an entry the caller uses again.
    e = {};
    const QList<QByteArray> f = line.split('\t');
    if (version == 1)
        return ParseLineV1(f, e);
    if (f.size() != FieldCount || !ParseKind(f[0], e) || !ParseSourceField(f[1], e))
        return false;
    e.Target = PathOf(f[2]);
    e.Trash = {PathOf(f[4]), PathOf(f[5]), {}};
    return ParseIdentity(f[3], e.Written) && ParseIdentity(f[6], e.Trashed) &&
           ParseIdentity(f[7], e.SourceFile);
}

const QString RecordSuffix = QStringLiteral(".record");

// Takes back the part of a line a failed write left. Where even that fails,
// the line stays cut short, and a reader takes it for no line.
void CutBackTo(int fd, off_t size)
{
    if (ftruncate(fd, size) != 0)
        return;
}

// The sequence number a record's name begins with; 0 for a name of an
// earlier version (its time alone).
uint64_t SequenceOf(const QString &name)
{
    // "0000000042_..." gives 42. A name that begins with its time, such as "2027-01-04_12-16", has
    // the underscore at the same place, but its first ten characters are no number, so it gives 0.
    if (name.size() <= SequenceDigits || name[SequenceDigits] != u'_')
        return 0;
    bool ok = false;
    const uint64_t n = name.left(SequenceDigits).toULongLong(&ok);
    return ok ? n : 0;
}

QStringList RecordNames(const QString &folder)
{
    QStringList names =
        QDir(folder).entryList({QStringLiteral("*") + RecordSuffix}, QDir::Files, QDir::Name);
    // Stable, so names with the same number, above all those with 0, keep the name order of
    // entryList, which for names made of a time is the order of time.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return SequenceOf(a) < SequenceOf(b);
    });
    return names;
}

// The place of a kind in FCounts, and so in the list of the Ended line. A result of -1 also
// decides that a kind is no change, so a new kind of change needs a case here and a larger
// FCounts.
int CountIndex(TRecordKind kind)
{
    switch (kind) {
    case TRecordKind::Created:
        return 0;
    case TRecordKind::Replaced:
        return 1;
    case TRecordKind::Deleted:
        return 2;
    case TRecordKind::Trashed:
        return 3;
    case TRecordKind::Retimed:
        return 4;
    default:
        return -1;
    }
}

} // namespace

TWrittenFile TWrittenFile::Of(const TFileStat &st)
{
    return {st.Size, st.MTime, uint64_t(st.Dev), uint64_t(st.Ino)};
}

bool TWrittenFile::Matches(const TFileStat &st, bool inodesKept) const
{
    // An unknown identity matches no file, not even one of the same size and time.
    if (!IsKnown() || st.Size != Size || st.MTime.Sec != MTime.Sec || st.MTime.NSec != MTime.NSec)
        return false;
    // For a file recorded with device 5 and inode 10, device 5 with inode 11 is another file,
    // while device 7 with inode 99 still matches, since inode numbers of different devices cannot
    // be compared.
    return !inodesKept || uint64_t(st.Dev) != Dev || uint64_t(st.Ino) == Ino;
}

bool TRecordEntry::IsChange() const
{
    return CountIndex(Kind) >= 0;
}

QString RunRecordFolder()
{
    QString folder = StateFolder() + QStringLiteral("/tessary/runs");
    const QByteArray path = EncodePath(folder);
    // Makes only the parent. The last folder is left to mkdir below, which gives it mode 0700 from
    // the start instead of narrowing it afterwards.
    QDir().mkpath(StateFolder() + QStringLiteral("/tessary"));
    struct stat st {
    };
    // An earlier version made the folder with the usual mode; its records
    // name the user's files.
    if (mkdir(path.constData(), 0700) != 0 && errno == EEXIST &&
        lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
        (st.st_mode & 077) != 0)
        chmod(path.constData(), 0700);
    return folder;
}

QString WhyRecordFolderNotPrivate(const QString &folder)
{
    struct stat st {
    };
    if (stat(EncodePath(folder).constData(), &st) != 0)
        return {}; // no folder, no records
    if (st.st_uid != geteuid())
        return SafeFormat(gnugettext::gettext(Texts::NotOwn), {folder});
    // Tests the write bits of group and others alone: 0755 passes, 0775 does not.
    if ((st.st_mode & 022) != 0)
        return SafeFormat(gnugettext::gettext(Texts::OthersWrite), {folder});
    return {};
}

QStringList RunRecords()
{
    const QString folder = RunRecordFolder();
    QStringList names = RecordNames(folder);
    for (QString &name : names)
        name = JoinPath(folder, name);
    return names;
}

TRunRecordWriter::~TRunRecordWriter()
{
    if (FFd >= 0)
        close(FFd);
}

bool TRunRecordWriter::Create(int keep)
{
    const QString folder = RunRecordFolder();
    const QStringList existing = RecordNames(folder);
    // The last name has the highest number: after 41 comes 42, and where only names without a
    // number exist the count starts at 1.
    uint64_t sequence = existing.isEmpty() ? 1 : SequenceOf(existing.last()) + 1;
    // The time is for the reader; the order is the sequence's. UTC: the
    // local time would read the time zone on the run's thread while the
    // window reads it on its own.
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss.zzz'Z'"));
    FFailed = !WhyRecordFolderNotPrivate(folder).isEmpty();
    for (int n = 0; n < 100 && FFd < 0 && !FFailed; ++n, ++sequence) {
        FPath =
            JoinPath(folder, QStringLiteral("%1_").arg(sequence, SequenceDigits, 10, QChar(u'0')) +
                                 stamp + RecordSuffix);
        // O_EXCL makes the open fail on an existing file instead of writing into it; the loop then
        // tries the next number.
        FFd = open(EncodePath(FPath).constData(),
                   O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
        if (FFd < 0 && errno != EEXIST)
            break;
    }
    if (FFd < 0 || WriteAll(FFd, Header) != 0) {
        if (FFd >= 0)
            unlink(EncodePath(FPath).constData());
        Discard();
        FFailed = true;
        return false;
    }
    // Listed only once the new record has its header, so a failed start costs no old record, and
    // the new one counts among those kept. With Keep 100 and 103 records, the indexes 0 to 2 are
    // removed, the oldest.
    const QStringList records = RunRecords();
    for (qsizetype i = 0; i + keep < records.size(); ++i)
        QFile::remove(records[i]);
    return true;
}

bool TRunRecordWriter::Write(const TRecordEntry &entry)
{
    if (FFd < 0)
        return false;
    struct stat st {
    };
    // The size before the write is the end of the last whole line, the place to cut back to.
    const bool sized = fstat(FFd, &st) == 0;
    if (WriteAll(FFd, Line(entry)) == 0) {
        // Counted only after the line is written, so Changes() and the Ended line agree with what
        // the record holds.
        if (const int i = CountIndex(entry.Kind); i >= 0)
            ++FCounts[i];
        return true;
    }
    // Whole lines only: a later undo reads the record as far as it is true.
    if (sized)
        CutBackTo(FFd, st.st_size);
    close(FFd);
    FFd = -1;
    FFailed = true;
    return false;
}

bool TRunRecordWriter::Finish()
{
    if (FFd < 0)
        return false;
    QStringList counts;
    for (const unsigned n : FCounts)
        counts << QString::number(n);
    TRecordEntry ended;
    ended.Kind = TRecordKind::Ended;
    // 120 created and 120 trashed give "120,0,0,120,0". Ended has no place in FCounts, so writing
    // it changes no count.
    ended.Source = counts.join(u',');
    return Write(ended);
}

void TRunRecordWriter::Discard()
{
    if (FFd >= 0) {
        close(FFd);
        // Keeps the destructor from closing the number again, which may belong to another file by
        // then.
        FFd = -1;
    }
    if (!FPath.isEmpty())
        unlink(EncodePath(FPath).constData());
    FPath.clear();
}

unsigned TRunRecordWriter::Changes() const
{
    unsigned n = 0;
    for (const unsigned c : FCounts)
        n += c;
    return n;
}

TRunRecordReader::~TRunRecordReader()
{
    if (FFd >= 0)
        close(FFd);
}

QString TRunRecordReader::Open(const QString &path)
{
    // Not blocking: a FIFO given for a record must not hang the open.
    FFd = open(EncodePath(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (FFd < 0)
        return SafeFormat(gnugettext::gettext(Texts::CannotOpen), {path, SystemMessageText(errno)});
    struct stat st {
    };
    // Asked of the open descriptor, not of the path, so the file checked is the one read, even if
    // the path is given to another file meanwhile.
    if (fstat(FFd, &st) != 0 || !S_ISREG(st.st_mode))
        return SafeFormat(gnugettext::gettext(Texts::NotAFile), {path});
    if (st.st_uid != geteuid())
        return SafeFormat(gnugettext::gettext(Texts::NotOwn), {path});
    if ((st.st_mode & 022) != 0)
        return SafeFormat(gnugettext::gettext(Texts::OthersWrite), {path});
    if (st.st_size > MaxRecordSize)
        return SafeFormat(gnugettext::gettext(Texts::TooLarge), {path});
    FSize = st.st_size;
    char head[32] = {};
    const ssize_t got = pread(FFd, head, Header.size(), 0);
    const QByteArray first(head, got > 0 ? got : 0);
    if (first == Header)
        FVersion = 2;
    else if (first == HeaderV1)
        FVersion = 1;
    else
        return SafeFormat(gnugettext::gettext(Texts::NotARecord), {path});
    // The buffer is still empty; the first FillBuffer reads from here, just behind the header.
    FBufferAt = Header.size();
    return {};
}

// Drops the lines already given and moves FBufferAt by the same amount, so FBufferAt + FUsed stays
// the same place in the file. With 1000 of 1500 bytes used and FBufferAt 17, it becomes 1017, 500
// bytes stay, and the read starts at 1517. False means the end or a read error alike.
bool TRunRecordReader::FillBuffer()
{
    FBuffer.remove(0, FUsed);
    FBufferAt += FUsed;
    FUsed = 0;
    const qsizetype had = FBuffer.size();
    FBuffer.resize(had + ReadChunk);
    const ssize_t got = pread(FFd, FBuffer.data() + had, ReadChunk, FBufferAt + had);
    FBuffer.resize(had + std::max<ssize_t>(got, 0));
    return got > 0;
}

bool TRunRecordReader::Next(TRecordEntry &entry, int64_t &offset, bool &malformed)
{
    if (FFd < 0)
        return false;
    for (;;) {
        const qsizetype end = FBuffer.indexOf('\n', FUsed);
        if (end < 0) {
            if (FBuffer.size() - FUsed > MaxLineLength) {
                // No line of a record: skipped to its end, which may lie
                // beyond what is read yet; its rest is no line of its own.
                FUsed = FBuffer.size();
                // Outlasts the refill: everything up to the next line feed is then dropped, and
                // the line after it is read as usual.
                FInLongLine = true;
                malformed = true;
            }
            if (FillBuffer())
                continue;
            return false; // the rest, if any, is a line cut short
        }
        if (FInLongLine) {
            FUsed = end + 1;
            FInLongLine = false;
            continue;
        }
        // The place of the line in the file, as ReadAt takes it; it stays valid when the buffer
        // moves on.
        offset = FBufferAt + FUsed;
        const QByteArray line = FBuffer.mid(FUsed, end - FUsed);
        FUsed = end + 1;
        ++FLineNumber;
        malformed = !ParseLine(line, FVersion, entry);
        return true;
    }
}

// Reads into bytes of its own with pread, so it may be called between two calls of Next without
// disturbing them.
bool TRunRecordReader::ReadAt(int64_t offset, TRecordEntry &entry) const
{
    QByteArray line;
    constexpr qsizetype Piece = 4096; // a line is rarely longer
    while (line.size() <= MaxLineLength) {
        const qsizetype had = line.size();
        line.resize(had + Piece);
        const ssize_t got = pread(FFd, line.data() + had, Piece, offset + had);
        line.resize(had + std::max<ssize_t>(got, 0));
        // The pieces before this one held no line feed, so the search starts at the new bytes.
        if (const qsizetype end = line.indexOf('\n', had); end >= 0)
            return ParseLine(line.left(end), FVersion, entry);
        if (got <= 0)
            return false;
    }
    return false;
}

std::vector<TRecordEntry> TRunRecordReader::Tail() const
{
    std::vector<TRecordEntry> entries;
    // A record of 20000 bytes is read from 3616, one of 5000 from 17, the end of the header.
    const int64_t start = std::max<int64_t>(Header.size(), FSize - TailLength);
    QByteArray bytes(FSize - start, '\0');
    const ssize_t got = pread(FFd, bytes.data(), bytes.size(), start);
    bytes.resize(std::max<ssize_t>(got, 0));
    // The first line may begin before the tail: it is left out.
    qsizetype from = start == Header.size() ? 0 : bytes.indexOf('\n') + 1;
    if (from < 0)
        return entries;
    for (qsizetype end; (end = bytes.indexOf('\n', from)) >= 0; from = end + 1) {
        TRecordEntry entry;
        if (ParseLine(bytes.mid(from, end - from), FVersion, entry))
            entries.push_back(entry);
    }
    return entries;
}

bool ReadRunRecord(const QString &path, std::vector<TRecordEntry> &entries)
{
    TRunRecordReader reader;
    // On failure Entries keeps what it held.
    if (!reader.Open(path).isEmpty())
        return false;
    entries.clear();
    TRecordEntry entry;
    int64_t offset = 0;
    bool malformed = false;
    while (reader.Next(entry, offset, malformed))
        if (!malformed)
            entries.push_back(entry);
    return true;
}

bool AppendToRunRecord(const QString &path, const TRecordEntry &entry)
{
    // O_RDWR because the last byte is read too. Without O_CREAT a missing record is an error, and
    // O_NOFOLLOW refuses a symbolic link as the record.
    const int fd = open(EncodePath(path).constData(), O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {
    };
    const bool sized = fstat(fd, &st) == 0;
    // After a line cut short by a killed run, the entry starts a line of its own.
    char last = '\n';
    if (sized && st.st_size > 0 && pread(fd, &last, 1, st.st_size - 1) != 1)
        last = '\n';
    // After a rest such as "crea" the line feed ends that piece, which is then a malformed line by
    // itself, and the entry stays readable.
    const QByteArray bytes = (last == '\n' ? QByteArray() : QByteArray("\n")) + Line(entry);
    // Where the size is unknown nothing is written, as a failed write could not be cut back.
    bool ok = sized && WriteAll(fd, bytes) == 0;
    if (!ok && sized)
        CutBackTo(fd, st.st_size);
    // Some file systems report a failed write only at close.
    if (close(fd) != 0)
        ok = false;
    return ok;
}
