// The part of the copy run that knows duplicates: files identical to one in
// the target, companion groups copied and moved to the trash as one, and
// what the duplicate policy left out.

#include "engine/CopyRun.h"
#include "engine/DuplicateRules.h"
#include "engine/RunTexts.h"
#include "engine/ScanNames.h"
#include "engine/SelectionList.h"
#include "engine/SyncTarget.h"
#include "engine/TargetIndex.h"
#include "fileops/PathUtils.h"
#include "fileops/SafeFormat.h"

#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <optional>

using gnugettext::gettext;

// A comparison of two large files hears a stop between its pieces; a
// stopped one finds no copy, and the run ends before it copies.
TKeepComparing TCopyRun::KeepComparing() const
{
    return [stop = FStop.get_token()] { return !stop.stop_requested(); };
}

// With SkipIdentical, the target file under Name, or else under one of the
// counter's names that follow it without a gap, with the bytes of Source;
// empty when there is none. A target under Name itself, which the mode
// would replace, gets the source's times instead: the same content is not
// written again. Read: the source as it was when it was compared.
QString TCopyRun::IdenticalInTarget(const TTargetCandidate &c, TTargetIndex &present,
                                    TCopiedSource &read)
{
    if (!FOptions.SkipIdentical)
        return {};
    const bool sourceThere = StatPath(c.Source, true, read.Opened) == 0;
    bool there = false;
    TFileStat target;
    if (!c.Absent && IdenticalTarget(c.Name, c.Source, c.Size, there, target)) {
        const TimeSpec &mtime = read.Opened.MTime;
        if (sourceThere && (mtime.Sec != target.MTime.Sec || mtime.NSec != target.MTime.NSec))
            FActions->SetTargetTimes(c.Name, read.Opened.ATime, mtime);
        return c.Name;
    }
    return c.OwnNameOnly ? QString() : CounterCopyInTarget(c, present);
}

// The counter's name after the candidate's under which the target holds
// its bytes; the names follow one another without a gap.
QString TCopyRun::CounterCopyInTarget(const TTargetCandidate &c, TTargetIndex &present)
{
    bool there = false;
    TFileStat target;
    for (int counter = 1;; ++counter) {
        QString numbered = CounterName(c.Name, c.StemLength, counter);
        if (present.KnownAbsent(numbered))
            return {};
        if (IdenticalTarget(numbered, c.Source, c.Size, there, target))
            return numbered;
        if (!there)
            return {};
    }
}

// Where the target holds the bytes of entry I, a copy of another entry's
// file: under that entry's name, or under one of the counter's names after
// it; empty where it holds them nowhere, as where the kept entry's name
// holds another file that the mode left in place.
QString TCopyRun::TargetCopyOfIdentical(const TSelectionList &selection, qsizetype i,
                                        qsizetype stemLength, TTargetIndex &present)
{
    const qsizetype kept = selection.IdenticalTo(i);
    QString name = selection.Name(kept);
    if (size_t(kept) < FPhase.Outcomes.size()) {
        const TItemOutcome outcome = FPhase.Outcomes[size_t(kept)];
        if (outcome == TItemOutcome::Copied || outcome == TItemOutcome::Identical)
            return name;
    }
    const TTargetCandidate c{name, selection.SourcePath(i), selection.Size(i), false, stemLength,
                             false};
    bool there = false;
    TFileStat target;
    if (IdenticalTarget(name, c.Source, c.Size, there, target))
        return name;
    return CounterCopyInTarget(c, present);
}

bool TCopyRun::NameIsFree(const TSelectionList &selection, const QString &name)
{
    TFileStat st;
    return !selection.Contains(TSelectionList::KeyOf(name)) &&
           FActions->StatTarget(name, false, st) != 0;
}

