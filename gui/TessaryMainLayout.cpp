// The controls of the main window and their arrangement: the folder rows
// grow with the window's width, the log list with its height, and every
// control with its text.

#include "dialogs/ShellDirDlgHistory.h"
#include "gui/DuplicatesPage.h"
#include "gui/LogListModel.h"
#include "gui/MainControls.h"
#include "gui/OptionsPage.h"
#include "gui/OverwriteBox.h"
#include "gui/TessaryMain.h"
#include "gui/TimePage.h"
#include "platform/Translation.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// Makes the editable field that the source, filter and target rows share. Its text is free, so
// btSourceClick and RememberText read currentText(), which need not be an item of the list.
THistoryCombo *NewHistoryCombo(QWidget *parent, const char *name)
{
    auto *combo = Named(new THistoryCombo(parent), name);
    combo->setEditable(true);
    // Return would otherwise add the typed text as a list item; PutOnTop rebuilds the list
    // instead, with the text at its top.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(HistoryDropDownCount);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Long folder paths must not widen the window.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // With this policy the width hint comes from 30 characters, not from the longest item; the
    // Expanding policy lets the field grow from there.
    combo->setMinimumContentsLength(30);
    return combo;
}

// The button gets no caption, so the hint is the text that tells the user what it does.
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
    // The pixmap is sized in device pixels: an icon of 16 units at a ratio of 2 gets 32 by 32
    // pixels and stays sharp.
    QPixmap picture(QSize(size, size) * scale);
    // Has to come before the painter is made: the drawing below then counts in logical units from
    // 0 to size, whatever the ratio.
    picture.setDevicePixelRatio(scale);
    // A new pixmap's content is undefined; without this the corners outside the circle could show
    // leftovers.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = parent->palette().color(QPalette::ButtonText);
    // The pen is a twelfth of the size but at least 1: a size of 16 gives about 1.33, a size of 12
    // or less gives 1.
    painter.setPen(QPen(ink, qMax(1.0, size / 12.0)));
    painter.setBrush(parent->palette().color(QPalette::Base));
    // The inset leaves room for the outer half of the pen, about 0.67 at a size of 16.
    const QRectF face(1, 1, size - 2, size - 2);
    painter.drawEllipse(face);
    const QPointF centre = face.center();
    // The y axis points down, so the negative offset draws upwards. At a size of 16 the hands run
    // from (8, 8) by 5.12 up and by 3.84 to the right: three o'clock.
    painter.drawLine(centre, centre + QPointF(0, -size * 0.32));
    painter.drawLine(centre, centre + QPointF(size * 0.24, 0));
    return QIcon(picture);
}

} // namespace

// The control pointers have no initial value, so nothing may use one before its Build method has
// set it. The constructor therefore calls this before FormCreate and ScaleGlyphs.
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
    // The view can measure one line and reuse its height, which keeps a long log quick to lay out.
    lbFiles->setUniformItemSizes(true);
    lbFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FLogModel = new TLogListModel(lbFiles);
    lbFiles->setModel(FLogModel);
    // Made after the list because it is handed the list's pointer, yet added to the column first
    // so that it stands above.
    lbLog = NewLabel(client, "lbLog", N_("Lo&g:"), lbFiles);
    column->addWidget(lbLog);
    column->addWidget(lbFiles, 1);
    setCentralWidget(client);

    FStatusText = Named(new QLabel(statusBar()), "StatusText");
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->addWidget(FStatusText, 1);
    FProgressText = Named(new QLabel(statusBar()), "ProgressText");
    // The status bar shows an added widget unless it was hidden explicitly, so this comes before
    // addPermanentWidget.
    FProgressText->hide();
    statusBar()->addPermanentWidget(FProgressText);
    FProgress = Named(new QProgressBar(statusBar()), "Progress");
    // The limit is 24 digits in the bar's own font and so follows the font size.
    FProgress->setMaximumWidth(FProgress->fontMetrics().horizontalAdvance(u'0') * 24);
    FProgress->hide();
    statusBar()->addPermanentWidget(FProgress);
    // Comes last: it dereferences the controls made above to connect them, install the event
    // filters and chain the Tab order.
    ConnectHandlers();
}

