#pragma once
// Translates every text of a window once, when it is created: the window's
// title and, for each control below it, its caption, hint (tool tip), items
// and placeholder text, in the given text domain. Fonts are never touched.
//
// The texts are the controls' current texts: window titles, tool tips, status
// tips and what's-this texts of every widget; the texts of labels, buttons
// (push, tool, check and radio buttons) and the titles of group boxes;
// placeholder texts of line edits and combo boxes; the items of combo boxes and list widgets;
// the tabs of tab widgets and tab bars. Empty texts stay empty. Child windows
// (dialogs, popup menus) are left alone: they translate themselves in their
// own domains.

#include <QString>

class QWidget;

void TranslateComponent(QWidget *window, const QString &domain);
