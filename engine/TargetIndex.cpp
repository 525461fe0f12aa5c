#include "engine/TargetIndex.h"

#include "platform/PathCodec.h"

#include <QHash>
#include <algorithm>
#include <cstring>
#include <limits>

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
    FListed = actions.ForEachTargetName([this](const char *name) {
        FHashes.push_back(HashOfName(name, strlen(name)));
    }) == 0;
    if (!FListed) {
        FHashes.clear();
        return;
    }
    std::sort(FHashes.begin(), FHashes.end());
    IndexBuckets();
}

// A search of the whole sorted array takes some twenty steps at a million
// names, most of them misses of the processor's cache; the top bits of a hash
// pick a bucket of about eight instead, a miss or two.
void TTargetIndex::IndexBuckets()
{
    constexpr size_t PerBucket = 8;
    constexpr int MostBits = 24;
    FBucketBits = 0;
    while (FBucketBits < MostBits && (size_t(1) << FBucketBits) * PerBucket < FHashes.size())
        ++FBucketBits;
    const size_t buckets = size_t(1) << FBucketBits;
    FBuckets.assign(buckets + 1, FHashes.size());
    size_t at = 0;
    for (size_t bucket = 0; bucket < buckets; ++bucket) {
        while (at < FHashes.size() && BucketOf(FHashes[at]) < bucket)
            ++at;
        FBuckets[bucket] = at;
    }
}

size_t TTargetIndex::BucketOf(size_t hash) const
{
    return FBucketBits == 0 ? 0 : hash >> (std::numeric_limits<size_t>::digits - FBucketBits);
}

bool TTargetIndex::KnownAbsent(const QString &name) const
{
    if (!FListed)
        return false;
    const QByteArray bytes = EncodePath(name);
    const size_t hash = HashOfName(bytes.constData(), size_t(bytes.size()));
    const size_t bucket = BucketOf(hash);
    const auto begin = FHashes.begin() + std::ptrdiff_t(FBuckets[bucket]);
    const auto end = FHashes.begin() + std::ptrdiff_t(FBuckets[bucket + 1]);
    return !std::binary_search(begin, end, hash);
}
