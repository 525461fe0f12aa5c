/*
 * Takes back a recorded run of copies, moves and deletions, working from the run's own record.
 * PlanUndo scans the record forwards, checks that its paths stay inside the run's folders, and
 * keeps the offsets of the change lines in reverse, together with a foreseen outcome for the
 * question UndoQuestion asks. RunUndo then walks those offsets, reads the lines again and has
 * TUndoPass judge them afresh against the files on disk before Carry touches anything. Steps come
 * out as done, kept, waiting or failed, and the run is marked as taken back when none wait or
 * failed and no stop came. The plan must come from PlanUndo, since RunUndo relies on its refusal,
 * identity, folders and offsets.
 */
#include "engine/RunUndo.h"

#include "engine/CopyLog.h"
#include "engine/RunTexts.h"
#include "fileops/SafeFormat.h"
#include "fileops/SystemErrors.h"
#include "platform/Mounts.h"
#include "platform/PathCodec.h"
#include "platform/Translation.h"

#include <QHash>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <unordered_set>

using gnugettext::gettext;

namespace
{

namespace Texts
{
// N_ only marks these texts for translation; gettext looks them up where they are used. The
// placeholders are filled in order, so a put-back text takes the restored path, the trash file and
// its information file, in that sequence.
const char *const RemoveCopy = N_("Remove the copy: %s");
const char *const PutBackSource = N_("Put the source back from the trash: %s (from %s, its "
                                     "information file %s removed)");
const char *const PutBackReplaced = N_("Put back the file the copy replaced: %s (from %s, its "
                                       "information file %s removed)");
const char *const PutBackDeleted = N_("Put back the file the synchronization deleted: %s (from "
                                      "%s, its information file %s removed)");
const char *const KeepChanged = N_("Kept, changed since the run: %s");
const char *const SetTimeBack = N_("Put back the time the file had before: %s");
const char *const KeepGone = N_("Nothing to do, no longer there: %s");
const char *const KeepBack = N_("Nothing to do, back in its place already: %s");
const char *const KeepNameTaken = N_("Kept in the trash, the name is taken now: %s");
const char *const KeepNotInTrash = N_("Cannot be put back, no longer in the trash (emptied, or "
                                      "on a device that is not mounted): %s");
const char *const KeepNotTheFile =
    N_("Kept in the trash, no longer the file this run moved to the trash: %s");
const char *const KeepSourceNotBack =
    N_("Kept, its source is not back in its place: %s (source %s)");
const char *const KeepLinkOnTheWay = N_("Kept, a link lies on the way to %s");
const char *const KeepOverwritten = N_("Cannot be taken back, overwritten without a backup: %s");
const char *const KeepDeleted = N_("Cannot be taken back, deleted for good without a backup: %s");
const char *const RefusedUndone = N_("This run was taken back already: %s");
const char *const RefusedUndo = N_("An undo cannot be taken back: %s");
const char *const RefusedUnreadable = N_("The record cannot be read: %s");
const char *const RefusedLine = N_("The record %s cannot be taken back: line %u: %s");
const char *const RefusedChanged = N_("The record changed since the undo was planned: %s");
const char *const OutsideTarget = N_("%s lies outside the run's target folder %s");
const char *const OutsideSource = N_("%s lies outside the run's source folder %s");
const char *const OutsideTrash = N_("%s is no file of a trash folder");
const char *const NoFolders = N_("a change comes before the run's source and target folder");
const char *const NoRecord = N_("There is no run to take back");
const char *const Incomplete =
    N_("The record of this run is incomplete (the run was killed, or its record could not be "
       "written): it is taken back as far as it goes");
const char *const NotMarked =
    N_("The run is not marked as taken back: %u steps cannot be done now; a later undo can finish "
       "them");
const char *const MarkFailed =
    N_("The run cannot be marked as taken back: its record cannot be written");
const char *const OwnRecordFailed =
    N_("The record of this undo is incomplete: the state folder cannot be written");
const char *const Status = N_("Undo: %u done, %u kept, %u failed");
const char *const PreviewStatus = N_("Undo preview: %u to do, %u kept");
const char *const Question = N_("Take back the run of %s from %s to %s: %s?");
const char *const CopiesRemoved = N_("%u copies removed");
const char *const SourcesBack = N_("%u sources back from the trash");
const char *const FilesBack = N_("%u replaced or deleted files back from the trash");
const char *const TimesBack = N_("%u former times set again");
const char *const WaitingSteps = N_("%u steps cannot be done now: their files stay as they are");
const char *const MoreSteps = N_("... and %u more steps");
} // namespace Texts

// PutBackOverCopy differs from PutBack in that the run's copy still holds the name, and
// RestoreFromTrash is told that it may be replaced.
enum class TAction { RemoveCopy, PutBack, PutBackOverCopy, SetTimeBack, Keep };

// The default is a settled Keep with no text, which is also what Evaluate returns for a line that
// is no change. Waits has a meaning only together with Keep, where it leaves the run open.
struct TStep {
    TAction Action = TAction::Keep;
    bool Waits = false;  // a later undo may still do it
    bool Source = false; // PutBack of a source
    QString Text;
};

// Builds a step that does not wait. With Keep this means settled: nothing a later undo could add,
// so it does not stop the run from being marked.
TStep Step(TAction action, const char *text, std::initializer_list<FormatArg> args)
{
    return {action, false, false, SafeFormat(gettext(text), args)};
}

// Builds a Keep that counts as unfinished. A single one makes MarkTakenBack leave the run
// unmarked, so use it just for obstacles that can go away, such as a missing trash device or a
// taken name.
TStep Waiting(const char *text, std::initializer_list<FormatArg> args)
{
    return {TAction::Keep, true, false, SafeFormat(gettext(text), args)};
}

// Looks at a link itself rather than at what it points to. Any error reads as "not there", not
// just a missing file.
bool Lstat(const QString &path, TFileStat &st)
{
    return StatPath(path, false, st) == 0;
}

// The run's folders as its record gives them.
struct TRunFolders {
    // The delimiter makes the prefix test in IsBelow exact: "/data/a/" does not match
    // "/data/ab/x", while "/data/a" would.
    QString Source; // with a trailing delimiter
    QString Target; // with a trailing delimiter
};

// An empty name is refused too, which catches doubled and trailing delimiters once a path has been
// split.
bool IsPlainName(QStringView name)
{
    return !name.isEmpty() && !name.contains(PathDelim) && name != u"." && name != u"..";
}

// Path lies below Folder (with its delimiter), with no "." or ".." on the way.
bool IsBelow(const QString &path, const QString &folder, bool directly)
{
    // An empty folder would be a prefix of any path, and a bare delimiter of any absolute one, so
    // both are refused: nothing counts as below them.
    if (folder.size() < 2 || !path.startsWith(folder))
        return false;
    // For the folder "/src/" and the path "/src/a/../b" the rest splits into "a", ".." and "b",
    // and the ".." refuses the path although its prefix fits.
    const QStringView rest = QStringView(path).mid(folder.size());
    if (directly)
        return IsPlainName(rest);
    const auto parts = rest.split(PathDelim);
    return std::all_of(parts.begin(), parts.end(), IsPlainName);
}

// Why the line Entry does not stay inside its run; empty when it does.
QString WhyOutside(const TRecordEntry &e, const TRunFolders &run)
{
    // Targets must lie directly in the target folder, while sources may lie at any depth below the
    // source folder.
    const auto outsideTarget = [&] {
        return IsBelow(e.Target, run.Target, true)
                   ? QString()
                   : SafeFormat(gettext(Texts::OutsideTarget), {e.Target, run.Target});
    };
    const auto outsideSource = [&] {
        return IsBelow(e.Source, run.Source, false)
                   ? QString()
                   : SafeFormat(gettext(Texts::OutsideSource), {e.Source, run.Source});
    };
    // No trash file is acceptable here: it means that nothing was kept, and the steps answer that
    // with a Keep.
    const auto outsideTrash = [&] {
        return e.Trash.File.isEmpty() || IsTrashEntry(e.Trash)
                   ? QString()
                   : SafeFormat(gettext(Texts::OutsideTrash), {e.Trash.File});
    };
    QString why;
    switch (e.Kind) {
    case TRecordKind::Created:
    case TRecordKind::Replaced:
        why = outsideTarget();
        if (why.isEmpty())
            why = outsideSource();
        break;
    case TRecordKind::Retimed:
        why = outsideTarget();
        break;
    case TRecordKind::Deleted:
        why = outsideTarget();
        break;
    // A source that was moved to the trash must name its trash file; without one the line is
    // refused, unlike a replaced or deleted target that had no backup.
    case TRecordKind::Trashed:
        why = outsideSource();
        if (why.isEmpty() && e.Trash.File.isEmpty())
            why = SafeFormat(gettext(Texts::OutsideTrash), {e.Source});
        break;
    default:
        // Options and marks touch no file of the run, so there is nothing to check.
        return {};
    }
    return why.isEmpty() ? outsideTrash() : why;
}

// A link in a folder between Root and the file Path: a put-back there could
// land outside the run.
bool LinkOnTheWay(const QString &root, const QString &path)
{
    for (qsizetype slash = path.indexOf(PathDelim, root.size()); slash > 0;
         slash = path.indexOf(PathDelim, slash + 1)) {
        TFileStat st;
        if (!Lstat(path.left(slash), st))
            return false; // missing: made as a folder when the file comes back
        if (st.IsLink)
            return true;
    }
    return false;
}

// One pass through the changes of a run, the last one first: to plan, to
// preview or to act. Planning and the preview foresee that a source put
// back comes back; acting looks only at what is there.
class TUndoPass
{
public:
    TUndoPass(const TRunFolders &run, bool acting) : FRun(run), FActing(acting) {}

