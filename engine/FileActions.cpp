#include "engine/FileActions.h"

#include "engine/SyncTarget.h"
#include "fileops/CopyTempFiles.h"
#include "fileops/PathUtils.h"
#include "fileops/RecycleBin.h"
#include "platform/DirSearch.h"
#include "platform/Translation.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
class TRealActions : public TFileActions
{
public:
    int ForceDirectories(const QString &folder) override { return ::ForceDirectories(folder); }
    QStringList RemoveLeftoverTempFiles(const QString &folder) override
    {
        return ::RemoveLeftoverTempFiles(folder);
    }
    TDeleteResult DeleteTargetFile(const QString &path) override
    {
        return ::DeleteTargetFile(path);
    }
    TCopyOutcome CopyFileWithTime(const QString &source, const QString &target,
                                  const TCopyFileOptions &options) override
    {
        return ::CopyFileWithTime(source, target, options);
    }
    int32_t RecycleFile(const QString &path) override { return ::RecycleFile(path); }
    int StatTarget(const QString &path, bool followLinks, TFileStat &st) override
    {
        return StatPath(path, followLinks, st);
    }
};

bool IsWritableFolder(const QString &folder)
{
    return faccessat(AT_FDCWD, EncodePath(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

// The messages of the file layer's copy for a source it cannot open.
const char *const msgFileNotFound = R_("File not found: \"%s\"");
const char *const msgErrorOpening = R_("Error opening \"%s\"");
} // namespace

TFileActions &RealFileActions()
{
    static TRealActions actions;
    return actions;
}

int TPreviewActions::ForceDirectories(const QString &folder)
{
    // The nearest folder that exists must take the new ones.
    QString path = folder;
    while (path.size() > 1 && path.endsWith(PathDelim))
        path.chop(1);
    bool missing = false;
    for (;;) {
        TFileStat st;
        const int err = StatPath(path, true, st);
        if (err == 0 && !st.IsDir())
            return ENOTDIR;
        if (err == 0)
            return !missing || IsWritableFolder(path) ? 0 : EACCES;
        if (err != ENOENT)
            return err;
        const qsizetype last = path.lastIndexOf(PathDelim);
        if (last < 0)
            return ENOENT;
        missing = true;
        path = last == 0 ? QString(PathDelim) : path.left(last);
    }
}

QStringList TPreviewActions::RemoveLeftoverTempFiles(const QString &folder)
{
    QStringList found;
    const QString base = IncludeTrailingPathDelimiter(folder);
    QStringList names;
    ReadFolderNames(base, names); // an unreadable folder holds nothing to remove
    for (const QString &name : names) {
        TFileStat st;
        if (IsCopyTempName(name) && StatPath(base + name, false, st) == 0 && st.IsRegular())
            found << base + name;
    }
    return found;
}

TDeleteResult TPreviewActions::DeleteTargetFile(const QString &path)
{
    TFileStat st;
    if (const int err = StatTarget(path, false, st); err != 0)
        return err == ENOENT || err == ENOTDIR ? TDeleteResult::Missing : TDeleteResult::Failed;
    // Removing a name takes the right to write its folder.
    if (!FCreated.contains(path) && !IsWritableFolder(ParentDirectory(path)))
        return TDeleteResult::Failed;
    FCreated.remove(path);
    FDeleted.insert(path);
    return TDeleteResult::Deleted;
}

TCopyOutcome TPreviewActions::CopyFileWithTime(const QString &source, const QString &target,
                                               const TCopyFileOptions &options)
{
    if (source == target)
        return TCopyOutcome::SameFile;
    if (target.isEmpty())
        throw ECopyError::CreateResFmt(msgFileNotFound, source, ENOENT);
    // Opening the source to read it changes nothing, and fails as the copy would.
    TFileStat src;
    {
        std::unique_ptr<TExtFileStream> in;
        try {
            in = std::make_unique<TExtFileStream>(source, fmOpenRead | fmShareDenyNone);
        } catch (const EExtFileStreamError &e) {
            if (e.ErrorCode == ENOENT || e.ErrorCode == ENOTDIR || e.ErrorCode == ELOOP)
                throw ECopyError::CreateResFmt(msgFileNotFound, source, ENOENT);
            throw ECopyError::CreateResFmt(msgErrorOpening, source, e.ErrorCode);
        }
        if (StatAt(in->Handle(), "", false, src) != 0 || !src.IsRegular())
            throw ECopyError::CreateResFmt(msgFileNotFound, source, ENOENT);
    }
    TFileStat st;
    if (StatTarget(target, true, st) == 0 && !FCreated.contains(target) && st.SameFileAs(src))
        return TCopyOutcome::SameFile;
    // Any name there, a link that leads nowhere too, keeps the copy out.
    if (options.KeepExistingTarget && StatTarget(target, false, st) == 0)
        return TCopyOutcome::TargetExists;
    FDeleted.remove(target);
    FCreated.insert(target, source);
    return TCopyOutcome::Copied;
}

int32_t TPreviewActions::RecycleFile(const QString &)
{
    return 0;
}

int TPreviewActions::StatTarget(const QString &path, bool followLinks, TFileStat &st)
{
    if (const auto created = FCreated.constFind(path); created != FCreated.cend()) {
        // The copy would be a regular file with the source's time.
        const int err = StatPath(*created, true, st);
        st.Mode = (st.Mode & ~mode_t(S_IFMT)) | S_IFREG;
        return err;
    }
    if (FDeleted.contains(path))
        return ENOENT;
    return StatPath(path, followLinks, st);
}
