#include "cli/ConsoleLog.h"

#include "cli/OutputEscape.h"
#include "engine/CopyRun.h"
#include "engine/RunTexts.h"
#include "fileops/SystemErrors.h"
#include "platform/PathCodec.h"

#include <cerrno>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr qint64 StatusIntervalMs = 50;

// Log lines reach standard output at least this often; in between they
// gather in the stream's buffer (one write per line would cost more than
// an up-to-date file's whole check).
constexpr qint64 OutFlushIntervalMs = 50;

// False when the text could not be written all; errno says why.
bool WriteText(FILE *stream, const QString &text, bool flush)
{
    const QByteArray bytes = EncodePath(text); // names as the system gave them
    const size_t size = size_t(bytes.size());
    return fwrite(bytes.constData(), 1, size, stream) == size && (!flush || fflush(stream) == 0);
}

// A message that may hold names, its lines separated by CR LF: each line
// escaped on its own, the lines separated by a newline.
QString EscapeLines(const QString &message)
{
    QStringList lines = message.split(QStringLiteral("\r\n"));
    for (QString &line : lines)
        line = EscapeControls(line);
    return lines.join(u'\n');
}

QString ConsoleLines(const QString &message)
{
    return EscapeLines(message) + u'\n';
}

// True when both streams write to the same file, such as one terminal or
// one pipe (2>&1): a line written to both would show twice.
bool SameFile(FILE *a, FILE *b)
{
    struct stat statA {
    }, statB{};
    return fstat(fileno(a), &statA) == 0 && fstat(fileno(b), &statB) == 0 &&
           statA.st_dev == statB.st_dev && statA.st_ino == statB.st_ino;
}

int TerminalWidth(FILE *stream)
{
    struct winsize size {
    };
    if (ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}
} // namespace

TConsoleLog::TConsoleLog(FILE *out, FILE *err, TInterruptState &interrupts)
    : FOut(out), FErr(err), FInterrupts(interrupts), FLiveStatus(isatty(fileno(err))),
      FErrIsOut(SameFile(out, err)), FOutIsTerminal(isatty(fileno(out)))
{
    FSinceStart.start();
    FSinceOutFlush.Start();
}

TConsoleLog::~TConsoleLog()
{
    Flush();
}

// A log that cannot be written fails the run, said once on standard error.
// What standard error cannot take is not said anywhere. Standard output goes
// first, so that a line on standard error follows the log lines before it.
void TConsoleLog::Write(FILE *stream, const QString &text)
{
    if (stream != FOut)
        Flush();
    const bool flush =
        stream != FOut || FOutIsTerminal || FSinceOutFlush.ElapsedMs() >= OutFlushIntervalMs;
    if (stream == FOut) {
        FOutPending = !flush;
        if (flush) {
            FSinceOutFlush.Start();
            FlushLogFile();
        }
    }
    if (WriteText(stream, text, flush))
        return;
    ReportWriteError(stream, errno);
}

void TConsoleLog::Flush()
{
    FlushLogFile();
    if (!FOutPending)
        return;
    FOutPending = false;
    FSinceOutFlush.Start();
    if (fflush(FOut) != 0)
        ReportWriteError(FOut, errno);
}

void TConsoleLog::ReportWriteError(FILE *stream, int error)
{
    clearerr(stream);
    FWriteFailed = true;
    if (stream == FErr || FLogErrorSaid)
        return;
    FLogErrorSaid = true;
    EndStatus();
    Write(FErr, QStringLiteral("tessary-copy: cannot write the log: ") + SystemMessageText(error) +
                    u'\n');
}

// A problem (a failed copy, an unread folder, a source left in place) goes to
// standard error as well: it must reach whoever discards the log.
void TConsoleLog::AppendLine(const QString &line)
{
    WriteToLogFile(line);
    if (FQuiet && !line.startsWith(u'*'))
        return;
    ShowLine(line);
}

// As cp --debug says it: "'SOURCE' -> 'NAME': copy_file_range, space
// reserved, 4096 bytes of holes kept". Not translated, as the names of the
// system calls are not.
void TConsoleLog::CopyDataPath(const QString &source, const QString &name, const TDataPath &path)
{
    if (!FDebug)
        return;
    QStringList how;
    if (path.InKernel)
        how << QStringLiteral("copy_file_range");
    if (path.ReadWrite)
        how << QStringLiteral("read/write");
    if (how.isEmpty())
        how << QStringLiteral("no data");
    if (path.Reserved)
        how << QStringLiteral("space reserved");
    if (path.HoleBytes > 0)
        how << QStringLiteral("%1 bytes of holes kept").arg(path.HoleBytes);
    EndStatus();
    Write(FErr,
          QStringLiteral("tessary-copy: debug: '%1' -> '%2': %3\n")
              .arg(EscapeControls(source), EscapeControls(name), how.join(QStringLiteral(", "))));
}

void TConsoleLog::AppendAlways(const QString &line)
{
    WriteToLogFile(line);
    ShowLine(line);
}

void TConsoleLog::WriteToLogFile(const QString &line)
{
    if (!FLogFile)
        return;
    const QByteArray bytes = EncodePath(line) + '\n';
    if (fwrite(bytes.constData(), 1, size_t(bytes.size()), FLogFile) != size_t(bytes.size()))
        FWriteFailed = true;
    else
        FLogFilePending = true;
}

void TConsoleLog::FlushLogFile()
{
    if (FLogFilePending && fflush(FLogFile) != 0)
        FWriteFailed = true;
    FLogFilePending = false;
}

