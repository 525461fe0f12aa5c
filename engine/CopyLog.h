#pragma once
// Where a run reports: the log, the status line, whether it runs, and the
// questions and messages the front end answers. The main window (through
// the job on its worker thread) and the command line provide it. Every call
// comes from the thread the run goes on.

#include "fileops/DataCopy.h"

#include <QString>
#include <cstdint>

class CopyLog
{
public:
    virtual ~CopyLog() = default;

    virtual void ClearLog() = 0;
    // Lines are only appended, never changed.
    virtual void AppendLine(const QString &line) = 0;
    virtual void SetStatus(const QString &text) = 0;
    // A moment to hand on what was reported and to look for a stop request:
    // between files, and within a long file about every tenth of a second.
    virtual void Checkpoint() = 0;
    // The run began (true) or ended (false).
    virtual void RunningChanged(bool running) { (void)running; }
    // Entries of the copy phase done so far, of all selected.
    virtual void SetProgress(unsigned done, unsigned total) { (void)done, (void)total; }

    // The question before a run that deletes its sources; true for Yes.
    virtual bool ConfirmDeleteSource(const QString &question) = 0;
    // The question before a synchronisation deletes every file of the target
    // that matches the masks; true for Yes.
    virtual bool ConfirmDeleteAll(const QString &question) = 0;
    // The synchronisation deleted nothing because of the limit (also in the log).
    virtual void ReportSyncHeld(const QString &message) { (void)message; }
    // Bytes of the copy phase done so far, of all selected; called beside SetProgress.
    virtual void SetByteProgress(uint64_t done, uint64_t total) { (void)done, (void)total; }
    // A failed copy; returns when the user has seen it.
    virtual void ShowCopyError(const QString &message) = 0;
    // A run that cannot start, for example without a source folder.
    virtual void ShowStartError(const QString &message) = 0;
    // The way the bytes of a finished copy went (for the command line's --debug).
    virtual void CopyDataPath(const QString &source, const QString &name, const TDataPath &path)
    {
        (void)source, (void)name, (void)path;
    }
};
