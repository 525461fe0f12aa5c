#pragma once
// A folder held open by its handle, so that every later step in it reaches
// this folder even when its path is renamed or swapped for a link meanwhile.
// Codes are 0 or errno values.

#include "platform/FileSystem.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class TFolderHandle
{
public:
    TFolderHandle() = default;
    ~TFolderHandle();
    TFolderHandle(const TFolderHandle &) = delete;
    TFolderHandle &operator=(const TFolderHandle &) = delete;

    // Opens Folder (links followed, as the user named it).
    int Open(const QString &folder);
    bool IsOpen() const { return FFd >= 0; }
    int Fd() const { return FFd; }
    // The folder as it was named, with one trailing delimiter: for messages.
    const QString &Path() const { return FPath; }
    QString PathOf(const QString &name) const { return FPath + name; }

    // 0 while the path still leads to the folder held open; ENOENT when the
    // folder is gone, ESTALE when the path now leads elsewhere.
    int CheckStillThere() const;

    int Stat(const QString &name, bool followLink, TFileStat &st) const;
    // The names in the folder, "." and ".." left out, no entry examined.
    int ReadNames(QStringList &names) const;
    // The same, each name given as the system's bytes, none kept.
    int ForEachName(const std::function<void(const char *name)> &take) const;

private:
    int FFd = -1;
    QString FPath;
    TFileStat FStat;
};
