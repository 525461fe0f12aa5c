#pragma once
// The names the target folder held when the copy phase began, kept as
// hashes (about 9 bytes a name): a name that was not there needs no look at
// the target before its copy. A hash that two names share only costs that look.

#include "engine/FileActions.h"

#include <QString>
#include <vector>

class TTargetIndex
{
public:
    // Lists the target through Actions; when it cannot be listed, every name
    // counts as one that may be there.
    void Read(TFileActions &actions);
    // True when Name was certainly not in the target folder.
    bool KnownAbsent(const QString &name) const;

private:
    void IndexBuckets();
    size_t BucketOf(size_t hash) const;

    bool FListed = false;
    std::vector<size_t> FHashes;  // sorted
    int FBucketBits = 0;          // the top bits of a hash that pick its bucket
    std::vector<size_t> FBuckets; // where each bucket's hashes begin in FHashes, and the end
};
