#pragma once
// One selected source file of a copy run.

#include "fileops/FileTimes.h"

#include <QString>

class TFileData
{
public:
    TFileData(const QString &path, TDateTime ts) : Path(path), FTs(ts) {}

    // Replaces path and timestamp; the duplicate counter stays.
    void Update(const QString &path, TDateTime ts)
    {
        Path = path;
        FTs = ts;
    }

    QString Path;    // full source path
    TDateTime FTs;   // last-write time, local
    int32_t Dup = 0; // suffixed duplicates made for this entry's name
};
