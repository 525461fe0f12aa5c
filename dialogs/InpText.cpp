#include "dialogs/InpText.h"

#include "dialogs/Placement.h"
#include "dialogs/TranslateComponent.h"
#include "platform/Translation.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

namespace
{

// Sizes of the design, in pixels at 96 dots per inch.
constexpr int DesignWidth = 311;
constexpr int DesignHeight = 106;
constexpr int Margin = 10;
constexpr int ButtonTop = 65;
constexpr int ButtonHeight = 31;
constexpr int OKFromRight = DesignWidth - 135;
constexpr int CancelFromRight = DesignWidth - 205;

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
    TextFeld->setInsertPolicy(QComboBox::NoInsert);
    TextFeld->installEventFilter(this);
    TextFeld->lineEdit()->installEventFilter(this);
    Descriptor->setBuddy(TextFeld);
    CharTabBtn->setGeometry(Margin, ButtonTop, 121, ButtonHeight);
    CharTabBtn->hide();
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    setFixedSize(DesignWidth, DesignHeight);
    ArrangeControls();
    TranslateComponent(this, gnugettext::DialogsDomain);
    ScaleGlyphs(this, 96, qRound(screen()->logicalDotsPerInch()));
}

bool TInputTextDialog::Execute(QPoint APos, const QString &Titel, const QString &Desc,
                               QString &AText)
{
    if (!Titel.isEmpty())
        setWindowTitle(Titel);
    Descriptor->setText(Desc);
    TextFeld->setEditText(AText);
    TextFeld->setFocus();
    const int textWidth = TextFeld->fontMetrics().horizontalAdvance(AText) + 2 * Margin;
    setFixedSize(std::max(DesignWidth, textWidth), DesignHeight);
    // Placed once the width is known, so that the whole window fits the work area.
    PlaceForm(this, APos, false);
    if (exec() != QDialog::Accepted)
        return false;
    AText = TextFeld->currentText();
    return true;
}

void TInputTextDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    ArrangeControls();
}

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

// The field grows with the width; OK and Cancel keep their distance to the right edge.
void TInputTextDialog::ArrangeControls()
{
    const int w = width();
    Descriptor->setGeometry(Margin, Margin, w - 2 * Margin, Descriptor->fontMetrics().height());
    TextFeld->setGeometry(Margin, 30, w - 2 * Margin, TextFeld->sizeHint().height());
    OKBtn->setGeometry(w - OKFromRight, ButtonTop, 66, ButtonHeight);
    CancelBtn->setGeometry(w - CancelFromRight, ButtonTop, 96, ButtonHeight);
}

bool InputText(QPoint APos, const QString &Titel, const QString &Desc, QString &AText)
{
    auto *dialog = new TInputTextDialog;
    const bool ok = dialog->Execute(APos, Titel, Desc, AText);
    dialog->deleteLater();
    return ok;
}
