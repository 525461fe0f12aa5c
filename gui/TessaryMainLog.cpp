// The log list's own actions: Ctrl+C copies the selected lines, and its
// menu copies, saves the whole log to a file, takes back the last run or
// lists the kept runs to take one back.

#include "fileops/SafeFormat.h"
#include "gui/LogListModel.h"
#include "gui/TessaryMain.h"
#include "platform/FileSystem.h"
#include "platform/PathCodec.h"
#include "platform/Translation.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// These hold the untranslated texts; gnugettext::gettext looks each one up where it is used.
const char *const CopyText = N_("&Copy");
const char *const SaveText = N_("&Save log...");
const char *const SaveTitle = N_("Save log");
const char *const SaveFailed = N_("The log could not be saved: %s");
const char *const UndoText = N_("&Undo the last run...");
const char *const UndoRunText = N_("Undo a &run...");
} // namespace

// Called from ConnectHandlers, when lbFiles and btUndo already exist.
void TMainForm::SetUpLogActions()
{
    lbFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *copy = new QAction(gnugettext::gettext(CopyText), lbFiles);
    copy->setShortcut(QKeySequence::Copy);
    // The shortcut works only while the list has the focus, so Ctrl+C in the folder and filter
    // fields still copies their own text.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, [this] { CopySelectedLines(); });
    auto *save = new QAction(gnugettext::gettext(SaveText), lbFiles);
    save->setShortcut(QKeySequence::Save);
    save->setShortcutContext(Qt::WidgetShortcut);
    connect(save, &QAction::triggered, this, [this] { SaveLogAs(); });
    auto *undo = new QAction(gnugettext::gettext(UndoText), lbFiles);
    // Goes through the button, so the menu entry does nothing while the button is disabled.
    connect(undo, &QAction::triggered, btUndo, &QPushButton::click);
    auto *undoRun = new QAction(gnugettext::gettext(UndoRunText), lbFiles);
    connect(undoRun, &QAction::triggered, this, [this] { UndoChosenRun(); });
    lbFiles->addActions({copy, save, undo, undoRun});
    // The menu is built from the list's actions, in the order they were added.
    lbFiles->setContextMenuPolicy(Qt::ActionsContextMenu);
}

// Serves both the menu action and the key press that eventFilter catches on the list.
void TMainForm::CopySelectedLines() const
{
    QModelIndexList rows = lbFiles->selectionModel()->selectedRows();
    // The selection model does not promise row order: lines picked as 5, then 2, are copied as 2,
    // then 5.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    const QStringList lines = FLogModel->Lines();
    QStringList chosen;
    for (const QModelIndex &row : rows)
        chosen << lines.value(row.row());
    // With nothing selected the clipboard keeps what it had.
    if (!chosen.isEmpty())
        QApplication::clipboard()->setText(chosen.join(u'\n') + u'\n');
}

bool TMainForm::SaveLog(const QString &path) const
{
    // Mode 0600: the log names the user's files.
    const int fd =
        open(EncodePath(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // EncodePath turns each line back into the bytes of the file names in it, so the log is not
    // simply written as UTF-8.
    QByteArray bytes;
    for (const QString &line : FLogModel->Lines())
        bytes += EncodePath(line) + '\n';
    const bool written = WriteAll(fd, bytes) == 0;
    // close stands first so that the descriptor is released even after a failed write; an error
    // from either makes the result false.
    return ::close(fd) == 0 && written;
}

void TMainForm::SaveLogAs()
{
    const QString path =
        QFileDialog::getSaveFileName(this, gnugettext::gettext(SaveTitle), QString(), QString(),
                                     nullptr, QFileDialog::DontUseNativeDialog);
    // An empty path means the user cancelled, which is no error and shows no message.
    if (!path.isEmpty() && !SaveLog(path))
        ShowStartError(SafeFormat(gnugettext::gettext(SaveFailed), {path}));
}
