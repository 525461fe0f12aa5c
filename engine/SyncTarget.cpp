#include "engine/SyncTarget.h"

#include "engine/RunTexts.h"
#include "fileops/FileCopy.h"
#include "fileops/PathUtils.h"
#include "platform/DirSearch.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

using gnugettext::gettext;

void TNameSet::Add(const QString &name)
{
    const QString key = name.toCaseFolded();
    const auto at = std::lower_bound(FKeys.begin(), FKeys.end(), key);
    if (at == FKeys.end() || *at != key)
        FKeys.insert(at, key);
}

bool TNameSet::Contains(const QString &name) const
{
    return std::binary_search(FKeys.begin(), FKeys.end(), name.toCaseFolded());
}

bool ForceDeleteFile(const QString &path)
{
    TFileStat st;
    if (StatPath(path, false, st) != 0)
        return true;
    if (!st.IsLink && !(st.Mode & S_IWUSR) && SetPermissions(path, st.Mode | S_IWUSR) != 0)
        return false;
    return DeleteFilePath(path) == 0 || StatPath(path, false, st) != 0;
}

unsigned SyncTargetFolder(const TNameSet &names, const QString &folder, const QString &mask,
                          CopyLog &log)
{
    TDirListing listing;
    if (listing.Read(folder) != 0)
        return 0; // a missing target folder holds nothing to delete
    unsigned deleted = 0;
    TDirSearch search(listing);
    TSearchRec rec;
    for (bool found = search.FindFirst(mask, FilesOnlyAttributes, rec); found;
         found = search.FindNext(rec)) {
        if (!NotSpecialDir(rec.Name) || names.Contains(rec.Name) || IsCopyTempName(rec.Name))
            continue;
        const QString path = AddPath(folder, rec.Name, {});
        if (ForceDeleteFile(path)) {
            log.AppendLine(LogPrefix::Done + path);
            ++deleted;
        }
    }
    search.FindClose();
    return deleted;
}

static TNameSet SourceNames(const TSelectionList &selection)
{
    TNameSet names;
    for (const TSelectionEntry &entry : selection)
        names.Add(entry.Data.Path.section(PathDelim, -1));
    return names;
}

unsigned SyncPhase(const TSelectionList &selection, const CopyOptions &options, CopyLog &log,
                   bool sourceComplete, const std::function<bool()> &keepRunning)
{
    log.SetStatus(gettext(RunTexts::Synchronizing));
    log.ProcessMessages();
    log.AppendLine(gettext(RunTexts::DeleteFiles));
    if (!sourceComplete) {
        log.AppendLine(LogPrefix::Failed + gettext(RunTexts::SyncSkipped));
        return 0;
    }
    const TNameSet names = SourceNames(selection);
    unsigned deleted = 0;
    QString filter = options.Filter();
    do {
        const QString mask = ReadNextItem(filter, u';');
        const QString target = options.TargetFolder();
        if (!target.isEmpty())
            deleted += SyncTargetFolder(names, IncludeTrailingPathDelimiter(target), mask, log);
    } while (!filter.isEmpty() && keepRunning());
    if (deleted == 0)
        log.AppendLine(LogPrefix::Done + gettext(RunTexts::NoFiles));
    return deleted;
}