    // Judges one line without changing any file. The calls must follow the reversed record: a
    // copy's step depends on whether its source is back, and a source's Trashed line that follows
    // the copy's line is then met first.
    TStep Evaluate(const TRecordEntry &e)
    {
        switch (e.Kind) {
        case TRecordKind::Created:
        case TRecordKind::Replaced:
            return CopyStep(e);
        case TRecordKind::Deleted:
        case TRecordKind::Trashed: {
            TStep step = TrashStep(e);
            // In a plan or preview the source is still in the trash when its copy is judged, so
            // the coming put-back is remembered. When acting, the put-back has either happened or
            // failed, and the disk tells which.
            if (step.Source && !FActing)
                FSourcesBack.insert(qHash(e.Source));
            return step;
        }
        case TRecordKind::Retimed:
            return TimeStep(e);
        default:
            return {};
        }
    }

private:
    // Whether the file system of St (at Path) keeps its inode numbers; asked
    // of the mount table once a device.
    bool InodesKept(const QString &path, const TFileStat &st) const
    {
        // Keyed by device, so the mount table is not asked again for another file on the same
        // device.
        const auto known = FInodesKept.constFind(uint64_t(st.Dev));
        if (known != FInodesKept.cend())
            return *known;
        const bool kept = KeepsInodeNumbers(MountOf(path).Type);
        FInodesKept.insert(uint64_t(st.Dev), kept);
        return kept;
    }

