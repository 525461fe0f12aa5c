/*
 * Walks a widget tree from the top and replaces each text it knows how to reach by its
 * translation. TranslateTree handles a widget and then its children, TranslateWidget picks the
 * properties by widget class, and the Translate templates read, look up and write back one
 * property. The text currently shown is the lookup key, so a second pass would look up texts that
 * are already translated.
 */
#include "dialogs/TranslateComponent.h"

#include "platform/Translation.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QWidget>
#include <optional>

namespace
{

// The translation of Text, or nothing for an empty text and a text without one.
std::optional<QString> Translation(const QString &domain, const QString &text)
{
    // In gettext catalogues the empty key holds the catalogue's header, which must not end up in a
    // caption.
    if (text.isEmpty())
        return std::nullopt;
    QString translated = gnugettext::dgettext(domain, text);
    // A lookup that yields the same text counts as no translation, so the callers skip the setter
    // and its change signals.
    if (translated == text)
        return std::nullopt;
    return translated;
}

// Translates the text of Object that Get reads and writes it back through Set;
// empty texts are left alone and unchanged ones are not written back.
template <typename Object>
void Translate(const QString &domain, Object *object, QString (Object::*get)() const,
               void (Object::*set)(const QString &))
{
    if (const auto text = Translation(domain, (object->*get)()))
        (object->*set)(*text);
}

// The same for the text of the item at Index.
template <typename Object>
void Translate(const QString &domain, Object *object, int index, QString (Object::*get)(int) const,
               void (Object::*set)(int, const QString &))
{
    if (const auto text = Translation(domain, (object->*get)(index)))
        (object->*set)(index, *text);
}

void TranslateItems(QComboBox *combo, const QString &domain)
{
    Translate(domain, combo, &QComboBox::placeholderText, &QComboBox::setPlaceholderText);
    for (int i = 0; i < combo->count(); ++i)
        Translate(domain, combo, i, &QComboBox::itemText, &QComboBox::setItemText);
}

void TranslateItems(QListWidget *list, const QString &domain)
{
    // A list item carries its own text, so the overload without an index serves here.
    for (int i = 0; i < list->count(); ++i)
        Translate(domain, list->item(i), &QListWidgetItem::text, &QListWidgetItem::setText);
}

// The tabs of a QTabWidget live in its QTabBar, which the walk reaches as well.
void TranslateTabs(QTabBar *bar, const QString &domain)
{
    for (int i = 0; i < bar->count(); ++i) {
        Translate(domain, bar, i, &QTabBar::tabText, &QTabBar::setTabText);
        Translate(domain, bar, i, &QTabBar::tabToolTip, &QTabBar::setTabToolTip);
    }
}

void TranslateWidget(QWidget *widget, const QString &domain)
{
    // These four properties exist on every widget, so they come before the choice by class.
    Translate(domain, widget, &QWidget::windowTitle, &QWidget::setWindowTitle);
    Translate(domain, widget, &QWidget::toolTip, &QWidget::setToolTip);
    Translate(domain, widget, &QWidget::statusTip, &QWidget::setStatusTip);
    Translate(domain, widget, &QWidget::whatsThis, &QWidget::setWhatsThis);

    // None of these classes derives from another, so at most one branch applies and their order
    // does not matter. For a line edit only the placeholder is translated; its content is data.
    if (auto *label = qobject_cast<QLabel *>(widget))
        Translate(domain, label, &QLabel::text, &QLabel::setText);
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        Translate(domain, button, &QAbstractButton::text, &QAbstractButton::setText);
    else if (auto *group = qobject_cast<QGroupBox *>(widget))
        Translate(domain, group, &QGroupBox::title, &QGroupBox::setTitle);
    else if (auto *edit = qobject_cast<QLineEdit *>(widget))
        Translate(domain, edit, &QLineEdit::placeholderText, &QLineEdit::setPlaceholderText);
    else if (auto *combo = qobject_cast<QComboBox *>(widget))
        TranslateItems(combo, domain);
    else if (auto *list = qobject_cast<QListWidget *>(widget))
        TranslateItems(list, domain);
    else if (auto *bar = qobject_cast<QTabBar *>(widget))
        TranslateTabs(bar, domain);
}

void TranslateTree(QWidget *widget, const QString &domain)
{
    TranslateWidget(widget, domain);
    // A copy of the child list, so the loop does not depend on the widget's own list staying
    // unchanged while setters run.
    const QObjectList children = widget->children();
    for (QObject *object : children) {
        auto *child = qobject_cast<QWidget *>(object);
        // Layouts and other non-widgets fail the cast. The widgets placed in a layout are still
        // reached, as they are children of the widget that owns it.
        if (child && !child->isWindow())
            TranslateTree(child, domain);
    }
}

} // namespace

void TranslateComponent(QWidget *window, const QString &domain)
{
    // A null window is ignored. The isWindow() test applies to children only, so the window passed
    // in is itself translated.
    if (window)
        TranslateTree(window, domain);
}
