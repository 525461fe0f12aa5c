#pragma once
// The record a real run leaves of what it changed, so that the run can be
// taken back: one text file per run in $XDG_STATE_HOME/tessary/runs/ (by
// default ~/.local/state/tessary/runs/), a folder of the user's alone (0700),
// one line per change written as it happens, so that a run that was killed
// leaves a record true up to its last line. Records are named by a sequence
// number that counts on from the newest record, and then by the start time:
// their order is that of the runs, whatever the clock said. Fields are
// separated by tabs; paths pass byte for byte, with backslash, tab, line
// feed and carriage return escaped (\\, \t, \n, \r).

#include "platform/FileSystem.h"
#include "platform/Trash.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

enum class TRecordKind {
    Option,   // a setting of the run: name, value
    Created,  // a copy where the target had no file: source, target, what was written
    Replaced, // a copy over an existing target: the same, and where the old one went
    Deleted,  // a target file the sync removed, and where it went (empty: gone for good)
    Trashed,  // a source moved to the trash after its copy, and where it went
    Removed,  // undo: a copy removed
    Restored, // undo: a file put back from the trash
    Undone,   // the run was taken back, by the undo of the record named
    // A target that held the source's bytes already and got the source's
    // time instead of a copy: its former time, the target, what it is now.
    Retimed,
    // The run ended with every line of its record written; the counts of
    // its changes (created, replaced, deleted, trashed, retimed) in the
    // source's field.
    Ended,
    // A source the duplicate policy left out, and the target of the file
    // of that name that was kept instead; no change.
    LeftOut,
};

// What a file was, to tell later whether a file is still that one: the
// device and inode number, the size and the modification time. Unknown
// (all zero) in the lines of records of earlier versions.
struct TWrittenFile {
    int64_t Size = 0;
    TimeSpec MTime;
    uint64_t Dev = 0;
    uint64_t Ino = 0;

    static TWrittenFile Of(const TFileStat &st);
    bool IsKnown() const { return Dev != 0 || Ino != 0; }
    // True when St is this file: the same size and time to the nanosecond,
    // and, where the file system keeps its inode numbers (InodesKept) and
    // it is the device the file was on, the same inode. FAT, exFAT and FUSE
    // drivers number their files anew at each mount, and may give a device
    // mounted again its former device number.
    bool Matches(const TFileStat &st, bool inodesKept = true) const;
};

struct TRecordEntry {
    TRecordKind Kind = TRecordKind::Option;
    QString Source; // Option: its name
    QString Target; // Option: its value
    TWrittenFile Written;
    TTrashedFile Trash;      // where the file went; empty where it is gone for good
    TWrittenFile Trashed;    // the file that went to the trash
    TWrittenFile SourceFile; // Created, Replaced: the source as the copy read it
    TimeSpec FormerMTime;    // Retimed: the target's time before (stored in the source's field)

    bool IsChange() const;
};

// The folder of the records: $XDG_STATE_HOME/tessary/runs, made 0700 when
// missing (an existing one of this user is made private too).
QString RunRecordFolder();
// Why the records in Folder cannot be trusted: the folder is not a folder of
// this user's alone (another owner, or others may write to it); empty when
// they can.
QString WhyRecordFolderNotPrivate(const QString &folder);
// The records there, oldest first (full paths): by their sequence number;
// records named by their time alone (earlier versions) come first.
QStringList RunRecords();

// Writes one record. A line that cannot be written is cut off again, and
// the record takes no further line: it is true as far as it goes, and
// Failed() tells that it is incomplete.
class TRunRecordWriter
{
public:
    TRunRecordWriter() = default;
    ~TRunRecordWriter();
    TRunRecordWriter(const TRunRecordWriter &) = delete;
    TRunRecordWriter &operator=(const TRunRecordWriter &) = delete;

    // Starts a new record with the next sequence number, keeping the newest
    // Keep records; false when none could be made (then Failed() is true).
    bool Create(int keep = 100);
    // False when the line could not be written.
    bool Write(const TRecordEntry &entry);
    // The Ended line with the counts of the changes written; false when it
    // could not be written.
    bool Finish();
    // Removes the record again: for a run that changed nothing.
    void Discard();
    bool IsOpen() const { return FFd >= 0; }
    bool Failed() const { return FFailed; }
    // The changes written so far.
    unsigned Changes() const;
    QString Path() const { return FPath; }

private:
    int FFd = -1;
    QString FPath;
    bool FFailed = false;
    unsigned FCounts[5] = {}; // created, replaced, deleted, trashed, retimed
};

// Reads a record line by line, in bounded memory. Only a regular file of
// this user's that others may not write, of at most MaxRecordSize bytes,
// with a record's first line, is read.
class TRunRecordReader
{
public:
    static constexpr int64_t MaxRecordSize = int64_t(1) << 30;

    TRunRecordReader() = default;
    ~TRunRecordReader();
    TRunRecordReader(const TRunRecordReader &) = delete;
    TRunRecordReader &operator=(const TRunRecordReader &) = delete;

    // Empty when the record can be read, else why not.
    QString Open(const QString &path);
    // The next whole line: true with its entry and where it starts, false at
    // the end (a last line cut short by a killed run is no line). Malformed
    // tells a line that is not a record's line; it is skipped.
    bool Next(TRecordEntry &entry, int64_t &offset, bool &malformed);
    // The entry of the line at Offset, read again: false when it is no
    // longer a whole line of a record.
    bool ReadAt(int64_t offset, TRecordEntry &entry) const;
    // The line number of the last line Next gave (the first line is 1).
    int64_t LineNumber() const { return FLineNumber; }
    // The size of the record when it was opened.
    int64_t Size() const { return FSize; }
    // The last lines of the record (at most its last few KiB), in order.
    std::vector<TRecordEntry> Tail() const;

private:
    bool FillBuffer();

    int FFd = -1;
    int FVersion = 2;
    int64_t FSize = 0;
    QByteArray FBuffer;
    qsizetype FUsed = 0;     // of the buffer, lines given already
    int64_t FBufferAt = 0;   // the file offset of the buffer's first byte
    int64_t FLineNumber = 1; // the header
    bool FAtEnd = false;
    bool FInLongLine = false; // in a line too long for a record, skipped to its end
};

// The entries of the record Path, in the order they were written; a line
// cut short by a killed run is left out. False when it cannot be read.
// Holds the whole record: for tests and small records.
bool ReadRunRecord(const QString &path, std::vector<TRecordEntry> &entries);
// Adds an entry to the end of an existing record (the Undone mark).
bool AppendToRunRecord(const QString &path, const TRecordEntry &entry);
