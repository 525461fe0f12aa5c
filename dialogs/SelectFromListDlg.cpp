#include "dialogs/SelectFromListDlg.h"

#include "dialogs/MsgDialogs.h"
#include "dialogs/Placement.h"
#include "dialogs/TranslateComponent.h"
#include "platform/Translation.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

namespace
{

// Sizes of the design, in pixels at 96 dots per inch.
constexpr int DesignWidth = 336;
constexpr int DesignHeight = 391;
constexpr int EditPanelWidth = 113;
constexpr int GroupLeft = 6;
constexpr int GroupWidth = 101;
constexpr int MoveGroupTop = 175;
constexpr int HintHeight = 31;
constexpr int ButtonLeft = 11;
constexpr int ButtonWidth = 91;
constexpr int ButtonHeight = 31;
// Distances of the bottom-anchored buttons' tops from the bottom edge.
constexpr int PromptFromBottom = DesignHeight - 285;
constexpr int OKFromBottom = DesignHeight - 320;
constexpr int CancelFromBottom = DesignHeight - 355;
constexpr int ListMargin = 8;

QPushButton *MakeButton(QWidget *parent, const char *name, const char *caption, const char *hint,
                        const QRect &geometry)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    if (hint)
        button->setToolTip(hint);
    button->setGeometry(geometry);
    return button;
}

QGroupBox *MakeGroup(QWidget *parent, const char *name, const char *title, int top, int height)
{
    auto *group = new QGroupBox(title, parent);
    group->setObjectName(QString::fromLatin1(name));
    group->setGeometry(GroupLeft, top, GroupWidth, height);
    return group;
}

} // namespace

TSelectFromListDialog::TSelectFromListDialog(QWidget *parent)
    : QDialog(parent), paList(new QWidget(this)), lbDesc(new QLabel(paList)),
      lbxStringList(new QListWidget(paList)), paEdit(new QWidget(this))
{
    setObjectName(QStringLiteral("SelectFromListDialog"));
    setWindowTitle(D_("Select item from list"));
    paList->setObjectName(QStringLiteral("paList"));
    lbDesc->setObjectName(QStringLiteral("lbDesc"));
    lbDesc->setBuddy(lbxStringList);
    lbxStringList->setObjectName(QStringLiteral("lbxStringList"));
    lbxStringList->setSortingEnabled(false);
    paEdit->setObjectName(QStringLiteral("paEdit"));
    CreateEditPanel();
    ConnectHandlers();
    resize(DesignWidth, DesignHeight);
    ArrangeToSize();

    TranslateComponent(this, gnugettext::DialogsDomain);
    const int dpi = qRound(screen()->logicalDotsPerInch());
    ScaleGlyphs(this, 96, dpi);
    dist = MulDiv(10, dpi, 96);
}

void TSelectFromListDialog::CreateEditPanel()
{
    gbxEdit = MakeGroup(paEdit, "gbxEdit", D_("Edit items"), 5, 163);
    btnInsert = MakeButton(gbxEdit, "btnInsert", D_("Add"), D_("Add item"), {5, 20, 91, 31});
    btnDelete = MakeButton(gbxEdit, "btnDelete", D_("Remove"), D_("Remove item"), {5, 55, 91, 31});
    btnEdit = MakeButton(gbxEdit, "btnEdit", D_("Change"), D_("Edit item"), {5, 90, 91, 31});
    btnDefault = MakeButton(gbxEdit, "btnDefault", D_("Default"), D_("Reset to default values"),
                            {5, 125, 91, 31});

    gbxMove = MakeGroup(paEdit, "gbxMove", D_("Move item"), MoveGroupTop, 61);
    UpBtn = MakeButton(gbxMove, "UpBtn", "", D_("Move item up"), {15, 20, 31, 31});
    DownBtn = MakeButton(gbxMove, "DownBtn", "", D_("Move item down"), {55, 20, 31, 31});
    UpBtn->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    DownBtn->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));

    lbHint = new QLabel(paEdit);
    lbHint->setObjectName(QStringLiteral("lbHint"));
    lbHint->setWordWrap(true);
    lbHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbHint->setGeometry(GroupLeft, 245, gbxEdit->width(), HintHeight);

    const QRect bottomButton(ButtonLeft, 0, ButtonWidth, ButtonHeight);
    btnPrompt = MakeButton(paEdit, "btnPrompt", D_("Prompt"), nullptr, bottomButton);
    OKBtn = MakeButton(paEdit, "OKBtn", D_("OK"), nullptr, bottomButton);
    CancelBtn = MakeButton(paEdit, "CancelBtn", D_("Cancel"), nullptr, bottomButton);
    OKBtn->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    CancelBtn->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    OKBtn->setDefault(true);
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
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

