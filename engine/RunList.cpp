/*
 * Turns run records into summaries and into lines of text for a list of runs. ListRuns walks the
 * records from last to first and keeps those for which SummarizeRun returns true. That function
 * looks at a record's last lines for finished counts and a take-back, then reads the lines for the
 * options, and counts the changes itself only where no finished counts were found. RunSummaryLine
 * formats the result.
 */
#include "engine/RunList.h"

#include "engine/RunRecord.h"
#include "fileops/SafeFormat.h"
#include "platform/ShellFolders.h"
#include "platform/Translation.h"

#include <QDir>
#include <QStringList>

namespace
{

namespace Texts
{
// Takes the start time, source, target and the joined counts, in this order.
const char *const Line = N_("%s  %s -> %s: %s");
const char *const Copied = N_("%u copied");
const char *const Replaced = N_("%u replaced");
const char *const Deleted = N_("%u deleted");
const char *const Trashed = N_("%u moved to the trash");
const char *const Retimed = N_("%u given the source's time");
const char *const TakenBack = N_("taken back");
} // namespace Texts

// An option line holds its name in Source and its value in Target.
bool IsOption(const TRecordEntry &e, const char *name)
{
    return e.Kind == TRecordKind::Option && e.Source == QLatin1String(name);
}

// The start time a record's name gives, for records without the option:
// [sequence_]yyyy-MM-dd_HH-mm-ss.zzzZ.record, in UTC.
QDateTime StartFromName(const QString &record)
{
    QString name = record.section(u'/', -1);
    if (name.size() > 11 && name[10] == u'_')
        name = name.mid(11);
    // The pattern is 23 characters long, so left(23) cuts off the "Z.record" after the
    // milliseconds.
    QDateTime t = QDateTime::fromString(name.left(23), QStringLiteral("yyyy-MM-dd_HH-mm-ss.zzz"));
    // The text was parsed as local time. This keeps the digits and declares them UTC, so 12:00 in
    // the name becomes 14:00 in a zone two hours ahead.
    t.setTimeSpec(Qt::UTC);
    return t.isValid() ? t.toLocalTime() : QDateTime();
}

// The counts an Ended line holds: created, replaced, deleted, trashed, retimed.
bool TakeCounts(const TRecordEntry &ended, TRunSummary &run)
{
    // "12,3,0,0,1" means 12 copied, 3 replaced and 1 retimed. Any other number of fields returns
    // false with the counts untouched, and the caller then counts line by line.
    const QStringList n = ended.Source.split(u',');
    if (n.size() != 5)
        return false;
    // The order must match that of the numbers in the line.
    unsigned *fields[] = {&run.Copied, &run.Replaced, &run.Deleted, &run.Trashed, &run.Retimed};
    for (int i = 0; i < 5; ++i)
        *fields[i] = n[i].toUInt();
    return true;
}

} // namespace

void CountChange(const TRecordEntry &e, TRunSummary &run)
{
    switch (e.Kind) {
    case TRecordKind::Created:
        ++run.Copied;
        break;
    case TRecordKind::Replaced:
        ++run.Replaced;
        break;
    case TRecordKind::Deleted:
        ++run.Deleted;
        break;
    case TRecordKind::Trashed:
        ++run.Trashed;
        break;
    case TRecordKind::Retimed:
        ++run.Retimed;
        break;
    // Options and the Ended and Undone lines are no changes and leave the counts alone.
    default:
        break;
    }
}

bool SummarizeRun(const QString &record, TRunSummary &run)
{
    // Clears whatever the caller's summary held, since the counts below are added up.
    run = {};
    run.Record = record;
    TRunRecordReader reader;
    // Open returns a text that is empty on success.
    if (!reader.Open(record).isEmpty())
        return false;
    // The last lines tell whether the run ended and was taken back: a
    // record of a run that ended is not read through for its counts.
    bool ended = false;
    for (const TRecordEntry &e : reader.Tail()) {
        run.TakenBack = run.TakenBack || e.Kind == TRecordKind::Undone;
        if (e.Kind == TRecordKind::Ended)
            ended = TakeCounts(e, run);
    }
    TRecordEntry e;
    int64_t offset = 0;
    bool malformed = false;
    bool anyChange = false;
    while (reader.Next(e, offset, malformed)) {
        if (malformed)
            continue;
        // The record of a run that took another one back is not listed as a run.
        if (IsOption(e, "undo-of"))
            return false;
        if (IsOption(e, "source"))
            run.Source = e.Target;
        else if (IsOption(e, "target"))
            run.Target = e.Target;
        else if (IsOption(e, "started"))
            run.Started = QDateTime::fromString(e.Target, Qt::ISODateWithMs).toLocalTime();
        else if (e.Kind == TRecordKind::Undone)
            run.TakenBack = true;
        anyChange = anyChange || e.IsChange();
        // With the counts already known only the options are still wanted, so reading stops at the
        // first change. A record without usable counts is read to its end.
        if (ended && anyChange)
            break;
        if (!ended)
            CountChange(e, run);
    }
    if (!run.Started.isValid())
        run.Started = StartFromName(record);
    // A run that changed nothing returns false, which keeps it out of ListRuns.
    return run.Changes() > 0;
}

std::vector<TRunSummary> ListRuns()
{
    std::vector<TRunSummary> runs;
    const QStringList records = RunRecords();
    for (qsizetype i = records.size() - 1; i >= 0; --i) {
        TRunSummary run;
        if (SummarizeRun(records[i], run))
            runs.push_back(run);
    }
    return runs;
}

QString RunStartText(const TRunSummary &run)
{
    return run.Started.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString FolderText(const QString &path)
{
    QString folder = path;
    // The size check keeps "/" from becoming empty.
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    const QString home = QDir::homePath();
    // The added slash keeps /home/user2 from matching a home of /home/user, while /home/user/Pics
    // becomes ~/Pics. A home of "/" is not shortened.
    if (home.size() > 1 && (folder == home || folder.startsWith(home + u'/')))
        return u'~' + folder.mid(home.size());
    return folder;
}

QString RunSummaryLine(const TRunSummary &run)
{
    QStringList parts;
    const auto part = [&](unsigned n, const char *text) {
        // Zero counts are left out: 12 copied, 0 replaced and 3 deleted gives "12 copied, 3
        // deleted".
        if (n > 0)
            parts << SafeFormat(gnugettext::gettext(text), {uint64_t(n)});
    };
    part(run.Copied, Texts::Copied);
    part(run.Replaced, Texts::Replaced);
    part(run.Deleted, Texts::Deleted);
    part(run.Trashed, Texts::Trashed);
    part(run.Retimed, Texts::Retimed);
    if (run.TakenBack)
        parts << gnugettext::gettext(Texts::TakenBack);
    return SafeFormat(
        gnugettext::gettext(Texts::Line),
        {RunStartText(run), FolderText(run.Source), FolderText(run.Target), parts.join(u", ")});
}
