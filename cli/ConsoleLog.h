#pragma once
// The run's output on a terminal: log lines on stdout as they come, dialogs,
// the lines that report a problem and a live status line on stderr. Control
// characters in names are written escaped, so that a line stays one line.

#include "cli/SignalThread.h"
#include "engine/CopyLog.h"
#include "engine/ProgressText.h"
#include "platform/CoarseTimer.h"

#include <QElapsedTimer>
#include <QString>
#include <cstdio>

class TConsoleLog : public CopyLog
{
public:
    // After a Ctrl-C the run is asked to stop at its next pause, and a
    // question on the terminal ends unanswered.
    TConsoleLog(FILE *out, FILE *err, TInterruptState &interrupts);
    ~TConsoleLog() override;
    TConsoleLog(const TConsoleLog &) = delete;
    TConsoleLog &operator=(const TConsoleLog &) = delete;
    void SetAssumeYes(bool yes) { FAssumeYes = yes; }
    // Only problems (lines that begin with "*") go to standard output.
    void SetQuiet(bool quiet) { FQuiet = quiet; }
    void SetDebug(bool debug) { FDebug = debug; }
    // Every line goes to File as well, names as their bytes (--log-file),
    // written out with the lines of standard output (Flush).
    void SetLogFile(FILE *file) { FLogFile = file; }
    // The question before an undo; true for Yes.
    bool ConfirmUndo(const QString &question);

    // How the question before deleting sources was answered.
    enum class TAnswer { NotAsked, Yes, No, NoTerminal, Interrupted };
    TAnswer Answer() const { return FAnswer; }

    void ClearLog() override {}
    void AppendLine(const QString &line) override;
    void SetStatus(const QString &text) override;
    void Checkpoint() override;
    void CopyDataPath(const QString &source, const QString &name, const TDataPath &path) override;
    bool ConfirmDeleteSource(const QString &question) override;
    bool ConfirmDeleteAll(const QString &question) override;
    void ReportSyncHeld(const QString &message) override;
    void SetProgress(unsigned done, unsigned total) override;
    void SetByteProgress(uint64_t done, uint64_t total) override;
    void ShowCopyError(const QString &message) override;
    void ShowStartError(const QString &message) override;

    const QString &Status() const { return FStatus; }
    // True when a text for standard output or standard error could not be written.
    bool WriteFailed() const { return FWriteFailed; }
    // Removes the live status line from the terminal.
    void EndStatus();
    // A line for standard output that quiet does not hold back (the final status).
    void AppendAlways(const QString &line);
    // Writes out the log lines that wait in the buffer (at most about 50 ms old).
    void Flush();
    // On a terminal, the line after the run: files and bytes copied, time and rate.
    void ShowSummary(unsigned copied, uint64_t bytes);

private:
    void Write(FILE *stream, const QString &text);
    void ReportWriteError(FILE *stream, int error);
    void ShowLine(const QString &line);
    void WriteToLogFile(const QString &line);
    void FlushLogFile();
    TAnswer Ask(const QString &question);
    void ShowProgress();

    FILE *FOut;
    FILE *FErr;
    TInterruptState &FInterrupts;
    bool FAssumeYes = false;
    TAnswer FAnswer = TAnswer::NotAsked;
    bool FLiveStatus; // stderr is a terminal
    bool FErrIsOut;   // stdout and stderr are the same file
    bool FOutIsTerminal;
    bool FOutPending = false; // log lines wait in the buffer of standard output
    TCoarseTimer FSinceOutFlush;
    bool FStatusShown = false;
    TCoarseTimer FSinceStatus;
    QString FStatus;
    bool FQuiet = false;
    bool FDebug = false;
    FILE *FLogFile = nullptr;
    bool FLogFilePending = false; // lines wait in the buffer of FLogFile
    bool FWriteFailed = false;
    bool FLogErrorSaid = false;
    QElapsedTimer FSinceStart;     // the whole run, for the summary
    QElapsedTimer FSinceCopyStart; // the copy phase, for the rate and the time left
    TCoarseTimer FSinceProgress;
    TProgressState FProgress;
    bool FInCopyPhase = false;
};
