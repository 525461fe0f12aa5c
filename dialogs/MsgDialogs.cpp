/*
 * Builds, places and runs the program's message boxes. The convenience functions all end in
 * MessageDialog, which creates a TMessageForm on the stack, widens it for a long title, lets
 * PlaceBox position it and then runs it modally or through RunTimed. Each button closes the form
 * with its own result code, and that code travels back as the return value. The tables of
 * captions, names, results, titles and icons are indexed by the enum values, so their order has to
 * follow the enums.
 */
#include "dialogs/MsgDialogs.h"

#include "dialogs/Placement.h"
#include "platform/Translation.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>

namespace
{

// Indexed by TMsgDlgBtn.
constexpr const char *ButtonCaptions[MsgDlgBtnCount] = {
    C_("&Yes"),    C_("&No"),  C_("OK"),         C_("Cancel"),      C_("&Abort"), C_("&Retry"),
    C_("&Ignore"), C_("&All"), C_("N&o to All"), C_("Yes to &All"), C_("&Help"),  C_("&Close")};
// These object names are also the keys by which the constructor finds the Escape button.
constexpr const char *ButtonNames[MsgDlgBtnCount] = {"Yes",     "No",       "OK",     "Cancel",
                                                     "Abort",   "Retry",    "Ignore", "All",
                                                     "NoToAll", "YesToAll", "Help",   "Close"};
// Index 7, mbAll, gives mrAll, which is 12: button numbers and result codes differ. No entry is
// mrNone, and RunTimed relies on that to tell a pressed button from a timeout.
constexpr int ButtonResults[MsgDlgBtnCount] = {mrYes,     mrNo,       mrOk,     mrCancel,
                                               mrAbort,   mrRetry,    mrIgnore, mrAll,
                                               mrNoToAll, mrYesToAll, mrHelp,   mrClose};
// Indexed by TMsgDlgType; the custom kind takes the program's name.
constexpr const char *StandardTitles[mtCustom] = {C_("Warning"), C_("Error"), C_("Information"),
                                                  C_("Confirm")};
// The buttons Escape presses, the first the set holds.
constexpr TMsgDlgBtn EscapeButtons[] = {mbCancel, mbNo, mbOK, mbClose};

// The custom kind must return early, because StandardTitles has no entry for it.
QString StandardTitle(TMsgDlgType dlgType)
{
    if (dlgType == mtCustom)
        return QGuiApplication::applicationDisplayName();
    return gnugettext::dgettext(gnugettext::ClassLibDomain, StandardTitles[dlgType]);
}

// The dialog behind each box. It ends through done() with a modal result code, from a button or
// from the close box. Because Q_OBJECT stands in a source file, the moc output has to be included
// at the end of it.
class TMessageForm : public QDialog
{
    Q_OBJECT

public:
    TMessageForm(const QString &msg, TMsgDlgType dlgType, TMsgDlgButtons buttons,
                 TMsgDlgBtn defaultButton);