    // The source of a copy is in its place as the file the copy read.
    bool SourceBack(const TRecordEntry &e) const
    {
        // Foreseen put-backs count as done, so the plan can announce the removal of a moved file's
        // copy instead of reporting it as waiting.
        if (!FActing && FSourcesBack.count(qHash(e.Source)) > 0)
            return true;
        TFileStat src;
        // Follows a link, unlike the other looks in this pass.
        if (StatPath(e.Source, true, src) != 0)
            return false;
        // A record of an earlier version does not say what the source was.
        return e.SourceFile.IsKnown() ? e.SourceFile.Matches(src, InodesKept(e.Source, src))
                                      : src.IsRegular();
    }

    // Judges a line that wrote a target. Created can lead to removing the copy, Replaced to
    // bringing the former file back. The copy is given up just when it is still what the run wrote
    // and the source is in its place.
    TStep CopyStep(const TRecordEntry &e) const
    {
        TFileStat now;
        const bool there = Lstat(e.Target, now);
        // False as well when nothing is there, so the branches below test "there" first to tell a
        // missing file from a changed one.
        const bool isCopy = there && e.Written.Matches(now, InodesKept(e.Target, now));
        if (e.Kind == TRecordKind::Created) {
            if (!there)
                return Step(TAction::Keep, Texts::KeepGone, {e.Target});
            if (!isCopy)
                return Step(TAction::Keep, Texts::KeepChanged, {e.Target});
            // Without its source the copy may be the last one left of the data, so it stays and
            // the run remains open.
            if (!SourceBack(e))
                return Waiting(Texts::KeepSourceNotBack, {e.Target, e.Source});
            return Step(TAction::RemoveCopy, Texts::RemoveCopy, {e.Target});
        }
        if (e.Trash.File.isEmpty())
            return Step(TAction::Keep, Texts::KeepOverwritten, {e.Target});
        // Must come before the test for a changed file: a former file that is already back is no
        // longer the copy and would be reported as changed.
        if (there && e.Trashed.Matches(now, InodesKept(e.Target, now)))
            return Step(TAction::Keep, Texts::KeepBack, {e.Target});
        if (there && !isCopy)
            return Step(TAction::Keep, Texts::KeepChanged, {e.Target});
        TFileStat old;
        // With the copy still in place a later undo may find the trash again, so the step waits.
        // If both the copy and the trash file are gone, the step is settled.
        if (!Lstat(e.Trash.File, old))
            return there ? Waiting(Texts::KeepNotInTrash, {e.Trash.File})
                         : Step(TAction::Keep, Texts::KeepGone, {e.Trash.File});
        if (!e.Trashed.Matches(old, InodesKept(e.Trash.File, old)))
            return Step(TAction::Keep, Texts::KeepNotTheFile, {e.Trash.File});
        // Putting the old file back over the copy destroys the copy, hence the same demand for the
        // source as in a removal. With no copy there, nothing is lost and the source does not
        // matter.
        if (there && !SourceBack(e))
            return Waiting(Texts::KeepSourceNotBack, {e.Target, e.Source});
        return Step(there ? TAction::PutBackOverCopy : TAction::PutBack, Texts::PutBackReplaced,
                    {e.Target, e.Trash.File, e.Trash.Info});
    }

