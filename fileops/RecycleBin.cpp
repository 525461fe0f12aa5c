#include "fileops/RecycleBin.h"

#include "fileops/PathUtils.h"
#include "platform/Trash.h"

int RecycleFile(const QString &path)
{
    return MoveToTrash(path);
}

int RecycleFileIfUnchanged(const QString &path, const TFileStat &expected, TTrashedFile *where)
{
    return MoveToTrashIfUnchanged(path, expected, where);
}

int RecycleFolder(const QString &path)
{
    // The folder itself, whether the path ends with a delimiter or not.
    const QString folder = IncludeTrailingPathDelimiter(path);
    return MoveToTrash(folder.size() > 1 ? folder.chopped(1) : folder);
}

bool IsSuccessCode(int32_t result)
{
    return (uint32_t(result) & 0xFFFF) == 0;
}
