#pragma once
// The program's version block, written into the program file by the build.

#include <QString>

struct TFileVersionInfo {
    QString Company;      // "CompanyName"
    QString Description;  // "FileDescription"
    QString Version;      // "FileVersion"
    QString InternalName; // "InternalName"
    QString Copyright;    // "LegalCopyright"
    QString Comments;     // "Comments"
};

// The running program's version texts, set by InitVersionInfo.
const TFileVersionInfo &VersionInfo();

// True when FileName is an ELF file (32- or 64-bit, either byte order) that
// holds a version block; Info is cleared first and then filled from the string
// table the block's translation list names first. A block without a usable
// translation list is read from its first string table; a field the table
// lacks stays empty.
bool ReadVersionInfo(const QString &fileName, TFileVersionInfo &info);

struct TVersionTexts {
    QString InternalName;
    QString VersionSuffix; // " (" + version + ")"
    QString FileDate;      // the program file's date, short date format
};

// Fills VersionInfo from the running program's file (/proc/self/exe): from its
// version block, with ProgramTitle when the block has no InternalName; without
// a block InternalName, Version and Copyright are ProgramTitle and the two
// fallbacks. Comments then becomes ShortVersion(KeptComponents).
TVersionTexts InitVersionInfo(const QString &programTitle, const QString &fallbackVersion,
                              const QString &fallbackCopyright, int keptComponents);
// The same for the program file ProgramFile.
TVersionTexts InitVersionInfoFrom(const QString &programFile, const QString &programTitle,
                                  const QString &fallbackVersion, const QString &fallbackCopyright,
                                  int keptComponents);

// "Version" (translated) + " " + VersionInfo().Version without its last
// 4 - N dot-separated components; N of 4 or more keeps it whole.
QString ShortVersion(int n);
