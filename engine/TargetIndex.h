#pragma once
// The names the target folder held when the copy phase began, kept as
// hashes (8 bytes a name): a name that was not there needs no look at the
// target before its copy. A hash that two names share only costs that look.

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
    bool FListed = false;
    std::vector<size_t> FHashes; // sorted
};
