#pragma once
// Where a run reports: the log list, the status line, the Start/Stop caption
// and the dialogs it shows. The main window and the command line provide it.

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
    // Handles what waits in the event queue (for example a click on Stop).
    virtual void ProcessMessages() = 0;
    virtual void SetButtonCaption(const QString &caption) = 0;
    // Entries of the copy phase done so far, of all selected.
    virtual void SetProgress(unsigned done, unsigned total) { (void)done, (void)total; }

    // The question before a run that deletes its sources; true for Yes.
    virtual bool ConfirmDeleteSource(const QString &question) = 0;
    // The question before a synchronisation deletes every file of the target
    // that matches the masks; true for Yes. Without an answer the files go.
    virtual bool ConfirmDeleteAll(const QString &question)
    {
        (void)question;
        return true;
    }
    // The synchronisation deleted nothing because of the limit (also in the log).
    virtual void ReportSyncHeld(const QString &message) { (void)message; }
    // Bytes of the copy phase done so far, of all selected; called beside SetProgress.
    virtual void SetByteProgress(uint64_t done, uint64_t total) { (void)done, (void)total; }
    // A failed copy; returns when the user has seen it.
    virtual void ShowCopyError(const QString &message) = 0;
    // A run that cannot start, for example without a source folder.
    virtual void ShowStartError(const QString &message) = 0;
};
