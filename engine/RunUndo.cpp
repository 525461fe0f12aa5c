#include "engine/RunUndo.h"

#include "engine/CopyLog.h"
#include "engine/RunTexts.h"
#include "fileops/SafeFormat.h"
#include "fileops/SystemErrors.h"
#include "platform/PathCodec.h"
#include "platform/Translation.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using gnugettext::gettext;

namespace
{

namespace Texts
{
const char *const RemoveCopy = N_("Remove the copy: %s");
const char *const PutBackSource = N_("Put the source back from the trash: %s");
const char *const PutBackReplaced = N_("Put back the file the copy replaced: %s");
const char *const PutBackDeleted = N_("Put back the file the synchronization deleted: %s");
const char *const KeepChanged = N_("Kept, changed since the run: %s");
const char *const SetTimeBack = N_("Put back the time the file had before: %s");
const char *const KeepGone = N_("Nothing to do, no longer there: %s");
const char *const KeepNameTaken = N_("Kept in the trash, the name is taken now: %s");
const char *const KeepOverwritten = N_("Cannot be taken back, overwritten without a backup: %s");
const char *const KeepDeleted = N_("Cannot be taken back, deleted for good without a backup: %s");
const char *const RefusedUndone = N_("This run was taken back already: %s");
const char *const RefusedUndo = N_("An undo cannot be taken back: %s");
const char *const RefusedUnreadable = N_("The record cannot be read: %s");
const char *const NoRecord = N_("There is no run to take back");
const char *const Status = N_("Undo: %u done, %u kept, %u failed");
const char *const PreviewStatus = N_("Undo preview: %u to do, %u kept");
const char *const Question = N_("Take back the run of %s?");
} // namespace Texts

bool Exists(const QString &path, TFileStat &st)
{
    return StatPath(path, false, st) == 0;
}

bool IsUndo(const std::vector<TRecordEntry> &entries)
{
    return std::any_of(entries.begin(), entries.end(), [](const TRecordEntry &e) {
        return e.Kind == TRecordKind::Option && e.Source == u"undo-of";
    });
}

bool WasUndone(const std::vector<TRecordEntry> &entries)
{
    return std::any_of(entries.begin(), entries.end(),
                       [](const TRecordEntry &e) { return e.Kind == TRecordKind::Undone; });
}

TUndoStep Step(TUndoStep::TWhat what, const TRecordEntry &entry, const char *text,
               const QString &path)
{
    return {what, entry, SafeFormat(gettext(text), {path})};
}

// A copy the run made: removed while it is what the run wrote, or, where it
// replaced a file kept in the trash, that file put back over it.
TUndoStep CopyStep(const TRecordEntry &e)
{
    TFileStat now;
    const bool there = Exists(e.Target, now);
    const bool unchanged = there && e.Written.Matches(now);
    const bool kept = !e.Trash.File.isEmpty();
    if (e.Kind == TRecordKind::Replaced && !kept)
        return Step(TUndoStep::Keep, e, Texts::KeepOverwritten, e.Target);
    if (there && !unchanged)
        return Step(TUndoStep::Keep, e, Texts::KeepChanged, e.Target);
    if (kept)
        return Step(unchanged ? TUndoStep::PutBackOverCopy : TUndoStep::PutBack, e,
                    Texts::PutBackReplaced, e.Target);
    if (!there)
        return Step(TUndoStep::Keep, e, Texts::KeepGone, e.Target);
    return Step(TUndoStep::RemoveCopy, e, Texts::RemoveCopy, e.Target);
}

// A file the run moved to the trash: the source after its copy, or the
// target the sync deleted.
TUndoStep TrashStep(const TRecordEntry &e)
{
    const bool source = e.Kind == TRecordKind::Trashed;
    const QString &path = source ? e.Source : e.Target;
    TFileStat st;
    if (e.Trash.File.isEmpty())
        return Step(TUndoStep::Keep, e, Texts::KeepDeleted, path);
    if (!Exists(e.Trash.File, st))
        return Step(TUndoStep::Keep, e, Texts::KeepGone, e.Trash.File);
    if (Exists(path, st))
        return Step(TUndoStep::Keep, e, Texts::KeepNameTaken, path);
    return Step(TUndoStep::PutBack, e, source ? Texts::PutBackSource : Texts::PutBackDeleted, path);
}

// A target the run gave the source's time: its former time comes back
// while it is as the run left it.
TUndoStep TimeStep(const TRecordEntry &e)
{
    TFileStat now;
    if (!Exists(e.Target, now))
        return Step(TUndoStep::Keep, e, Texts::KeepGone, e.Target);
    if (!e.Written.Matches(now))
        return Step(TUndoStep::Keep, e, Texts::KeepChanged, e.Target);
    return Step(TUndoStep::SetTimeBack, e, Texts::SetTimeBack, e.Target);
}

// Carries out one step: 0 or an errno value. What it did goes to Record.
int Carry(const TUndoStep &step, TRunRecordWriter &record)
{
    const TRecordEntry &e = step.Entry;
    const QString &path = e.Kind == TRecordKind::Trashed ? e.Source : e.Target;
    TRecordEntry done;
    done.Target = path;
    int err = 0;
    switch (step.What) {
    case TUndoStep::RemoveCopy: {
        TFileStat now;
        // Looked at once more just before: a file changed meanwhile stays.
        if (!Exists(path, now) || !e.Written.Matches(now))
            return ESTALE;
        err = unlink(EncodePath(path).constData()) == 0 ? 0 : errno;
        done.Kind = TRecordKind::Removed;
        break;
    }
    case TUndoStep::PutBack:
    case TUndoStep::PutBackOverCopy:
        err = RestoreFromTrash(e.Trash, path, step.What == TUndoStep::PutBackOverCopy);
        done.Kind = TRecordKind::Restored;
        done.Source = e.Trash.File;
        break;
    case TUndoStep::SetTimeBack: {
        TFileStat now;
        if (!Exists(path, now) || !e.Written.Matches(now))
            return ESTALE;
        err = SetFileTimesAt(AT_FDCWD, EncodePath(path).constData(), now.ATime, e.FormerMTime);
        done.Kind = TRecordKind::Retimed;
        done.FormerMTime = now.MTime;
        break;
    }
    case TUndoStep::Keep:
        return 0;
    }
    if (err == 0)
        record.Write(done);
    return err;
}

} // namespace

