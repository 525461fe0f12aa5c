#include "engine/SyncTarget.h"

#include "engine/RunTexts.h"
#include "engine/ScanNames.h"
#include "fileops/FileCopy.h"
#include "fileops/PathUtils.h"
#include "platform/DirSearch.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

using gnugettext::gettext;

TNameSet::TNameSet(const QStringList &names)
{
    FKeys.reserve(size_t(names.size()));
    for (const QString &name : names)
        FKeys.push_back(name.toCaseFolded());
    std::sort(FKeys.begin(), FKeys.end());
    FKeys.erase(std::unique(FKeys.begin(), FKeys.end()), FKeys.end());
}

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

namespace
{
TDeleteResult ResultOf(int err)
{
    if (err == 0)
        return TDeleteResult::Deleted;
    return err == ENOENT ? TDeleteResult::Missing : TDeleteResult::Failed;
}
} // namespace

TDeleteResult DeleteTargetFile(const QString &path)
{
    TFileStat st;
    if (const int err = StatPath(path, false, st); err != 0)
        return err == ENOENT || err == ENOTDIR ? TDeleteResult::Missing : TDeleteResult::Failed;
    if (!st.IsLink && !(st.Mode & S_IWUSR)) {
        if (const int err = SetPermissions(path, st.Mode | S_IWUSR); err != 0)
            return err == ENOENT ? TDeleteResult::Missing : TDeleteResult::Failed;
    }
    return ResultOf(DeleteFilePath(path));
}

bool ForceDeleteFile(const QString &path)
{
    return DeleteTargetFile(path) != TDeleteResult::Failed;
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
        if (DeleteTargetFile(path) == TDeleteResult::Deleted) {
            log.AppendLine(LogPrefix::Done + path);
            ++deleted;
        }
    }
    search.FindClose();
    return deleted;
}

static TNameSet SourceNames(const TSelectionList &selection)
{
    QStringList names;
    names.reserve(selection.Count());
    for (const TSelectionEntry &entry : selection) {
        const QString &path = entry.Data.Path;
        names.append(path.mid(path.lastIndexOf(PathDelim) + 1));
    }
    return TNameSet(names);
}

unsigned SyncPhase(const TSelectionList &selection, const CopyOptions &options,
                   const QString &targetFolder, CopyLog &log, bool sourceComplete,
                   const std::function<bool()> &keepRunning)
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
        const QString mask = ReadNextMask(filter);
        if (!targetFolder.isEmpty()) // never the root folder
            deleted +=
                SyncTargetFolder(names, IncludeTrailingPathDelimiter(targetFolder), mask, log);
    } while (!filter.isEmpty() && keepRunning());
    if (deleted == 0)
        log.AppendLine(LogPrefix::Done + gettext(RunTexts::NoFiles));
    return deleted;
}
