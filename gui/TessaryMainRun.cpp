// The main window as the copy job sees it: its controls give the options a
// run starts with, its log list, status bar and progress show what the run
// reports, and its dialogs answer the run's questions.

#include "dialogs/MsgDialogs.h"
#include "dialogs/Placement.h"
#include "dialogs/ShellDirDlgHistory.h"
#include "engine/ProgressText.h"
#include "engine/RunTexts.h"
#include "fileops/SafeFormat.h"
#include "gui/DuplicatesPage.h"
#include "gui/LogListModel.h"
#include "gui/OptionsPage.h"
#include "gui/OverwriteBox.h"
#include "gui/TessaryMain.h"
#include "gui/TimePage.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>

namespace
{
const char *const AllFilesNote = N_("No file mask given: every file is copied (*.*)");
} // namespace

void TMainForm::btCopyClick()
{
    // A run that goes on is asked to stop now; it ends by itself.
    if (FJob.Running()) {
        FJob.RequestStop();
        return;
    }
    if (ToleranceInRange())
        RunOnce(false);
}

// The same run as Start's, which changes nothing and only logs; Stop ends it.
void TMainForm::btPreviewClick()
{
    if (!FJob.Running() && ToleranceInRange())
        RunOnce(true);
}

// A tolerance outside its range is never taken, also not by a quick click
// that leaves the edit and presses a button at once: the error comes first,
// on its page. Where the page is hidden (no "only older") the value is not
// used and is kept in range without a word.
bool TMainForm::ToleranceInRange()
{
    if (!pcOptions->isTabVisible(pcOptions->indexOf(tsTime))) {
        tsTime->ClampTolerance();
        return true;
    }
    if (!tsTime->ToleranceInRange())
        pcOptions->setCurrentWidget(tsTime); // where the edit can take the focus
    return tsTime->CheckTolerance();
}

void TMainForm::RunOnce(bool preview)
{
    // What the user ran is what the histories remember, typed or picked.
    FAllFilesNote = Filter().trimmed().isEmpty();
    if (FAllFilesNote)
        edFilter->setEditText(QString::fromLatin1(AllFilesFilter));
    for (THistoryCombo *combo : {edSource, edFilter, edDest})
        RememberText(combo);
    FPendingProgress = TProgressState{};
    btPreview->setEnabled(false);
    btUndo->setEnabled(false);
    // The caption turns to Stop when the run has begun, not for a question
    // or an error before it.
    FJob.Start(RunOptions(preview));
}

void TMainForm::JobReported(const TJobReport &report)
{
    if (report.Cleared) {
        FLogModel->Clear();
        if (FAllFilesNote)
            FLogModel->Append(gnugettext::gettext(AllFilesNote));
    }
    for (const QString &line : report.Lines)
        FLogModel->Append(line);
    FPendingStatus = report.Status;
    FPendingProgress = report.Progress;
    SetRunningCaption(report.Running);
    FlushView();
}

void TMainForm::JobFinished()
{
    btPreview->setEnabled(true);
    btUndo->setEnabled(true);
    SetRunningCaption(false);
    FPendingProgress = TProgressState{};
    FlushView();
    if (FCloseAfterRun)
        close();
}

void TMainForm::SetRunningCaption(bool running)
{
    btCopy->setText(u'&' + gnugettext::gettext(running ? RunTexts::Stop : RunTexts::Start));
}

QString TMainForm::SourceFolder() const
{
    return edSource->currentText();
}

QString TMainForm::Filter() const
{
    return edFilter->currentText();
}

QString TMainForm::TargetFolder() const
{
    return edDest->currentText();
}

bool TMainForm::Recurse() const
{
    return tsOptions->Values().Recurse;
}

TDuplicatePolicy TMainForm::DuplicatePolicy() const
{
    return tsDuplicates->Values().Policy;
}

TOverwriteMode TMainForm::OverwriteMode() const
{
    // No item checked (an unknown number in the settings) runs as "never".
    return rgOverwrite->Values().RunMode();
}

