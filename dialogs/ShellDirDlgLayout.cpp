// The controls of the folder picker and their arrangement: the window is
// built with Qt layouts, so that every control grows with its text.

#include "dialogs/MsgDialogs.h"
#include "dialogs/Placement.h"
#include "dialogs/ShellDirDlg.h"
#include "dialogs/ShellDirDlgHistory.h"
#include "dialogs/ShellDirDlgList.h"
#include "dialogs/ShellDirDlgTree.h"
#include "dialogs/TranslateComponent.h"
#include "platform/Translation.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCompleter>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

namespace
{

// Sizes of the design, in pixels at 96 dots per inch.
constexpr int DesignWidth = 801;
constexpr int DesignHeight = 406;
// At 96 dpi the file list gets 390 of the 801 pixels, which leaves 411 for the tree side. The
// constructor widens this share when the font needs more.
constexpr int DesignRightWidth = 390;
constexpr int RootButtonWidth = 94;
constexpr int RootButtonHeight = 71;
constexpr int RootIconSize = 32;
// Widths of the file list's columns in "X" widths of the dialog's font: the
// name column takes what the other three leave.
constexpr int ColumnsAfterName[] = {12, 15, 17};
// The three columns after the name take 12 + 15 + 17 = 44 widths, so 48 leaves four spare.
// Changing ColumnsAfterName means changing this sum as well.
constexpr int WidthBesideName = 48;
// A list narrower than 58 widths keeps the name column at 10 instead of shrinking it further.
// Below 54 widths the columns no longer fit and the list scrolls sideways.
constexpr int MinNameColumn = 10;
// Used only for the window's first size; afterwards the name column follows the list's width.
constexpr int NameColumnAtStart = 20;

// The caption is set untranslated; the constructor has the finished window translated in one go.
QToolButton *MakeRootButton(QWidget *parent, const char *name, const char *caption,
                            QStyle::StandardPixmap icon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    // The style's pictures come in different sizes; all four are shown alike.
    const QSize size(RootIconSize, RootIconSize);
    const QPixmap picture = parent->style()->standardIcon(icon).pixmap(size);
    // A style may deliver a smaller picture than asked for, so it is scaled up here: 24 x 24
    // becomes 32 x 32, and 24 x 16 becomes 32 x 21 because the proportions are kept.
    button->setIcon(QIcon(picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    button->setIconSize(size);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setMinimumSize(RootButtonWidth, RootButtonHeight);
    // Expanding gives the buttons the full width of the column, so they are equally wide whatever
    // their captions; Fixed keeps spare height out of them.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

QToolButton *MakeSmallButton(QWidget *parent, const char *name, const char *caption,
                             const char *hint, QStyle::StandardPixmap icon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setToolTip(hint);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

// The file list's model with column titles in the dialogs' own language.
class TShellListModel : public QFileSystemModel
{
    Q_OBJECT

public:
    using QFileSystemModel::QFileSystemModel;

    // Only the displayed titles of the four known columns are replaced. Other roles, vertical
    // headers and sections outside 0 to 3 go to the base class, which also keeps the index within
    // the array.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // The order must match the column order of QFileSystemModel: name, size, type, date.
        static const char *const titles[] = {D_("Name"), D_("Size"), D_("Type"),
                                             D_("Date Modified")};
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
            section >= int(std::size(titles)))
            return QFileSystemModel::headerData(section, orientation, role);
        return gnugettext::dgettext(gnugettext::DialogsDomain, titles[section]);
    }
};

} // namespace

// Members are initialised in the order the header declares them, so Splitter exists before the
// panels that take it as parent. Creating a child widget of a splitter adds it as a pane:
// PanelLeft becomes pane 0 and PanelRight pane 1, and the stretch factors and every setSizes call
// count on that order.
TShellDirDialog::TShellDirDialog(QWidget *parent)
    : QDialog(parent), Splitter(new QSplitter(Qt::Horizontal, this)),
      PanelLeft(new QWidget(Splitter)), ShellTreeView(new TShellTreeView(PanelLeft)),
      PanelRight(new QWidget(Splitter))
{
    setObjectName(QStringLiteral("ShellDirDialog"));
    // Stands only until Execute sets the caller's title.
    setWindowTitle(D_("Select directory"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    // Dragging the handle stops at a pane's minimum size; taking the file list away is left to
    // ShowFileView.
    Splitter->setChildrenCollapsible(false);
    // A wider window widens the file list; the tree keeps its width.
    Splitter->setStretchFactor(0, 0);
    Splitter->setStretchFactor(1, 1);
    PanelLeft->setObjectName(QStringLiteral("PanelLeft"));
    PanelRight->setObjectName(QStringLiteral("PanelRight"));
    ShellTreeView->setObjectName(QStringLiteral("ShellTreeView"));

    // The order of these calls matters. The layouts below need panRoot and Panel1, the completer
    // is attached to the path field made by CreateBottomPanel, and ConnectHandlers uses controls
    // from all the steps before it.
    CreateRootPanel();
    CreateBottomPanel();
    auto *top = new QHBoxLayout;
    top->addWidget(panRoot);
    top->addWidget(ShellTreeView, 1);
    auto *left = new QVBoxLayout(PanelLeft);
    left->addLayout(top, 1);
    left->addWidget(Panel1);
    CreateFileList();
    CreateFolderCompleter();
    auto *whole = new QHBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(Splitter);
    CreatePopupMenu();
    ConnectHandlers();

    // Translating comes before measuring, because the size hints below depend on the length of the
    // captions.
    TranslateComponent(this, gnugettext::DialogsDomain);
    ScaleGlyphs(this, DesignDpi, WindowDpi(this));
    const int dpi = WindowDpi(this);
    // Wide enough for the three fixed columns and a name column of some size.
    const int x = fontMetrics().horizontalAdvance(u'X');
    // The larger of the design width and the width the columns need. With an "X" of 8 pixels and a
    // scroll bar of 16, the columns need 68 * 8 + 16 + 18 = 578 pixels, which beats 390 at 96 dpi;
    // with an "X" of 5 they need 374, and 390 stands.
    FRightWidth = std::max(MulDiv(DesignRightWidth, dpi, DesignDpi),
                           (WidthBesideName + NameColumnAtStart) * x +
                               style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * 9);
    // The tree side gets what remains of the design width, 801 - 578 = 223 in the example above,
    // but never less than its controls ask for; the window then becomes wider than designed.
    FLeftWidth =
        std::max(MulDiv(DesignWidth, dpi, DesignDpi) - FRightWidth, PanelLeft->sizeHint().width());
    resize(FLeftWidth + Splitter->handleWidth() + FRightWidth,
           std::max(MulDiv(DesignHeight, dpi, DesignDpi), sizeHint().height()));
    // These two widths are also what the first ShowFileView works with, since RememberPanelWidths
    // reads the real ones only from a visible window.
    Splitter->setSizes({FLeftWidth, FRightWidth});
    if (const QScreen *s = screen())
        move((s->geometry().width() - width()) / 2, (s->geometry().height() - height()) / 2);
    // The filter sits on the application, so it receives the events of every object in the
    // program, and eventFilter must sort out those of this window. It reads ShellListView at each
    // resize event, so it may be installed only after CreateFileList.
    qApp->installEventFilter(this);
}

// Each button's id in the group is the value of its TRootFolder. RootButton and the click handler
// convert between the two without a table.
void TShellDirDialog::CreateRootPanel()
{
    panRoot = new QWidget(PanelLeft);
    panRoot->setObjectName(QStringLiteral("panRoot"));
    spbHomeRoot = MakeRootButton(panRoot, "spbHomeRoot", D_("Hom&e"), QStyle::SP_DirHomeIcon);
    spbDesktop = MakeRootButton(panRoot, "spbDesktop", D_("&Desktop"), QStyle::SP_DesktopIcon);
    spbMyFiles =
        MakeRootButton(panRoot, "spbMyFiles", D_("Docu&ments"), QStyle::SP_FileDialogContentsView);
    spbComputer = MakeRootButton(panRoot, "spbComputer", D_("Com&puter"), QStyle::SP_ComputerIcon);
    spbNetwork = MakeRootButton(panRoot, "spbNetwork", D_("&Network"), QStyle::SP_DriveNetIcon);
    FRootGroup = new QButtonGroup(this);
    FRootGroup->setExclusive(true);
    auto *column = new QVBoxLayout(panRoot);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    // The position in this array is the TRootFolder value, so it must follow the enum: index 2,
    // rfPersonal, is spbMyFiles. A new root needs its button at the matching place.
    QToolButton *const buttons[] = {spbHomeRoot, spbDesktop, spbMyFiles, spbComputer, spbNetwork};
    for (int root = rfHome; root <= rfNetwork; ++root) {
        FRootGroup->addButton(buttons[root], root);
        column->addWidget(buttons[root]);
    }
    // Takes up the spare height, so the buttons stay together at the top when ShowExistingRoots
    // hides some of them.
    column->addStretch(1);
    // Agrees with the initial value of FRoot.
    spbComputer->setChecked(true);
}

void TShellDirDialog::CreateBottomPanel()
{
    Panel1 = new QWidget(PanelLeft);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    lbDirectory = new QLabel(D_("Di&rectory:"), Panel1);
    lbDirectory->setObjectName(QStringLiteral("lbDirectory"));
    cbxFiles = new QCheckBox(D_("Show &files"), Panel1);
    cbxFiles->setObjectName(QStringLiteral("cbxFiles"));
    // Unlike spbHomeRoot, which makes the home folder the tree's root, this button goes to the
    // caller's HomeDir. It stays hidden until Execute receives one.
    spbHome = MakeSmallButton(Panel1, "spbHome", D_("&Home"), D_("Go to default folder"),
                              QStyle::SP_DirHomeIcon);
    spbUp = MakeSmallButton(Panel1, "spbUp", D_("&Up"), D_("One folder up"),
                            QStyle::SP_FileDialogToParent);
    spbNew = MakeSmallButton(Panel1, "spbNew", D_("Ne&w folder"), D_("Create new folder"),
                             QStyle::SP_FileDialogNewFolder);
    spbHome->hide();
    cbxSelectedDir = new THistoryCombo(Panel1);
    cbxSelectedDir->setObjectName(QStringLiteral("cbxSelectedDir"));
    cbxSelectedDir->setToolTip(D_("Directory"));
    cbxSelectedDir->setEditable(true);
    // Without this, Enter in the field could add any typed text to the list. Entries come from
    // AddDirToHistory instead.
    cbxSelectedDir->setInsertPolicy(QComboBox::NoInsert);
    // The field's width hint follows the 20 characters set below and not the longest entry, so a
    // long path in the history cannot widen the panel.
    cbxSelectedDir->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbxSelectedDir->setMinimumContentsLength(20);
    lbDirectory->setBuddy(cbxSelectedDir);
    btbOK = new QPushButton(D_("&OK"), Panel1);
    btbOK->setObjectName(QStringLiteral("btbOK"));
    btbOK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    btbOK->setDefault(true);
    btbCancel = new QPushButton(D_("&Cancel"), Panel1);
    btbCancel->setObjectName(QStringLiteral("btbCancel"));
    btbCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));

    auto *grid = new QGridLayout(Panel1);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *labels = new QHBoxLayout;
    labels->addWidget(lbDirectory);
    labels->addStretch(1);
    labels->addWidget(cbxFiles);
    labels->addWidget(spbHome);
    labels->addWidget(spbUp);
    labels->addWidget(spbNew);
    grid->addLayout(labels, 0, 0);
    grid->addWidget(cbxSelectedDir, 1, 0);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btbOK);
    buttons->addWidget(btbCancel);
    grid->addLayout(buttons, 2, 0);
}

// The data runs from the model through the filter to the view. BindFileList names the folder to
// the filter, and ShowListedFolder then makes that folder the view's root.
void TShellDirDialog::CreateFileList()
{
    FListModel = new TShellListModel(this);
    FListModel->setIconProvider(PlainIconProvider());
    FListModel->setReadOnly(false); // names may be edited in place
    FListModel->setFilter(QDir::Files);
    FListFilter = new TFileListFilter(FListModel, this);
    ShellListView = new QTreeView(PanelRight);
    ShellListView->setObjectName(QStringLiteral("ShellListView"));
    ShellListView->setModel(FListFilter);
    // The model reads in the background, so a folder's index may not be valid yet when
    // BindFileList asks for it. Trying again after each loaded folder lets the view catch up.
    connect(FListModel, &QFileSystemModel::directoryLoaded, this,
            &TShellDirDialog::ShowListedFolder);
    ShellListView->setRootIsDecorated(false);
    ShellListView->setItemsExpandable(false);
    // Spares the view from measuring each row, which counts in folders with very many files.
    ShellListView->setUniformRowHeights(true);
    ShellListView->setSortingEnabled(true);
    ShellListView->sortByColumn(0, Qt::AscendingOrder);
    // A name is edited with the platform's edit key or by clicking an entry already selected.
    // While the editor has the focus, eventFilter lets Enter through to it.
    ShellListView->setEditTriggers(QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::SelectedClicked);
    // Otherwise the header would stretch the date column over the width ApplyColumnWidths has
    // worked out.
    ShellListView->header()->setStretchLastSection(false);
    auto *layout = new QVBoxLayout(PanelRight);
    layout->setContentsMargins(0, 9, 9, 9);
    layout->addWidget(ShellListView);
}

// Typed folders are completed from the file system, read in the background.
void TShellDirDialog::CreateFolderCompleter()
{
    // A model apart from the file list's, which shows files only. ReadFolderForCompletion casts
    // the completer's model back to QFileSystemModel, so the type must stay.
    auto *folders = new QFileSystemModel(this);
    folders->setIconProvider(PlainIconProvider());
    folders->setReadOnly(true);
    folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    // No folder is chosen yet. ReadFolderForCompletion sets the path later, and only to a folder
    // that has answered within ProbeMs.
    folders->setRootPath(QString());
    FFolderCompleter = new QCompleter(folders, this);
    FFolderCompleter->setObjectName(QStringLiteral("FolderCompleter"));
    FFolderCompleter->setCompletionMode(QCompleter::PopupCompletion);
    FFolderCompleter->setCaseSensitivity(Qt::CaseSensitive);
    // A combo box takes a completer only while it is editable, so this has to follow
    // setEditable(true) in CreateBottomPanel.
    cbxSelectedDir->setCompleter(FFolderCompleter);
}

// The entries act on the tree's current folder; PopupMenuPopup moves the selection to the folder
// under the mouse before the menu opens.
void TShellDirDialog::CreatePopupMenu()
{
    using gnugettext::dgettext;
    const QString &domain = gnugettext::DialogsDomain;
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    PopupMenu->addAction(dgettext(domain, "C&reate folder"), this, &TShellDirDialog::spbNewClick)
        ->setObjectName(QStringLiteral("miNewFolder"));
    PopupMenu
        ->addAction(dgettext(domain, "&Delete folder"), this, &TShellDirDialog::DeleteFolderClick)
        ->setObjectName(QStringLiteral("miDeleteFolder"));
    PopupMenu->addSeparator();
    PopupMenu->addAction(dgettext(domain, "&Update"), this, &TShellDirDialog::RefreshSelected)
        ->setObjectName(QStringLiteral("miUpdate"));
    // Has no handler: choosing it just closes the menu.
    PopupMenu->addAction(dgettext(domain, "&Cancel"))->setObjectName(QStringLiteral("miCancel"));
}

void TShellDirDialog::ConnectHandlers()
{
    using Self = TShellDirDialog;
    // idClicked reports clicks but not setChecked. PressRootButton can therefore mark a button
    // without setting the root again, which would replace a mount point chosen by ShowDirectory
    // with the network mounts folder.
    connect(FRootGroup, &QButtonGroup::idClicked, this, [this](int root) {
        SetRoot(TRootFolder(root));
        SetPathField(ShellTreeView->Path());
    });
    connect(ShellTreeView, &TShellTreeView::PathChanged, this, &Self::ShellTreeViewChange);
    connect(ShellTreeView, &QWidget::customContextMenuRequested, this, &Self::PopupMenuPopup);
    // Also fires when SetPathField changes the text, so the OK button follows the program's
    // changes as well as typing. Setting the same text again sends no signal.
    connect(cbxSelectedDir, &QComboBox::editTextChanged, this, &Self::cbxSelectedDirChange);
    connect(cbxSelectedDir, &THistoryCombo::CloseUp, this, &Self::cbxSelectedDirCloseUp);
    connect(cbxFiles, &QCheckBox::toggled, this, &Self::cbxFilesClick);
    connect(spbHome, &QToolButton::clicked, this, &Self::spbHomeClick);
    connect(spbUp, &QToolButton::clicked, this, &Self::spbUpClick);
    connect(spbNew, &QToolButton::clicked, this, &Self::spbNewClick);
    connect(btbOK, &QPushButton::clicked, this, &Self::btbOKClick);
    connect(btbCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // Keeps the dragged widths, so that hiding and showing the file list brings them back.
    connect(Splitter, &QSplitter::splitterMoved, this, [this] {
        RememberPanelWidths();
        ApplyColumnWidths();
    });
}

QToolButton *TShellDirDialog::RootButton(TRootFolder root) const
{
    // The cast holds because CreateRootPanel puts only tool buttons into the group. An id without
    // a button would give null, which PressRootButton does not check.
    return static_cast<QToolButton *>(FRootGroup->button(root));
}

// Example with an "X" of 8 pixels: a list of 544 pixels is 68 widths, so the name gets 68 - 48 =
// 20, or 160 pixels, and the others 96, 120 and 136, leaving 32 free. A list of 400 pixels is 50
// widths; the name would get 2 and is raised to 10.
void TShellDirDialog::ApplyColumnWidths()
{
    // At least 1, since the next line divides by it.
    const int x = std::max(1, fontMetrics().horizontalAdvance(u'X'));
    const int listWidth = ShellListView->viewport()->width() / x;
    QHeaderView *header = ShellListView->header();
    header->resizeSection(0, std::max(MinNameColumn, listWidth - WidthBesideName) * x);
    for (int column = 1; column <= 3; ++column)
        header->resizeSection(column, ColumnsAfterName[column - 1] * x);
}

// The list can also change its width while the window keeps its size, for instance when a scroll
// bar appears; eventFilter covers that through the viewport's own resize event.
void TShellDirDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    ApplyColumnWidths();
}

#include "ShellDirDlgLayout.moc"
