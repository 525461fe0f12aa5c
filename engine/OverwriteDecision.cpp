#include "engine/OverwriteDecision.h"

#include "fileops/FileTimes.h"
#include "platform/FileSystem.h"

#include <cstdlib>
#include <sys/stat.h>

namespace
{
constexpr int64_t DstShift = 3600;

bool SourceIsNewer(const CopyOptions &options, FILETIME sourceTime, const QString &target,
                   TFileActions &actions)
{
    // One look at the target tells whether it exists and how old it is.
    TFileStat st;
    if (actions.StatTarget(target, true, st) != 0 || st.IsDir() || S_ISLNK(st.Mode))
        return true;
    const int64_t d =
        FileTimeToUnixSeconds(sourceTime) - FileTimeToUnixSeconds(TimeSpecToFileTime(st.MTime));
    if (d <= options.Tolerance())
        return false;
    if (!options.IgnoreDst())
        return true;
    return std::llabs(d - DstShift) > options.Tolerance();
}
} // namespace

bool ShouldCopy(const CopyOptions &options, FILETIME sourceTime, const QString &target)
{
    return ShouldCopy(options, sourceTime, target, RealFileActions());
}

bool ShouldCopy(const CopyOptions &options, FILETIME sourceTime, const QString &target,
                TFileActions &actions)
{
    switch (options.OverwriteMode()) {
    case omAlways:
        return true;
    case omOlder:
        return SourceIsNewer(options, sourceTime, target, actions);
    default: {
        TFileStat st;
        return actions.StatTarget(target, true, st) != 0 || st.IsDir();
    }
    }
}
