/*
 * Cuts and joins paths and lists by looking for one separator character; doubled delimiters are
 * not collapsed and ".." is not resolved.
 */
#include "fileops/PathUtils.h"

#include "platform/FileSystem.h"

// With ';' the list "a;;b" gives "a", an empty item, then "b". "a;" leaves the list empty after
// "a".
QString ReadNextItem(QString &list, QChar separator)
{
    const qsizetype k = list.indexOf(separator);
    if (k < 0) {
        QString item = list;
        list.clear();
        return item;
    }
    QString item = list.left(k);
    list.remove(0, k + 1);
    return item;
}

QString AddPathDelimiter(const QString &path)
{
    return path.isEmpty() ? path : IncludeTrailingPathDelimiter(path);
}

QString IncludeTrailingPathDelimiter(const QString &path)
{
    return path.endsWith(PathDelim) ? path : path + PathDelim;
}

QString AddPath(const QString &dir, const QString &name, const QString &ext)
{
    const QString bareExt = ext.startsWith(u'.') ? ext.mid(1) : ext;
    // A dot anywhere in the name counts as an extension: "a.b" stays, "list" with "txt" or ".txt"
    // becomes "list.txt".
    QString fullName = (!name.contains(u'.') && !bareExt.isEmpty()) ? name + u'.' + bareExt : name;
    if (fullName.startsWith(PathDelim) || dir.isEmpty())
        return fullName;
    return IncludeTrailingPathDelimiter(dir) + fullName;
}

bool NotSpecialDir(const QString &name)
{
    return name != u"." && name != u"..";
}

QString ParentDirectory(const QString &path)
{
    const QString trimmed = path.endsWith(PathDelim) ? path.chopped(1) : path;
    const qsizetype last = trimmed.lastIndexOf(PathDelim);
    // "/usr/lib/" gives "/usr", while "/usr" stays as it is.
    return last >= 1 ? trimmed.left(last) : trimmed;
}

QString ExtractFileName(const QString &path)
{
    return path.mid(path.lastIndexOf(PathDelim) + 1);
}