    // The window's close box.
    void reject() override { done(mrCancel); }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *MessageLabel(const QString &msg);
    // Stays null when the set holds none of the EscapeButtons, as with Abort, Retry and Ignore;
    // Escape then does nothing.
    QPushButton *FEscapeButton = nullptr;
};

// Puts the icon and message in the first grid row and the buttons in the second, in enum order
// whatever order the caller listed them in.
TMessageForm::TMessageForm(const QString &msg, TMsgDlgType dlgType, TMsgDlgButtons buttons,
                           TMsgDlgBtn defaultButton)
{
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(StandardTitle(dlgType));
    auto *grid = new QGridLayout(this);
    // Ties the window to the size its layout asks for, so the user cannot resize it. MessageDialog
    // has to lift this before it can widen the box.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    const QIcon icon = MsgDlgIcon(dlgType);
    // The custom kind has a null icon; the message keeps column 1 all the same.
    if (!icon.isNull()) {
        auto *image = new QLabel(this);
        image->setObjectName("Image");
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        image->setPixmap(icon.pixmap(size, size));
        grid->addWidget(image, 0, 0, Qt::AlignTop);
    }
    grid->addWidget(MessageLabel(msg), 0, 1, Qt::AlignLeft | Qt::AlignTop);
    grid->setColumnStretch(1, 1);
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (int b = 0; b < MsgDlgBtnCount; ++b) {
        const auto button = static_cast<TMsgDlgBtn>(b);
        if (!buttons.Contains(button))
            continue;
        auto *push = new QPushButton(
            gnugettext::dgettext(gnugettext::ClassLibDomain, ButtonCaptions[b]), this);
        push->setObjectName(ButtonNames[b]);
        // The index is captured by value, since the loop variable is gone by the time of a click.
        connect(push, &QPushButton::clicked, this, [this, b] { done(ButtonResults[b]); });
        row->addWidget(push);
        // A default button that is not in the set is skipped, so this loop then marks none.
        if (button == defaultButton) {
            push->setDefault(true);
            push->setFocus();
        }
    }
    // Runs after the button loop because findChild needs the buttons to exist. The null check
    // keeps the first hit: a Yes and No box has no Cancel, so Escape gets No.
    for (TMsgDlgBtn b : EscapeButtons) {
        if (!FEscapeButton && buttons.Contains(b))
            FEscapeButton = findChild<QPushButton *>(ButtonNames[b]);
    }
    grid->addLayout(row, 1, 0, 1, 2);
}

// Text with a zero-width space after every character of each word wider than
// Limit, so that word wrapping can break such a word where the line is full.
QString BreakableAnywhere(const QString &text, const QFontMetrics &metrics, int limit)
{
    static const QRegularExpression word(QStringLiteral("\\S+"));
    QString result;
    // End of the part of the text already copied to the result. The gap before each word is copied
    // from here, so spaces and line breaks survive unchanged.
    qsizetype done = 0;
    for (const QRegularExpressionMatch &match : word.globalMatch(text)) {
        const QString part = match.captured();
        result += text.mid(done, match.capturedStart() - done);
        done = match.capturedEnd();
        if (metrics.horizontalAdvance(part) <= limit) {
            result += part;
            continue;
        }
        for (const QChar c : part) {
            result += c;
            // A high surrogate is the first half of a two-unit character; a break after it would
            // tear the pair apart, so the space waits for the second half.
            if (!c.isHighSurrogate())
                result += QChar(0x200B);
        }
    }
    return result + text.mid(done);
}

QLabel *TMessageForm::MessageLabel(const QString &msg)
{
    QString text = msg;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    auto *label = new QLabel(text, this);
    label->setObjectName("Message");
    // Markup characters in a message, such as those in a file name, show as typed.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Long lines wrap at a part of the screen's width, as standard boxes do;
    // a word wider than that (a long file name) may break anywhere.
    const int limit = screen()->availableGeometry().width() * 6 / 10;
    // On a work area 1920 pixels wide the limit is 1152. A message that fits keeps its natural
    // width; only a wider one is fixed to the limit and wrapped.
    if (label->sizeHint().width() > limit) {
        label->setText(BreakableAnywhere(text, label->fontMetrics(), limit));
        label->setWordWrap(true);
        label->setFixedWidth(limit);
    }
    return label;
}

// QDialog would answer Escape with reject() and so mrCancel. Clicking the chosen button instead
// returns that button's code, for example mrNo in a Yes and No box.
void TMessageForm::keyPressEvent(QKeyEvent *event)
{
    if (!event->matches(QKeySequence::Cancel)) {
        QDialog::keyPressEvent(event);
        return;
    }
    if (FEscapeButton)
        FEscapeButton->click();
}

// A null window is allowed and gives the primary screen.
QScreen *ScreenOf(const QWidget *window)
{
    return window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

// The first visible top-level QMainWindow, or null when there is none, which ScreenOf accepts.
QWidget *MainForm()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && qobject_cast<QMainWindow *>(w))
            return w;
    }
    return nullptr;
}

// The rectangle a centred box is centred in.
QRect MonitorRect(TDefaultMonitor monitor)
{
    switch (monitor) {
    case dmDesktop:
        // The virtual geometry spans all the monitors together, so the box is centred on the whole
        // desktop.
        return QGuiApplication::primaryScreen()->virtualGeometry();
    case dmPrimary:
        return QGuiApplication::primaryScreen()->geometry();
    case dmMainForm:
        return ScreenOf(MainForm())->geometry();
    case dmActiveForm:
        break;
    }
    // dmActiveForm tries the active widget window, then a focused window that may not be a widget,
    // and at last the primary screen.
    if (const QWidget *active = QApplication::activeWindow())
        return ScreenOf(active)->geometry();
    if (const QWindow *focus = QGuiApplication::focusWindow())
        return focus->screen()->geometry();
    return QGuiApplication::primaryScreen()->geometry();
}