    // Judges a file the run moved away: a source that went to the trash, or a target that was
    // deleted. The name must be free and the trash file must still be the one the run put there.
    TStep TrashStep(const TRecordEntry &e) const
    {
        const bool source = e.Kind == TRecordKind::Trashed;
        const QString &path = source ? e.Source : e.Target;
        if (e.Trash.File.isEmpty())
            return Step(TAction::Keep, Texts::KeepDeleted, {path});
        TFileStat at, trashed;
        const bool taken = Lstat(path, at);
        // Covers a file that came back earlier, for instance through an undo that was stopped. It
        // is settled even if the trash no longer holds anything.
        if (taken && e.Trashed.Matches(at, InodesKept(path, at)))
            return Step(TAction::Keep, Texts::KeepBack, {path});
        if (!Lstat(e.Trash.File, trashed))
            return Waiting(Texts::KeepNotInTrash, {e.Trash.File});
        if (!e.Trashed.Matches(trashed, InodesKept(e.Trash.File, trashed)))
            return Step(TAction::Keep, Texts::KeepNotTheFile, {e.Trash.File});
        // Another file has the name. It is not overwritten; the step waits, as the name may become
        // free later.
        if (taken)
            return Waiting(Texts::KeepNameTaken, {path});
        // Settled rather than waiting. It matters for sources in subfolders: a deleted target lies
        // directly in the target folder, so no folder is in between.
        if (LinkOnTheWay(source ? FRun.Source : FRun.Target, path))
            return Step(TAction::Keep, Texts::KeepLinkOnTheWay, {path});
        TStep step = Step(TAction::PutBack, source ? Texts::PutBackSource : Texts::PutBackDeleted,
                          {path, e.Trash.File, e.Trash.Info});
        // Evaluate reads this flag to foresee the source for the copy judged later.
        step.Source = source;
        return step;
    }

    // Changes the time just while the file still matches what the run left; a file altered since
    // keeps its present time.
    TStep TimeStep(const TRecordEntry &e) const
    {
        TFileStat now;
        if (!Lstat(e.Target, now))
            return Step(TAction::Keep, Texts::KeepGone, {e.Target});
        if (!e.Written.Matches(now, InodesKept(e.Target, now)))
            return Step(TAction::Keep, Texts::KeepChanged, {e.Target});
        return Step(TAction::SetTimeBack, Texts::SetTimeBack, {e.Target});
    }

