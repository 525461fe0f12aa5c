#pragma once
// Translates every text of a window once, when it is created: the window's
// title and, for each control below it, its caption, hint (tool tip), items
// and placeholder text, in the given text domain. Fonts are never touched.

#include <QString>

class QWidget;

void TranslateComponent(QWidget *window, const QString &domain);