void PlaceBox(QDialog &box, QPoint pos, TDefaultMonitor monitor)
{
    const QSize size = box.size();
    // Both coordinates must be negative to centre. A point such as (-5, 300) counts as a real
    // position, which can occur on a monitor left of the primary one.
    if (pos.x() < 0 && pos.y() < 0) {
        const QRect area = MonitorRect(monitor);
        // The centre of a desktop of unequal monitors may lie on no screen; the box then keeps its
        // present one.
        if (QScreen *screen = QGuiApplication::screenAt(area.center()))
            box.setScreen(screen);
        box.move(area.x() + (area.width() - size.width()) / 2,
                 area.y() + (area.height() - size.height()) / 2);
        return;
    }
    int x = pos.x();
    int y = pos.y();
    // The height goes before the width here.
    FitToWorkArea(x, y, size.height(), size.width());
    if (QScreen *screen = QGuiApplication::screenAt({x, y}))
        box.setScreen(screen);
    box.move(x, y);
}

// Shows the box without blocking other windows for Delay seconds.
int RunTimed(QDialog &box, int delay)
{
    box.setModal(false);
    box.show();
    QEventLoop loop;
    QTimer tick;
    // Counted in ticks of 100 ms: a delay of 5 gives 50 rounds.
    int rounds = delay * 10;
    // A button or the close box ends the wait early through this signal.
    QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (--rounds <= 0)
            loop.quit();
    });
    tick.start(100);
    loop.exec();
    // mrNone means that nothing closed the box and the time ran out; it is then hidden here and
    // counts as OK.
    if (box.result() != mrNone)
        return box.result();
    box.hide();
    return mrOk;
}

} // namespace

QIcon MsgDlgIcon(TMsgDlgType dlgType)
{
    static constexpr QStyle::StandardPixmap Icons[mtCustom] = {
        QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical,
        QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxQuestion};
    // Keeps the index inside the table. The null icon makes the form leave out its picture.
    if (dlgType < mtWarning || dlgType >= mtCustom)
        return {};
    return QApplication::style()->standardIcon(Icons[dlgType]);
}

int MessageDialog(const QString &title, const QString &msg, TMsgDlgType dlgType,
                  TMsgDlgButtons buttons, TMsgDlgBtn defaultButton, QPoint pos, int delay,
                  TDefaultMonitor monitor)
{
    TMessageForm box(msg, dlgType, buttons, defaultButton);
    // The box needs its final size now, as the title check and PlaceBox both read it.
    box.adjustSize();
    if (!title.isEmpty()) {
        box.setWindowTitle(title);
        const int titleWidth = box.fontMetrics().horizontalAdvance(title) + 50;
        if (box.width() < titleWidth) {
            // The fixed-size constraint would pull the box back to the layout's own size. With a
            // title text of 300 pixels, a box of 280 grows to 350 and one of 400 stays.
            box.layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
            box.setFixedSize(titleWidth, box.height());
        }
    }
    PlaceBox(box, pos, monitor);
    // Zero or a negative delay means no time limit.
    if (delay <= 0)
        return box.exec();
    return RunTimed(box, delay);
}

// Every result but mrYes counts as a refusal, including the close box and Escape.
bool ConfirmDialog(QPoint pos, const QString &msg, TMsgDlgBtn defaultButton,
                   TDefaultMonitor monitor)
{
    return MessageDialog({}, msg, mtConfirmation, mbYesNo, defaultButton, pos, 0, monitor) == mrYes;
}

// The shorter overloads end here. OK and Escape give mrOk, while the close box gives mrCancel.
int InfoDialog(QPoint pos, const QString &title, const QString &msg, TDefaultMonitor monitor)
{
    return MessageDialog(title, msg, mtInformation, {mbOK}, mbOK, pos, 0, monitor);
}

int InfoDialog(QPoint pos, const QString &msg, TDefaultMonitor monitor)
{
    return InfoDialog(pos, {}, msg, monitor);
}

int InfoDialog(const QString &msg, TDefaultMonitor monitor)
{
    return InfoDialog(CenterPos, {}, msg, monitor);
}

// Differs from InfoDialog only in the kind, which sets the icon and the standard title.
int ErrorDialog(QPoint pos, const QString &title, const QString &msg, TDefaultMonitor monitor)
{
    return MessageDialog(title, msg, mtError, {mbOK}, mbOK, pos, 0, monitor);
}

int ErrorDialog(QPoint pos, const QString &msg, TDefaultMonitor monitor)
{
    return ErrorDialog(pos, {}, msg, monitor);
}

int ErrorDialog(const QString &msg, TDefaultMonitor monitor)
{
    return ErrorDialog(CenterPos, {}, msg, monitor);
}

#include "MsgDialogs.moc"
