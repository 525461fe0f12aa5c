// tessary-copy: one copy run of the engine from the command line.

#include "cli/CliOptions.h"
#include "cli/ConsoleLog.h"
#include "cli/OutputEscape.h"
#include "cli/SignalThread.h"
#include "engine/CopyRun.h"
#include "engine/RunList.h"
#include "engine/RunUndo.h"
#include "fileops/SafeFormat.h"
#include "fileops/SystemErrors.h"
#include "frame/InitProg.h"
#include "platform/PathCodec.h"
#include "platform/Translation.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <stop_token>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{

TInterruptState gInterrupts;

const char *const StoppingText =
    N_("Stopping after the current file; press Ctrl-C again to stop now");
const char *const NoRunText = N_("There is no run to take back");

// What the first Ctrl-C writes to standard error.
QByteArray StoppingNotice()
{
    // On a terminal the live status line is cleared first.
    const QByteArray clear = isatty(STDERR_FILENO) ? QByteArray("\r\x1b[K") : QByteArray();
    return clear + gnugettext::gettext(StoppingText).toLocal8Bit() + '\n';
}

int UsageError(const QString &error)
{
    const QString text = QStringLiteral("tessary-copy: ") + EscapeControls(error) +
                         QStringLiteral("\nTry 'tessary-copy --help' for more information.\n");
    fputs(text.toLocal8Bit().constData(), stderr);
    return 2;
}

// 128 + the signal that stopped the program: Ctrl-C, or for an undo also
// SIGTERM and SIGHUP.
int SignalStatus()
{
    const int signal = gInterrupts.StopSignal;
    return 128 + (signal != 0 ? signal : SIGINT);
}

int ExitStatus(const TRunResult &result, const TConsoleLog &log)
{
    const TConsoleLog::TAnswer answer = log.Answer();
    if (gInterrupts.StopSignal != 0 || answer == TConsoleLog::TAnswer::Interrupted)
        return SignalStatus();
    if (answer == TConsoleLog::TAnswer::NoTerminal)
        return UsageError(QStringLiteral("--delete-source needs --yes when standard input is "
                                         "not a terminal"));
    if (answer == TConsoleLog::TAnswer::No)
        return 1;
    if (!result.Started)
        return 2;
    const bool trouble = result.Failed > 0 || result.FolderUnreadable || result.RecycleFailed > 0 ||
                         result.SyncHeld || result.TargetLost || result.RecordIncomplete ||
                         log.WriteFailed();
    return trouble ? 1 : 0;
}

// The desktop program's language choice: its language file, then the system's
// language. A language file that is there but cannot be read is named on
// standard error, and the run goes on.
void ChooseLanguage(const QString &code)
{
    const QStringList args =
        code.isEmpty() ? QStringList() : QStringList{QStringLiteral("--lang=") + code};
    const TLanguageSetup setup =
        InitTranslation(ConfigDirNameDefault, QStringLiteral("tessary.cfg"),
                        {gnugettext::ClassLibDomain, gnugettext::UnitsDomain}, args);
    const QString notice = UnreadFileNotice(setup.LangFileName, setup.LangFileError);
    if (notice.isEmpty())
        return;
    const QByteArray line =
        EncodePath(QStringLiteral("tessary-copy: ") + EscapeControls(notice) + u'\n');
    fwrite(line.constData(), 1, size_t(line.size()), stderr);
}

