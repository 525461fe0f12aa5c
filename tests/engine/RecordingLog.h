#pragma once
// A CopyLog that records what a run reports, for tests. Checkpoint runs a
// callback, so a test can ask for a stop or change files at that moment;
// so does every line.

#include "engine/CopyLog.h"

#include <QStringList>
#include <functional>

class TRecordingLog : public CopyLog
{
public:
    void ClearLog() override
    {
        ++Clears;
        Events << QStringLiteral("clear");
    }
    void AppendLine(const QString &line) override
    {
        Lines << line;
        Events << QStringLiteral("line:") + line;
        if (OnLine)
            OnLine(line);
    }
    void SetStatus(const QString &text) override
    {
        Statuses << text;
        Events << QStringLiteral("status:") + text;
    }
    void Checkpoint() override
    {
        ++Checkpoints;
        if (OnCheckpoint)
            OnCheckpoint();
    }
    void RunningChanged(bool running) override
    {
        RunningChanges << running;
        Events << (running ? QStringLiteral("running") : QStringLiteral("ended"));
    }
    bool ConfirmDeleteSource(const QString &question) override
    {
        Questions << question;
        return ConfirmAnswer;
    }
    bool ConfirmDeleteAll(const QString &question) override
    {
        DeleteAllQuestions << question;
        return DeleteAllAnswer;
    }
    void ReportSyncHeld(const QString &message) override { SyncHeld << message; }
    void ShowCopyError(const QString &message) override
    {
        CopyErrors << message;
        Events << QStringLiteral("copy-error");
    }
    void ShowStartError(const QString &message) override { StartErrors << message; }

    QString LastStatus() const { return Statuses.isEmpty() ? QString() : Statuses.last(); }

    QStringList Lines;
    QStringList Statuses;
    QList<bool> RunningChanges;
    QStringList Questions;
    QStringList DeleteAllQuestions;
    QStringList SyncHeld;
    QStringList CopyErrors;
    QStringList StartErrors;
    QStringList Events; // clear, lines, statuses, running changes and copy errors in order
    int Clears = 0;
    int Checkpoints = 0;
    bool ConfirmAnswer = true;
    bool DeleteAllAnswer = true;
    std::function<void()> OnCheckpoint;
    std::function<void(const QString &line)> OnLine; // after the line is recorded
};
