// The controls of the main window and their arrangement: the folder rows
// grow with the window's width, the log list with its height, and every
// control with its text.

#include "dialogs/NumUpDown.h"
#include "dialogs/NumberEd.h"
#include "dialogs/ShellDirDlgHistory.h"
#include "gui/LogListModel.h"
#include "gui/TessaryMain.h"
#include "platform/Translation.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

template <class T> T *Named(T *control, const char *name)
{
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

THistoryCombo *NewHistoryCombo(QWidget *parent, const char *name)
{
    auto *combo = Named(new THistoryCombo(parent), name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(HistoryDropDownCount);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Long folder paths must not widen the window.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(30);
    return combo;
}

QToolButton *NewPictureButton(QWidget *parent, const char *name, QStyle::StandardPixmap picture,
                              const char *hint)
{
    auto *button = Named(new QToolButton(parent), name);
    button->setAutoRaise(true);
    button->setIcon(parent->style()->standardIcon(picture));
    button->setToolTip(QString::fromUtf8(hint));
    return button;
}

// A clock face: the time slot's picture, unlike the About button's "i".
QIcon ClockIcon(const QWidget *parent)
{
    const int size = parent->style()->pixelMetric(QStyle::PM_SmallIconSize);
    const qreal scale = parent->devicePixelRatioF();
    QPixmap picture(QSize(size, size) * scale);
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = parent->palette().color(QPalette::ButtonText);
    painter.setPen(QPen(ink, qMax(1.0, size / 12.0)));
    painter.setBrush(parent->palette().color(QPalette::Base));
    const QRectF face(1, 1, size - 2, size - 2);
    painter.drawEllipse(face);
    const QPointF centre = face.center();
    painter.drawLine(centre, centre + QPointF(0, -size * 0.32));
    painter.drawLine(centre, centre + QPointF(size * 0.24, 0));
    return QIcon(picture);
}

QCheckBox *NewCheckBox(QWidget *parent, const char *name, const char *caption)
{
    return Named(new QCheckBox(QString::fromUtf8(caption), parent), name);
}

QRadioButton *NewRadio(QWidget *parent, const char *name, const char *caption)
{
    return Named(new QRadioButton(QString::fromUtf8(caption), parent), name);
}

QLabel *NewLabel(QWidget *parent, const char *name, const char *caption, QWidget *buddy)
{
    auto *label = Named(new QLabel(QString::fromUtf8(caption), parent), name);
    label->setBuddy(buddy);
    return label;
}

} // namespace

void TMainForm::BuildControls()
{
    auto *client = new QWidget(this);
    auto *column = new QVBoxLayout(client);
    column->addWidget(BuildFolderRows());
    column->addWidget(BuildOptionPages());
    column->addWidget(BuildButtonRow());

    lbFiles = Named(new QListView(client), "lbFiles");
    // In the Tab order, so that End and Ctrl+End reach the newest line.
    lbFiles->setFocusPolicy(Qt::StrongFocus);
    lbFiles->setUniformItemSizes(true);
    lbFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FLogModel = new TLogListModel(lbFiles);
    lbFiles->setModel(FLogModel);
    Label4 = NewLabel(client, "Label4", N_("Lo&g:"), lbFiles);
    column->addWidget(Label4);
    column->addWidget(lbFiles, 1);
    setCentralWidget(client);

    FStatusText = Named(new QLabel(statusBar()), "StatusText");
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->addWidget(FStatusText, 1);
    FProgressText = Named(new QLabel(statusBar()), "ProgressText");
    FProgressText->hide();
    statusBar()->addPermanentWidget(FProgressText);
    FProgress = Named(new QProgressBar(statusBar()), "Progress");
    FProgress->setMaximumWidth(FProgress->fontMetrics().horizontalAdvance(u'0') * 24);
    FProgress->hide();
    statusBar()->addPermanentWidget(FProgress);
    ConnectHandlers();
}

QWidget *TMainForm::BuildFolderRows()
{
    auto *rows = new QWidget(this);
    auto *grid = new QGridLayout(rows);
    grid->setContentsMargins(0, 0, 0, 0);
    edSource = NewHistoryCombo(rows, "edSource");
    btSource =
        NewPictureButton(rows, "btSource", QStyle::SP_DirOpenIcon, N_("Select source folder"));
    Label1 = NewLabel(rows, "Label1", N_("Source &folder:"), edSource);
    edFilter = NewHistoryCombo(rows, "edFilter");
    btFilter = NewPictureButton(rows, "btFilter", QStyle::SP_FileDialogDetailedView,
                                N_("Edit the list of file masks"));
    Label2 = NewLabel(rows, "Label2", N_("F&ilter:"), edFilter);
    edTimeSlot = Named(new QLineEdit(rows), "edTimeSlot");
    edTimeSlot->setReadOnly(true);
    btTimeSlot =
        NewPictureButton(rows, "btTimeSlot", QStyle::SP_FileDialogInfoView, N_("Select time slot"));
    btTimeSlot->setIcon(ClockIcon(rows));
    Label6 = NewLabel(rows, "Label6", N_("Ti&me slot:"), edTimeSlot);
    edDest = NewHistoryCombo(rows, "edDest");
    btTarget =
        NewPictureButton(rows, "btTarget", QStyle::SP_DirOpenIcon, N_("Select target folder"));
    Label3 = NewLabel(rows, "Label3", N_("T&arget folder:"), edDest);
    const QWidget *line[][3] = {{Label1, edSource, btSource},
                                {Label2, edFilter, btFilter},
                                {Label6, edTimeSlot, btTimeSlot},
                                {Label3, edDest, btTarget}};
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 3; ++col)
            grid->addWidget(const_cast<QWidget *>(line[row][col]), row, col);
    }
    grid->setColumnStretch(1, 1);
    return rows;
}

