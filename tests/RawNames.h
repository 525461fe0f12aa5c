#pragma once
// Files with names that are bytes rather than text, for tests: created and
// listed through the system calls, never through Qt's own name conversion.

#include "platform/PathCodec.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

// Creates Folder/Name (Name as bytes) holding Content; returns the path as text.
inline QString MakeRawFile(const QString &folder, const QByteArray &name,
                           const QByteArray &content = {})
{
    const QByteArray path = EncodePath(folder) + '/' + name;
    const int fd = open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        // A short write shows in the test's own comparison of the content.
        [[maybe_unused]] const ssize_t n = write(fd, content.constData(), size_t(content.size()));
        close(fd);
    }
    return DecodePath(path);
}

// The names in Folder as bytes, sorted; "." and ".." left out.
inline QList<QByteArray> RawNames(const QString &folder)
{
    QList<QByteArray> names;
    if (DIR *dir = opendir(EncodePath(folder).constData())) {
        while (const dirent *ent = readdir(dir)) {
            const QByteArray name(ent->d_name);
            if (name != "." && name != "..")
                names += name;
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The content of the file at the byte path Path.
inline QByteArray ReadRaw(const QByteArray &path)
{
    QByteArray content;
    const int fd = open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return content;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        content.append(buffer, n);
    close(fd);
    return content;
}
