/*
 * Asks the user for one line of text in a modal dialog and hands it back through a reference. The
 * constructor builds the widgets and layout once; Execute then fills them, derives the window size
 * from the text, places the window and runs it, and writes the caller's string only after
 * acceptance. An event filter on the field turns Enter and Escape into the same accept and reject
 * that the buttons call. InputText wraps all this for a single call.
 */
#include "dialogs/InpText.h"

#include "dialogs/Placement.h"
#include "dialogs/TranslateComponent.h"
#include "platform/Translation.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

namespace
{

// Sizes of the design, in pixels at 96 dots per inch: the smallest the dialog gets.
constexpr int DesignWidth = 311;
constexpr int DesignHeight = 106;
constexpr int Margin = 10;
constexpr int ButtonHeight = 31;

// The width a combo box needs to show Text whole: the text, the line edit's
// inner margins and cursor, the box's frame and arrow.
int FieldWidthFor(const QComboBox *field, const QString &text)
{
    // initFrom copies only general widget state such as font and direction, so the editable flag
    // has to be set by hand for the style to measure an editable box.
    QStyleOptionComboBox option;
    option.initFrom(field);
    option.editable = true;
    const QSize contents(field->fontMetrics().horizontalAdvance(text) + 8,
                         field->fontMetrics().height());
    return field->style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, field).width();
}

} // namespace

TInputTextDialog::TInputTextDialog(QWidget *parent)
    : QDialog(parent), Descriptor(new QLabel(this)), TextFeld(new QComboBox(this)),
      CharTabBtn(new QPushButton(D_("Character table"), this)),
      OKBtn(new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), D_("OK"), this)),
      CancelBtn(
          new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), D_("Cancel"), this))
{
    setObjectName(QStringLiteral("InputTextDialog"));
    setWindowTitle(D_("Edit text"));
    Descriptor->setObjectName(QStringLiteral("Descriptor"));
    TextFeld->setObjectName(QStringLiteral("TextFeld"));
    CharTabBtn->setObjectName(QStringLiteral("CharTabBtn"));
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    TextFeld->setEditable(true);
    // Typed text is only read back by Execute, so Enter must not add it to the drop-down list.
    TextFeld->setInsertPolicy(QComboBox::NoInsert);
    TextFeld->installEventFilter(this);
    // The line edit exists only once the box is editable, so this has to follow setEditable. Both
    // widgets are watched, so a key is caught whichever of them receives it.
    TextFeld->lineEdit()->installEventFilter(this);
    Descriptor->setBuddy(TextFeld);
    CharTabBtn->setMinimumSize(121, ButtonHeight);
    OKBtn->setMinimumSize(66, ButtonHeight);
    CancelBtn->setMinimumSize(96, ButtonHeight);
    // A hidden button takes no room in the row; the stretch keeps OK and Cancel at the right.
    CharTabBtn->hide();
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(Margin, Margin, Margin, Margin);
    column->addWidget(Descriptor);
    column->addWidget(TextFeld);
    column->addSpacing(4);
    auto *row = new QHBoxLayout;
    row->addWidget(CharTabBtn);
    row->addStretch();
    row->addWidget(OKBtn);
    row->addWidget(CancelBtn);
    column->addLayout(row);
    TranslateComponent(this, gnugettext::DialogsDomain);
    ScaleGlyphs(this, 96, qRound(screen()->logicalDotsPerInch()));
}

bool TInputTextDialog::Execute(QPoint pos, const QString &title, const QString &description,
                               QString &text)
{
    if (!title.isEmpty())
        setWindowTitle(title);
    Descriptor->setText(description);
    TextFeld->setEditText(text);
    TextFeld->setFocus();
    // As wide as the field needs to show the whole text, and as the captions need.
    layout()->activate();
    // The layout was activated just before, so this hint already counts the new description.
    const QSize least = minimumSizeHint();
    // The largest need wins: a field needing 400 pixels gives 400 + 2 * 10 = 420, above the
    // design's 311.
    const int width =
        std::max({DesignWidth, FieldWidthFor(TextFeld, text) + 2 * Margin, least.width()});
    setFixedSize(width, std::max(DesignHeight, least.height()));
    // Placed once the width is known, so that the whole window fits the work area.
    PlaceForm(this, pos, false);
    if (exec() != QDialog::Accepted)
        return false;
    text = TextFeld->currentText();
    return true;
}

// Returning true ends the handling of the key here, so the field does not act on it as well.
bool TInputTextDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            accept();
            return true;
        case Qt::Key_Escape:
            reject();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool InputText(QPoint pos, const QString &title, const QString &description, QString &text)
{
    // It has no parent that would delete it, so the deleteLater below is what releases it.
    auto *dialog = new TInputTextDialog;
    const bool ok = dialog->Execute(pos, title, description, text);
    dialog->deleteLater();
    return ok;
}
