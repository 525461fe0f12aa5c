#pragma once
// The record a real run leaves of what it changed, so that the run can be
// taken back: one text file per run in $XDG_STATE_HOME/tessary/runs/ (by
// default ~/.local/state/tessary/runs/), named by the run's start time, one
// line per change written as it happens, so that a run that was killed
// leaves a record true up to its last line. Fields are separated by tabs;
// paths pass byte for byte, with backslash, tab, line feed and carriage
// return escaped (\\, \t, \n, \r).

#include "platform/FileSystem.h"
#include "platform/Trash.h"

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
};

// What a run created, to tell later whether it is still what the run wrote.
struct TWrittenFile {
    int64_t Size = 0;
    TimeSpec MTime;
    uint64_t Dev = 0;
    uint64_t Ino = 0;

    static TWrittenFile Of(const TFileStat &st);
    bool Matches(const TFileStat &st) const;
};

struct TRecordEntry {
    TRecordKind Kind = TRecordKind::Option;
    QString Source; // Option: its name
    QString Target; // Option: its value
    TWrittenFile Written;
    TTrashedFile Trash;   // where the file went; empty where it is gone for good
    TimeSpec FormerMTime; // Retimed: the target's time before (stored in the source's field)
};

// The folder of the records: $XDG_STATE_HOME/tessary/runs, made when missing.
QString RunRecordFolder();
// The records there, oldest first (full paths).
QStringList RunRecords();

// Writes one record. Lines that cannot be written are lost quietly: a
// record is a help for later, never a reason to stop a run.
class TRunRecordWriter
{
public:
    TRunRecordWriter() = default;
    ~TRunRecordWriter();
    TRunRecordWriter(const TRunRecordWriter &) = delete;
    TRunRecordWriter &operator=(const TRunRecordWriter &) = delete;

    // Starts a new record named by the time now, keeping the newest Keep
    // records; false when none could be made.
    bool Create(int keep = 100);
    void Write(const TRecordEntry &entry);
    bool IsOpen() const { return FFd >= 0; }
    QString Path() const { return FPath; }

private:
    int FFd = -1;
    QString FPath;
};

// The entries of the record Path, in the order they were written; a line
// cut short by a killed run is left out. False when it cannot be read.
bool ReadRunRecord(const QString &path, std::vector<TRecordEntry> &entries);
// Adds an entry to the end of an existing record (the Undone mark).
bool AppendToRunRecord(const QString &path, const TRecordEntry &entry);
