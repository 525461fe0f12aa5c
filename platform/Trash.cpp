#include "platform/Trash.h"

#include "platform/FileSystem.h"
#include "platform/ShellFolders.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// A trash folder and the folder its relative Path= values start from (empty
// for the home trash, whose values are absolute).
struct TTrashFolder {
    QByteArray Folder;
    QByteArray TopDir;
};

// What is to be moved: its name and its folder with every link resolved.
struct TTrashSource {
    QByteArray Path;   // as given, for the move itself
    QByteArray Folder; // resolved
    QByteArray Name;
    dev_t Device = 0; // of the folder, where a rename can take it
};

// A trash's own name for an entry stays well below the limit of a name, with
// room for ".trashinfo" and a counter.
constexpr qsizetype MaxTrashNameLength = 200;

QByteArray HomeFolder()
{
    QByteArray home = qgetenv("HOME");
    if (!home.isEmpty())
        return home;
    const auto user = LookUpUser(getuid());
    return user ? user->Home : QByteArray();
}

// A relative XDG_DATA_HOME is not valid and is ignored, as the XDG base
// directory rules say.
QByteArray DataHome()
{
    QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    if (dataHome.startsWith('/'))
        return dataHome;
    const QByteArray home = HomeFolder();
    return home.isEmpty() ? QByteArray() : home + "/.local/share";
}

// How an existing folder of a trash is checked. The home trash is the user's
// own and may be reached through a link; a trash on a shared device must be a
// real folder owned by this user.
enum class TTrashCheck { HomeTrash, SharedDevice };

// A folder of the trash, created for this user alone when missing.
int PrivateFolder(const QByteArray &path, TTrashCheck check)
{
    if (mkdir(path.constData(), 0700) == 0)
        return 0;
    const int err = errno;
    struct stat st {
    };
    const bool follow = check == TTrashCheck::HomeTrash;
    if (err != EEXIST || (follow ? stat(path.constData(), &st) : lstat(path.constData(), &st)) != 0)
        return err;
    if (!S_ISDIR(st.st_mode))
        return ENOTDIR;
    return follow || st.st_uid == getuid() ? 0 : EACCES;
}

int PrepareTrash(const QByteArray &trash, TTrashCheck check)
{
    for (const QByteArray &folder : {trash, trash + "/files", trash + "/info"})
        if (const int err = PrivateFolder(folder, check); err != 0)
            return err;
    return 0;
}

int ReadSource(const QString &path, TTrashSource &source)
{
    source.Path = EncodePath(path);
    while (source.Path.size() > 1 && source.Path.endsWith('/'))
        source.Path.chop(1);
    struct stat st {
    };
    if (lstat(source.Path.constData(), &st) != 0)
        return errno;
    const qsizetype slash = source.Path.lastIndexOf('/');
    source.Name = source.Path.mid(slash + 1);
    if (source.Name.isEmpty() || source.Name == "." || source.Name == "..")
        return EINVAL;
    const QByteArray folder = slash < 0    ? QByteArray(".")
                              : slash == 0 ? QByteArray("/")
                                           : source.Path.left(slash);
    std::unique_ptr<char, decltype(&free)> resolved(realpath(folder.constData(), nullptr), &free);
    if (!resolved)
        return errno;
    source.Folder = resolved.get();
    if (stat(source.Folder.constData(), &st) != 0)
        return errno;
    source.Device = st.st_dev;
    return 0;
}

// The topmost folder above Folder (resolved) that is still on Device.
QByteArray TopDirOf(QByteArray folder, dev_t device)
{
    while (folder != "/") {
        const qsizetype slash = folder.lastIndexOf('/');
        const QByteArray parent = slash <= 0 ? QByteArray("/") : folder.left(slash);
        struct stat st {
        };
        if (stat(parent.constData(), &st) != 0 || st.st_dev != device)
            break;
        folder = parent;
    }
    return folder;
}

