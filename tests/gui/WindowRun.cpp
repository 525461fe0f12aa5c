// One copy run through the main window, for the benchmark: the window on
// the offscreen platform, the folders typed in, Start pressed; prints the
// seconds of the run, the peak memory, the longest time the window's event
// loop stood still, and with --stop-after the time from Stop to the end.
//   gui-window-run [--older] [--stop-after MS] SOURCE TARGET
//   gui-window-run --log-lines N      (only fills the log list with N lines)

#include "gui/TessaryMain.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace
{

long PeakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void FillLog(TMainForm &form, int lines)
{
    for (int i = 0; i < lines; ++i) {
        form.AppendLine(QStringLiteral("  IMG_%1.jpg").arg(i, 6, 10, QChar(u'0')));
        if (i % 100 == 0) {
            form.FlushView();
            QCoreApplication::processEvents();
        }
    }
    form.FlushView();
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments().mid(1);
    // Settings, run records and the trash of its runs stay in a folder of its own.
    QTemporaryDir config;
    for (const char *folder : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME"})
        qputenv(folder, QFile::encodeName(config.path()));
    const bool older = args.removeAll(QStringLiteral("--older")) > 0;
    qint64 stopAfterMs = -1;
    if (const qsizetype at = args.indexOf(QStringLiteral("--stop-after"));
        at >= 0 && at + 1 < args.size()) {
        stopAfterMs = args[at + 1].toLongLong();
        args.remove(at, 2);
    }
    TMainForm form;
    form.show();
    QElapsedTimer clock;
    clock.start();
    if (args.size() == 2 && args[0] == u"--log-lines") {
        FillLog(form, args[1].toInt());
    } else if (args.size() == 2) {
        form.findChild<QComboBox *>(QStringLiteral("edSource"))->setEditText(args[0]);
        form.findChild<QComboBox *>(QStringLiteral("edFilter"))->setEditText(QStringLiteral("*.*"));
        form.findChild<QComboBox *>(QStringLiteral("edDest"))->setEditText(args[1]);
        if (older)
            form.findChild<QRadioButton *>(QStringLiteral("rbOlder"))->click();
        auto *start = form.findChild<QPushButton *>(QStringLiteral("btCopy"));
        // A timer that should fire every 5 ms shows how long the loop stood still.
        QElapsedTimer sinceTick, sinceStop;
        qint64 longestStall = 0;
        QTimer ticks;
        ticks.setInterval(5);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            longestStall = std::max(longestStall, sinceTick.restart());
            if (stopAfterMs >= 0 && !sinceStop.isValid() && clock.elapsed() >= stopAfterMs) {
                sinceStop.start();
                start->click();
            }
        });
        sinceTick.start();
        ticks.start();
        start->click();
        while (form.Running()) // the run is a job of its own: wait for its end
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        printf("stall_ms %lld stop_ms %lld ", longestStall,
               sinceStop.isValid() ? sinceStop.elapsed() : -1LL);
    } else {
        fputs("usage: gui-window-run [--older] SOURCE TARGET | --log-lines N\n", stderr);
        return 2;
    }
    printf("seconds %.3f lines %lld peak_kib %ld\n", double(clock.elapsed()) / 1000.0,
           static_cast<long long>(form.LogLines().size()), PeakKiB());
    return 0;
}