// A copy of another entry's file is skipped where the target holds its
// bytes; where it holds them nowhere, it is copied under the counter's
// first free name, so that no content of the source is missing.
TCopyRun::TItemRole TCopyRun::PlaceCopy(const TSelectionList &selection, qsizetype i,
                                        qsizetype stemLength, TTargetIndex &present)
{
    TItemRole role;
    role.StemLength = stemLength;
    if (selection.IdenticalTo(i) < 0)
        return role;
    role.CopyIn = TargetCopyOfIdentical(selection, i, stemLength, present);
    if (!role.CopyIn.isEmpty())
        return role;
    const QString name = selection.Name(i);
    for (int counter = 1; role.Name.isEmpty(); ++counter)
        if (QString numbered = CounterName(name, stemLength, counter);
            NameIsFree(selection, numbered))
            role.Name = numbered;
    return role;
}

// The same for a group of copies of another group's files: skipped where
// the target holds every file's bytes, else copied whole under one number
// of the counter that is free for every name.
void TCopyRun::PlaceCopiesOfGroup(const TSelectionList &selection, qsizetype first,
                                  TTargetIndex &present, std::vector<TItemRole> &roles)
{
    const qsizetype count = selection.GroupSize(first);
    bool held = true;
    for (qsizetype m = 0; m < count; ++m) {
        roles[size_t(m)].CopyIn =
            TargetCopyOfIdentical(selection, first + m, roles[size_t(m)].StemLength, present);
        held = held && !roles[size_t(m)].CopyIn.isEmpty();
    }
    if (held)
        return;
    for (int counter = 1;; ++counter) {
        bool free = true;
        for (qsizetype m = 0; m < count && free; ++m) {
            TItemRole &role = roles[size_t(m)];
            role.CopyIn.clear();
            role.Name = CounterName(selection.Name(first + m), role.StemLength, counter);
            free = NameIsFree(selection, role.Name);
        }
        if (free)
            return;
    }
}

// With identical files skipped and every file kept, the names under which
// the target holds the only copy of a selected copy's bytes, which the sync
// keeps: a copy under the kept entry's name may not be made this run (the
// mode keeps another file there).
TNameSet TCopyRun::CopiesHeldElsewhere(const TSelectionList &selection, TTargetIndex &present)
{
    TNameSet keep;
    if (!FOptions.SkipIdentical || FOptions.Duplicates != TDuplicatePolicy::dpRetainAll)
        return keep;
    for (qsizetype i = 0; i < selection.Count() && !StopRequested(); i += selection.GroupSize(i))
        for (qsizetype m = 0; m < selection.GroupSize(i); ++m) {
            const qsizetype e = i + m;
            if (selection.IdenticalTo(e) < 0)
                continue;
            const qsizetype stem = selection.GroupSize(i) > 1 ? selection.StemLength(i, m)
                                                              : StemLengthOf(selection.Name(e));
            const QString held = TargetCopyOfIdentical(selection, e, stem, present);
            if (!held.isEmpty() && held != selection.Name(e))
                keep.Add(held);
        }
    return keep;
}

// Sizes first: only a target of the source's size is read.
bool TCopyRun::IdenticalTarget(const QString &name, const QString &source, int64_t size,
                               bool &there, TFileStat &st)
{
    there = FActions->StatTarget(name, false, st) == 0;
    return there && st.IsRegular() && st.Size == size &&
           FActions->TargetHasContentOf(source, name, KeepComparing());
}

void TCopyRun::SkipIdentical(const QString &source, const QString &same)
{
    FLog.AppendLine(LogPrefix::Skipped +
                    SafeFormat(gettext(RunTexts::SkippedIdentical), {source, same}));
    ++FResult.Skipped;
}