// $topdir/.Trash/$uid when $topdir/.Trash is a real folder with the sticky
// bit, else $topdir/.Trash-$uid.
int TopDirTrash(const TTrashSource &source, TTrashFolder &trash)
{
    trash.TopDir = TopDirOf(source.Folder, source.Device);
    const QByteArray uid = QByteArray::number(qulonglong(getuid()));
    const QByteArray shared = JoinPath(trash.TopDir, ".Trash");
    struct stat st {
    };
    if (lstat(shared.constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        trash.Folder = JoinPath(shared, uid);
        if (PrepareTrash(trash.Folder, TTrashCheck::SharedDevice) == 0)
            return 0;
    }
    trash.Folder = JoinPath(trash.TopDir, ".Trash-" + uid);
    if (PrepareTrash(trash.Folder, TTrashCheck::SharedDevice) != 0)
        return EXDEV;
    // A trash on another device than the path would turn the move into a copy.
    if (stat(trash.Folder.constData(), &st) != 0 || st.st_dev != source.Device)
        return EXDEV;
    return 0;
}

int ChooseTrash(const TTrashSource &source, TTrashFolder &trash)
{
    const QByteArray dataHome = DataHome();
    int homeError = dataHome.isEmpty() ? ENOENT : ForceDirectories(DecodePath(dataHome));
    struct stat st {
    };
    if (homeError == 0 && stat(dataHome.constData(), &st) != 0)
        homeError = errno;
    if (homeError == 0 && st.st_dev == source.Device) {
        trash.Folder = dataHome + "/Trash";
        trash.TopDir.clear();
        return PrepareTrash(trash.Folder, TTrashCheck::HomeTrash);
    }
    // A home trash that cannot be made is the cause to report; only one on
    // another device sends the path to the trash of its own device.
    if (homeError != 0)
        return homeError;
    return TopDirTrash(source, trash);
}

QByteArray DeletionDate()
{
    const time_t now = time(nullptr);
    struct tm local {
    };
    localtime_r(&now, &local);
    char text[32] = {};
    strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

QByteArray InfoContent(const TTrashSource &source, const TTrashFolder &trash)
{
    const QByteArray full = JoinPath(source.Folder, source.Name);
    QByteArray path = full;
    if (!trash.TopDir.isEmpty())
        path = full.mid(trash.TopDir == "/" ? 1 : trash.TopDir.size() + 1);
    return "[Trash Info]\nPath=" + TrashInfoPathValue(path) + "\nDeletionDate=" + DeletionDate() +
           '\n';
}

int WriteInfoFile(const QByteArray &infoPath, const QByteArray &content)
{
    const int fd = open(infoPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    int err = WriteAll(fd, content);
    if (close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0)
        unlink(infoPath.constData());
    return err;
}

// Moves From to To unless To exists; EEXIST when it does.
int RenameNoReplace(const QByteArray &from, const QByteArray &to)
{
    if (renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL)
        return errno;
    // A file system without the flag: the information file, taken with
    // O_EXCL, already holds the name against other trashing programs.
    struct stat st {
    };
    if (lstat(to.constData(), &st) == 0)
        return EEXIST;
    return rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

// What a move into the trash checks: the file the caller expects, and what
// the path itself was just before the move (a link to that file is moved
// as the link). Nullptr for no check.
struct TTrashCheckOf {
    TFileStat Expected;
    TFileStat Named;
};
using TExpected = const TTrashCheckOf *;

bool IsStillExpected(const TFileStat &moved, const TTrashCheckOf &check)
{
    return moved.SameFileAs(check.Named) &&
           (check.Named.IsLink || moved.UnchangedFrom(check.Expected));
}

// Puts a moved file back under its name when it is not the file expected;
// where another file has taken the name meanwhile, it stays in the trash
// with its information file, to be restored from there.
int CheckMoved(const TTrashSource &source, const QByteArray &moved, const QByteArray &infoPath,
               TExpected check)
{
    TFileStat st;
    if (!check ||
        (StatAt(AT_FDCWD, moved.constData(), false, st) == 0 && IsStillExpected(st, *check)))
        return 0;
    if (renameat2(AT_FDCWD, moved.constData(), AT_FDCWD, source.Path.constData(),
                  RENAME_NOREPLACE) == 0)
        unlink(infoPath.constData());
    return TrashFileChanged;
}

// True when Path is the file expected now, itself or as the file a link leads to.
bool IsExpectedNow(const QByteArray &path, const TFileStat &expected, TFileStat &named)
{
    if (StatAt(AT_FDCWD, path.constData(), false, named) != 0)
        return false;
    TFileStat file = named;
    if (named.IsLink && StatAt(AT_FDCWD, path.constData(), true, file) != 0)
        return false;
    return file.UnchangedFrom(expected);
}

// The information file is written first and claims the name (O_EXCL); a
// taken name gets a counter.
int MoveInto(const TTrashSource &source, const TTrashFolder &trash, TExpected expected,
             TTrashedFile *where, const TBeforeTrashMove &beforeMove)
{
    const QByteArray content = InfoContent(source, trash);
    const QByteArray base = source.Name.left(MaxTrashNameLength);
    for (int n = 1; n < 100000; ++n) {
        const QByteArray name = n == 1 ? base : base + '.' + QByteArray::number(n);
        const QByteArray infoPath = trash.Folder + "/info/" + name + ".trashinfo";
        const int written = WriteInfoFile(infoPath, content);
        if (written == EEXIST)
            continue;
        if (written != 0)
            return written;
        const QByteArray moved = trash.Folder + "/files/" + name;
        if (beforeMove) {
            TTrashedFile planned{DecodePath(moved), DecodePath(infoPath), {}};
            StatAt(AT_FDCWD, source.Path.constData(), false, planned.Moved);
            beforeMove(planned);
        }
        const int err = RenameNoReplace(source.Path, moved);
        if (err == 0) {
            const int checked = CheckMoved(source, moved, infoPath, expected);
            if (checked == 0 && where) {
                *where = {DecodePath(moved), DecodePath(infoPath), {}};
                StatAt(AT_FDCWD, moved.constData(), false, where->Moved);
            }
            return checked;
        }
        unlink(infoPath.constData());
        if (err != EEXIST)
            return err;
    }
    return EEXIST;
}

int MoveToTrashChecked(const QString &path, const TFileStat *expected, TTrashedFile *where,
                       const TBeforeTrashMove &beforeMove = {})
{
    TTrashSource source;
    if (const int err = ReadSource(path, source); err != 0)
        return err;
    TTrashCheckOf check;
    if (expected) {
        check.Expected = *expected;
        if (!IsExpectedNow(source.Path, *expected, check.Named))
            return TrashFileChanged;
    }
    TTrashFolder trash;
    if (const int err = ChooseTrash(source, trash); err != 0)
        return err;
    return MoveInto(source, trash, expected ? &check : nullptr, where, beforeMove);
}

bool KeptAsItIs(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

// No empty, "." or ".." component in an absolute path.
bool IsPlainAbsolute(const QByteArray &path)
{
    if (!path.startsWith('/'))
        return false;
    const QList<QByteArray> parts = path.mid(1).split('/');
    return std::none_of(parts.begin(), parts.end(), [](const QByteArray &part) {
        return part.isEmpty() || part == "." || part == "..";
    });
}

bool IsTrashFolder(const QByteArray &folder)
{
    const QByteArray uid = QByteArray::number(qulonglong(getuid()));
    const QByteArray dataHome = DataHome();
    return (!dataHome.isEmpty() && folder == dataHome + "/Trash") ||
           folder.endsWith("/.Trash-" + uid) || folder.endsWith("/.Trash/" + uid);
}

} // namespace

bool IsTrashEntry(const TTrashedFile &trashed)
{
    const QByteArray file = EncodePath(trashed.File);
    const QByteArray info = EncodePath(trashed.Info);
    const qsizetype slash = file.lastIndexOf('/');
    if (slash < 0 || !IsPlainAbsolute(file) || !IsPlainAbsolute(info))
        return false;
    const QByteArray name = file.mid(slash + 1);
    const QByteArray filesFolder = file.left(slash);
    if (!filesFolder.endsWith("/files"))
        return false;
    const QByteArray trash = filesFolder.chopped(6);
    return info == trash + "/info/" + name + ".trashinfo" && IsTrashFolder(trash);
}

QByteArray TrashInfoPathValue(const QByteArray &path)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    QByteArray value;
    value.reserve(path.size());
    for (const char c : path) {
        if (KeptAsItIs(c)) {
            value += c;
            continue;
        }
        const auto b = static_cast<unsigned char>(c);
        value += '%';
        value += Hex[b >> 4];
        value += Hex[b & 0x0F];
    }
    return value;
}

int MoveToTrash(const QString &path, TTrashedFile *where, const TBeforeTrashMove &beforeMove)
{
    return MoveToTrashChecked(path, nullptr, where, beforeMove);
}

int MoveToTrashIfUnchanged(const QString &path, const TFileStat &expected, TTrashedFile *where)
{
    return MoveToTrashChecked(path, &expected, where);
}

int RestoreFromTrash(const TTrashedFile &trashed, const QString &path, bool replace)
{
    const qsizetype slash = path.lastIndexOf(PathDelim);
    if (slash > 0)
        ForceDirectories(path.left(slash));
    const QByteArray from = EncodePath(trashed.File);
    const QByteArray to = EncodePath(path);
    const int err = replace ? (rename(from.constData(), to.constData()) == 0 ? 0 : errno)
                            : RenameNoReplace(from, to);
    if (err == 0)
        unlink(EncodePath(trashed.Info).constData());
    return err;
}
