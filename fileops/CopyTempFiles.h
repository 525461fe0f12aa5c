#pragma once
// The temporary files a copy writes beside its target (".tessary-" and eight
// letters or digits): their names, the lock that marks one as being written,
// the removal of leftovers of ended programs, and taking the target's name
// without replacing a file that has it. Codes are 0 or errno values.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <vector>

class TFolderHandle;

// True for the names of the temporary files the copy creates.
bool IsCopyTempName(const QString &name);
// The same for a name as the system's bytes.
bool IsCopyTempName(QByteArrayView name);
// A new name of that form, chosen at random.
QString RandomCopyTempName();

// Marks an open temporary file as being written. The lock belongs to the open
// file description: it ends when its last descriptor is closed or the process
// ends. EWOULDBLOCK: someone else holds it (a run that is removing it).
int LockCopyTempFile(int fd);

// Removes those of Names (temporary files' names a listing of Folder showed)
// that are still regular files in Folder and that no process holds locked;
// returns their full paths. Others are left alone, and so is what cannot be
// removed.
QStringList RemoveLeftoverTempFiles(const TFolderHandle &folder,
                                    const std::vector<QByteArray> &names);
// The same for every temporary file in the folder Folder, listed first: the
// tests' way to it (a run lists its target once for this and more).
QStringList RemoveLeftoverTempFiles(const QString &folder);

// Renames From to To in the folder DirFd only while nothing has the name To
// (EEXIST otherwise). Where the file system offers no such rename,
// MoveByLinkAt does the job.
int RenameNoReplaceAt(int dirFd, const QByteArray &from, const QByteArray &to);
// The same by a hard link under To and the removal of From; where the file
// system has no hard links, To is looked up first (then not atomic).
int MoveByLinkAt(int dirFd, const QByteArray &from, const QByteArray &to);