    // Held by reference, so the folders must outlive the pass.
    const TRunFolders &FRun;
    bool FActing;
    std::unordered_set<size_t> FSourcesBack; // foreseen: put back earlier in the pass
    mutable QHash<uint64_t, bool> FInodesKept;
};

// Carries out a step just evaluated on what is there now: 0 or an errno value.
int Carry(const TStep &step, const TRecordEntry &e, TRunRecordWriter &record)
{
    // The same choice of path as in TrashStep: a trashed source goes back to Source, the other
    // kinds work on Target.
    const QString &path = e.Kind == TRecordKind::Trashed ? e.Source : e.Target;
    TRecordEntry done;
    done.Target = path;
    int err = 0;
    switch (step.Action) {
    case TAction::RemoveCopy:
        // errno is taken at once, before another call can change it.
        err = unlink(EncodePath(path).constData()) == 0 ? 0 : errno;
        done.Kind = TRecordKind::Removed;
        break;
    case TAction::PutBack:
    case TAction::PutBackOverCopy:
        err = RestoreFromTrash(e.Trash, path, step.Action == TAction::PutBackOverCopy);
        done.Kind = TRecordKind::Restored;
        done.Source = e.Trash.File;
        break;
    case TAction::SetTimeBack: {
        TFileStat now;
        // The present times are needed for two things: the access time is passed back so that it
        // stays, and the modification time goes into the undo's record as the former one.
        if (!Lstat(path, now))
            return ENOENT;
        err = SetFileTimesAt(AT_FDCWD, EncodePath(path).constData(), now.ATime, e.FormerMTime);
        done.Kind = TRecordKind::Retimed;
        done.FormerMTime = now.MTime;
        break;
    }
    case TAction::Keep:
        return 0;
    }
    if (err == 0)
        record.Write(done);
    return err;
}

// An option line carries its name in Source and its value in Target, the layout in which
// StartOwnRecord writes "undo-of".
bool IsOption(const TRecordEntry &e, const char *name)
{
    return e.Kind == TRecordKind::Option && e.Source == QLatin1String(name);
}

// What a forward read of the record finds: the run, where its changes are,
// and the first line that leaves the run.
struct TRecordScan {
    TRunFolders Folders;
    TRunSummary Run;
    bool IsUndo = false;
    bool Undone = false;
    bool Ended = false;
    bool Malformed = false;
    QString Refusal;
    std::vector<int64_t> Changes; // in the order of the record
};

// An empty folder becomes a bare delimiter, which IsBelow refuses as too short.
QString WithDelimiter(const QString &folder)
{
    return folder.endsWith(PathDelim) ? folder : folder + PathDelim;
}

void TakeOption(const TRecordEntry &e, TRecordScan &scan)
{
    if (IsOption(e, "source")) {
        scan.Run.Source = e.Target;
        scan.Folders.Source = WithDelimiter(e.Target);
    } else if (IsOption(e, "target")) {
        scan.Run.Target = e.Target;
        scan.Folders.Target = WithDelimiter(e.Target);
    } else if (IsOption(e, "started")) {
        // A text that cannot be parsed gives an invalid time; UndoQuestion then shows the record's
        // path instead.
        scan.Run.Started = QDateTime::fromString(e.Target, Qt::ISODateWithMs).toLocalTime();
    } else if (IsOption(e, "undo-of")) {
        scan.IsUndo = true;
    }
}

// Reads the whole record once: validates every change against its run.
TRecordScan ScanRecord(TRunRecordReader &reader, const QString &record)
{
    TRecordScan scan;
    scan.Run.Record = record;
    TRecordEntry e;
    int64_t offset = 0;
    bool malformed = false;
    while (reader.Next(e, offset, malformed)) {
        // A malformed line does not refuse the record. It is skipped, and PlanUndo reports the
        // record as incomplete.
        if (malformed) {
            scan.Malformed = true;
            continue;
        }
        if (e.Kind == TRecordKind::Option)
            TakeOption(e, scan);
        scan.Undone = scan.Undone || e.Kind == TRecordKind::Undone;
        scan.Ended = scan.Ended || e.Kind == TRecordKind::Ended;
        if (!e.IsChange())
            continue;
        // The folders must stand in the record before the first change, since without them no path
        // can be checked.
        const QString why = scan.Folders.Source.isEmpty() || scan.Folders.Target.isEmpty()
                                ? gettext(Texts::NoFolders)
                                : WhyOutside(e, scan.Folders);
        // The first reason is kept, with its line number. The scan goes on, so the summary still
        // counts the remaining changes.
        if (!why.isEmpty() && scan.Refusal.isEmpty())
            scan.Refusal = SafeFormat(gettext(Texts::RefusedLine),
                                      {record, uint64_t(reader.LineNumber()), why});
        CountChange(e, scan.Run);
        // Just the offset is stored; ReadAt fetches the line again when it is needed, which keeps
        // the memory small for long records.
        scan.Changes.push_back(offset);
    }
    return scan;
}

// The parts of the question that say what will be done.
QString WhatWillBeDone(const TUndoPlan &plan)
{
    QStringList parts;
    const auto part = [&](unsigned n, const char *text) {
        if (n > 0)
            parts << SafeFormat(gettext(text), {uint64_t(n)});
    };
    part(plan.Removes, Texts::CopiesRemoved);
    part(plan.PutBack, Texts::SourcesBack);
    part(plan.Restores, Texts::FilesBack);
    part(plan.TimesBack, Texts::TimesBack);
    return parts.join(QStringLiteral(", "));
}

void CountPlanned(const TStep &step, const TRecordEntry &e, TUndoPlan &plan)
{
    switch (step.Action) {
    case TAction::RemoveCopy:
        ++plan.Removes;
        break;
    case TAction::PutBack:
    case TAction::PutBackOverCopy:
        // Trashed lines count as sources put back; both Replaced and Deleted lines count as
        // restored targets.
        ++(e.Kind == TRecordKind::Trashed ? plan.PutBack : plan.Restores);
        break;
    case TAction::SetTimeBack:
        ++plan.TimesBack;
        break;
    case TAction::Keep:
        ++plan.Kept;
        plan.Waiting += step.Waits ? 1 : 0;
        break;
    }
}

// Lets RunUndo notice that another file has taken the record's path since the plan, in which case
// the stored offsets would mean nothing. Lines appended to the same file do not change it.
QString RecordIdentity(const QString &record)
{
    TFileStat st;
    if (StatPath(record, true, st) != 0)
        return {};
    return QStringLiteral("%1:%2").arg(uint64_t(st.Dev)).arg(uint64_t(st.Ino));
}

constexpr int StepsShown = 10;

} // namespace

