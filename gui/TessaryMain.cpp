#include "gui/TessaryMain.h"

#include "dialogs/MsgDialogs.h"
#include "dialogs/Placement.h"
#include "dialogs/SelectFromListDlg.h"
#include "dialogs/ShellDirDlg.h"
#include "dialogs/ShellDirDlgHistory.h"
#include "dialogs/TimeSlotDlg.h"
#include "engine/ScanNames.h"
#include "fileops/PathUtils.h"
#include "frame/Histories.h"
#include "frame/VersionInfo.h"
#include "gui/DuplicatesPage.h"
#include "gui/LogListModel.h"
#include "gui/OptionsPage.h"
#include "gui/OverwriteBox.h"
#include "gui/PopupWatch.h"
#include "gui/TessaryMainSettings.h"
#include "gui/TimePage.h"
#include "platform/Translation.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>

namespace
{

constexpr const char *FlatFolderName = "flat";
constexpr const char *AllFiles = AllFilesFilter;
constexpr const char *MakerContact = TESSARY_CONTACT;

// Puts Text at the top of the combo box's history and shows it.
void PutOnTop(QComboBox *combo, const QString &text)
{
    QStringList items = ComboItems(combo);
    AddToHistory(items, text, HistoryDropDownCount);
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(items.isEmpty() ? -1 : 0);
}

// The local folder of a drag, or empty when it carries anything else.
QString DraggedFolder(const QMimeData *data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().first();
    if (!url.isLocalFile())
        return {};
    const QString path = url.toLocalFile();
    return QFileInfo(path).isDir() ? path : QString();
}

} // namespace

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent), FJob(*this)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(N_("Copy files into one folder"));
    BuildControls();
    FormCreate();
    ScaleGlyphs(this, DesignDpi, WindowDpi(this));
}

TMainForm::~TMainForm()
{
    FormDestroy();
}

void TMainForm::ConnectHandlers()
{
    connect(rgOverwrite, &TOverwriteBox::Clicked, this, [this] { rgOverwriteClick(); });
    connect(btSource, &QToolButton::clicked, this, [this] { btSourceClick(); });
    connect(btTarget, &QToolButton::clicked, this, [this] { btTargetClick(); });
    connect(btFilter, &QToolButton::clicked, this, [this] { btFilterClick(); });
    connect(btTimeSlot, &QToolButton::clicked, this, [this] { btTimeSlotClick(); });
    edTimeSlot->installEventFilter(this);
    for (THistoryCombo *combo : {edSource, edFilter, edDest})
        connect(combo, &THistoryCombo::CloseUp, this, [this, combo] { HistoryCloseUp(combo); });
    for (THistoryCombo *combo : {edSource, edDest}) {
        combo->setAcceptDrops(true);
        combo->lineEdit()->setAcceptDrops(true);
        combo->installEventFilter(this);
        combo->lineEdit()->installEventFilter(this);
    }
    connect(btInfo, &QPushButton::clicked, this, [this] { btnInfoClick(); });
    connect(btnQuit, &QPushButton::clicked, this, [this] { btnQuitClick(); });
    connect(btCopy, &QPushButton::clicked, this, [this] { btCopyClick(); });
    connect(btPreview, &QPushButton::clicked, this, [this] { btPreviewClick(); });
    connect(btUndo, &QPushButton::clicked, this, [this] { btUndoClick(); });
    SetUpLogActions();
    connect(&FJob, &TCopyJob::Reported, this, &TMainForm::JobReported);
    connect(&FJob, &TCopyJob::Finished, this, &TMainForm::JobFinished);
    lbFiles->installEventFilter(this);
    FPopups = new TPopupWatch(this);
    SetTabOrder();
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { EscapePressed(); });
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

