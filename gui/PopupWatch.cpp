/*
 * Filters the whole application's events and restarts a timer when a popup widget hides; the event
 * itself goes on untouched.
 */
#include "gui/PopupWatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

TPopupWatch::TPopupWatch(QObject *parent) : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool TPopupWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->windowType() == Qt::Popup)
        FSinceClosed.start();
    return false;
}
