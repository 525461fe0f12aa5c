#include "engine/SyncTarget.h"

#include "engine/RunTexts.h"
#include "engine/ScanNames.h"
#include "fileops/FileCopy.h"
#include "fileops/PathUtils.h"
#include "platform/DirSearch.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

using gnugettext::gettext;

TNameSet::TNameSet(const QStringList &names)
{
    FKeys.reserve(names.size());
    for (const QString &name : names)
        FKeys.insert(name.toCaseFolded());
}

void TNameSet::Add(const QString &name)
{
    FKeys.insert(name.toCaseFolded());
}

bool TNameSet::Contains(const QString &name) const
{
    return ContainsKey(name.toCaseFolded());
}

bool TNameSet::ContainsKey(const QString &key) const
{
    return FKeys.contains(key);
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

namespace
{
struct TDirCloser {
    void operator()(DIR *dir) const { closedir(dir); }
};

struct TCandidate {
    QString Name;
    QString FoldedName;
};

// The names in Folder that match Mask and are not in Names, in the order of
// a directory listing. Only names are read: in an up-to-date target nearly
// every name is in the set, and the few others are looked at one by one.
bool ReadCandidates(const QString &folder, const QString &mask, const TNameSet &names,
                    std::vector<TCandidate> &candidates)
{
    std::unique_ptr<DIR, TDirCloser> dir(opendir(EncodePath(folder).constData()));
    if (!dir)
        return false;
    while (const dirent *ent = readdir(dir.get())) {
        QString name =
            DecodePath(QByteArray::fromRawData(ent->d_name, qsizetype(strlen(ent->d_name))));
        if (!NotSpecialDir(name) || IsCopyTempName(name) || !MatchesMask(name, mask))
            continue;
        QString folded = name.toCaseFolded();
        if (!names.ContainsKey(folded))
            candidates.push_back({std::move(name), std::move(folded)});
    }
    std::sort(candidates.begin(), candidates.end(), [](const TCandidate &a, const TCandidate &b) {
        if (const int c = a.FoldedName.compare(b.FoldedName); c != 0)
            return c < 0;
        return a.Name < b.Name;
    });
    return true;
}

// What the files-only search takes: a file, hidden or not, or a link that
// does not lead to a folder; no folder, FIFO, socket or device.
bool IsFileToSync(const QString &path)
{
    TFileStat st;
    if (StatPath(path, true, st) != 0 || st.IsDir())
        return false;
    return st.IsRegular() || S_ISLNK(st.Mode);
}
} // namespace

unsigned SyncTargetFolder(const TNameSet &names, const QString &folder, const QString &mask,
                          CopyLog &log)
{
    std::vector<TCandidate> candidates;
    if (!ReadCandidates(folder, mask, names, candidates))
        return 0; // a missing target folder holds nothing to delete
    unsigned deleted = 0;
    for (const TCandidate &candidate : candidates) {
        const QString path = AddPath(folder, candidate.Name, {});
        if (IsFileToSync(path) && DeleteTargetFile(path) == TDeleteResult::Deleted) {
            log.AppendLine(LogPrefix::Done + path);
            ++deleted;
        }
    }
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