// Each field is made before its label, which is handed the field's pointer. The place on screen
// comes from the table below, not from the order of creation.
QWidget *TMainForm::BuildFolderRows()
{
    auto *rows = new QWidget(this);
    auto *grid = new QGridLayout(rows);
    grid->setContentsMargins(0, 0, 0, 0);
    edSource = NewHistoryCombo(rows, "edSource");
    btSource =
        NewPictureButton(rows, "btSource", QStyle::SP_DirOpenIcon, N_("Select source folder"));
    lbSource = NewLabel(rows, "lbSource", N_("Source &folder:"), edSource);
    edFilter = NewHistoryCombo(rows, "edFilter");
    btFilter = NewPictureButton(rows, "btFilter", QStyle::SP_FileDialogDetailedView,
                                N_("Edit the list of file masks"));
    lbFilter = NewLabel(rows, "lbFilter", N_("F&ilter:"), edFilter);
    edTimeSlot = Named(new QLineEdit(rows), "edTimeSlot");
    // ShowTimeSlot fills the text from TmPeriod; a mouse click on the field opens the time slot
    // dialog through eventFilter.
    edTimeSlot->setReadOnly(true);
    btTimeSlot =
        NewPictureButton(rows, "btTimeSlot", QStyle::SP_FileDialogInfoView, N_("Select time slot"));
    btTimeSlot->setIcon(ClockIcon(rows));
    lbTimeSlot = NewLabel(rows, "lbTimeSlot", N_("Ti&me slot:"), edTimeSlot);
    edDest = NewHistoryCombo(rows, "edDest");
    btTarget =
        NewPictureButton(rows, "btTarget", QStyle::SP_DirOpenIcon, N_("Select target folder"));
    lbTarget = NewLabel(rows, "lbTarget", N_("T&arget folder:"), edDest);
    // The index is the grid cell: edTimeSlot is line[2][1] and lands in row 2, column 1. The
    // layout needs modifiable widgets, hence the const_cast.
    const QWidget *line[][3] = {{lbSource, edSource, btSource},
                                {lbFilter, edFilter, btFilter},
                                {lbTimeSlot, edTimeSlot, btTimeSlot},
                                {lbTarget, edDest, btTarget}};
    // The bounds repeat the table's size: a row added above stays out of the grid until the 4 is
    // raised too.
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 3; ++col)
            grid->addWidget(const_cast<QWidget *>(line[row][col]), row, col);
    }
    grid->setColumnStretch(1, 1);
    return rows;
}

// The overwrite modes and beside them the pages, each a class of its own
// that builds its controls and keeps its settings.
QWidget *TMainForm::BuildOptionPages()
{
    auto *row = new QWidget(this);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    rgOverwrite = new TOverwriteBox(row);
    line->addWidget(rgOverwrite);
    pcOptions = Named(new QTabWidget(row), "pcOptions");
    tsOptions = new TOptionsPage(pcOptions);
    pcOptions->addTab(tsOptions, TOptionsPage::Caption);
    tsDuplicates = new TDuplicatesPage(pcOptions);
    pcOptions->addTab(tsDuplicates, TDuplicatesPage::Caption);
    // rgOverwriteClick shows this tab for omOlder and hides it otherwise. It finds the tab by
    // indexOf, so the position may change here, but SetTabOrder lists the pages in this same order
    // and has to follow.
    tsTime = new TTimePage(pcOptions);
    pcOptions->addTab(tsTime, TTimePage::Caption);
    line->addWidget(pcOptions, 1);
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
    // The style's arrow stands in where the icon theme has no edit-undo picture.
    btUndo->setIcon(
        QIcon::fromTheme(QStringLiteral("edit-undo"), style()->standardIcon(QStyle::SP_ArrowBack)));
    btUndo->setToolTip(N_("Undo the last run (Ctrl+Z): takes back what it changed, after a "
                          "question that lists it"));
    // A later setText would clear or replace this shortcut. An editable field with the focus keeps
    // Ctrl+Z for its own typing.
    btUndo->setShortcut(QKeySequence::Undo);
    line->addWidget(btUndo);
    // Keeps Undo at the left edge and pushes the other buttons to the right; SetTabOrder follows
    // the same sequence.
    line->addStretch(1);
    line->addWidget(btInfo);
    line->addWidget(btPreview);
    line->addWidget(btCopy);
    line->addWidget(btnQuit);
    return row;
}
