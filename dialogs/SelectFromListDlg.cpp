/*
 * Lets the user pick from a list of strings and, depending on the options, edit or reorder it. The
 * constructor builds a list panel and a button panel and connects the handlers once; Execute then
 * sets up texts, visible groups, columns and selection for each call. It measures the window only
 * after those contents are known, places it and runs it modally. The caller's list and text are
 * written back only after mrOk or mrYes, and the list only with soEdit.
 */
#include "dialogs/SelectFromListDlg.h"

#include "dialogs/MsgDialogs.h"
#include "dialogs/Placement.h"
#include "dialogs/TranslateComponent.h"
#include "platform/Translation.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

namespace
{

// Sizes of the design, in pixels at 96 dots per inch: the smallest the window gets.
constexpr int DesignWidth = 336;
constexpr int ButtonWidth = 91;
constexpr int ButtonHeight = 31;
constexpr int HintHeight = 31;
// Used both for the list panel's margins and in the width WidenForEntries asks for, so the two
// stay in step.
constexpr int ListMargin = 8;

// A button as large as the design's and larger when its caption needs it.
QPushButton *MakeButton(QWidget *parent, const char *name, const char *caption, const char *hint,
                        QSize designSize = {ButtonWidth, ButtonHeight})
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // The prompt, OK and cancel buttons pass null and get no tooltip.
    if (hint)
        button->setToolTip(hint);
    button->setMinimumSize(designSize);
    return button;
}

QGroupBox *MakeGroup(QWidget *parent, const char *name, const char *title)
{
    auto *group = new QGroupBox(title, parent);
    group->setObjectName(QString::fromLatin1(name));
    return group;
}

} // namespace

// lbDesc and lbxStringList take paList as parent in the initializer list. Members are initialized
// in the order of their declaration, so paList has to be declared before them.
TSelectFromListDialog::TSelectFromListDialog(QWidget *parent)
    : QDialog(parent), paList(new QWidget(this)), lbDesc(new QLabel(paList)),
      lbxStringList(new QListWidget(paList)), paEdit(new QWidget(this))
{
    setObjectName(QStringLiteral("SelectFromListDialog"));
    setWindowTitle(D_("Select item from list"));
    paList->setObjectName(QStringLiteral("paList"));
    lbDesc->setObjectName(QStringLiteral("lbDesc"));
    // A shortcut letter in the description moves the focus to the list, as a label cannot take it
    // over itself.
    lbDesc->setBuddy(lbxStringList);
    lbxStringList->setObjectName(QStringLiteral("lbxStringList"));
    // Rows keep the caller's order; sorting would undo any reordering.
    lbxStringList->setSortingEnabled(false);
    paEdit->setObjectName(QStringLiteral("paEdit"));
    auto *listLayout = new QVBoxLayout(paList);
    listLayout->setContentsMargins(ListMargin, ListMargin, 0, ListMargin);
    listLayout->addWidget(lbDesc);
    listLayout->addWidget(lbxStringList, 1);
    CreateEditPanel();
    auto *main = new QHBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(paList, 1);
    main->addWidget(paEdit);
    // Needs the buttons that CreateEditPanel has made.
    ConnectHandlers();

    TranslateComponent(this, gnugettext::DialogsDomain);
    const int dpi = qRound(screen()->logicalDotsPerInch());
    // Runs after the buttons have their icons, since it stretches what exists at this point.
    ScaleGlyphs(this, 96, dpi);
    // The panel's spacing at this density, used by LayoutEditPanel: 10 at 96 dpi, 15 at 144.
    dist = MulDiv(10, dpi, 96);
}

