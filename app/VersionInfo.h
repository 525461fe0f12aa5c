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

// True when FileName holds a version block, which fills Info.
bool ReadVersionInfo(const QString &fileName, TFileVersionInfo &info);

struct TVersionTexts {
    QString InternalName;
    QString VersionSuffix; // " (" + version + ")"
    QString FileDate;      // the program file's date, short date format
};

TVersionTexts InitVersionInfo(const QString &programTitle, const QString &fallbackVersion,
                              const QString &fallbackCopyright, int keptComponents);

// "Version" (translated) + " " + the version cut to N components.
QString ShortVersion(int n);
