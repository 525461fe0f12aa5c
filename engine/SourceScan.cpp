#include "engine/SourceScan.h"

#include "engine/RunTexts.h"
#include "engine/ScanNames.h"
#include "fileops/FileCopy.h"
#include "fileops/PathUtils.h"
#include "fileops/SystemErrors.h"
#include "platform/DirSearch.h"

#include <algorithm>

using gnugettext::gettext;

namespace
{
constexpr qsizetype StatusPathLength = 50;
const QString AllEntries = QStringLiteral("*.*");
} // namespace

void TSourceScan::ScanFolder(const QString &folder, const QString &mask)
{
    FLog.SetStatus(gettext(RunTexts::Scanning) + ShortenPath(folder, StatusPathLength));
    FLog.ProcessMessages();

    TDirListing listing;
    if (const int err = listing.Read(folder); err != 0) {
        FFolderUnreadable = true;
        FLog.AppendLine(LogPrefix::Failed + gettext(RunTexts::CannotReadFolder) +
                        QStringLiteral(": ") + folder + QStringLiteral(" - ") +
                        SystemErrorText(err));
        return;
    }
    // A link back to a folder above would walk forever.
    if (IsBeingWalked(listing.FolderStat()))
        return;
    FWalking.push_back({listing.FolderStat().Dev, listing.FolderStat().Ino});

    TSearchRec rec;
    if (FOptions.Recurse()) {
        TDirSearch folders(listing);
        for (bool found = folders.FindFirst(AllEntries, faAnyFile, rec); found;
             found = folders.FindNext(rec)) {
            if (NotSpecialDir(rec.Name) && (rec.Attr & faDirectory))
                ScanFolder(AddPath(folder, rec.Name, {}), mask);
        }
        folders.FindClose();
    }

    TDirSearch files(listing);
    for (bool found = files.FindFirst(mask, FilesOnlyAttributes, rec); found;
         found = files.FindNext(rec)) {
        // What an interrupted copy left behind is never a source.
        if (IsCopyTempName(rec.Name) || !IsFileInTimePeriod(FOptions.TimeSlot(), rec))
            continue;
        AddFound(folder, rec);
    }
    files.FindClose();
    FWalking.pop_back();
}

bool TSourceScan::IsBeingWalked(const TFileStat &folder) const
{
    return std::any_of(FWalking.begin(), FWalking.end(), [&](const FolderId &id) {
        return id.Dev == folder.Dev && id.Ino == folder.Ino;
    });
}

void TSourceScan::AddFound(const QString &folder, const TSearchRec &entry)
{
    const FILETIME fileTime = TimeSpecToFileTime(entry.Stat.MTime);
    TDateTime ts = 0;
    if (!FileTimeToLocalDateTime(fileTime, ts))
        ts = 0;
    const QString path = JoinPath(folder, entry.Name);
    const qsizetype found =
        FSelection.FindOrAppend(entry.Name, entry.FoldedName, TFileData(path, ts, fileTime));
    if (found < 0)
        return;
    TFileData &data = FSelection[found].Data;
    switch (FOptions.DuplicatePolicy()) {
    case TDuplicatePolicy::dpRetainRecent:
        if (ts >= data.FTs)
            data.Update(path, ts, fileTime);
        break;
    case TDuplicatePolicy::dpRetainOldest:
        if (ts < data.FTs)
            data.Update(path, ts, fileTime);
        break;
    case TDuplicatePolicy::dpRetainAll: {
        const QString suffix = u'-' + QString::number(++data.Dup);
        FSelection.Append(InsertNameSuffix(entry.Name, suffix), TFileData(path, ts, fileTime));
        break;
    }
    }
}
