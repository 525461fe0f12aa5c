#include "engine/RunRecord.h"

#include "platform/FileSystem.h"
#include "platform/PathCodec.h"
#include "platform/ShellFolders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace
{

const QByteArray Header = "tessary-record\t1\n";
constexpr int FieldCount = 9;

const char *const KindWords[] = {"option",  "created",  "replaced", "deleted", "trashed",
                                 "removed", "restored", "undone",   "retimed"};

QByteArray TimeField(TimeSpec t)
{
    return QByteArray::number(t.Sec) + '.' + QByteArray::number(t.NSec);
}

bool ParseTime(const QByteArray &field, TimeSpec &t)
{
    const QList<QByteArray> parts = field.split('.');
    bool secOk = false, nsecOk = false;
    if (parts.size() == 2) {
        t.Sec = parts[0].toLongLong(&secOk);
        t.NSec = parts[1].toInt(&nsecOk);
    }
    return secOk && nsecOk;
}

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

QByteArray Line(const TRecordEntry &e)
{
    const TWrittenFile &w = e.Written;
    const bool retimed = e.Kind == TRecordKind::Retimed;
    const QList<QByteArray> fields = {
        KindWords[int(e.Kind)],    retimed ? TimeField(e.FormerMTime) : PathField(e.Source),
        PathField(e.Target),       QByteArray::number(w.Size),
        TimeField(w.MTime),        QByteArray::number(w.Dev),
        QByteArray::number(w.Ino), PathField(e.Trash.File),
        PathField(e.Trash.Info)};
    return fields.join('\t') + '\n';
}

bool ParseLine(const QByteArray &line, TRecordEntry &e)
{
    const QList<QByteArray> f = line.split('\t');
    if (f.size() != FieldCount)
        return false;
    const auto kind = std::find(std::begin(KindWords), std::end(KindWords), f[0]);
    if (kind == std::end(KindWords))
        return false;
    e.Kind = TRecordKind(kind - std::begin(KindWords));
    if (e.Kind == TRecordKind::Retimed) {
        if (!ParseTime(f[1], e.FormerMTime))
            return false;
    } else {
        e.Source = DecodePath(Unescaped(f[1]));
    }
    e.Target = DecodePath(Unescaped(f[2]));
    bool sizeOk = false, devOk = false, inoOk = false;
    e.Written.Size = f[3].toLongLong(&sizeOk);
    const bool timeOk = ParseTime(f[4], e.Written.MTime);
    e.Written.Dev = f[5].toULongLong(&devOk);
    e.Written.Ino = f[6].toULongLong(&inoOk);
    e.Trash = {DecodePath(Unescaped(f[7])), DecodePath(Unescaped(f[8]))};
    return sizeOk && timeOk && devOk && inoOk;
}

const QString RecordSuffix = QStringLiteral(".record");

} // namespace

TWrittenFile TWrittenFile::Of(const TFileStat &st)
{
    return {st.Size, st.MTime, uint64_t(st.Dev), uint64_t(st.Ino)};
}

bool TWrittenFile::Matches(const TFileStat &st) const
{
    return uint64_t(st.Dev) == Dev && uint64_t(st.Ino) == Ino && st.Size == Size &&
           st.MTime.Sec == MTime.Sec && st.MTime.NSec == MTime.NSec;
}

QString RunRecordFolder()
{
    QString folder = StateFolder() + QStringLiteral("/tessary/runs");
    QDir().mkpath(folder);
    return folder;
}

QStringList RunRecords()
{
    const QString folder = RunRecordFolder();
    QStringList names =
        QDir(folder).entryList({QStringLiteral("*") + RecordSuffix}, QDir::Files, QDir::Name);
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
    // Names sort as the times they hold; a second run in the same millisecond
    // counts on. UTC: the local time would read the time zone on the run's
    // thread while the window reads it on its own.
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss.zzz'Z'"));
    for (int n = 0; n < 100 && FFd < 0; ++n) {
        FPath =
            JoinPath(folder, stamp + (n ? QStringLiteral("-%1").arg(n) : QString()) + RecordSuffix);
        FFd = open(EncodePath(FPath).constData(),
                   O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
        if (FFd < 0 && errno != EEXIST)
            break;
    }
    if (FFd < 0) {
        FPath.clear();
        return false;
    }
    WriteAll(FFd, Header);
    const QStringList records = RunRecords();
    for (qsizetype i = 0; i + keep < records.size(); ++i)
        QFile::remove(records[i]);
    return true;
}

void TRunRecordWriter::Write(const TRecordEntry &entry)
{
    if (FFd >= 0)
        WriteAll(FFd, Line(entry));
}

bool ReadRunRecord(const QString &path, std::vector<TRecordEntry> &entries)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = file.readAll();
    if (!content.startsWith(Header))
        return false;
    entries.clear();
    // Only whole lines count: the last one of a killed run may be cut short.
    const qsizetype end = content.lastIndexOf('\n');
    for (const QByteArray &line : content.mid(Header.size(), end + 1 - Header.size()).split('\n')) {
        TRecordEntry entry;
        if (!line.isEmpty() && ParseLine(line, entry))
            entries.push_back(entry);
    }
    return true;
}

bool AppendToRunRecord(const QString &path, const TRecordEntry &entry)
{
    const int fd = open(EncodePath(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = WriteAll(fd, Line(entry)) == 0;
    close(fd);
    return ok;
}
