/*
 * Removes one directory entry that is not a folder. The path form splits the path at its last
 * delimiter, opens the folder in front of it and hands over to the form for an open folder, which
 * looks at the entry before unlinking it.
 */
#include "fileops/FileDelete.h"

#include "platform/FileSystem.h"
#include "platform/FolderHandle.h"
#include "platform/PathCodec.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

TDeleteResult DeleteTargetFile(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(PathDelim);
    TFolderHandle folder;
    // A bare name such as "a.txt" gives slash -1: the folder is "." and mid(0) is the whole name.
    if (const int err = folder.Open(slash < 0 ? QStringLiteral(".") : path.left(slash + 1));
        err != 0)
        return err == ENOENT || err == ENOTDIR ? TDeleteResult::Missing : TDeleteResult::Failed;
    return DeleteTargetFile(folder, path.mid(slash + 1));
}

// Removing a name needs no right on the file itself, so nothing is changed
// on it first.
TDeleteResult DeleteTargetFile(const TFolderHandle &folder, const QString &name)
{
    TFileStat st;
    if (const int err = folder.Stat(name, false, st); err != 0)
        return err == ENOENT || err == ENOTDIR ? TDeleteResult::Missing : TDeleteResult::Failed;
    if (st.IsDir())
        return TDeleteResult::Failed;
    if (unlinkat(folder.Fd(), EncodePath(name).constData(), 0) == 0)
        return TDeleteResult::Deleted;
    // The name can vanish between Stat and unlinkat, which is no failure.
    return errno == ENOENT ? TDeleteResult::Missing : TDeleteResult::Failed;
}

bool ForceDeleteFile(const QString &path)
{
    return DeleteTargetFile(path) != TDeleteResult::Failed;
}