// A group is decided against the target before any of its files is copied:
// it lands whole beside nothing but its own earlier copy. Its sources go to
// the trash only when every one of them is copied or identical to its copy
// in the target, so that a photo kept in the source keeps its sidecars.
bool TCopyRun::CopyGroup(const TSelectionList &selection, qsizetype first, TTargetIndex &present)
{
    const qsizetype count = selection.GroupSize(first);
    std::vector<TItemRole> roles;
    for (qsizetype m = 0; m < count; ++m)
        roles.push_back({true, selection.StemLength(first, m), {}, {}});
    if (selection.IdenticalTo(first) >= 0)
        PlaceCopiesOfGroup(selection, first, present, roles);
    else if (const std::optional<bool> goOn = SettleGroupInTarget(selection, first, present))
        return *goOn;
    return CopyMembers(selection, first, present, roles);
}

// A group the target holds already (its copies under one number of the
// counter) or that meets another file there is skipped whole, and whether
// the run goes on is returned; nothing for a group that is to be copied.
std::optional<bool> TCopyRun::SettleGroupInTarget(const TSelectionList &selection, qsizetype first,
                                                  TTargetIndex &present)
{
    const qsizetype count = selection.GroupSize(first);
    const int counter = GroupIdenticalAt(selection, first, present);
    if (StopRequested())
        return false;
    if (counter > 0) {
        for (qsizetype m = 0; m < count; ++m)
            SkipIdentical(
                selection.SourcePath(first + m),
                CounterName(selection.Name(first + m), selection.StemLength(first, m), counter));
        PassEntries(selection, first, count);
        return !StopRequested();
    }
    if (FOptions.Overwrite == TOverwriteMode::omAlways)
        return std::nullopt;
    const QString other = AnotherFileOfGroup(selection, first, present);
    if (other.isEmpty() || StopRequested())
        return std::nullopt;
    QStringList names;
    for (qsizetype m = 0; m < count; ++m)
        names << selection.Name(first + m);
    FLog.AppendLine(LogPrefix::Skipped + SafeFormat(gettext(RunTexts::GroupMeetsAnotherFile),
                                                    {names.join(QStringLiteral(", ")), other}));
    FResult.Skipped += unsigned(count);
    PassEntries(selection, first, count);
    return !StopRequested();
}

// The members one after the other; the sources go to the trash once every
// one of them is copied or identical to its copy in the target.
bool TCopyRun::CopyMembers(const TSelectionList &selection, qsizetype first, TTargetIndex &present,
                           const std::vector<TItemRole> &roles)
{
    const qsizetype count = selection.GroupSize(first);
    std::vector<TQueuedSource> done;
    for (qsizetype m = 0; m < count; ++m) {
        const TItem item = CopyItem(selection, first + m, present, roles[size_t(m)]);
        if (item.Outcome == TItemOutcome::Copied || item.Outcome == TItemOutcome::Identical)
            done.push_back({selection.SourcePath(first + m), item.Read});
        if (!item.GoOn)
            return false;
        if (item.Outcome == TItemOutcome::Failed || item.Outcome == TItemOutcome::Stopped) {
            SkipCompanions(selection, first, m);
            return true;
        }
    }
    if (done.size() == size_t(count) && FOptions.DeleteSource)
        for (const TQueuedSource &source : done)
            QueueForTrash(source.Path, source.Copied);
    return true;
}

// The members after member Failed, which could not be copied, stay out of
// the target: what is copied of a group is its larger files, the photos,
// never a sidecar alone.
void TCopyRun::SkipCompanions(const TSelectionList &selection, qsizetype first, qsizetype failed)
{
    const qsizetype count = selection.GroupSize(first);
    const QString failedName = selection.Name(first + failed);
    for (qsizetype m = failed + 1; m < count; ++m) {
        FLog.AppendLine(LogPrefix::Skipped + SafeFormat(gettext(RunTexts::CompanionNotCopied),
                                                        {selection.Name(first + m), failedName}));
        ++FResult.Skipped;
    }
    PassEntries(selection, first + failed + 1, count - failed - 1);
}

