/*
 * Splits and joins mask filters, edits the ends of file names and shortens paths for display. The
 * extension functions share ExtensionDot, so they agree on where the stem ends: ".profile" has an
 * empty stem and the extension "profile".
 */
#include "engine/ScanNames.h"

#include "fileops/PathUtils.h"
#include "platform/FileSystem.h"

QString ReadNextMask(QString &filter)
{
    return ReadNextItem(filter, u';').trimmed();
}

QStringList SplitMasks(const QString &filter)
{
    QStringList masks;
    QString rest = filter;
    while (!rest.isEmpty()) {
        const QString mask = ReadNextMask(rest);
        if (!mask.isEmpty())
            masks.append(mask);
    }
    return masks;
}

QString JoinMasks(const QStringList &masks)
{
    QStringList kept;
    // Each mask is split again, so that " a ", "" and "b;c" become "a;b;c", a text that reads back
    // as the same three masks.
    for (const QString &mask : masks)
        kept.append(SplitMasks(mask));
    return kept.isEmpty() ? QStringLiteral("*.*") : kept.join(u';');
}

// Index of the "." that starts the extension, or -1.
static qsizetype ExtensionDot(const QString &name)
{
    for (qsizetype i = name.size() - 1; i >= 0; --i) {
        if (name[i] == u'.')
            return i;
        // A dot in a folder's name does not count: "dir.d/file" has no extension.
        if (name[i] == PathDelim)
            break;
    }
    return -1;
}

QString GetExtension(const QString &name)
{
    const qsizetype dot = ExtensionDot(name);
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QString RemoveExtension(const QString &name)
{
    const qsizetype dot = ExtensionDot(name);
    return dot < 0 ? name : name.left(dot);
}

qsizetype StemLengthOf(const QString &name)
{
    const qsizetype dot = ExtensionDot(name);
    return dot < 0 ? name.size() : dot;
}

QString ReplaceNameEnd(const QString &name, const QString &suffix, const QString &ext)
{
    const QString dottedExt = (ext.isEmpty() || ext.startsWith(u'.')) ? ext : u'.' + ext;
    return RemoveExtension(name) + suffix + dottedExt;
}

QString InsertNameSuffix(const QString &name, const QString &suffix)
{
    return ReplaceNameEnd(name, suffix, GetExtension(name));
}

QString WithFolderName(const QString &folder, const QString &name)
{
    qsizetype end = folder.size();
    while (end > 0 && folder[end - 1] == PathDelim)
        --end;
    const QString path = folder.left(end);
    return path.mid(path.lastIndexOf(PathDelim) + 1) + QStringLiteral(" - ") + name;
}

QString ShortenPath(const QString &s, qsizetype maxLen)
{
    const qsizetype n = s.size();
    if (n < maxLen)
        return s;
    QString tail = QStringLiteral("...") + s.right(maxLen - 2);
    // d: the last delimiter, not counting one at the very end (0-based here).
    const qsizetype d = s.lastIndexOf(PathDelim, s.endsWith(PathDelim) ? n - 2 : n - 1);
    if (d <= 0)
        return tail;
    // Going left from d, the first delimiter that fits keeps the most of the front. For
    // "/home/ann/photos/2024/a.jpg" and maxLen 20, p = 16 needs 17 + 3 + 6 = 26 characters and p =
    // 9 needs 19, which gives "/home/ann/.../a.jpg". The search must end at p = 0, since
    // lastIndexOf takes -1 as the last character.
    for (qsizetype p = s.lastIndexOf(PathDelim, d - 1); p >= 0;
         p = p > 0 ? s.lastIndexOf(PathDelim, p - 1) : -1) {
        // In characters: the first p + 1, "...", and the rest from d on.
        if ((p + 1) + 3 + (n - d) <= maxLen)
            return s.left(p + 1) + QStringLiteral("...") + s.mid(d);
    }
    return tail;
}
