/*
 * Asks one question in a modal window whose widgets are placed by hand instead of by a Qt layout.
 * The constructor creates the lasting widgets; Execute adds the buttons for one question, lays
 * everything out from top to bottom, runs the window and deletes the buttons again. Each layout
 * step hands on the vertical position for the next, and the caption step may widen the window, so
 * their order matters. The answer travels through Selection, not through the result of exec().
 */
#include "dialogs/SelectDlg.h"

#include "dialogs/Placement.h"
#include "dialogs/TranslateComponent.h"
#include "platform/Translation.h"

#include <QAccessible>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

namespace
{

// Empty lines are kept, so an empty text gives one empty line. A CR without an LF stays inside its
// line.
QStringList Lines(const QString &text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return lines.split(u'\n');
}

} // namespace

int MaxTextWidth(const QString &text, const QFontMetrics &metrics)
{
    int width = 0;
    for (const QString &line : Lines(text))
        width = std::max(width, metrics.horizontalAdvance(line));
    return width;
}

int TextLineCount(const QString &text)
{
    return int(Lines(text).size());
}

bool ScreenReaderRunning()
{
    return QAccessible::isActive();
}

TSelectDialog::TSelectDialog(QWidget *parent, bool screenReader)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName("SelectDialog");
    setWindowTitle(D_("Dialog"));
    imgIcon = new QLabel(this);
    imgIcon->setObjectName("imgIcon");
    stCaption = new QLabel(this);
    stCaption->setObjectName("stCaption");
    stCaption->setTextFormat(Qt::PlainText);
    stCaption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cbOption = new QCheckBox(this);
    cbOption->setObjectName("cbOption");
    TranslateComponent(this, gnugettext::DialogsDomain);
    ActiveScreenReader = screenReader;
}

int TSelectDialog::Execute(QPoint pos, const QString &title, const QString &caption,
                           TMsgDlgType type, TFontStyles captionFormat, const QStringList &buttons,
                           const QString &option, int buttonWidth, int preSelection,
                           const QString &cancelCaption)
{
    setWindowTitle(title);
    // The screen is set before its density is read, because every Scaled call below depends on it.
    // A negative coordinate asks for centring and leaves the screen as it is.
    if (QScreen *at = QGuiApplication::screenAt(pos); at && pos.x() >= 0 && pos.y() >= 0)
        setScreen(at);
    FPixelsPerInch = qRound(screen()->logicalDotsPerInch());
    CreateButtons(buttons, cancelCaption.isEmpty()
                               ? gnugettext::dgettext(gnugettext::DialogsDomain, "Cancel")
                               : cancelCaption);
    int bw = Scaled(buttonWidth > 0 ? buttonWidth : 105);
    int bh = 0;
    for (const QPushButton *button : Buttons) {
        bw = std::max(bw, button->sizeHint().width());
        bh = std::max(bh, button->sizeHint().height());
    }
    int width = Scaled(70) + 3 * bw;
    // May raise width, so it has to run before the check box and the buttons are placed against
    // the right edge.
    const int fontHeight = LayoutCaption(caption, captionFormat, width);
    bh = std::max(bh, fontHeight * 24 / 10);
    int y = stCaption->y() + stCaption->height() + Scaled(10);
    y = LayoutOption(option, preSelection, width, y);
    LayoutIcon(type);
    y = LayoutButtons(width, bw, bh, y);
    setFixedSize(width, y + bh * 30 / 26 + Scaled(5));

    // The close box runs no click handler, so this preset is what makes it count as cancelled.
    Selection = SelectCancelled;
    // LayoutOption has read the tick bit by now, so it can go: 258 becomes index 2, and 256
    // becomes 0, the first button.
    if (preSelection > 0)
        preSelection &= 0xFF;
    // An index equal to the number of captions can stay, as the cancel button stands there in
    // Buttons.
    if (preSelection > buttons.size())
        preSelection = -1;
    SetFocusOrder(preSelection);

    PlaceForm(this, pos, false);
    exec();
    // The tick is added to caption indexes only: the second caption gives 257, while -1 + 256
    // would read as index 255.
    const int result =
        Selection >= 0 && cbOption->isChecked() ? Selection + SelectOptionTicked : Selection;
    qDeleteAll(Buttons);
    Buttons.clear();
    return result;
}

// The captions' buttons and the cancel button last, tagged by index and -1.
void TSelectDialog::CreateButtons(const QStringList &captions, const QString &cancelCaption)
{
    const qsizetype count = captions.size() + 1;
    for (qsizetype i = 0; i < count; ++i) {
        const bool cancel = i == count - 1;
        auto *button = new QPushButton(cancel ? cancelCaption : captions[i], this);
        button->setObjectName(cancel ? QStringLiteral("btnCancel")
                                     : QStringLiteral("btn%1").arg(i));
        const int tag = cancel ? SelectCancelled : int(i);
        // accept() ends exec() for the cancel button too; only the tag tells the buttons apart.
        connect(button, &QPushButton::clicked, this, [this, tag] {
            Selection = tag;
            accept();
        });
        Buttons.append(button);
    }
}

