#pragma once
// Moving a file or a whole folder (a link as the link itself) to the desktop's
// trash by the freedesktop.org trash rules: the home trash
// ($XDG_DATA_HOME/Trash, created when missing) for what lies on its device,
// else the trash at the top of the path's own device ($topdir/.Trash/$uid
// where the administrator prepared $topdir/.Trash, else $topdir/.Trash-$uid).
// Names pass byte for byte; the information file holds the original path
// percent-encoded.
//
// Returns 0 or an errno value: that of the path itself (ENOENT when it does
// not exist) or of the failed step, and EXDEV when no trash on the path's
// device can be used.

#include "platform/FileSystem.h"

#include <QByteArray>
#include <QString>
#include <cerrno>
#include <functional>

// Where a move into the trash put a file: the file itself and its information file.
struct TTrashedFile {
    QString File;
    QString Info;
    TFileStat Moved; // what was moved, as it lies in the trash (a link as the link)
};

// Told where a file will go in the trash (its information file written
// already, Moved what lies at the path now) just before it moves there.
using TBeforeTrashMove = std::function<void(const TTrashedFile &planned)>;

// Where is told where the file went, when it is given.
int MoveToTrash(const QString &path, TTrashedFile *where = nullptr,
                const TBeforeTrashMove &beforeMove = {});

// Puts a trashed file back at Path (its parent folders made where missing)
// and removes its information file: 0 or an errno value, EEXIST when
// something has the name Path now (then the file stays in the trash).
// Replace: what has the name Path now is replaced instead, in one step.
int RestoreFromTrash(const TTrashedFile &trashed, const QString &path, bool replace = false);

// The code of MoveToTrashIfUnchanged for a path that is no longer the file
// expected.
inline constexpr int TrashFileChanged = ESTALE;

// Moves Path to the trash only while it is the file Expected, unchanged
// (device, inode, size, modification time), itself or as what a link there
// leads to (the link is moved): looked at before the move, and again on what
// was moved, which is put back when another file took the name in between.
// TrashFileChanged when the file was not Expected.
int MoveToTrashIfUnchanged(const QString &path, const TFileStat &expected,
                           TTrashedFile *where = nullptr);

// True when File and Info have the form of one entry of a trash this user
// may use: NAME in the files folder and NAME.trashinfo in the info folder of
// $XDG_DATA_HOME/Trash, or of a device's $topdir/.Trash/$uid or
// $topdir/.Trash-$uid, with no "." or ".." on the way. Only the form is
// looked at: the device may not be mounted now.
bool IsTrashEntry(const TTrashedFile &trashed);

// The bytes of a path as the Path= line of a trash information file holds
// them: letters, digits, "-._~/" as they are, every other byte as %XX.
QByteArray TrashInfoPathValue(const QByteArray &path);
