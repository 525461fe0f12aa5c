#pragma once
// One selected source file of a copy run, as the selection hands it out.

#include "fileops/FileTimes.h"

#include <QString>

class TFileData
{
public:
    TFileData(const QString &path, TDateTime ts, FILETIME fileTime, int64_t size = 0)
        : Path(path), FTs(ts), FileTime(fileTime), Size(size)
    {
    }

    QString Path;      // full source path
    TDateTime FTs;     // last-write time, local
    FILETIME FileTime; // last-write time as stored (UTC), when the scan found the file
    int64_t Size = 0;  // bytes, when the scan found the file
    int32_t Dup = 0;   // suffixed duplicates made for this entry's name
};
