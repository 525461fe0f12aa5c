#pragma once
// Whether a selected file is copied onto its target, by the overwrite mode.

#include "engine/CopyOptions.h"

#include <QString>

// "Only older" compares last-write times in whole seconds: the source must be
// newer by more than the tolerance (and, with IgnoreDst, not by one hour
// give or take the tolerance).
bool ShouldCopy(const CopyOptions &options, const QString &source, const QString &target);
