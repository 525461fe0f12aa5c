/*
 * Holds a folder open by descriptor, so that lookups and listings keep reaching the same folder
 * even if its path is renamed or replaced. Open has to succeed first; it records the descriptor,
 * identity and path that the other methods use.
 */
#include "platform/FolderHandle.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

TFolderHandle::~TFolderHandle()
{
    if (FFd >= 0)
        close(FFd);
}

int TFolderHandle::Open(const QString &folder)
{
    const int fd = open(EncodePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    TFileStat st;
    if (const int err = StatAt(fd, "", false, st); err != 0) {
        close(fd);
        return err;
    }
    // The old folder is let go only once the new one is open and examined, so a failed Open keeps
    // the previous one usable.
    if (FFd >= 0)
        close(FFd);
    FFd = fd;
    FStat = st;
    FPath = folder.endsWith(PathDelim) ? folder : folder + PathDelim;
    return 0;
}

int TFolderHandle::CheckStillThere() const
{
    TFileStat held;
    // A removed folder can still be held open, but its link count is then 0.
    if (StatAt(FFd, "", false, held) != 0 || held.Nlink == 0)
        return ENOENT;
    TFileStat named;
    if (const int err = StatPath(FPath, true, named); err != 0)
        return err;
    // ESTALE means the path now leads to a different folder.
    return named.SameFileAs(FStat) ? 0 : ESTALE;
}

int TFolderHandle::Stat(const QString &name, bool followLink, TFileStat &st) const
{
    return StatAt(FFd, EncodePath(name).constData(), followLink, st);
}

int TFolderHandle::ReadNames(QStringList &names) const
{
    names.clear();
    // On an error, the names read before it stay in the list.
    return ForEachName([&](const char *name) { names << DecodePath(QByteArray(name)); });
}

int TFolderHandle::ForEachName(const std::function<void(const char *name)> &take) const
{
    // The listing needs a handle of its own: it reads from its own position.
    const int fd = openat(FFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // On success the stream owns fd and closedir closes it; only on failure is it closed here.
    DIR *dir = fdopendir(fd);
    if (!dir) {
        const int err = errno;
        close(fd);
        return err;
    }
    int err = 0;
    for (;;) {
        // readdir returns null both at the end and on an error, so errno is cleared before each
        // call to tell them apart.
        errno = 0;
        const dirent *ent = readdir(dir);
        if (!ent) {
            err = errno;
            break;
        }
        if (strcmp(ent->d_name, ".") != 0 && strcmp(ent->d_name, "..") != 0)
            take(ent->d_name);
    }
    closedir(dir);
    return err;
}