QWidget *TMainForm::BuildOptionPages()
{
    auto *row = new QWidget(this);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);

    rgOverwrite = Named(new QGroupBox(N_("Overwrite files"), row), "rgOverwrite");
    rbNever = NewRadio(rgOverwrite, "rbNever", N_("&Never"));
    rbOlder = NewRadio(rgOverwrite, "rbOlder", N_("Only ol&der"));
    rbAlways = NewRadio(rgOverwrite, "rbAlways", N_("Al&ways"));
    FOverwriteItems = new QButtonGroup(rgOverwrite);
    auto *items = new QVBoxLayout(rgOverwrite);
    int id = 0;
    for (QRadioButton *radio : {rbNever, rbOlder, rbAlways}) {
        FOverwriteItems->addButton(radio, id++);
        items->addWidget(radio);
    }
    items->addStretch(1);
    rbNever->setChecked(true);
    line->addWidget(rgOverwrite);

    pcOptions = Named(new QTabWidget(row), "pcOptions");
    tsOptions = Named(new QWidget(pcOptions), "tsOptions");
    cbSubDir = NewCheckBox(tsOptions, "cbSubDir", N_("Recurse su&bdirectories"));
    cbSync = NewCheckBox(tsOptions, "cbSync", N_("S&ynchronize target folder"));
    cbSourceDelete =
        NewCheckBox(tsOptions, "cbSourceDelete", N_("De&lete source files after successful copy"));
    cbSourceDelete->setToolTip(
        N_("Source files will be moved to Recycle Bin if copied successfully"));
    cbBackup =
        NewCheckBox(tsOptions, "cbBackup", N_("&Keep replaced and deleted files in the trash"));
    cbBackup->setToolTip(N_("So that the run can be taken back whole (tessary-copy --undo)"));
    auto *options = new QVBoxLayout(tsOptions);
    for (QWidget *control : {cbSubDir, cbSync, cbSourceDelete, cbBackup})
        options->addWidget(control);
    options->addStretch(1);
    pcOptions->addTab(tsOptions, N_("&Options"));

    tsDuplicates = Named(new QWidget(pcOptions), "tsDuplicates");
    rbRetainRecent = NewRadio(tsDuplicates, "rbRetainRecent", N_("Copy only most r&ecent version"));
    rbRetainOldest = NewRadio(tsDuplicates, "rbRetainOldest", N_("Copy only oldes&t version"));
    rbRetainAll = NewRadio(tsDuplicates, "rbRetainAll", N_("Copy all and rename du&plicates"));
    rbRetainRecent->setChecked(true);
    auto *duplicates = new QVBoxLayout(tsDuplicates);
    for (QWidget *control : {rbRetainRecent, rbRetainOldest, rbRetainAll})
        duplicates->addWidget(control);
    duplicates->addLayout(BuildRenameRow());
    // Nearly every letter is another control's access key already: these take free ones.
    cbCompanions = NewCheckBox(tsDuplicates, "cbCompanions",
                               N_("Keep companion files together (.&jpg + .xmp)"));
    cbCompanions->setToolTip(
        N_("A photo and the files of its folder named like it (IMG_1.JPG with IMG_1.xmp, "
           "IMG_1.CR2, IMG_1.JPG.xmp; not 2023.07.15.jpg with 2023.08.01.jpg) are one group: "
           "decided among duplicates, renamed, copied and moved to the trash as one. A group "
           "comes whole when one of its files is in the time slot, and it is skipped whole where "
           "the target holds another file of one of its names"));
    cbSkipIdentical = NewCheckBox(tsDuplicates, "cbSkipIdentical",
                                  N_("Skip files identical in si&ze and content"));
    cbSkipIdentical->setToolTip(
        N_("A file whose content equals the file already kept under its name, earlier in the run "
           "or in the target folder, is not copied again; a group of companions whose files are "
           "copies of those of a kept group, even of some of them, is skipped whole"));
    for (QWidget *control : {cbCompanions, cbSkipIdentical})
        duplicates->addWidget(control);
    duplicates->addStretch(1);
    pcOptions->addTab(tsDuplicates, N_("D&uplicates"));

    tsTime = Named(new QWidget(pcOptions), "tsTime");
    reTimeDiff = Named(new TRangeEdit(tsTime), "reTimeDiff");
    reTimeDiff->SetMinValue(1);
    reTimeDiff->SetMaxValue(7200);
    reTimeDiff->SetValue(2);
    reTimeDiff->setFixedWidth(
        reTimeDiff->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    udTimeDiff = Named(new TNumUpDown(tsTime), "udTimeDiff");
    udTimeDiff->SetAssociate(reTimeDiff);
    Label5 = NewLabel(tsTime, "Label5", N_("Time compa&rison tolerance in s:"), reTimeDiff);
    Label5->setWordWrap(true);
    cbDstIgnore = NewCheckBox(
        tsTime, "cbDstIgnore",
        N_("Ignore 1 &hour time difference from daylight saving time (winter - summer)"));
    auto *time = new QVBoxLayout(tsTime);
    time->addWidget(Label5);
    auto *edit = new QHBoxLayout;
    edit->addWidget(reTimeDiff);
    edit->addWidget(udTimeDiff);
    edit->addStretch(1);
    time->addLayout(edit);
    time->addWidget(cbDstIgnore);
    time->addStretch(1);
    pcOptions->addTab(tsTime, N_("Time &comparison"));
    line->addWidget(pcOptions, 1);
    return row;
}