int64_t TMainForm::Tolerance() const
{
    return tsTime->Values().Tolerance;
}

bool TMainForm::IgnoreDst() const
{
    return tsTime->Values().IgnoreDst;
}

bool TMainForm::SyncTarget() const
{
    return tsOptions->Values().Sync;
}

bool TMainForm::DeleteSource() const
{
    return tsOptions->Values().DeleteSource;
}

TTimePeriod TMainForm::TimeSlot() const
{
    return TmPeriod;
}

TCopyOptionValues TMainForm::RunOptions(bool preview) const
{
    TCopyOptionValues options;
    options.Source = SourceFolder();
    options.Filter = Filter();
    options.Target = TargetFolder();
    rgOverwrite->Values().ApplyTo(options);
    tsOptions->Values().ApplyTo(options);
    tsDuplicates->Values().ApplyTo(options);
    tsTime->Values().ApplyTo(options);
    options.TimeSlot = TimeSlot();
    options.Preview = preview;
    return options;
}

QStringList TMainForm::LogLines() const
{
    return FLogModel->Lines();
}

void TMainForm::AppendLine(const QString &line)
{
    FLogModel->Append(line);
}

// Shows what the run reported since the last time: waiting log lines, the
// status text and the progress. The job reports about ten times a second at
// most, so the window is laid out and painted no more often however many
// files the run handles. The log follows the newest line unless the user
// has scrolled up.
void TMainForm::FlushView()
{
    const QScrollBar *scroll = lbFiles->verticalScrollBar();
    const bool atEnd = scroll->value() == scroll->maximum();
    FLogModel->Flush();
    if (atEnd)
        lbFiles->scrollToBottom();
    if (FStatusText->text() != FPendingStatus)
        FStatusText->setText(FPendingStatus);
    const TProgressState &p = FPendingProgress;
    if (p.Total == 0) {
        FProgress->hide();
        FProgress->setToolTip({});
        FProgressText->hide();
        return;
    }
    // The bar counts bytes, so that one big file moves it too.
    constexpr int Steps = 1000;
    const bool byBytes = p.BytesTotal > 0;
    FProgress->setRange(0, byBytes ? Steps : int(p.Total));
    FProgress->setValue(byBytes ? int(p.BytesDone * Steps / p.BytesTotal) : int(p.Done));
    FProgress->setToolTip(SafeFormat(gnugettext::gettext(ProgressTexts::BytesOfTotal),
                                     {FormatByteSize(p.BytesDone), FormatByteSize(p.BytesTotal)}));
    FProgress->show();
    FProgressText->setText(ProgressLine(p));
    FProgressText->show();
}

template <class F> auto TMainForm::AskForRun(F dialog)
{
    FlushView();
    FAsking = true;
    const auto answer = dialog();
    FAsking = false;
    return answer;
}

bool TMainForm::ConfirmDeleteAll(const QString &question)
{
    return AskForRun(
        [&] { return ConfirmDialog(BottomRightOf(btCopy), question, mbNo, dmActiveForm); });
}

bool TMainForm::ConfirmUndo(const QString &question)
{
    return AskForRun(
        [&] { return ConfirmDialog(BottomRightOf(btUndo), question, mbNo, dmActiveForm); });
}

bool TMainForm::ConfirmDeleteSource(const QString &question)
{
    return AskForRun(
        [&] { return ConfirmDialog(BottomRightOf(btCopy), question, mbYes, dmActiveForm); });
}

void TMainForm::ShowCopyError(const QString &message)
{
    AskForRun([&] {
        ErrorDialog(message, dmActiveForm);
        return true;
    });
}

void TMainForm::ShowStartError(const QString &message)
{
    AskForRun([&] {
        ErrorDialog(message, dmActiveForm);
        return true;
    });
}

// A run taken back already: told, not an error.
void TMainForm::ShowInformation(const QString &message)
{
    AskForRun([&] {
        InfoDialog(message, dmActiveForm);
        return true;
    });
}
