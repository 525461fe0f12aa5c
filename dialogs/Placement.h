#pragma once
// Placing windows next to the control that opened them, inside the work area
// of the nearest monitor, and stretching button pictures on dense monitors.
// Positions are screen pixels (Qt's device-independent pixels).

#include <QPoint>

class QWidget;

// A * B / C with a 64-bit intermediate, rounded to the nearest integer.
int MulDiv(int a, int b, int c);

// Moves X and Y so that a rectangle of that size lies in the work area of the
// monitor nearest to (X, Y), with margins of 20 pixels (30 at the bottom).
void FitToWorkArea(int &x, int &y, int height, int width);
void FitFormToWorkArea(QWidget *form);

// Positions the form at Pos (its bottom edge there when Above); a negative
// coordinate centres it on the screen.
void PlaceForm(QWidget *form, QPoint pos, bool above);

// Screen points of a control's corners plus an offset.
QPoint TopRightOf(const QWidget *control, QPoint offset = {});
QPoint TopRightOf(const QWidget *control, int dx, int dy);
QPoint BottomRightOf(const QWidget *control, QPoint offset = {});
QPoint BottomLeftOf(const QWidget *control, QPoint offset = {});

// The mouse cursor's screen position; false when the platform gives none.
bool CursorPosition(QPoint &pos);
QPoint CursorPosition(QPoint offset);

// Stretches the pictures of the buttons below Control from FromDpi to ToDpi.
void ScaleGlyphs(QWidget *control, int fromDpi, int toDpi);
void ScaleGlyph(QWidget *control, int fromDpi, int toDpi);