// The names of kept duplicates, below "Copy all and rename duplicates" and
// indented as if it were one of its items: only that choice renames.
QHBoxLayout *TMainForm::BuildRenameRow()
{
    cbxRename = Named(new QComboBox(tsDuplicates), "cbxRename");
    // In the order of TRenameMode.
    cbxRename->addItem(N_("counter (IMG_1-1.jpg)"));
    cbxRename->addItem(N_("folder name (Holiday - IMG_1.jpg)"));
    lbRename = NewLabel(tsDuplicates, "lbRename", N_("Uni&que names by:"), cbxRename);
    auto *row = new QHBoxLayout;
    const QStyle *look = rbRetainAll->style();
    row->addSpacing(look->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, rbRetainAll) +
                    look->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, rbRetainAll));
    row->addWidget(lbRename);
    row->addWidget(cbxRename);
    row->addStretch(1);
    const auto enable = [this](bool all) {
        lbRename->setEnabled(all);
        cbxRename->setEnabled(all);
    };
    connect(rbRetainAll, &QRadioButton::toggled, this, enable);
    enable(rbRetainAll->isChecked());
    return row;
}

QWidget *TMainForm::BuildButtonRow()
{
    auto *row = new QWidget(this);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    btInfo = Named(new QPushButton(row), "btInfo");
    btInfo->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    btInfo->setToolTip(N_("About this program"));
    btCopy = Named(new QPushButton(row), "btCopy");
    btCopy->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    btPreview = Named(new QPushButton(N_("Pre&view"), row), "btPreview");
    btPreview->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    btPreview->setToolTip(N_("Show in the log what Start would do, and change nothing"));
    btnQuit = Named(new QPushButton(N_("E&xit"), row), "btnQuit");
    btnQuit->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    // A picture as the about button has: every letter of a caption is some
    // other control's access key already. Ctrl+Z is its key.
    btUndo = Named(new QPushButton(row), "btUndo");
    btUndo->setIcon(
        QIcon::fromTheme(QStringLiteral("edit-undo"), style()->standardIcon(QStyle::SP_ArrowBack)));
    btUndo->setToolTip(N_("Undo the last run (Ctrl+Z): takes back what it changed, after a "
                          "question that lists it"));
    btUndo->setShortcut(QKeySequence::Undo);
    line->addWidget(btUndo);
    line->addStretch(1);
    line->addWidget(btInfo);
    line->addWidget(btPreview);
    line->addWidget(btCopy);
    line->addWidget(btnQuit);
    return row;
}