QString LastRunRecord()
{
    const QStringList records = RunRecords();
    // Goes from the end of the list, where the newest record stands, and passes over records that
    // SummarizeRun turns down.
    for (qsizetype i = records.size() - 1; i >= 0; --i) {
        TRunSummary run;
        if (SummarizeRun(records[i], run))
            return records[i];
    }
    return {};
}

QString RunRecordByNumber(int number)
{
    const std::vector<TRunSummary> runs = ListRuns();
    // The lower bound is tested first, as a negative number cast to size_t would become huge.
    if (number < 1 || size_t(number) > runs.size())
        return {};
    return runs[size_t(number) - 1].Record;
}

// Reads but changes nothing. On a refusal the plan carries no offsets and no counts, and RunUndo
// only shows the reason.
TUndoPlan PlanUndo(const QString &record)
{
    TUndoPlan plan;
    plan.Record = record;
    if (record.isEmpty()) {
        plan.Refusal = gettext(Texts::NoRecord);
        return plan;
    }
    TRunRecordReader reader;
    // The section drops the last part of the path, so "/state/runs/x" gives "/state/runs". The
    // folder is checked before the record is opened.
    QString why = WhyRecordFolderNotPrivate(AbsolutePath(record).section(PathDelim, 0, -2));
    if (why.isEmpty())
        why = reader.Open(record);
    if (!why.isEmpty()) {
        plan.Refusal = SafeFormat(gettext(Texts::RefusedUnreadable), {why});
        return plan;
    }
    TRecordScan scan = ScanRecord(reader, record);
    // Filled in before the refusals below, so a refused plan can still say which run it concerns.
    plan.Run = scan.Run;
    plan.Run.TakenBack = scan.Undone;
    // A record of an undo is refused as such first, then a run already taken back, and last a line
    // that leaves its run.
    if (scan.IsUndo)
        plan.Refusal = SafeFormat(gettext(Texts::RefusedUndo), {record});
    else if (scan.Undone) {
        plan.Refusal = SafeFormat(gettext(Texts::RefusedUndone), {record});
        plan.TakenBack = true;
    } else
        plan.Refusal = scan.Refusal;
    if (!plan.Refusal.isEmpty())
        return plan;
    // Either sign is enough: no closing line, or a line that could not be understood. The undo
    // goes ahead, and RunUndo logs a notice.
    plan.Incomplete = !scan.Ended || scan.Malformed;
    plan.Identity = RecordIdentity(record);
    // Offsets 40, 95 and 160 become 160, 95 and 40, so later changes are taken back before the
    // earlier ones they may rest on.
    plan.Lines.assign(scan.Changes.rbegin(), scan.Changes.rend());
    TUndoPass pass(scan.Folders, false);
    for (const int64_t offset : plan.Lines) {
        TRecordEntry e;
        if (!reader.ReadAt(offset, e))
            continue;
        const TStep step = pass.Evaluate(e);
        CountPlanned(step, e, plan);
        if (plan.FirstSteps.size() < StepsShown)
            plan.FirstSteps << step.Text;
    }
    return plan;
}

