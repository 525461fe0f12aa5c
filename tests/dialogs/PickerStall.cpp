// How long the folder picker keeps the window's thread from its events while
// it shows the files of a folder, for the benchmark (not a test): the picker
// on the offscreen platform at FOLDER, "Show files" clicked; a timer that
// should fire every 5 ms shows the longest time the event loop stood still
// until the list holds every file of the folder. Prints the time the click
// took, that longest stall and the time until the list was full.
//   dialogs-picker-stall FOLDER

#include "dialogs/ShellDirDlg.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <cstdio>

namespace
{

// The files of Folder, as the picker's file list counts them.
int FileCount(const QString &folder)
{
    return int(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).size());
}

struct TStallFigures {
    qint64 ClickMs = -1;
    qint64 StallMs = -1;
    qint64 FullMs = -1;
};

// Clicks "Show files" in the open picker and waits, with the events going
// on, until its list holds Files rows (or a minute has passed).
TStallFigures MeasureShowingFiles(TShellDirDialog *picker, int files)
{
    TStallFigures figures;
    auto *showFiles = picker->findChild<QCheckBox *>(QStringLiteral("cbxFiles"));
    auto *list = picker->findChild<QTreeView *>(QStringLiteral("ShellListView"));
    if (!showFiles || !list)
        return figures;
    QElapsedTimer clock;
    clock.start();
    showFiles->click();
    figures.ClickMs = clock.elapsed();
    qint64 last = clock.elapsed();
    qint64 longest = figures.ClickMs;
    QTimer ticks;
    ticks.setInterval(5);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    ticks.start();
    const auto full = [&] { return list->model()->rowCount(list->rootIndex()) >= files; };
    while (!full() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    figures.StallMs = std::max(longest, clock.elapsed() - last);
    figures.FullMs = full() ? clock.elapsed() : -1;
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The picker's history goes here, not to the user's settings, and so does
    // Qt's runtime folder where the session has none.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments().mid(1);
    if (args.size() != 1) {
        fputs("usage: dialogs-picker-stall FOLDER\n", stderr);
        return 2;
    }
    const int files = FileCount(args[0]);
    TShellDirDialog picker;
    TStallFigures figures;
    QTimer::singleShot(0, &picker, [&] {
        figures = MeasureShowingFiles(&picker, files);
        picker.reject();
    });
    QString dir = args[0];
    picker.Execute(QStringLiteral("Source folder"), true, true, false, {}, dir);
    printf("files %d click_ms %lld stall_ms %lld full_ms %lld\n", files, figures.ClickMs,
           figures.StallMs, figures.FullMs);
    return figures.FullMs < 0 ? 1 : 0;
}