// Places the message; a message wider than the window widens it. Returns
// the height of the message's font.
int TSelectDialog::LayoutCaption(const QString &text, TFontStyles style, int &width)
{
    QFont font = this->font();
    font.setBold(style.testFlag(fsBold));
    font.setItalic(style.testFlag(fsItalic));
    font.setUnderline(style.testFlag(fsUnderline));
    font.setStrikeOut(style.testFlag(fsStrikeOut));
    stCaption->setFont(font);
    stCaption->setText(Lines(text).join(u'\n'));
    // Measured in the window's own font, with a quarter added for bold: 200 pixels become 250.
    int textWidth = MaxTextWidth(text, fontMetrics());
    if (style.testFlag(fsBold))
        textWidth = textWidth * 5 / 4;
    // Never narrower than the label needs for the text in its own font.
    textWidth = std::max(textWidth, stCaption->sizeHint().width());
    const int fontHeight = QFontMetrics(font).height();
    const int left = Scaled(50);
    const int margin = Scaled(10);
    const int height = margin + TextLineCount(text) * (fontHeight * 12 / 10);
    if (width - left - margin > textWidth) {
        stCaption->setGeometry(left, Scaled(10), width - left - margin, height);
    } else {
        stCaption->setGeometry(left, Scaled(10), textWidth, height);
        width = textWidth + left + margin;
    }
    return fontHeight;
}

// Returns the top of the buttons.
int TSelectDialog::LayoutOption(const QString &text, int preSelection, int width, int y)
{
    // Cleared even when the box stays hidden, because Execute reads its state and the box outlives
    // the call.
    cbOption->setChecked(false);
    if (text.isEmpty()) {
        cbOption->hide();
        return y;
    }
    cbOption->setText(text);
    const int left = Scaled(50);
    const int height = cbOption->sizeHint().height();
    cbOption->setGeometry(left, y - Scaled(5), width - left - Scaled(10), height);
    // The sign is tested first because -1 has every bit set and would tick the box.
    cbOption->setChecked(preSelection > 0 && (preSelection & SelectOptionTicked));
    cbOption->show();
    return y + height;
}

void TSelectDialog::LayoutIcon(TMsgDlgType dlgType)
{
    const QIcon icon = MsgDlgIcon(dlgType);
    imgIcon->setVisible(!icon.isNull());
    const int size = Scaled(32);
    imgIcon->setGeometry(Scaled(5), Scaled(15), size, size);
    imgIcon->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(size, size));
}

// Rows of three, the last one right-aligned. Returns the top of the last row.
int TSelectDialog::LayoutButtons(int width, int buttonWidth, int buttonHeight, int y)
{
    const int count = int(Buttons.size());
    // Counts the rows above the last one. Four buttons give one full row and one button below;
    // three give no full row and three in the last, which is therefore never empty.
    const int fullRows = (count - 1) / 3;
    const int inLastRow = count - 3 * fullRows;
    const int step = buttonWidth + Scaled(5);
    // At 96 dpi with buttons 105 wide, width is 385 and step 110, so the columns start at 50, 160
    // and 270, the first in line with the caption. A wider window shifts them all to the right.
    const int x0 = width - 3 * step - Scaled(5);
    for (int i = 0; i < count; ++i) {
        const int row = i / 3;
        // With five buttons the last row holds two: index 3 goes to column 1 and index 4 to column
        // 2.
        const int column = row < fullRows ? i % 3 : 3 - inLastRow + (i - 3 * fullRows);
        Buttons[i]->setGeometry(x0 + column * step, y + row * (buttonHeight * 30 / 26), buttonWidth,
                                buttonHeight);
        Buttons[i]->show();
    }
    return y + fullRows * (buttonHeight * 30 / 26);
}

// Tab order: the message (only for a screen reader), then the buttons, with
// the check box first (screen reader) or just before the cancel button.
void TSelectDialog::SetFocusOrder(int preSelection)
{
    stCaption->setFocusPolicy(ActiveScreenReader ? Qt::TabFocus : Qt::NoFocus);
    QList<QWidget *> chain;
    if (ActiveScreenReader)
        chain.append(stCaption);
    for (QPushButton *button : Buttons)
        chain.append(button);
    // Asks isHidden(), since isVisible() is false for every child until the window is shown.
    // Position 1 follows the message; size - 1 is just before the cancel button.
    if (!cbOption->isHidden())
        chain.insert(ActiveScreenReader ? 1 : chain.size() - 1, cbOption);
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
    // With a screen reader the window opens at its first tab stop, the message.
    if (ActiveScreenReader)
        stCaption->setFocus();
    else
        (preSelection < 0 ? Buttons.last() : Buttons[preSelection])->setFocus();
}

int ShowSelectDialog(const QString &title, const QString &msg, TMsgDlgType dlgType,
                     TFontStyles captionFormat, const QStringList &buttons, const QString &option,
                     int buttonWidth, int preSelection, const QString &cancelCaption)
{
    TSelectDialog dialog;
    return dialog.Execute(CenterPos, title, msg, dlgType, captionFormat, buttons, option,
                          buttonWidth, preSelection, cancelCaption);
}
