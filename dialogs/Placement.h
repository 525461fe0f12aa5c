#pragma once
// Placing windows next to the control that opened them, inside the work area
// of the nearest monitor, and stretching button pictures on dense monitors.
// Positions are screen pixels (Qt's device-independent pixels); the position
// and size of a window are those of its frame, as QWidget::pos() and move()
// see them.

#include <QPoint>
#include <QRect>

class QWidget;

// A * B / C with a 64-bit intermediate, rounded to the nearest integer (halves
// away from zero); -1 when C is 0 or the result does not fit an int.
int MulDiv(int a, int b, int c);

// Moves X and Y so that a rectangle of that size lies in the work area of the
// monitor nearest to (X, Y), with margins of 20 pixels (30 at the bottom).
// The monitor is the one that contains the point, else the one closest to it;
// without any monitor X and Y stay as they are.
void FitToWorkArea(int &x, int &y, int height, int width);
// The same within the given work area. The steps run right, left, bottom,
// top, so a rectangle wider (higher) than the area ends 20 pixels inside its
// left (top) edge.
void FitToWorkArea(int &x, int &y, int height, int width, const QRect &workArea);
void FitFormToWorkArea(QWidget *form);

// Positions the form at Pos (its bottom edge there when Above); a negative
// coordinate centres it on its screen's work area each time it is shown,
// until the form is placed at a point again.
void PlaceForm(QWidget *form, QPoint pos, bool above);

// Screen points of a control's corners plus an offset. A control inside a
// window is mapped to the screen through its parent; a window (or a widget
// without parent) gives the corner of its frame as it is.
QPoint TopRightOf(const QWidget *control, QPoint offset = {});
QPoint TopRightOf(const QWidget *control, int dx, int dy);
QPoint BottomRightOf(const QWidget *control, QPoint offset = {});
QPoint BottomLeftOf(const QWidget *control, QPoint offset = {});

// The mouse cursor's screen position; false when the platform gives none
// (no screen, or a position that lies on no screen). The offset is taken by
// reference so that CursorPosition(point) with a QPoint variable is not
// ambiguous: it fills the point.
bool CursorPosition(QPoint &pos);
QPoint CursorPosition(const QPoint &offset);

// The density the windows are designed at.
constexpr int DesignDpi = 96;

// The density to stretch a window's pictures to: its screen's logical dots
// per inch. Qt already multiplies every size by the screen's device pixel
// ratio, so on a screen that Qt scales this is 96 and pictures stay as they
// are; only an unscaled dense screen (say 144 dpi at ratio 1) stretches them.
// Never pass the physical density, or pictures are scaled twice.
int WindowDpi(const QWidget *window);

// Stretches the pictures of the buttons below Control from FromDpi to ToDpi,
// as in ScaleGlyphs(this, DesignDpi, WindowDpi(this)) right after a dialog is
// built. Nothing happens below a ratio of 120 %; child windows are skipped.
void ScaleGlyphs(QWidget *control, int fromDpi, int toDpi);
// Stretches the icon size of a push or tool button when the ratio is 130 % or
// more; other controls stay as they are.
void ScaleGlyph(QWidget *control, int fromDpi, int toDpi);
