#pragma once
// A temporary folder tree for tests, removed with the object: byte for
// byte, so that names that are not UTF-8 go too (QTemporaryDir leaves them,
// and their folders, behind).

#include "QtPrinters.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>

class TempTree
{
public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree &) = delete;
    TempTree &operator=(const TempTree &) = delete;

    // Full path of a path relative to the tree's root ("" gives the root).
    QString Path(const QString &relative = {}) const;

    // Creates the file with its folders; Mtime in seconds since 1970 when not 0.
    QString MakeFile(const QString &relative, const QByteArray &content = {}, int64_t mtime = 0);
    // A file of Size bytes of data, no holes: its copy reads and writes them all.
    QString MakeDataFile(const QString &relative, int64_t size);
    QString MakeFolder(const QString &relative);
    QString MakeLink(const QString &relative, const QString &target);

    static QByteArray Read(const QString &path);
    static int64_t MTime(const QString &path);
    static void SetMTime(const QString &path, int64_t seconds, long nanoseconds = 0);
    static unsigned Mode(const QString &path);
    // The names in a folder, sorted.
    static QStringList Names(const QString &folder);
    // Everything a run could change below Root, one sorted line an entry:
    // its path, mode and, for a file, time and a hash of the content.
    static QStringList Snapshot(const QString &root);

private:
    QTemporaryDir FDir;
};

// True when the process may ignore file permissions (then permission cases are skipped).
bool RunningAsRoot();
