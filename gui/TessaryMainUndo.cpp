// Taking a run back from the window: the last run (the button with the back
// arrow, Ctrl+Z), or one chosen from the list of kept runs (the log's menu).
// The job asks its question and reports the undo as it reports a run, so
// that Stop, Escape and closing the window end it as they end a run.

#include "dialogs/MsgDialogs.h"
#include "dialogs/Placement.h"
#include "dialogs/SelectFromListDlg.h"
#include "engine/RunList.h"
#include "gui/TessaryMain.h"
#include "platform/Translation.h"

#include <QPushButton>
#include <algorithm>

namespace
{
const char *const ChooseTitle = N_("Undo a run");
const char *const ChooseLabel = N_("&Runs, the newest first:");
const char *const NoRun = N_("There is no run to take back");

// The lines of the list, one per run: runs that read alike (the same
// minute, folders and counts) are told apart by their records' names.
QStringList RunLines(const std::vector<TRunSummary> &runs)
{
    QStringList lines;
    for (const TRunSummary &run : runs)
        lines << RunSummaryLine(run);
    const QStringList plain = lines;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (plain.count(plain[i]) > 1)
            lines[i] += QStringLiteral(" (") + runs[size_t(i)].Record.section(u'/', -1) + u')';
    return lines;
}
} // namespace

void TMainForm::btUndoClick()
{
    StartUndo({});
}

void TMainForm::UndoChosenRun()
{
    if (FJob.Running() || !FDialogs.List)
        return;
    const std::vector<TRunSummary> runs = ListRuns();
    if (runs.empty()) {
        InfoDialog(BottomLeftOf(btUndo), gnugettext::gettext(NoRun), dmActiveForm);
        return;
    }
    QStringList lines = RunLines(runs);
    // The newest run that is still to be taken back comes chosen.
    const auto open = std::find_if(runs.begin(), runs.end(),
                                   [](const TRunSummary &run) { return !run.TakenBack; });
    QString chosen = lines.value(open == runs.end() ? 0 : qsizetype(open - runs.begin()));
    if (FDialogs.List->Execute(BottomLeftOf(btUndo), gnugettext::gettext(ChooseTitle),
                               gnugettext::gettext(ChooseLabel), QString(), {}, 0, tcNone,
                               QString(), lines, chosen, true) == mrCancel)
        return;
    const qsizetype row = lines.indexOf(chosen);
    if (row >= 0)
        StartUndo(runs[size_t(row)].Record);
}

void TMainForm::StartUndo(const QString &record)
{
    if (FJob.Running())
        return;
    FAllFilesNote = false;
    FPendingProgress = TProgressState{};
    btPreview->setEnabled(false);
    btUndo->setEnabled(false);
    FJob.StartUndo(record);
}