// The file of --log-file, made with mode 0600: it names the user's files.
FILE *OpenLogFile(const QString &path)
{
    const int fd =
        open(EncodePath(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    return fd < 0 ? nullptr : fdopen(fd, "w");
}

// --runs: the kept runs, newest first, each after its number for --undo=N.
int ListRunsCommand(TConsoleLog &log)
{
    const std::vector<TRunSummary> runs = ListRuns();
    if (runs.empty())
        log.AppendAlways(gnugettext::gettext(NoRunText));
    const qsizetype width = QString::number(runs.size()).size();
    int number = 0;
    for (const TRunSummary &run : runs)
        log.AppendAlways(QString::number(++number).rightJustified(width) + QStringLiteral("  ") +
                         RunSummaryLine(run));
    log.Flush();
    return log.WriteFailed() ? 1 : 0;
}

// Why --undo=N has no run to take back.
QString NoRunNumberText(int number)
{
    const size_t runs = ListRuns().size();
    if (runs == 0)
        return gnugettext::gettext(NoRunText);
    return QStringLiteral("there is no run %1 to take back: 'tessary-copy --runs' lists %2")
        .arg(number)
        .arg(runs == 1 ? QStringLiteral("run 1 only") : QStringLiteral("runs 1 to %1").arg(runs));
}

// --undo: takes back the run of a record, after the question. Stop ends it
// between two steps.
int RunUndoCommand(const TCliRequest &request, TConsoleLog &log, const std::stop_token &stop)
{
    QString record = request.UndoRecord;
    if (request.UndoNumber > 0) {
        record = RunRecordByNumber(request.UndoNumber);
        if (record.isEmpty()) {
            log.ShowStartError(NoRunNumberText(request.UndoNumber));
            return 2;
        }
    } else if (record.isEmpty()) {
        record = LastRunRecord();
    }
    const TUndoPlan plan = PlanUndo(record);
    if (!plan.Refusal.isEmpty()) {
        log.ShowStartError(plan.Refusal);
        return 2;
    }
    const bool preview = request.Options.Preview;
    if (!preview && plan.Changes() > 0 && !log.ConfirmUndo(UndoQuestion(plan))) {
        if (log.Answer() == TConsoleLog::TAnswer::NoTerminal)
            return UsageError(
                QStringLiteral("--undo needs --yes when standard input is not a terminal"));
        return log.Answer() == TConsoleLog::TAnswer::Interrupted ? SignalStatus() : 1;
    }
    const TUndoResult result = RunUndo(plan, log, preview, stop);
    log.AppendAlways(log.Status());
    log.Flush();
    if (gInterrupts.StopSignal != 0)
        return SignalStatus();
    // A run that stays open (a step failed or waits for a later undo) or
    // whose undo is not fully recorded is not done.
    const bool open = result.Failed > 0 || result.Waiting > 0 || result.Stopped ||
                      result.RecordIncomplete || (!preview && !result.Marked);
    return open || log.WriteFailed() ? 1 : 0;
}

int RunCopy(const TCliRequest &request)
{
    ChooseLanguage(request.Language);
    // The run's or the undo's stop, which the signals request.
    const std::stop_source stop;
    StartSignalThread(gInterrupts, StoppingNotice(), stop, request.Undo);
    // A file-size limit fails that one copy with EFBIG instead of killing the program.
    signal(SIGXFSZ, SIG_IGN);
    TConsoleLog log(stdout, stderr, gInterrupts);
    FILE *logFile = nullptr;
    if (!request.LogFile.isEmpty() && !(logFile = OpenLogFile(request.LogFile)))
        return UsageError(QStringLiteral("cannot write the log file '%1': %2")
                              .arg(request.LogFile, SystemMessageText(errno)));
    // The file stays open to the end: the signal thread may still write
    // out its last lines, and leaving the program closes it.
    const auto flushLogFile = qScopeGuard([&log] { log.Flush(); });
    log.SetLogFile(logFile);
    SetLogFileToFlushAtEnd(logFile);
    log.SetAssumeYes(request.AssumeYes);
    if (request.ListRuns)
        return ListRunsCommand(log);
    if (request.Undo)
        return RunUndoCommand(request, log, stop.get_token());
    const TCopyOptionValues &options = request.Options;
    TCopyRun run(options, log);
    log.SetQuiet(request.Quiet);
    log.SetDebug(request.Debug);
    run.Start(stop.get_token());
    log.EndStatus();
    const TRunResult &result = run.LastResult();
    if (result.Started)
        log.AppendAlways(log.Status());
    if (result.Started && !result.Preview)
        log.ShowSummary(result.Copied, result.BytesCopied);
    log.Flush();
    return ExitStatus(run.LastResult(), log);
}

// A standard stream that was closed keeps its number taken, by a handle that
// fails as the closed stream does: else the first file the run opens would
// get the number, and the log would be written into a copy.
void HoldClosedStandardStreams()
{
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int held = open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (held >= 0 && held != fd) {
            dup2(held, fd);
            close(held);
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    HoldClosedStandardStreams();
    BlockEndingSignals();
    QCoreApplication app(argc, argv);
    const TCliRequest request = ParseCommandLine(DecodeArguments(argc, argv).mid(1));
    switch (request.What) {
    case TCliRequest::ShowHelp:
        fputs(UsageText().toLocal8Bit().constData(), stdout);
        return 0;
    case TCliRequest::ShowVersion:
        puts("tessary-copy " TESSARY_VERSION_SHORT);
        return 0;
    case TCliRequest::UsageError:
        return UsageError(request.Error);
    case TCliRequest::Run:
        break;
    }
    return RunCopy(request);
}
