#pragma once
// Program start: where the configuration lives and which language is used.

#include <QString>
#include <QStringList>

inline const QString ConfigDirNameDefault = QStringLiteral("Velmora");

// The program file's folder with a trailing delimiter, and its base name.
QString ProgPath();
QString ProgName();

struct TLanguageSetup {
    QString ConfigDirName;
    QString LangFileName;  // full path of the language file
    QString LangCode;      // at most two characters; empty: the platform's language
    int LangFileError = 0; // the language file is there but was not read (TIniFile::ReadError)
};

// Chooses the language from the command line (Args without the program name),
// the language file and the system, registers the resource-string domains and
// tells the translation service.
TLanguageSetup InitTranslation(const QString &folderName, const QString &fileName,
                               const QStringList &domains, const QStringList &args);

// The start of the desktop program before its windows exist: the language
// from its command line, its language file (ProgName + ".cfg" in the
// configuration folder) or the system, with the resource-string domains
// "classlib" and "units".
TLanguageSetup InitProgram(const QStringList &args);

// The command-line and language-file part: the code (possibly empty); may move
// LangFileName. LangFileError, when given, is set to why a language file that
// is there was not read, or 0.
QString ReadLanguageOptions(const QStringList &args, QString &langFileName,
                            int *langFileError = nullptr);

// What the user is told about a settings or language file that is there but
// was not read (Error as TIniFile::ReadError gives it), for example
// "/home/ann/.config/Velmora/tessary.cfg is larger than 16 MiB; it is not read".
// Empty when there is nothing to tell: no error, or a file that cannot even
// be looked at.
QString UnreadFileNotice(const QString &fileName, int error);

// The two-letter code of the user's interface language, or empty.
QString SystemLanguageCode();

// The configuration folder (created when missing; the program folder when it
// cannot be) and the documents folder with a trailing delimiter.
void InitPaths(const QString &configDirName, QString &appPath, QString &userPath);
