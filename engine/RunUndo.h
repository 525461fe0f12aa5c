#pragma once
// Taking a run back from its record: the copies it made are removed while
// they are still what it wrote and their sources are back in their places,
// the sources it moved to the trash are put back while they are the files
// it moved there, and the targets it replaced or deleted come back from the
// trash where the run kept them (with --backup). Every step looks at its
// files again just before it acts. The front end shows the plan and asks
// before it is carried out; the undo writes a record of its own. A run is
// marked as taken back once every step is settled; a step that cannot be
// done now (a source whose trash is on a card not inserted) leaves the run
// open for a later undo.
//
// Only a record of this user's, in a folder of this user's alone, is taken
// back, and only one whose every path lies inside its run: its copies in
// its target folder, its sources in its source folder, the files it moved
// to the trash in a trash folder. The record is read as a stream: the plan
// keeps a few bytes an entry.

#include "engine/CopyLog.h"
#include "engine/RunList.h"
#include "engine/RunRecord.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <stop_token>
#include <vector>

struct TUndoPlan {
    QString Record;
    QString Refusal;            // why the record cannot be taken back; empty when it can
    bool TakenBack = false;     // the refusal is that the run was taken back already
    TRunSummary Run;            // the run: when, from where to where
    bool Incomplete = false;    // the record does not say it was written in full
    QString Identity;           // the record's device and inode, to find it unchanged
    std::vector<int64_t> Lines; // where the lines of the changes start, the last one first
    // What the undo would do now, step by step.
    unsigned Removes = 0;   // copies removed
    unsigned PutBack = 0;   // sources put back from the trash
    unsigned Restores = 0;  // replaced or deleted targets back from the trash
    unsigned TimesBack = 0; // former times set again
    unsigned Kept = 0;      // steps that leave a file as it is
    unsigned Waiting = 0;   // of those, steps a later undo may still do
    QStringList FirstSteps; // the texts of the first steps, for the question

    // The steps that change something.
    unsigned Changes() const { return Removes + PutBack + Restores + TimesBack; }
};

// The newest record of a run that changed something (not of an undo);
// empty when there is none.
QString LastRunRecord();
// The record of the Nth run of ListRuns (1 the newest); empty when there is none.
QString RunRecordByNumber(int number);

// What taking back the run of Record would do now, in the order it is done.
TUndoPlan PlanUndo(const QString &record);

struct TUndoResult {
    unsigned Done = 0;             // steps carried out
    unsigned Kept = 0;             // steps that leave a file as it is
    unsigned Waiting = 0;          // of those, steps that could not be done now: the run stays open
    unsigned Failed = 0;           // steps that could not be carried out
    bool Stopped = false;          // a stop ended the undo before its last step
    bool Marked = false;           // the run is marked as taken back now
    bool RecordIncomplete = false; // the undo's own record or the mark could not be written
    QString Record;                // the undo's own record
};

// The question before Plan is carried out: the run by its time and folders,
// what will be done, and the first steps.
QString UndoQuestion(const TUndoPlan &plan);

// Carries out Plan, each step logged as it is done; Preview changes nothing.
// A stop requested through Stop ends it between two steps.
TUndoResult RunUndo(const TUndoPlan &plan, CopyLog &log, bool preview,
                    const std::stop_token &stop = {});