// Tab follows what the eye does: the folder rows, the overwrite modes, the
// pages, the buttons from left to right, then the log.
void TMainForm::SetTabOrder()
{
    QList<QWidget *> order = {edSource,   btSource,   edFilter, btFilter,
                              edTimeSlot, btTimeSlot, edDest,   btTarget};
    order << rgOverwrite->TabOrder() << pcOptions << tsOptions->TabOrder()
          << tsDuplicates->TabOrder() << tsTime->TabOrder();
    order << QList<QWidget *>{btUndo, btInfo, btPreview, btCopy, btnQuit, lbFiles};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// A user can type a folder at once.
void TMainForm::FormShow()
{
    ShowTimeSlot();
    edSource->setFocus(Qt::OtherFocusReason);
}

// During a run the window stays until the run has stopped (JobFinished
// closes it then); a question of the run that is open is answered No.
void TMainForm::closeEvent(QCloseEvent *event)
{
    if (!FJob.Running()) {
        // The close box asks for a tolerance in range as Exit does; an end
        // asked for by a signal is not held up by a question.
        if (event->spontaneous() && !ToleranceInRange())
            event->ignore();
        else
            event->accept();
        return;
    }
    FCloseAfterRun = true;
    FJob.RequestStop();
    if (FAsking)
        if (auto *question = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            question->reject();
    event->ignore();
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    // End and Ctrl+End go to the newest line, also before a line is current.
    if (watched == lbFiles && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_End) {
        if (const int last = FLogModel->rowCount() - 1; last >= 0)
            lbFiles->setCurrentIndex(FLogModel->index(last, 0));
        lbFiles->scrollToBottom();
        return true;
    }
    // Also where the window is not the active one (its shortcuts wait for that).
    if (watched == lbFiles && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
        CopySelectedLines();
        return true;
    }
    if (watched == edTimeSlot && event->type() == QEvent::MouseButtonRelease) {
        btTimeSlotClick();
        return true;
    }
    THistoryCombo *combo = nullptr;
    if (watched == edSource || watched == edSource->lineEdit())
        combo = edSource;
    else if (watched == edDest || watched == edDest->lineEdit())
        combo = edDest;
    if (!combo)
        return QMainWindow::eventFilter(watched, event);
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (!DraggedFolder(drag->mimeData()).isEmpty()) {
            drag->acceptProposedAction();
            return true;
        }
    } else if (event->type() == QEvent::Drop) {
        auto *drop = static_cast<QDropEvent *>(event);
        const QString folder = DraggedFolder(drop->mimeData());
        if (!folder.isEmpty()) {
            DropFolder(combo, folder);
            drop->acceptProposedAction();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::DropFolder(THistoryCombo *combo, const QString &folder)
{
    PutOnTop(combo, IncludeTrailingPathDelimiter(folder));
}

void TMainForm::rgOverwriteClick()
{
    pcOptions->setTabVisible(pcOptions->indexOf(tsTime),
                             rgOverwrite->Values().Mode == TOverwriteMode::omOlder);
}

bool TMainForm::ChooseFolder(const char *title, QString &folder)
{
    if (!FDialogs.Picker)
        return false;
    return FDialogs.Picker->Execute(gnugettext::gettext(title), true, true, false, QString(),
                                    folder);
}

void TMainForm::btSourceClick()
{
    QString folder = edSource->currentText();
    if (folder.isEmpty())
        folder = UserPath;
    if (!ChooseFolder(N_("Select directory with files to be copied"), folder))
        return;
    PutOnTop(edSource, folder);
    if (edDest->currentText().isEmpty())
        PutOnTop(edDest, AddPath(folder, QString::fromLatin1(FlatFolderName), QString()));
    PutOnTop(edFilter, QString::fromLatin1(AllFiles));
}

void TMainForm::btTargetClick()
{
    QString folder = edDest->currentText();
    if (folder.isEmpty())
        folder = edSource->currentText();
    if (folder.isEmpty())
        folder = UserPath;
    if (ChooseFolder(N_("Select target directory for files to be copied"), folder))
        PutOnTop(edDest, folder);
}

void TMainForm::btFilterClick()
{
    if (!FDialogs.List)
        return;
    // The list shows the masks exactly as the run takes them, and gives them back so.
    QStringList masks = SplitMasks(edFilter->currentText());
    QString current;
    if (FDialogs.List->Execute(TopRightOf(btFilter, 5, 0), windowTitle(),
                               gnugettext::gettext(N_("File filter:")), QString(), soEdit | soOrder,
                               0, tcNone, QString::fromLatin1(AllFiles), masks, current,
                               true) != mrCancel)
        PutOnTop(edFilter, JoinMasks(masks));
}

void TMainForm::btTimeSlotClick()
{
    if (FDialogs.TimeSlot && FDialogs.TimeSlot->Execute(TopRightOf(btTimeSlot, 5, 0), TmPeriod))
        ShowTimeSlot();
}

void TMainForm::ShowTimeSlot()
{
    edTimeSlot->setText(TimePeriodToStr(TmPeriod));
}

void TMainForm::HistoryCloseUp(THistoryCombo *combo)
{
    const int index = combo->currentIndex();
    PutOnTop(combo, index >= 0 ? combo->itemText(index) : QString());
}

QString TMainForm::AboutText() const
{
    return windowTitle() + ProgVers + QStringLiteral(" - ") + ProgVersDate + u'\n' +
           VersionInfo().Copyright + u'\n' + QStringLiteral("E-Mail: ") +
           QString::fromUtf8(MakerContact);
}

void TMainForm::btnInfoClick()
{
    InfoDialog(TopRightOf(btFilter, 5, 0), AboutText(), dmActiveForm);
}

void TMainForm::RememberText(THistoryCombo *combo)
{
    PutOnTop(combo, combo->currentText());
}

void TMainForm::btnQuitClick()
{
    if (ToleranceInRange())
        close();
}

// Escape closes what is open (a list, a calendar, a menu: those take the
// key themselves); on the window it is Exit, and during a run it stops the
// run and leaves the window open.
void TMainForm::EscapePressed()
{
    // The key that closed a list, a calendar or a menu reaches the window's
    // shortcut too, just after the popup went.
    constexpr qint64 PopupEscapeMs = 250;
    if (QApplication::activePopupWidget() || FPopups->ClosedWithin(PopupEscapeMs))
        return;
    if (FJob.Running()) {
        FJob.RequestStop();
        return;
    }
    btnQuit->click();
}
