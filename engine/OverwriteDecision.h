#pragma once
// Whether a selected file is copied onto its target, by the overwrite mode.

#include "engine/CopyOptions.h"
#include "engine/FileActions.h"
#include "fileops/FileTimes.h"

#include <QString>

// "Only older" compares last-write times in whole seconds: the source must be
// newer by more than the tolerance, or than the time granularity of the
// target's file system where that is coarser (2 s on FAT) (and, with IgnoreDst, not by one hour
// give or take the tolerance). SourceTime is the source's last-write time
// as the scan of this run read it; the target is looked at now. "Never"
// copies only where nothing at all has the name: a file, a link of any
// kind, a folder. The target is Name, as the run's own changes left it.
bool ShouldCopy(const TCopyOptionValues &options, FILETIME sourceTime, const QString &name,
                TFileActions &actions);
