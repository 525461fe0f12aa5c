#pragma once
// Names as the file systems of Windows can store them (FAT, exFAT, NTFS,
// SMB shares): each character they refuse becomes "_", the same way every
// time, so that a second run finds the copies of the first.

#include <QString>

// Name with \ : * ? " < > |, control characters, and dots and blanks at its
// end replaced by "_" (one for each).
QString StorableName(const QString &name);