// The right panel: the groups, the hint and the buttons from top to bottom,
// as wide as its widest caption needs; the hint takes the height the window
// gains, so that the buttons stay at the bottom.
void TSelectFromListDialog::CreateEditPanel()
{
    gbxEdit = MakeGroup(paEdit, "gbxEdit", D_("Edit items"));
    btnInsert = MakeButton(gbxEdit, "btnInsert", D_("Add"), D_("Add item"));
    btnDelete = MakeButton(gbxEdit, "btnDelete", D_("Remove"), D_("Remove item"));
    btnEdit = MakeButton(gbxEdit, "btnEdit", D_("Change"), D_("Edit item"));
    btnDefault = MakeButton(gbxEdit, "btnDefault", D_("Default"), D_("Reset to default values"));
    auto *editLayout = new QVBoxLayout(gbxEdit);
    editLayout->addWidget(btnInsert);
    editLayout->addWidget(btnDelete);
    editLayout->addWidget(btnEdit);
    editLayout->addWidget(btnDefault);
    // Hidden, the edit group keeps its place as empty space above the rest.
    QSizePolicy keepPlace = gbxEdit->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    gbxEdit->setSizePolicy(keepPlace);

    gbxMove = MakeGroup(paEdit, "gbxMove", D_("Move item"));
    UpBtn = MakeButton(gbxMove, "UpBtn", "", D_("Move item up"), {ButtonHeight, ButtonHeight});
    DownBtn =
        MakeButton(gbxMove, "DownBtn", "", D_("Move item down"), {ButtonHeight, ButtonHeight});
    UpBtn->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    DownBtn->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    auto *moveLayout = new QHBoxLayout(gbxMove);
    moveLayout->addStretch();
    moveLayout->addWidget(UpBtn);
    moveLayout->addWidget(DownBtn);
    moveLayout->addStretch();

    lbHint = new QLabel(paEdit);
    lbHint->setObjectName(QStringLiteral("lbHint"));
    // Wrapping is what lets LayoutEditPanel ask for the hint's height at a given width.
    lbHint->setWordWrap(true);
    lbHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbHint->setMinimumHeight(HintHeight);

    btnPrompt = MakeButton(paEdit, "btnPrompt", D_("Prompt"), nullptr);
    OKBtn = MakeButton(paEdit, "OKBtn", D_("OK"), nullptr);
    CancelBtn = MakeButton(paEdit, "CancelBtn", D_("Cancel"), nullptr);
    OKBtn->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    CancelBtn->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    OKBtn->setDefault(true);

    auto *panel = new QVBoxLayout(paEdit);
    // LayoutEditPanel subtracts the left and right margins, 6 + 6, as 12; change both together.
    panel->setContentsMargins(6, 5, 6, 5);
    panel->setSpacing(10);
    panel->addWidget(gbxEdit);
    panel->addWidget(gbxMove);
    panel->addWidget(lbHint, 1);
    // A layout of its own keeps these buttons 4 pixels apart, whatever spacing LayoutEditPanel
    // gives the panel.
    auto *buttons = new QVBoxLayout;
    buttons->setContentsMargins(5, 0, 5, 0);
    buttons->setSpacing(4);
    for (QPushButton *button : {btnPrompt, OKBtn, CancelBtn})
        buttons->addWidget(button);
    panel->addLayout(buttons);
}

void TSelectFromListDialog::ConnectHandlers()
{
    using Self = TSelectFromListDialog;
    connect(btnInsert, &QPushButton::clicked, this, &Self::btnInsertClick);
    connect(btnDelete, &QPushButton::clicked, this, &Self::btnDeleteClick);
    connect(btnEdit, &QPushButton::clicked, this, &Self::btnEditClick);
    connect(btnDefault, &QPushButton::clicked, this, &Self::btnDefaultClick);
    connect(UpBtn, &QPushButton::clicked, this, &Self::UpBtnClick);
    connect(DownBtn, &QPushButton::clicked, this, &Self::DownBtnClick);
    connect(btnPrompt, &QPushButton::clicked, this, &Self::btnPromptClick);
    connect(lbxStringList, &QListWidget::itemDoubleClicked, this, &Self::lbxStringListDblClick);
    // The code given to done() is what exec() returns to Execute.
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

int TSelectFromListDialog::Execute(QPoint pos, const QString &title, const QString &description,
                                   const QString &hint, TSelectOptions options, int columns,
                                   TTextChange convert, const QString &defaultList,
                                   QStringList &list, QString &text, bool showCancel,
                                   const TCheckEntry &checkEntry)
{
    setWindowTitle(title);
    CancelBtn->setVisible(showCancel);
    FCheckEntry = checkEntry;
    lbDesc->setText(description);
    lbHint->setText(hint);
    // An empty hint is no tab stop.
    lbHint->setFocusPolicy(hint.isEmpty() ? Qt::NoFocus : Qt::TabFocus);
    FEdit = options.testFlag(soEdit);
    btnPrompt->setVisible(options.testFlag(soPrompt));
    gbxEdit->setVisible(FEdit);
    gbxMove->setVisible(options.testFlag(soOrder));

    // Comes after the texts and the visibility of the groups are set, because it measures the
    // panel with them.
    LayoutEditPanel(!defaultList.isEmpty());

    DefDelimitedText = defaultList;
    lbxStringList->setToolTip(description);
    FCols = columns;
    ApplyColumns();
    const bool multi = options.testFlag(soMulti);
    lbxStringList->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection
                                          : QAbstractItemView::SingleSelection);
    // The entries are read back and compared without regard to case, so "beta" finds "Beta". The
    // first match wins; without a match no row is made current here.
    SetEntries(list);
    const QStringList entries = Entries();
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const QString &entry) {
        return entry.compare(text, Qt::CaseInsensitive) == 0;
    });
    if (found != entries.end())
        MakeCurrent(int(found - entries.begin()), !multi);
    // Needs the entries in place, and the basic size from LayoutEditPanel to widen from.
    WidenForEntries(pos);
    lbxStringList->setFocus();
    // Placed once the layout has fixed the height, so that the whole window fits.
    PlaceForm(this, pos, false);

    const int result = exec();
    // Leaving with any other result, such as by Escape, gives mrCancel and leaves list and text
    // untouched.
    if (result != mrOk && result != mrYes)
        return mrCancel;
    // Every row is converted, not just the chosen one, and before Entries() and Answer() are
    // called for the results.
    for (int row = 0; row < lbxStringList->count(); ++row) {
        QListWidgetItem *item = lbxStringList->item(row);
        item->setText(ApplyTextChange(item->text(), convert));
    }
    if (FEdit)
        list = Entries();
    text = Answer();
    return result;
}

