/*
 * Finds the user's standard folders from the environment or from Qt; XdgFolder joins a fixed
 * subfolder to the profile folder when its variable holds no absolute path.
 */
#include "platform/ShellFolders.h"

#include "platform/FileSystem.h"

#include <QDir>
#include <QStandardPaths>

namespace
{

QString WithoutTrailingDelimiter(QString path)
{
    // Stops at one character, so the root "/" stays as it is, while "/home/u//" becomes "/home/u".
    while (path.size() > 1 && path.endsWith(PathDelim))
        path.chop(1);
    return path;
}

// An absolute $Variable, else the profile folder + Fallback.
QString XdgFolder(const char *variable, const QString &fallback)
{
    const QString value = DecodePath(qgetenv(variable));
    if (value.startsWith(PathDelim))
        return WithoutTrailingDelimiter(value);
    const QString profile = ProfileFolder();
    // Without this test an empty profile folder would give "/.config", a folder in the root.
    return profile.isEmpty() ? QString() : profile + fallback;
}

} // namespace

QString ProfileFolder()
{
    const QByteArray home = qgetenv("HOME");
    return WithoutTrailingDelimiter(home.isEmpty() ? QDir::homePath() : DecodePath(home));
}

QString AppDataFolder()
{
    return XdgFolder("XDG_CONFIG_HOME", QStringLiteral("/.config"));
}

QString LocalAppDataFolder()
{
    return XdgFolder("XDG_DATA_HOME", QStringLiteral("/.local/share"));
}

QString StateFolder()
{
    return XdgFolder("XDG_STATE_HOME", QStringLiteral("/.local/state"));
}

QString DocumentsFolder()
{
    return WithoutTrailingDelimiter(
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}
