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

namespace
{

// Translates the text read by Get and writes it back through Set; empty texts
// are left alone and unchanged ones are not written back.
template <typename Get, typename Set> void Translate(const QString &domain, Get get, Set set)
{
    const QString text = get();
    if (text.isEmpty())
        return;
    const QString translated = gnugettext::dgettext(domain, text);
    if (translated != text)
        set(translated);
}

void TranslateItems(QComboBox *combo, const QString &domain)
{
    Translate(
        domain, [&] { return combo->placeholderText(); },
        [&](const QString &text) { combo->setPlaceholderText(text); });
    for (int i = 0; i < combo->count(); ++i)
        Translate(
            domain, [&] { return combo->itemText(i); },
            [&](const QString &text) { combo->setItemText(i, text); });
}

void TranslateItems(QListWidget *list, const QString &domain)
{
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        Translate(
            domain, [&] { return item->text(); },
            [&](const QString &text) { item->setText(text); });
    }
}

// The tabs of a QTabWidget live in its QTabBar, which the walk reaches as well.
void TranslateTabs(QTabBar *bar, const QString &domain)
{
    for (int i = 0; i < bar->count(); ++i) {
        Translate(
            domain, [&] { return bar->tabText(i); },
            [&](const QString &text) { bar->setTabText(i, text); });
        Translate(
            domain, [&] { return bar->tabToolTip(i); },
            [&](const QString &text) { bar->setTabToolTip(i, text); });
    }
}

void TranslateWidget(QWidget *widget, const QString &domain)
{
    Translate(
        domain, [&] { return widget->windowTitle(); },
        [&](const QString &text) { widget->setWindowTitle(text); });
    Translate(
        domain, [&] { return widget->toolTip(); },
        [&](const QString &text) { widget->setToolTip(text); });
    Translate(
        domain, [&] { return widget->statusTip(); },
        [&](const QString &text) { widget->setStatusTip(text); });
    Translate(
        domain, [&] { return widget->whatsThis(); },
        [&](const QString &text) { widget->setWhatsThis(text); });

    if (auto *label = qobject_cast<QLabel *>(widget))
        Translate(
            domain, [&] { return label->text(); },
            [&](const QString &text) { label->setText(text); });
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        Translate(
            domain, [&] { return button->text(); },
            [&](const QString &text) { button->setText(text); });
    else if (auto *group = qobject_cast<QGroupBox *>(widget))
        Translate(
            domain, [&] { return group->title(); },
            [&](const QString &text) { group->setTitle(text); });
    else if (auto *edit = qobject_cast<QLineEdit *>(widget))
        Translate(
            domain, [&] { return edit->placeholderText(); },
            [&](const QString &text) { edit->setPlaceholderText(text); });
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
    const QObjectList children = widget->children();
    for (QObject *object : children) {
        auto *child = qobject_cast<QWidget *>(object);
        if (child && !child->isWindow())
            TranslateTree(child, domain);
    }
}

} // namespace

void TranslateComponent(QWidget *window, const QString &domain)
{
    if (window)
        TranslateTree(window, domain);
}
