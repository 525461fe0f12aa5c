#pragma once
// The message boxes of the program: an icon for the kind of message, the text
// and a row of standard buttons captioned in the "classlib" text domain, placed
// at a screen point (or centred), always on top, optionally closing by itself
// after a time limit. Each call creates its box and destroys it before it
// returns. Results are the modal result codes below.

#include <QPoint>
#include <QString>
#include <initializer_list>

class QIcon;

// Kinds of message, in this order; the custom kind shows no icon.
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Standard buttons by their bit number in a button set.
enum TMsgDlgBtn {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp,
    mbClose
};
inline constexpr int MsgDlgBtnCount = mbClose + 1;

// A set of standard buttons; the box shows them in the order of their numbers.
class TMsgDlgButtons
{
public:
    constexpr TMsgDlgButtons() = default;
    constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons)
    {
        for (TMsgDlgBtn b : buttons)
            FBits |= 1u << b;
    }
    constexpr bool Contains(TMsgDlgBtn b) const { return FBits & (1u << b); }
    constexpr unsigned Bits() const { return FBits; }

private:
    unsigned FBits = 0;
};

inline constexpr TMsgDlgButtons mbYesNo{mbYes, mbNo};
inline constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline constexpr TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

// Modal results: the code of the button that closed a box. The window's
// close box gives mrCancel.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrAbort = 3;
inline constexpr int mrRetry = 4;
inline constexpr int mrIgnore = 5;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;
inline constexpr int mrClose = 8;
inline constexpr int mrHelp = 9;
inline constexpr int mrAll = 12;
inline constexpr int mrNoToAll = 13;
inline constexpr int mrYesToAll = 14;

// The picture of a kind of message: the desktop style's standard icon; none
// for the custom kind.
QIcon MsgDlgIcon(TMsgDlgType dlgType);

// The monitor a centred box opens on.
enum TDefaultMonitor { dmDesktop, dmPrimary, dmMainForm, dmActiveForm };

// A point with both coordinates negative means: centred on the monitor.
inline constexpr QPoint CenterPos{-1, -1};

// Shows a box and returns the code of the button that closed it. A non-empty
// Title replaces the standard title of the kind, and the box is then at least
// as wide as the title's text + 50 pixels. At a real point the box's top-left
// corner goes there, moved into the work area of the nearest monitor.
// Escape presses Cancel, else No, else OK, else Close, when the set holds one.
// With Delay > 0 the box does not block other windows and closes itself after
// Delay seconds with the result mrOk, unless a button closed it before.
int MessageDialog(const QString &title, const QString &msg, TMsgDlgType dlgType,
                  TMsgDlgButtons buttons, TMsgDlgBtn defaultButton, QPoint pos = CenterPos,
                  int delay = 0, TDefaultMonitor monitor = dmActiveForm);

// A question with Yes and No under the standard title; true when Yes closed it.
bool ConfirmDialog(QPoint pos, const QString &msg, TMsgDlgBtn defaultButton = mbYes,
                   TDefaultMonitor monitor = dmActiveForm);

// A notice with OK only; an empty title gives the standard one.
int InfoDialog(QPoint pos, const QString &title, const QString &msg,
               TDefaultMonitor monitor = dmActiveForm);
int InfoDialog(QPoint pos, const QString &msg, TDefaultMonitor monitor = dmActiveForm);
int InfoDialog(const QString &msg, TDefaultMonitor monitor = dmActiveForm);

// An error message with OK only; an empty title gives the standard one.
int ErrorDialog(QPoint pos, const QString &title, const QString &msg,
                TDefaultMonitor monitor = dmActiveForm);
int ErrorDialog(QPoint pos, const QString &msg, TDefaultMonitor monitor = dmActiveForm);
int ErrorDialog(const QString &msg, TDefaultMonitor monitor = dmActiveForm);
