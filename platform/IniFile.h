#pragma once
// Settings files in the INI profile format: "[Section]" lines and "key=value"
// lines. Section and key names compare case-insensitively; values are
// trimmed and lose one pair of enclosing single or double quotes. A missing
// file, section or key reads as the caller's default.
//
// Text is UTF-8; bytes that are not read as Latin-1. A file with a UTF-16
// byte-order mark is UTF-16, and one without any UTF-8 sequence but with
// other bytes above 127 is Latin-1: a write keeps the file's encoding, its
// byte-order mark and its line ends (CR LF or LF).
//
// The file is read once when the object is made, in memory of a small
// multiple of its size; changes are kept in memory
// until UpdateFile writes the whole file through a temporary file and a
// rename, so a crash never leaves half a file. Sections, keys, comments and
// other lines the program does not touch survive a write. Of duplicate
// sections or keys the first counts.

#include <QString>
#include <QStringList>
#include <memory>

// A settings file is a few kilobytes; a bigger file than this is taken for
// a mistake and not read, so that it cannot fill the memory.
inline constexpr qint64 IniFileSizeLimit = qint64(16) << 20;

class TIniFile
{
public:
    explicit TIniFile(const QString &fileName);
    ~TIniFile();
    TIniFile(const TIniFile &) = delete;
    TIniFile &operator=(const TIniFile &) = delete;

    // 0, or why a file that is there was not read (it then reads as empty):
    // EFBIG when it is larger than IniFileSizeLimit, EISDIR for a folder,
    // EINVAL when it is no regular file (a FIFO, a device such as /dev/zero),
    // or the errno value of the failed read.
    int ReadError() const;

    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    // As ReadString, for names of files and folders: bytes that are not UTF-8
    // come back as PathCodec.h keeps them, so the name leads to the same file.
    QString ReadPath(const QString &section, const QString &key, const QString &def) const;
    // A value that is not a decimal integer reads as Def.
    int ReadInteger(const QString &section, const QString &key, int def) const;
    // "1"/"0"; true when the integer is not 0.
    bool ReadBool(const QString &section, const QString &key, bool def) const;

    // The value is written as it is; line breaks in it become blanks.
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value);

    bool SectionExists(const QString &section) const;
    // The key names of a section, in file order. The program reads none as
    // a whole; the tests read what was written.
    QStringList ReadSection(const QString &section) const;
    // Removes the section with its keys (every copy of a duplicated section).
    void EraseSection(const QString &section);

    // Writes the file when something changed; 0 or an errno value. A file that
    // exists but could not be read is never replaced (its read error is
    // returned), nor is one without write permission or without any write
    // bit (EACCES, also for root). A symbolic link, also a dangling one, is
    // written through to the path it leads to.
    int UpdateFile();

private:
    struct TData;
    std::unique_ptr<TData> FData;
};
