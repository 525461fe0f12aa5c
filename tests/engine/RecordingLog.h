#pragma once
// A CopyLog that records what a run reports, for tests. ProcessMessages runs
// a callback, so a test can press Stop or change options at that moment;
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
    void ProcessMessages() override
    {
        ++Pumps;
        if (OnProcessMessages)
            OnProcessMessages();
    }
    void SetButtonCaption(const QString &caption) override
    {
        Captions << caption;
        Events << QStringLiteral("caption:") + caption;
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
    QStringList Captions;
    QStringList Questions;
    QStringList DeleteAllQuestions;
    QStringList SyncHeld;
    QStringList CopyErrors;
    QStringList StartErrors;
    QStringList Events; // clear, lines, statuses, captions and copy errors in order
    int Clears = 0;
    int Pumps = 0;
    bool ConfirmAnswer = true;
    bool DeleteAllAnswer = true;
    std::function<void()> OnProcessMessages;
    std::function<void(const QString &line)> OnLine; // after the line is recorded
};
