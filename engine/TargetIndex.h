#pragma once
// The names the target folder held when the run began, kept as hashes
// (8 bytes a name): a name that was not there needs no look at the target
// before its copy. A hash that two names share only costs that look. The
// same listing finds the temporary files that ended runs left behind.

#include "engine/FileActions.h"

#include <QByteArray>
#include <QString>
#include <vector>

class TTargetIndex
{
public:
    // Lists the target through Actions; when it cannot be listed, every name
    // counts as one that may be there.
    void Read(TFileActions &actions);
    // True when Name was certainly not in the target folder. Where nearly
    // every name asked for was there, as over an up-to-date target, a lookup
    // (a miss of the processor's cache or two) only adds to the look at the
    // target that follows anyway: then only every sixteenth name is looked up,
    // to see whether new names come again, and the others count as maybe there.
    bool KnownAbsent(const QString &name);
    // The names of the listing that have the form of the copy's temporary files.
    const std::vector<QByteArray> &TempNames() const { return FTempNames; }

private:
    // True when Name's hash is not among the listed ones.
    bool NotListed(const QString &name) const;
    void Count(bool absent);

    bool FListed = false;
    std::vector<size_t> FHashes; // sorted
    std::vector<QByteArray> FTempNames;

    bool FSampling = false;         // nearly all names were there: look up only every sixteenth
    unsigned FAskedInWindow = 0;    // names asked for in this window,
    unsigned FLookedUpInWindow = 0; // of them looked up,
    unsigned FAbsentInWindow = 0;   // and of those found absent
};