// The counter's number under whose names the target holds a copy of every
// file of the group, or 0. The names follow the group's own without a gap.
int TCopyRun::GroupIdenticalAt(const TSelectionList &selection, qsizetype first,
                               TTargetIndex &present)
{
    if (!FOptions.SkipIdentical)
        return 0;
    const qsizetype count = selection.GroupSize(first);
    for (int counter = 1;; ++counter) {
        bool all = true;
        for (qsizetype m = 0; m < count && all; ++m) {
            const qsizetype i = first + m;
            const QString numbered =
                CounterName(selection.Name(i), selection.StemLength(first, m), counter);
            bool there = false;
            TFileStat st;
            all = !present.KnownAbsent(numbered) &&
                  IdenticalTarget(numbered, selection.SourcePath(i), selection.Size(i), there, st);
            if (m == 0 && !there)
                return 0;
        }
        if (all)
            return counter;
    }
}

// The name of a file in the target that one of the group's names holds and
// that is not the group's earlier copy, where none of the group's names
// holds its earlier copy; empty otherwise. Where nothing else is known, an
// earlier copy has its source's size and modification time, as copies keep
// them (or, with identical files skipped, its bytes).
QString TCopyRun::AnotherFileOfGroup(const TSelectionList &selection, qsizetype first,
                                     TTargetIndex &present)
{
    QString other;
    for (qsizetype i = first; i < first + selection.GroupSize(first); ++i) {
        const QString name = selection.Name(i);
        TFileStat st;
        if (present.KnownAbsent(name) || FActions->StatTarget(name, false, st) != 0)
            continue;
        if (IsEarlierCopy(st, selection, i))
            return {};
        if (other.isEmpty())
            other = name;
    }
    return other;
}

bool TCopyRun::IsEarlierCopy(const TFileStat &target, const TSelectionList &selection, qsizetype i)
{
    if (!target.IsRegular() || target.Size != selection.Size(i))
        return false;
    // Within the time the target's file system keeps, and never closer than a second.
    constexpr int64_t FileTimePerSecond = 10'000'000;
    const int64_t granularity =
        std::max<int64_t>(FActions->TargetTraits().TimeGranularityNs / 100, FileTimePerSecond);
    const auto apart =
        std::llabs(int64_t(TimeSpecToFileTime(target.MTime)) - int64_t(selection.FileTime(i)));
    if (apart <= granularity)
        return true;
    return FOptions.SkipIdentical &&
           FActions->TargetHasContentOf(selection.SourcePath(i), selection.Name(i),
                                        KeepComparing());
}

// What the duplicate policy left out is said after the copy list: in one
// line, and in a preview file by file with the file kept instead. The
// record holds each with the target of the file kept.
void TCopyRun::ReportLeftOut(const TSelectionList &selection)
{
    const std::vector<TSelectionList::TLeftOut> &leftOut = selection.LeftOut();
    if (leftOut.empty())
        return;
    const QString reason = LeftOutReason(FOptions.Duplicates);
    const QString preview = gettext(RunTexts::PreviewLeftOut);
    const QString targetBase = IncludeTrailingPathDelimiter(AbsolutePath(FOptions.Target));
    for (const TSelectionList::TLeftOut &file : leftOut) {
        const QString path = selection.SourcePathOf(file.File);
        if (FResult.Preview)
            FLog.AppendLine(LogPrefix::Skipped +
                            SafeFormat(preview, {path, reason, selection.SourcePath(file.Kept)}));
        if (FRecord && FRecord->IsOpen()) {
            TRecordEntry entry;
            entry.Kind = TRecordKind::LeftOut;
            entry.Source = AbsolutePath(path);
            entry.Target = targetBase + selection.Name(file.Kept);
            FRecord->Write(entry);
        }
    }
    FLog.AppendLine(LogPrefix::Done + (leftOut.size() == 1
                                           ? SafeFormat(gettext(RunTexts::OneFileLeftOut), {reason})
                                           : SafeFormat(gettext(RunTexts::FilesLeftOut),
                                                        {int64_t(leftOut.size()), reason})));
}
