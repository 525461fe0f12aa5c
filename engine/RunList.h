#pragma once
// The runs whose records are kept, as the front ends list them to choose
// one to take back: newest first, each with its start time, its folders,
// what it changed and whether it was taken back. Only runs that changed
// something are listed; undos are not.

#include <QDateTime>
#include <QString>
#include <vector>

struct TRunSummary {
    QString Record;    // the record's path
    QDateTime Started; // local time; invalid where the record does not tell
    QString Source;
    QString Target;
    unsigned Copied = 0; // copies where the target had no file
    unsigned Replaced = 0;
    unsigned Deleted = 0; // by the synchronization
    unsigned Trashed = 0; // sources moved to the trash
    unsigned Retimed = 0; // targets that got the source's time
    bool TakenBack = false;

    unsigned Changes() const { return Copied + Replaced + Deleted + Trashed + Retimed; }
};

struct TRecordEntry;
// Counts Change, a line of a record, in Run (nothing for a line that is no change).
void CountChange(const TRecordEntry &change, TRunSummary &run);

// The kept runs, newest first.
std::vector<TRunSummary> ListRuns();

// The summary of the run of one record; false when it is no run to list (it
// cannot be read, it is an undo, or it changed nothing).
bool SummarizeRun(const QString &record, TRunSummary &summary);

// "2027-01-04 12:16"
QString RunStartText(const TRunSummary &run);
// A folder as the user reads it: the home folder as "~".
QString FolderText(const QString &folder);
// One line of the list: "2027-01-04 12:16  /media/card -> ~/Pictures/flat:
// 120 copied, 120 moved to the trash", and ", taken back" where it was.
QString RunSummaryLine(const TRunSummary &run);
