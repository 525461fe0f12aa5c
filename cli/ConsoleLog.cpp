#include "cli/ConsoleLog.h"

#include "engine/CopyRun.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace {
constexpr qint64 StatusIntervalMs = 50;

void WriteText(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    fflush(stream);
}

int TerminalWidth(FILE *stream)
{
    struct winsize size {};
    if (ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}
} // namespace

TConsoleLog::TConsoleLog(FILE *out, FILE *err, const volatile sig_atomic_t &stopRequests)
    : FOut(out), FErr(err), FStopRequests(stopRequests), FLiveStatus(isatty(fileno(err)))
{
}

void TConsoleLog::AppendLine(const QString &line)
{
    EndStatus();
    WriteText(FOut, line + u'\n');
}

void TConsoleLog::SetStatus(const QString &text)
{
    FStatus = text;
    if (!FLiveStatus)
        return;
    // Many files a second: show some of them, never slow the run down.
    if (FStatusShown && FSinceStatus.isValid() && FSinceStatus.elapsed() < StatusIntervalMs)
        return;
    FSinceStatus.start();
    const QString shown = text.left(TerminalWidth(FErr) - 1);
    WriteText(FErr, u'\r' + shown + QStringLiteral("\x1b[K"));
    FStatusShown = true;
}

void TConsoleLog::EndStatus()
{
    if (!FStatusShown)
        return;
    WriteText(FErr, QStringLiteral("\r\x1b[K"));
    FStatusShown = false;
}

void TConsoleLog::ProcessMessages()
{
    if (FStopRequests > 0 && FRun && FRun->Running())
        FRun->Click();
}

// Deleting sources is not offered on the command line.
bool TConsoleLog::ConfirmDeleteSource(const QString &)
{
    return false;
}

void TConsoleLog::ShowCopyError(const QString &message)
{
    EndStatus();
    QString text = message;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    WriteText(FErr, text + u'\n');
}

void TConsoleLog::ShowStartError(const QString &message)
{
    EndStatus();
    WriteText(FErr, QStringLiteral("tessary-copy: ") + message + u'\n');
}
