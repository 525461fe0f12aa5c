/*
 * Resolves links with the C library's realpath and compares the resolved paths as text to tell
 * which tree they lie in.
 */
#include "engine/SourceBounds.h"

#include "platform/FileSystem.h"

#include <cstdlib>

QString RealPath(const QString &path)
{
    char *resolved = realpath(EncodePath(path).constData(), nullptr);
    if (!resolved)
        return {};
    QString result = DecodePath(QByteArray(resolved));
    free(resolved);
    return result;
}

bool IsInsideFolder(const QString &path, const QString &realFolder)
{
    if (realFolder.isEmpty() || !path.startsWith(realFolder))
        return false;
    // A common prefix is not enough: "/system" starts with "/sys", but "t" follows instead of a
    // delimiter, so it is outside.
    return path.size() == realFolder.size() || realFolder.endsWith(PathDelim) ||
           path[realFolder.size()] == PathDelim;
}

QString SystemTreeOf(const QString &realPath)
{
    for (const char *root : {"/proc", "/sys", "/dev"}) {
        QString tree = QString::fromLatin1(root);
        if (IsInsideFolder(realPath, tree))
            return tree;
    }
    return {};
}
