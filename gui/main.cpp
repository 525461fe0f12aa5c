// tessary: the desktop program. The language is chosen before any window
// exists; the main window reads its settings when it is made and writes them
// when the program ends.

#include "dialogs/SelectFromListDlg.h"
#include "dialogs/ShellDirDlg.h"
#include "dialogs/TimeSlotDlg.h"
#include "frame/InitProg.h"
#include "gui/TessaryMain.h"

#include <QApplication>
#include <QIcon>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace
{

QStringList Arguments(int argc, char *argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    return args;
}

// Whether Qt has anywhere to show a window.
bool HasDisplay()
{
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

const char *const UsageText =
    "Usage: tessary [--lang=CODE]\n"
    "Copies the files of a folder tree into one flat folder, in a window.\n"
    "\n"
    "  --lang=CODE   the language of the window, for example de\n"
    "  -h, --help    show this help and exit\n"
    "  -V, --version show the version and exit\n"
    "\n"
    "Without a display, copy with tessary-copy (see tessary-copy --help).\n";

// --help and --version answer on standard output and end the program, as
// a Linux program does; -1 when neither was asked for.
int AnswerInfoOptions(const QStringList &args)
{
    for (const QString &arg : args) {
        if (arg == u"--help" || arg == u"-h") {
            fputs(UsageText, stdout);
            return 0;
        }
        if (arg == u"--version" || arg == u"-V") {
            puts("tessary " TESSARY_VERSION_SHORT);
            return 0;
        }
    }
    return -1;
}

int gSignalPipe[2] = {-1, -1};

void OnEndSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(gSignalPipe[1], &byte, 1);
}

// SIGTERM, SIGINT and SIGHUP close the window as its close box does: a run
// stops first, and the settings are written.
void CloseOnEndSignals(QWidget *window)
{
    if (pipe(gSignalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
        char byte;
        [[maybe_unused]] const ssize_t got = read(gSignalPipe[0], &byte, 1);
        window->close();
    });
    struct sigaction action {
    };
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

// Qt scales by the screen's exact factor (1.25 at 120 dpi, 1.5 at 144), and
// there the one-pixel frames of lists and fields land between device pixels
// and vanish. Whole factors keep them; the fonts still follow the screen's
// dpi. A policy the user sets in the environment wins.
void ChooseScaleRounding()
{
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR_ROUNDING_POLICY"))
        QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
            Qt::HighDpiScaleFactorRoundingPolicy::RoundPreferFloor);
}

} // namespace

int main(int argc, char *argv[])
{
    if (const int answered = AnswerInfoOptions(Arguments(argc, argv)); answered >= 0)
        return answered;
    if (!HasDisplay()) {
        fputs("tessary: no display to show the window on; without one, copy with tessary-copy "
              "(see tessary-copy --help)\n",
              stderr);
        return 1;
    }
    const TLanguageSetup language = InitProgram(Arguments(argc, argv));
    ChooseScaleRounding();
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("tessary")));
    // The desktop entry's name: on Wayland the window is matched to its entry by it.
    QGuiApplication::setDesktopFileName(QStringLiteral(TESSARY_APP_ID));

    auto *form = new TMainForm;
    TMainDialogs dialogs;
    dialogs.List = new TSelectFromListDialog(form);
    dialogs.Picker = new TShellDirDialog(form);
    dialogs.TimeSlot = new TTimeSlotDialog(form);
    form->SetDialogs(dialogs);
    form->ReportUnreadFile(language.LangFileName, language.LangFileError);
    CloseOnEndSignals(form);
    form->show();
    const int status = app.exec();
    delete form; // writes the settings
    return status;
}