// Sizes the window to its contents for this call: the hint gets the lines
// its text needs at the panel's width, the window at least the design width.
void TSelectFromListDialog::LayoutEditPanel(bool showDefault)
{
    btnDefault->setVisible(showDefault);
    layout()->setSpacing(0);
    paEdit->layout()->setSpacing(dist);
    // Drops the height a longer hint needed in an earlier call, which would otherwise count in the
    // measuring below.
    lbHint->setMinimumHeight(HintHeight);
    paEdit->layout()->activate();
    const int hintWidth = paEdit->sizeHint().width() - 12;
    // A hint that needs 48 pixels when wrapped gets 48; one that needs 16 keeps the design's 31.
    lbHint->setMinimumHeight(std::max(HintHeight, lbHint->heightForWidth(hintWidth)));
    // Activated again so that the least size takes in the hint's new height.
    layout()->activate();
    const QSize least = minimumSizeHint();
    setMinimumSize(least);
    // Also takes back the widening of an earlier call. A least width of 300 gives 336, one of 380
    // stays 380.
    resize(std::max(DesignWidth, least.width()), least.height());
}

// In one column the window widens until its longest entry shows whole, as
// far as the work area of the screen at Pos allows.
void TSelectFromListDialog::WidenForEntries(QPoint pos)
{
    if (FCols > 1 || lbxStringList->count() == 0)
        return;
    // Room for the widest entry, the frame on both sides and a vertical scroll bar, so that the
    // bar does not cover text.
    const int entries = lbxStringList->sizeHintForColumn(0) + 2 * lbxStringList->frameWidth() +
                        lbxStringList->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // With both coordinates negative, or a point on no screen, the window's own screen sets the
    // limit.
    const QScreen *at = pos.x() < 0 && pos.y() < 0 ? nullptr : QGuiApplication::screenAt(pos);
    const int room = (at ? at : screen())->availableGeometry().width();
    const int wanted = std::min(ListMargin + entries + paEdit->sizeHint().width(), room);
    // Only ever widens; the height stays as LayoutEditPanel set it.
    if (width() < wanted)
        resize(wanted, height());
}

void TSelectFromListDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The column width is a share of the list's width, so it is worked out anew at each size.
    ApplyColumns();
}

// Up to one column the list is a plain vertical list; more columns wrap the
// entries top to bottom into columns of equal width.
void TSelectFromListDialog::ApplyColumns()
{
    const bool columns = FCols > 1;
    lbxStringList->setWrapping(columns);
    lbxStringList->setFlow(QListView::TopToBottom);
    lbxStringList->setResizeMode(columns ? QListView::Adjust : QListView::Fixed);
    if (!columns) {
        // An empty size turns the grid off, including one left by a call with several columns.
        lbxStringList->setGridSize({});
        return;
    }
    // FCols is at least 2 here, so the division is defined. An inner width of 306 with three
    // columns gives cells of 102; the lower bound of 1 keeps the cell from being empty in a very
    // narrow list.
    const int inner = lbxStringList->width() - 2 * lbxStringList->frameWidth();
    lbxStringList->setGridSize(
        {std::max(1, inner / FCols), lbxStringList->fontMetrics().height() + 4});
}
