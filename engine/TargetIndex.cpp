/*
 * Turns one listing of the target into a sorted vector of hashes, so each question is a binary
 * search over the encoded bytes of a name.
 */
#include "engine/TargetIndex.h"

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
    FListed = actions.ForEachTargetName([this](const char *name) {
        FHashes.push_back(HashOfName(name, strlen(name)));
    }) == 0;
    // A partial list would make names that are present look absent, so a failed listing drops what
    // it gathered.
    if (!FListed) {
        FHashes.clear();
        return;
    }
    std::sort(FHashes.begin(), FHashes.end());
}

bool TTargetIndex::KnownAbsent(const QString &name) const
{
    if (!FListed)
        return false;
    const QByteArray bytes = EncodePath(name);
    return !std::binary_search(FHashes.begin(), FHashes.end(),
                               HashOfName(bytes.constData(), size_t(bytes.size())));
}
