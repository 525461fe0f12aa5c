// The mount table as the kernel may give it (mount points with any bytes,
// optional fields, a table cut off in a line): any bytes give each path a
// mount or none, and the traits of its type.

#include "Fuzz.h"
#include "platform/Mounts.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString paths[] = {QStringLiteral("/"), QStringLiteral("/home/anna/Photos/a.jpg"),
                                    QStringLiteral("/mnt/nas/share/x"),
                                    QStringLiteral("/media/anna/my share"),
                                    QStringLiteral("relative/name")};
    const QByteArray table(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QString &path : paths) {
        const TMountEntry mount = MountOf(path, table);
        const TFileSystemTraits traits = TraitsOfType(mount.Type, mount.Options);
        FuzzCheck(traits.TimeGranularityNs > 0, "a file system keeps times to a granularity");
        IsNetworkFileSystemType(mount.Type);
        KeepsInodeNumbers(mount.Type);
    }
    return 0;
}