QString UndoQuestion(const TUndoPlan &plan)
{
    const QString when = plan.Run.Started.isValid() ? RunStartText(plan.Run) : plan.Record;
    QString text =
        SafeFormat(gettext(Texts::Question), {when, FolderText(plan.Run.Source),
                                              FolderText(plan.Run.Target), WhatWillBeDone(plan)});
    if (plan.Waiting > 0)
        text += QStringLiteral("\r\n") +
                SafeFormat(gettext(Texts::WaitingSteps), {uint64_t(plan.Waiting)});
    for (const QString &step : plan.FirstSteps)
        text += QStringLiteral("\r\n  ") + step;
    // With 14 change lines and 10 texts shown, the question ends with "... and 4 more steps".
    if (plan.Lines.size() > size_t(plan.FirstSteps.size()))
        text += QStringLiteral("\r\n  ") +
                SafeFormat(gettext(Texts::MoreSteps),
                           {uint64_t(plan.Lines.size() - size_t(plan.FirstSteps.size()))});
    return text;
}

namespace
{

void StartOwnRecord(const TUndoPlan &plan, TRunRecordWriter &record, TUndoResult &result)
{
    // The undo goes on without a record of its own. The failure is only noted here, because
    // RunUndo clears the log afterwards; EndOwnRecord reports it.
    if (!record.Create()) {
        result.RecordIncomplete = true;
        return;
    }
    TRecordEntry undoOf;
    undoOf.Source = QStringLiteral("undo-of");
    undoOf.Target = plan.Record;
    record.Write(undoOf);
    result.Record = record.Path();
}

// The mark that the run is taken back, once nothing is left to do.
void MarkTakenBack(const TUndoPlan &plan, CopyLog &log, TUndoResult &result)
{
    // After a stop some lines were not even judged, so the run stays open and a later undo can go
    // on.
    if (result.Stopped)
        return;
    if (result.Waiting > 0 || result.Failed > 0) {
        log.AppendLine(LogPrefix::Failed + SafeFormat(gettext(Texts::NotMarked),
                                                      {uint64_t(result.Waiting + result.Failed)}));
        return;
    }
    TRecordEntry undone;
    undone.Kind = TRecordKind::Undone;
    // Names the undo's own record; empty when that record was discarded because nothing was done.
    undone.Source = result.Record;
    result.Marked = AppendToRunRecord(plan.Record, undone);
    if (!result.Marked) {
        result.RecordIncomplete = true;
        log.AppendLine(LogPrefix::Failed + gettext(Texts::MarkFailed));
    }
}

// Turns one judged step into a count and a log line. In a preview Carry is not called and the step
// counts as done, so Done then means "to do".
void TakeStep(const TStep &step, const TRecordEntry &e, bool preview, TRunRecordWriter &record,
              CopyLog &log, TUndoResult &result)
{
    if (step.Action == TAction::Keep) {
        ++result.Kept;
        result.Waiting += step.Waits ? 1 : 0;
        log.AppendLine(LogPrefix::Skipped + step.Text);
    } else if (const int err = preview ? 0 : Carry(step, e, record); err == 0) {
        ++result.Done;
        log.AppendLine(LogPrefix::Done + step.Text);
    } else {
        ++result.Failed;
        log.AppendLine(LogPrefix::Failed + step.Text + QStringLiteral(" - ") +
                       SystemMessageText(err));
    }
}

// The undo's own record ends, or goes where it holds no change, and the run
// is marked as taken back.
void EndOwnRecord(const TUndoPlan &plan, TRunRecordWriter &record, CopyLog &log,
                  TUndoResult &result)
{
    if (record.Failed() && !result.RecordIncomplete) {
        result.RecordIncomplete = true;
        log.AppendLine(LogPrefix::Failed + gettext(Texts::OwnRecordFailed));
    } else if (result.RecordIncomplete) {
        // Reached when creating the record already failed at the start.
        log.AppendLine(LogPrefix::Failed + gettext(Texts::OwnRecordFailed));
    }
    // Comes before the mark, which copies result.Record: a discarded record must not be named in
    // it.
    if (result.Done == 0) {
        record.Discard();
        result.Record.clear();
    } else {
        record.Finish();
    }
    MarkTakenBack(plan, log, result);
}

} // namespace

