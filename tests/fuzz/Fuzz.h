#pragma once
// What the fuzz targets share: the check of what a reader must hold, and the
// file for a reader that takes a path.

#include "platform/PathCodec.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

// A check that fails the input: it is named on standard error, and the
// abort makes libFuzzer keep the input as a crash.
inline void FuzzCheck(bool holds, const char *what)
{
    if (holds)
        return;
    fprintf(stderr, "fuzz check failed: %s\n", what);
    abort();
}

// One file in a folder of its own below the temporary folder ($TMPDIR),
// written anew for each input and removed with the folder when the process ends.
class TFuzzFile
{
public:
    explicit TFuzzFile(const QString &name)
    {
        QByteArray folder = EncodePath(QDir::tempPath()) + "/tessary-fuzz-XXXXXX";
        if (!mkdtemp(folder.data())) {
            perror("mkdtemp");
            abort();
        }
        FFolder = folder;
        FPath = FFolder + '/' + EncodePath(name);
    }
    ~TFuzzFile()
    {
        unlink(FPath.constData());
        rmdir(FFolder.constData());
    }
    TFuzzFile(const TFuzzFile &) = delete;
    TFuzzFile &operator=(const TFuzzFile &) = delete;

    // Replaces the file's content with the input; the file is the user's own (0600).
    void Write(const uint8_t *data, size_t size) const
    {
        const int fd = open(FPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) {
            perror("open");
            abort();
        }
        for (size_t done = 0; done < size;) {
            const ssize_t n = write(fd, data + done, size - done);
            if (n <= 0) {
                perror("write");
                abort();
            }
            done += size_t(n);
        }
        close(fd);
    }

    QString Path() const { return DecodePath(FPath); }

private:
    QByteArray FFolder;
    QByteArray FPath;
};
