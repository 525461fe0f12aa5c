#pragma once
// Notes when a popup (a list, a calendar, a menu) of the application closes:
// the key that closed it reaches the window's shortcuts just after.

#include <QElapsedTimer>
#include <QObject>

class TPopupWatch : public QObject
{
    Q_OBJECT

public:
    // Watches every popup of the application while the object lives.
    explicit TPopupWatch(QObject *parent);
    // True when a popup closed less than Ms milliseconds ago.
    bool ClosedWithin(qint64 ms) const
    {
        return FSinceClosed.isValid() && FSinceClosed.elapsed() < ms;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QElapsedTimer FSinceClosed;
};
