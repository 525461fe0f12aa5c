#pragma once
// Layout checks at the desktop's font sizes: every visible caption fits its
// control (word-wrapped labels all their lines), and no two named controls
// of one parent overlap.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QWidget>
#include <gtest/gtest.h>

// Sets the application font to a point size for one scope.
class ScopedFontSize
{
public:
    explicit ScopedFontSize(int points) : FSaved(QApplication::font())
    {
        QFont font = FSaved;
        font.setPointSize(points);
        QApplication::setFont(font);
    }
    ~ScopedFontSize() { QApplication::setFont(FSaved); }
    ScopedFontSize(const ScopedFontSize &) = delete;
    ScopedFontSize &operator=(const ScopedFontSize &) = delete;

private:
    QFont FSaved;
};

inline void ExpectCaptionsFitAndNothingOverlaps(QWidget *d)
{
    const auto controls = d->findChildren<QWidget *>();
    for (QWidget *w : controls) {
        if (!w->isVisible() || w->isWindow())
            continue;
        SCOPED_TRACE(w->objectName().toStdString());
        if (auto *label = qobject_cast<QLabel *>(w); label && label->wordWrap()) {
            EXPECT_GE(w->height(), label->heightForWidth(w->width())) << "lines cut off";
        } else if (qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w) ||
                   qobject_cast<QGroupBox *>(w)) {
            EXPECT_GE(w->width(), w->sizeHint().width()) << "cut off";
            EXPECT_GE(w->height(), w->minimumSizeHint().height()) << "cut off";
        }
    }
    for (QWidget *a : controls) {
        for (QWidget *b : controls) {
            if (a >= b || a->parentWidget() != b->parentWidget() || !a->isVisible() ||
                !b->isVisible() || a->isWindow() || a->objectName().isEmpty() ||
                b->objectName().isEmpty())
                continue;
            EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                << a->objectName().toStdString() << " overlaps " << b->objectName().toStdString();
        }
    }
}