int TUndoPlan::Changes() const
{
    return int(std::count_if(Steps.begin(), Steps.end(),
                             [](const TUndoStep &s) { return s.What != TUndoStep::Keep; }));
}

QString LastRunRecord()
{
    const QStringList records = RunRecords();
    for (qsizetype i = records.size() - 1; i >= 0; --i) {
        std::vector<TRecordEntry> entries;
        if (ReadRunRecord(records[i], entries) && !IsUndo(entries))
            return records[i];
    }
    return {};
}

TUndoPlan PlanUndo(const QString &record)
{
    TUndoPlan plan;
    plan.Record = record;
    std::vector<TRecordEntry> entries;
    if (record.isEmpty())
        plan.Refusal = gettext(Texts::NoRecord);
    else if (!ReadRunRecord(record, entries))
        plan.Refusal = SafeFormat(gettext(Texts::RefusedUnreadable), {record});
    else if (IsUndo(entries))
        plan.Refusal = SafeFormat(gettext(Texts::RefusedUndo), {record});
    else if (WasUndone(entries))
        plan.Refusal = SafeFormat(gettext(Texts::RefusedUndone), {record});
    if (!plan.Refusal.isEmpty())
        return plan;
    // The last change first: a source comes back before its copy goes.
    // (std::views::reverse is beyond clang-tidy 14 with this standard library.)
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) { // NOLINT(modernize-loop-convert)
        switch (it->Kind) {
        case TRecordKind::Created:
        case TRecordKind::Replaced:
            plan.Steps.push_back(CopyStep(*it));
            break;
        case TRecordKind::Deleted:
        case TRecordKind::Trashed:
            plan.Steps.push_back(TrashStep(*it));
            break;
        case TRecordKind::Retimed:
            plan.Steps.push_back(TimeStep(*it));
            break;
        default:
            break;
        }
    }
    return plan;
}

QString UndoQuestion(const TUndoPlan &plan)
{
    constexpr int StepsShown = 10;
    QString text = SafeFormat(gettext(Texts::Question), {plan.Record});
    for (size_t i = 0; i < plan.Steps.size(); ++i) {
        if (i == StepsShown) {
            text += QStringLiteral("\r\n  ...");
            break;
        }
        text += QStringLiteral("\r\n  ") + plan.Steps[i].Text;
    }
    return text;
}

TUndoResult RunUndo(const TUndoPlan &plan, CopyLog &log, bool preview)
{
    TUndoResult result;
    if (!plan.Refusal.isEmpty()) {
        log.ShowStartError(plan.Refusal);
        return result;
    }
    TRunRecordWriter record;
    if (!preview && record.Create()) {
        TRecordEntry undoOf;
        undoOf.Source = QStringLiteral("undo-of");
        undoOf.Target = plan.Record;
        record.Write(undoOf);
        result.Record = record.Path();
    }
    log.ClearLog();
    for (const TUndoStep &step : plan.Steps) {
        if (step.What == TUndoStep::Keep) {
            ++result.Kept;
            log.AppendLine(LogPrefix::Skipped + step.Text);
            continue;
        }
        const int err = preview ? 0 : Carry(step, record);
        if (err == 0) {
            ++result.Done;
            log.AppendLine(LogPrefix::Done + step.Text);
        } else {
            ++result.Failed;
            log.AppendLine(LogPrefix::Failed + step.Text + QStringLiteral(" - ") +
                           SystemMessageText(err));
        }
        log.Checkpoint();
    }
    if (!preview) {
        TRecordEntry undone;
        undone.Kind = TRecordKind::Undone;
        undone.Source = result.Record;
        AppendToRunRecord(plan.Record, undone);
    }
    log.SetStatus(
        preview ? SafeFormat(gettext(Texts::PreviewStatus),
                             {uint64_t(result.Done), uint64_t(result.Kept)})
                : SafeFormat(gettext(Texts::Status), {uint64_t(result.Done), uint64_t(result.Kept),
                                                      uint64_t(result.Failed)}));
    return result;
}
