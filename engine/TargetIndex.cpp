/*
 * Tells from a single listing of the target whether a name can be ruled out there. Read has to
 * come first, since until a listing succeeds no name counts as absent. Each lookup in KnownAbsent
 * feeds Count, whose verdict on a full window sets how densely the next one is looked up.
 */
#include "engine/TargetIndex.h"

#include "fileops/CopyTempFiles.h"
#include "platform/PathCodec.h"

#include <QHash>
#include <algorithm>
#include <cstring>

namespace
{
size_t HashOfName(const char *bytes, size_t size)
{
    return qHash(QByteArrayView(bytes, qsizetype(size)), 0);
}
} // namespace

void TTargetIndex::Read(TFileActions &actions)
{
    FHashes.clear();
    FTempNames.clear();
    FSampling = false;
    FAskedInWindow = FLookedUpInWindow = FAbsentInWindow = 0;
    FListed = actions.ForEachTargetName([this](const char *name) {
        const size_t size = strlen(name);
        FHashes.push_back(HashOfName(name, size));
        if (IsCopyTempName(QByteArrayView(name, qsizetype(size))))
            FTempNames.emplace_back(name, qsizetype(size));
    }) == 0;
    if (!FListed) {
        FHashes.clear();
        return;
    }
    std::sort(FHashes.begin(), FHashes.end());
}

bool TTargetIndex::KnownAbsent(const QString &name)
{
    if (!FListed)
        return false;
    constexpr unsigned SampleEvery = 16;
    // While sampling, names 0, 16, 32 and so on of the window are looked up, so 256 lookups span
    // 4081 names.
    const bool lookUp = !FSampling || FAskedInWindow % SampleEvery == 0;
    const bool absent = lookUp && NotListed(name);
    ++FAskedInWindow;
    if (lookUp)
        Count(absent);
    return absent;
}

bool TTargetIndex::NotListed(const QString &name) const
{
    const QByteArray bytes = EncodePath(name);
    return !std::binary_search(FHashes.begin(), FHashes.end(),
                               HashOfName(bytes.constData(), size_t(bytes.size())));
}

// Every window of names looked up decides how the next one is asked: when at
// most one in twenty was absent, the index is only sampled.
void TTargetIndex::Count(bool absent)
{
    constexpr unsigned Window = 256;
    ++FLookedUpInWindow;
    FAbsentInWindow += absent ? 1 : 0;
    if (FLookedUpInWindow < Window)
        return;
    // With 256 lookups, 12 absent names (240) turn sampling on, and 13 (260) turn it off.
    FSampling = FAbsentInWindow * 20 <= FLookedUpInWindow;
    FAskedInWindow = FLookedUpInWindow = FAbsentInWindow = 0;
}
