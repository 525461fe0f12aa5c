// Writes the manual page and the bash completion of tessary-copy from its
// option table, at build time:
// tessary-copy-docs MANPAGE COMPLETION VERSION CATALOG-FOLDER

#include "cli/CliOptions.h"

#include <QFile>
#include <cstdio>

static bool WriteFile(const char *path, const QString &text)
{
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(text.toUtf8()) == text.toUtf8().size();
}

int main(int argc, char *argv[])
{
    if (argc != 5) {
        fputs("usage: tessary-copy-docs MANPAGE COMPLETION VERSION CATALOG-FOLDER\n", stderr);
        return 2;
    }
    const QString version = QString::fromLocal8Bit(argv[3]);
    const QString catalogFolder = QString::fromLocal8Bit(argv[4]);
    if (!WriteFile(argv[1], ManualPage(version, catalogFolder)) ||
        !WriteFile(argv[2], BashCompletion())) {
        fputs("tessary-copy-docs: cannot write the files\n", stderr);
        return 1;
    }
    return 0;
}