// Refusals, an unreadable record and a changed identity return before the log is cleared or a
// record is begun. Failed steps do not end the loop; they are counted and keep the run from being
// marked.
TUndoResult RunUndo(const TUndoPlan &plan, CopyLog &log, bool preview, const std::stop_token &stop)
{
    TUndoResult result;
    if (!plan.Refusal.isEmpty()) {
        log.ShowStartError(plan.Refusal);
        return result;
    }
    TRunRecordReader reader;
    if (const QString why = reader.Open(plan.Record); !why.isEmpty()) {
        log.ShowStartError(SafeFormat(gettext(Texts::RefusedUnreadable), {why}));
        return result;
    }
    if (RecordIdentity(plan.Record) != plan.Identity) {
        log.ShowStartError(SafeFormat(gettext(Texts::RefusedChanged), {plan.Record}));
        return result;
    }
    TRunRecordWriter record;
    if (!preview)
        StartOwnRecord(plan, record, result);
    // Anything logged before this point would be lost, so the notice of an incomplete record
    // follows it.
    log.ClearLog();
    if (plan.Incomplete)
        log.AppendLine(LogPrefix::Failed + gettext(Texts::Incomplete));
    const TRunFolders folders{WithDelimiter(plan.Run.Source), WithDelimiter(plan.Run.Target)};
    // Acting mode trusts the disk alone: a source whose put-back failed is then not taken for
    // present, and its copy is kept.
    TUndoPass pass(folders, !preview);
    for (const int64_t offset : plan.Lines) {
        if (stop.stop_requested()) {
            result.Stopped = true;
            log.AppendLine(LogPrefix::Failed + gettext(RunTexts::StoppedByUser));
            break;
        }
        TRecordEntry e;
        // Read again: it must still be a line of this run.
        if (!reader.ReadAt(offset, e) || !e.IsChange() || !WhyOutside(e, folders).isEmpty())
            continue;
        // Judged directly before it is carried out, so what changed since the plan, or through the
        // steps before, is taken into account.
        TakeStep(pass.Evaluate(e), e, preview, record, log, result);
        log.Checkpoint();
    }
    // A preview leaves neither a record of its own nor a mark on the run.
    if (!preview)
        EndOwnRecord(plan, record, log, result);
    // The preview text has no count of failures, since nothing is carried out that could fail.
    log.SetStatus(
        preview ? SafeFormat(gettext(Texts::PreviewStatus),
                             {uint64_t(result.Done), uint64_t(result.Kept)})
                : SafeFormat(gettext(Texts::Status), {uint64_t(result.Done), uint64_t(result.Kept),
                                                      uint64_t(result.Failed)}));
    return result;
}