void TConsoleLog::ShowLine(const QString &line)
{
    EndStatus();
    const QString text = EscapeControls(line) + u'\n';
    Write(FOut, text);
    if (line.startsWith(LogPrefix::Failed) && !FErrIsOut)
        Write(FErr, text);
}

void TConsoleLog::SetStatus(const QString &text)
{
    FStatus = text;
    if (!FLiveStatus)
        return;
    if (FInCopyPhase)
        return; // the progress line stands in for the file names
    // Many files a second: show some of them, never slow the run down.
    if (FStatusShown && FSinceStatus.IsValid() && FSinceStatus.ElapsedMs() < StatusIntervalMs)
        return;
    FSinceStatus.Start();
    const QString shown = EscapeControls(text).left(TerminalWidth(FErr) - 1);
    Write(FErr, u'\r' + shown + QStringLiteral("\x1b[K"));
    FStatusShown = true;
}

void TConsoleLog::EndStatus()
{
    if (!FStatusShown)
        return;
    Write(FErr, QStringLiteral("\r\x1b[K"));
    FStatusShown = false;
}

void TConsoleLog::Checkpoint()
{
    if ((FOutPending || FLogFilePending) && FSinceOutFlush.ElapsedMs() >= OutFlushIntervalMs)
        Flush();
}

namespace
{
enum class ReadResult { Line, End, Interrupted };

// Reads one line from standard input; a Ctrl-C, before or during the wait,
// makes Wakeup readable and ends it.
ReadResult ReadAnswerLine(QByteArray &line, int wakeup)
{
    pollfd waits[] = {{STDIN_FILENO, POLLIN, 0}, {wakeup, POLLIN, 0}};
    for (;;) {
        if (poll(waits, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return ReadResult::End;
        }
        if (waits[1].revents != 0)
            return ReadResult::Interrupted;
        char c = 0;
        const ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return ReadResult::End;
        if (c == '\n')
            return ReadResult::Line;
        line += c;
    }
}

bool IsYes(const QByteArray &answer)
{
    const QByteArray word = answer.trimmed().toLower();
    return word == "y" || word == "yes";
}
} // namespace

bool TConsoleLog::ConfirmDeleteSource(const QString &question)
{
    FAnswer = Ask(question);
    return FAnswer == TAnswer::Yes;
}

// A script has no one to ask: it goes on as it always did, and sets its own
// brake with --max-delete.
bool TConsoleLog::ConfirmUndo(const QString &question)
{
    FAnswer = Ask(question);
    return FAnswer == TAnswer::Yes;
}

bool TConsoleLog::ConfirmDeleteAll(const QString &question)
{
    if (!isatty(STDIN_FILENO))
        return true;
    return Ask(question) == TAnswer::Yes;
}

void TConsoleLog::ReportSyncHeld(const QString &message)
{
    EndStatus();
    Write(FErr, QStringLiteral("tessary-copy: ") + ConsoleLines(message));
}

void TConsoleLog::SetProgress(unsigned done, unsigned total)
{
    if (!FInCopyPhase) {
        FInCopyPhase = true;
        FSinceCopyStart.start();
    }
    FProgress.Done = done;
    FProgress.Total = total;
}

void TConsoleLog::SetByteProgress(uint64_t done, uint64_t total)
{
    FProgress.BytesDone = done;
    FProgress.BytesTotal = total;
    ShowProgress();
}

// At most ten times a second, and only on a terminal.
void TConsoleLog::ShowProgress()
{
    constexpr qint64 ProgressIntervalMs = 100;
    if (!FLiveStatus)
        return;
    if (FSinceProgress.IsValid() && FSinceProgress.ElapsedMs() < ProgressIntervalMs)
        return;
    FSinceProgress.Start();
    FProgress.ElapsedMs = FSinceCopyStart.elapsed();
    const QString shown = ProgressLine(FProgress).left(TerminalWidth(FErr) - 1);
    Write(FErr, u'\r' + shown + QStringLiteral("\x1b[K"));
    FStatusShown = true;
}

void TConsoleLog::ShowSummary(unsigned copied, uint64_t bytes)
{
    if (!FLiveStatus)
        return;
    EndStatus();
    Write(FErr, SummaryLine(copied, bytes, FSinceStart.elapsed()) + u'\n');
}

TConsoleLog::TAnswer TConsoleLog::Ask(const QString &question)
{
    if (FAssumeYes)
        return TAnswer::Yes;
    if (!isatty(STDIN_FILENO))
        return TAnswer::NoTerminal;
    TAnswer result = TAnswer::No;
    EndStatus();
    Write(FErr, EscapeLines(question) + QStringLiteral(" [y/N] "));
    QByteArray answer;
    FInterrupts.Asking = true;
    const ReadResult read = ReadAnswerLine(answer, FInterrupts.Wakeup);
    FInterrupts.Asking = false;
    switch (read) {
    case ReadResult::Interrupted:
        result = TAnswer::Interrupted;
        break;
    case ReadResult::End:
        Write(FErr, QStringLiteral("\n"));
        result = TAnswer::No;
        break;
    case ReadResult::Line:
        result = IsYes(answer) ? TAnswer::Yes : TAnswer::No;
        break;
    }
    if (result == TAnswer::Interrupted)
        Write(FErr, QStringLiteral("\n"));
    return result;
}

void TConsoleLog::ShowCopyError(const QString &message)
{
    EndStatus();
    Write(FErr, ConsoleLines(message));
}

void TConsoleLog::ShowStartError(const QString &message)
{
    EndStatus();
    Write(FErr, QStringLiteral("tessary-copy: ") + ConsoleLines(message));
}
