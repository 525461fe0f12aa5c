#include "engine/OverwriteDecision.h"

#include "fileops/FileTimes.h"
#include "platform/FileSystem.h"

#include <cstdlib>

namespace
{
constexpr int64_t DstShift = 3600;

int64_t Seconds(const QString &path)
{
    return FileTimeToUnixSeconds(GetFileLastWriteTime(path));
}

bool SourceIsNewer(const CopyOptions &options, const QString &source, const QString &target)
{
    if (!FileExists(target))
        return true;
    const int64_t d = Seconds(source) - Seconds(target);
    if (d <= options.Tolerance())
        return false;
    if (!options.IgnoreDst())
        return true;
    return std::llabs(d - DstShift) > options.Tolerance();
}
} // namespace

bool ShouldCopy(const CopyOptions &options, const QString &source, const QString &target)
{
    switch (options.OverwriteMode()) {
    case omAlways:
        return true;
    case omOlder:
        return SourceIsNewer(options, source, target);
    default:
        return !FileExists(target);
    }
}
