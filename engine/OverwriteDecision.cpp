#include "engine/OverwriteDecision.h"

#include "fileops/FileTimes.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>

namespace
{
constexpr int64_t DstShift = 3600;

bool SourceIsNewer(const TCopyOptionValues &options, FILETIME sourceTime, const QString &name,
                   TFileActions &actions)
{
    // One look at the target tells whether it exists and how old it is.
    TFileStat st;
    if (actions.StatTarget(name, true, st) != 0 || st.IsDir() || S_ISLNK(st.Mode))
        return true;
    const int64_t d =
        FileTimeToUnixSeconds(sourceTime) - FileTimeToUnixSeconds(TimeSpecToFileTime(st.MTime));
    // A target that keeps times only to 2 s (FAT) is up to date within 2 s.
    constexpr int64_t NsPerSecond = 1'000'000'000;
    const int64_t granularity =
        (actions.TargetTraits().TimeGranularityNs + NsPerSecond - 1) / NsPerSecond;
    const int64_t tolerance = std::max<int64_t>(options.Tolerance, granularity);
    if (d <= tolerance)
        return false;
    if (!options.IgnoreDst)
        return true;
    return std::llabs(d - DstShift) > tolerance;
}
} // namespace

bool ShouldCopy(const TCopyOptionValues &options, FILETIME sourceTime, const QString &name,
                TFileActions &actions)
{
    switch (options.Overwrite) {
    case TOverwriteMode::omAlways:
        return true;
    case TOverwriteMode::omOlder:
        return SourceIsNewer(options, sourceTime, name, actions);
    default: {
        TFileStat st;
        return actions.StatTarget(name, false, st) != 0;
    }
    }
}
