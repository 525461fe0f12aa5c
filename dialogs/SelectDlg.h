#pragma once
// A message with freely captioned buttons, an optional check box and a message
// in a chosen font style. The buttons stand in rows of three, the last row
// right-aligned and ending in a cancel button. The window's texts are
// translated in the "dialogs" domain when it is created.

#include "dialogs/MsgDialogs.h"

#include <QDialog>
#include <QFlags>
#include <QList>
#include <QStringList>

class QCheckBox;
class QFontMetrics;
class QLabel;
class QPushButton;

enum TFontStyle { fsBold = 0x1, fsItalic = 0x2, fsUnderline = 0x4, fsStrikeOut = 0x8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)

// Results: the index of the pressed caption, plus SelectOptionTicked when the
// check box was ticked; SelectCancelled for the cancel button or the close box.
inline constexpr int SelectCancelled = -1;
inline constexpr int SelectOptionTicked = 256;

// The widest line of a text in pixels (0 for an empty text) and its number of
// lines (one more than its line breaks). Lines end at CR LF or a bare LF.
int MaxTextWidth(const QString &text, const QFontMetrics &metrics);
int TextLineCount(const QString &text);

// Whether the platform says a screen reader runs; false when it cannot tell.
bool ScreenReaderRunning();

class TSelectDialog : public QDialog
{
    Q_OBJECT

public:
    // ScreenReader: a screen reader runs (by default asked of the platform now).
    explicit TSelectDialog(QWidget *parent = nullptr, bool screenReader = ScreenReaderRunning());

    // Lays the window out for one question, shows it modally at Pos (below
    // the point; centred when a coordinate is negative) and returns the result.
    // ButtonWidth is in pixels at 96 dpi (0: 105); buttons grow to their
    // captions. PreSelection: the index of the button that gets the focus
    // (negative or beyond the captions: the cancel button), plus 256 to tick
    // the check box. An empty CancelCaption captions the cancel button "Cancel".
    // A running screen reader starts at the message instead of a button.
    int Execute(QPoint pos, const QString &title, const QString &caption, TMsgDlgType type,
                TFontStyles captionFormat, const QStringList &buttons, const QString &option,
                int buttonWidth, int preSelection, const QString &cancelCaption);

private:
    int Scaled(int pixels) const { return pixels * FPixelsPerInch / 96; }
    void CreateButtons(const QStringList &captions, const QString &cancelCaption);
    int LayoutCaption(const QString &text, TFontStyles style, int &width);
    int LayoutOption(const QString &text, int preSelection, int width, int y);
    void LayoutIcon(TMsgDlgType dlgType);
    int LayoutButtons(int width, int buttonWidth, int buttonHeight, int y);
    void SetFocusOrder(int preSelection);

    QList<QPushButton *> Buttons;
    int Selection = SelectCancelled;
    bool ActiveScreenReader = false;
    QLabel *imgIcon;
    QLabel *stCaption;
    QCheckBox *cbOption;
    int FPixelsPerInch = 96;
};

// Creates a dialog, runs Execute once centred and destroys the dialog again.
int ShowSelectDialog(const QString &title, const QString &msg, TMsgDlgType dlgType,
                     TFontStyles captionFormat, const QStringList &buttons,
                     const QString &option = {}, int buttonWidth = 0, int preSelection = -1,
                     const QString &cancelCaption = {});
