// The main window as the copy run sees it: its controls are the run's
// options, read when the run asks; its log list, status bar and Start/Stop
// button are where the run reports.

#include "dialogs/MsgDialogs.h"
#include "dialogs/NumberEd.h"
#include "dialogs/Placement.h"
#include "dialogs/ShellDirDlgHistory.h"
#include "engine/ProgressText.h"
#include "fileops/SafeFormat.h"
#include "gui/LogListModel.h"
#include "gui/TessaryMain.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace
{

// How often a run hands its waiting log lines to the list.
constexpr qint64 LogFlushIntervalMs = 100;

} // namespace

void TMainForm::btCopyClick()
{
    if (FInRun) {
        // Asks the run to stop at its next checkpoint; a run that is
        // stopping already is left to end.
        if (FRun.Running())
            FRun.Click();
        return;
    }
    RunOnce();
}

// The same run as Start's, which changes nothing and only logs; Stop ends it.
void TMainForm::btPreviewClick()
{
    if (FInRun)
        return;
    FPreviewing = true;
    RunOnce();
}

void TMainForm::RunOnce()
{
    FInRun = true;
    btPreview->setEnabled(false);
    FPendingTotal = 0;
    FPendingBytesTotal = 0;
    FSinceFlush.start();
    FRun.Click();
    FInRun = false;
    FPreviewing = false;
    btPreview->setEnabled(true);
    FPendingTotal = 0;
    FlushView();
    FProgress->hide();
    FProgress->setToolTip({});
    if (FCloseAfterRun)
        close();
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
    return cbSubDir->isChecked();
}

TDuplicatePolicy TMainForm::DuplicatePolicy() const
{
    if (rbRetainRecent->isChecked())
        return TDuplicatePolicy::dpRetainRecent;
    if (rbRetainOldest->isChecked())
        return TDuplicatePolicy::dpRetainOldest;
    return TDuplicatePolicy::dpRetainAll;
}

int TMainForm::OverwriteMode() const
{
    return FOverwriteItems->checkedId();
}

int64_t TMainForm::Tolerance() const
{
    return reTimeDiff->Value();
}

bool TMainForm::IgnoreDst() const
{
    return cbDstIgnore->isChecked();
}

bool TMainForm::SyncTarget() const
{
    return cbSync->isChecked();
}

bool TMainForm::DeleteSource() const
{
    return cbSourceDelete->isChecked();
}

TTimePeriod TMainForm::TimeSlot() const
{
    return TmPeriod;
}

QStringList TMainForm::LogLines() const
{
    return FLogModel->Lines();
}

void TMainForm::ClearLog()
{
    FLogModel->Clear();
}

void TMainForm::AppendLine(const QString &line)
{
    FLogModel->Append(line);
}

// Shows what the run reported since the last time: waiting log lines, the
// status text and the progress. Between two such moments the window is not
// laid out or painted again, however many files the run handles.
void TMainForm::FlushView()
{
    FLogModel->Flush();
    if (FStatusText->text() != FPendingStatus)
        FStatusText->setText(FPendingStatus);
    if (FPendingTotal > 0) {
        FProgress->setRange(0, int(FPendingTotal));
        FProgress->setValue(int(FPendingDone));
        FProgress->setToolTip(
            SafeFormat(gnugettext::gettext(ProgressTexts::BytesOfTotal),
                       {FormatByteSize(FPendingBytesDone), FormatByteSize(FPendingBytesTotal)}));
        FProgress->show();
    }
    FSinceFlush.restart();
}

void TMainForm::SetStatus(const QString &text)
{
    FPendingStatus = text;
    if (!FInRun)
        FlushView();
}

void TMainForm::ProcessMessages()
{
    if (!FSinceFlush.isValid() || FSinceFlush.elapsed() >= LogFlushIntervalMs)
        FlushView();
    QCoreApplication::processEvents();
}

void TMainForm::SetButtonCaption(const QString &caption)
{
    btCopy->setText(u'&' + caption);
}

void TMainForm::SetProgress(unsigned done, unsigned total)
{
    FPendingDone = done;
    FPendingTotal = total;
}

void TMainForm::SetByteProgress(uint64_t done, uint64_t total)
{
    FPendingBytesDone = done;
    FPendingBytesTotal = total;
}

bool TMainForm::ConfirmDeleteAll(const QString &question)
{
    FlushView();
    return ConfirmDialog(BottomRightOf(btCopy), question, mbNo, dmActiveForm);
}

bool TMainForm::ConfirmDeleteSource(const QString &question)
{
    return ConfirmDialog(BottomRightOf(btCopy), question, mbYes, dmActiveForm);
}

void TMainForm::ShowCopyError(const QString &message)
{
    FlushView();
    ErrorDialog(message, dmActiveForm);
}

void TMainForm::ShowStartError(const QString &message)
{
    ErrorDialog(message, dmActiveForm);
}
