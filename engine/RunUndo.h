#pragma once
// Taking a run back from its record: the copies it made are removed while
// they are still what it wrote, the sources it moved to the trash are put
// back, and the targets it replaced or deleted come back from the trash
// where the run kept them (with --backup). The front end shows the plan and
// asks before it is carried out; the undo writes a record of its own, and a
// run is taken back once only.

#include "engine/CopyLog.h"
#include "engine/RunRecord.h"

#include <QString>
#include <vector>

struct TUndoStep {
    enum TWhat { RemoveCopy, PutBack, PutBackOverCopy, SetTimeBack, Keep };
    TWhat What = Keep;
    TRecordEntry Entry;
    QString Text; // what the step does, as the log shows it
};

struct TUndoPlan {
    QString Record;
    QString Refusal; // why the record cannot be taken back; empty when it can
    std::vector<TUndoStep> Steps;
    // The steps that change something.
    int Changes() const;
};

// The newest record of a run (not of an undo); empty when there is none.
QString LastRunRecord();

// What taking back the run of Record would do now, in the order it is done.
TUndoPlan PlanUndo(const QString &record);

struct TUndoResult {
    unsigned Done = 0;   // steps carried out
    unsigned Kept = 0;   // steps that leave a file as it is
    unsigned Failed = 0; // steps that could not be carried out
    QString Record;      // the undo's own record
};

// The question before Plan is carried out: the record and the first steps.
QString UndoQuestion(const TUndoPlan &plan);

// Carries out Plan, each step logged as it is done; Preview changes nothing.
TUndoResult RunUndo(const TUndoPlan &plan, CopyLog &log, bool preview);
