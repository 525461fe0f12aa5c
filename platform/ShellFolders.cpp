/*
 * Derives the user's folders from the environment, read anew at each call: an absolute XDG
 * variable wins, else a fixed subfolder of the profile folder. Only the documents folder comes
 * from Qt. The user database is read apart from these.
 */
#include "platform/ShellFolders.h"

#include "platform/FileSystem.h"

#include <QDir>
#include <QStandardPaths>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace
{

QString WithoutTrailingDelimiter(QString path)
{
    // A lone delimiter stays, so the root does not become an empty path.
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
    // Without this test a missing profile would give "/.config", a folder below the root.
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

std::optional<TUserEntry> LookUpUser(uid_t uid)
{
    const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd *found = nullptr;
    // A missing entry returns 0 with found null. The strings point into buffer, so they are copied
    // before it goes.
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return std::nullopt;
    return TUserEntry{found->pw_name, found->pw_dir};
}
