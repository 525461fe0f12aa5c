#include "fileops/RecycleBin.h"

#include "fileops/PathUtils.h"
#include "platform/FileSystem.h"

#include <QFile>
#include <QStandardPaths>
#include <cerrno>

namespace
{

// Without the trash's base folder Qt would put its "files" and "info"
// folders beside the file instead. A relative XDG_DATA_HOME is not valid and
// is ignored, as the XDG base directory rules say.
void EnsureTrashBase()
{
    const QByteArray dataHomeVar = qgetenv("XDG_DATA_HOME");
    if (!dataHomeVar.isEmpty() && !dataHomeVar.startsWith('/'))
        qunsetenv("XDG_DATA_HOME");
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!dataHome.isEmpty())
        ForceDirectories(dataHome + QStringLiteral("/Trash"));
}

int MoveToTrash(const QString &path)
{
    TFileStat st;
    if (const int err = StatPath(path, false, st); err != 0)
        return err;
    EnsureTrashBase();
    errno = 0;
    if (QFile::moveToTrash(path))
        return 0;
    return errno != 0 ? errno : EIO;
}

} // namespace

int RecycleFile(const QString &path)
{
    return MoveToTrash(path);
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