int TSelectFromListDialog::Execute(QPoint APos, const QString &Titel, const QString &Desc,
                                   const QString &Hint, TSelectOptions Options, int ACols,
                                   TTextChange Convert, const QString &Default, QStringList &SList,
                                   QString &AText, bool ShowCancel, const TCheckEntry &CheckEntry)
{
    setWindowTitle(Titel);
    CancelBtn->setVisible(ShowCancel);
    FCheckEntry = CheckEntry;
    lbDesc->setText(Desc);
    lbHint->setText(Hint);
    lbHint->setFocusPolicy(Hint.isEmpty() ? Qt::NoFocus : Qt::TabFocus);
    FEdit = Options.testFlag(soEdit);
    btnPrompt->setVisible(Options.testFlag(soPrompt));
    gbxEdit->setVisible(FEdit);
    gbxMove->setVisible(Options.testFlag(soOrder));

    const int clientHeight = LayoutEditPanel(!Default.isEmpty());
    FHintBottomGap = clientHeight - (lbHint->y() + lbHint->height());
    FHintFollowsBottom = true;
    setMinimumSize(EditPanelWidth + 100, clientHeight);
    resize(width(), clientHeight);
    ArrangeToSize();

    DefDelimitedText = Default;
    lbxStringList->setToolTip(Desc);
    FCols = ACols;
    ApplyColumns();
    const bool multi = Options.testFlag(soMulti);
    lbxStringList->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection
                                          : QAbstractItemView::SingleSelection);
    SetEntries(SList);
    const QStringList entries = Entries();
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const QString &entry) {
        return entry.compare(AText, Qt::CaseInsensitive) == 0;
    });
    if (found != entries.end())
        MakeCurrent(int(found - entries.begin()), !multi);
    lbxStringList->setFocus();
    // Placed once the layout has fixed the height, so that the whole window fits.
    PlaceForm(this, APos, false);

    const int result = exec();
    if (result != mrOk && result != mrYes)
        return mrCancel;
    for (int row = 0; row < lbxStringList->count(); ++row) {
        QListWidgetItem *item = lbxStringList->item(row);
        item->setText(ApplyTextChange(item->text(), Convert));
    }
    if (FEdit)
        SList = Entries();
    AText = Answer();
    return result;
}

bool TSelectFromListDialog::Select(QPoint APos, const QString &Titel, const QString &Desc,
                                   const QString &Hint, TSelectOptions Options, int ACols,
                                   TTextChange Convert, const QString &Default, QStringList &SList,
                                   QString &AText, bool ShowCancel, const TCheckEntry &CheckEntry)
{
    return Execute(APos, Titel, Desc, Hint, Options, ACols, Convert, Default, SList, AText,
                   ShowCancel, CheckEntry) != mrCancel;
}

// Stacks the visible parts of the right panel from the edit group's top down
// and gives the client height that leaves room for OK and Cancel below them.
int TSelectFromListDialog::LayoutEditPanel(bool showDefault)
{
    btnDefault->setVisible(showDefault);
    const QPushButton *lastEditButton = showDefault ? btnDefault : btnEdit;
    gbxEdit->resize(gbxEdit->width(), lastEditButton->y() + lastEditButton->height() + dist);
    const int moveTop = showDefault ? MoveGroupTop : gbxEdit->y() + gbxEdit->height() + dist;
    gbxMove->move(gbxMove->x(), moveTop);

    int y = gbxEdit->y() + gbxEdit->height() + dist;
    int hintTop = gbxMove->y();
    if (!gbxMove->isHidden()) {
        hintTop = gbxMove->y() + gbxMove->height() + dist;
        y += gbxMove->height() + dist;
    }
    lbHint->setGeometry(lbHint->x(), hintTop, lbHint->width(), HintHeight);
    y += lbHint->height();
    if (!btnPrompt->isHidden())
        y += btnPrompt->height() + dist;
    return y + 2 * OKBtn->height() + dist;
}

void TSelectFromListDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    ArrangeToSize();
}

// The list fills the left part; the right panel keeps its width, and the
// bottom buttons (and, after the first layout, the hint) follow the bottom edge.
void TSelectFromListDialog::ArrangeToSize()
{
    const int w = width();
    const int h = height();
    paList->setGeometry(0, 0, w - EditPanelWidth, h);
    paEdit->setGeometry(w - EditPanelWidth, 0, EditPanelWidth, h);
    const int descHeight = lbDesc->fontMetrics().height();
    lbDesc->setGeometry(ListMargin, ListMargin, paList->width() - ListMargin, descHeight);
    const int listTop = ListMargin + descHeight + 4;
    lbxStringList->setGeometry(ListMargin, listTop, paList->width() - ListMargin,
                               h - listTop - ListMargin);
    btnPrompt->move(ButtonLeft, h - PromptFromBottom);
    OKBtn->move(ButtonLeft, h - OKFromBottom);
    CancelBtn->move(ButtonLeft, h - CancelFromBottom);
    if (FHintFollowsBottom)
        lbHint->resize(lbHint->width(), std::max(0, h - FHintBottomGap - lbHint->y()));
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
        lbxStringList->setGridSize({});
        return;
    }
    const int inner = lbxStringList->width() - 2 * lbxStringList->frameWidth();
    lbxStringList->setGridSize(
        {std::max(1, inner / FCols), lbxStringList->fontMetrics().height() + 4});
}
