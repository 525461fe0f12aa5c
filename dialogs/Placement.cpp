/*
 * Keeps windows on the visible desktop: corner helpers turn a control's edge into a screen point,
 * PlaceForm puts a form at a point, and FitToWorkArea pulls it back inside the nearest monitor's
 * work area. A form given a negative position gets a child event filter instead, which recentres
 * it at show time; the presence of that child is what marks the form as centred. Separate helpers
 * enlarge button icons by the ratio of two densities, with MulDiv doing the rounding.
 */
#include "dialogs/Placement.h"

#include <QAbstractButton>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QWidget>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace
{

// Squared distance from a point to a rectangle; 0 inside.
std::int64_t DistanceSquared(const QRect &rect, QPoint point)
{
    // QRect's right and bottom are the last pixels inside, so for columns 0 to 1919 the point 1925
    // gives a gap of 6. The 64-bit type leaves room for squaring.
    const auto gap = [](int value, int low, int high) -> std::int64_t {
        if (value < low)
            return std::int64_t{low} - value;
        return value > high ? std::int64_t{value} - high : 0;
    };
    const std::int64_t dx = gap(point.x(), rect.left(), rect.right());
    const std::int64_t dy = gap(point.y(), rect.top(), rect.bottom());
    return dx * dx + dy * dy;
}

QScreen *NearestScreen(QPoint point)
{
    if (!qGuiApp)
        return nullptr;
    if (QScreen *screen = QGuiApplication::screenAt(point))
        return screen;
    QScreen *nearest = nullptr;
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    for (QScreen *screen : QGuiApplication::screens()) {
        const std::int64_t distance = DistanceSquared(screen->geometry(), point);
        // Strictly less, so the first listed screen wins a tie.
        if (distance < best) {
            best = distance;
            nearest = screen;
        }
    }
    return nearest;
}

// The corner (in the parent's coordinates for a control, on the screen for a
// window) mapped to the screen.
QPoint ToScreen(const QWidget *control, QPoint corner)
{
    if (!control->isWindow() && control->parentWidget())
        return control->parentWidget()->mapToGlobal(corner);
    return corner;
}

QRect OwnRect(const QWidget *control)
{
    return control->isWindow() ? control->frameGeometry() : control->geometry();
}

// Centres its form on the form's screen whenever the form is shown; the
// platform has no such mode, so the form carries this child object while it
// is placed that way.
class CentreOnShow : public QObject
{
    Q_OBJECT

public:
    static inline const QString Name = QStringLiteral("tessary-centre-on-show");

    explicit CentreOnShow(QWidget *form) : QObject(form), FForm(form)
    {
        setObjectName(Name);
        form->installEventFilter(this);
    }

    static void Centre(QWidget *form)
    {
        const QScreen *screen = form->screen();
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        const QSize size = form->frameGeometry().size();
        form->move(area.x() + (area.width() - size.width()) / 2,
                   area.y() + (area.height() - size.height()) / 2);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Show events from the window system, such as restoring a minimised window, are
        // spontaneous and leave the form where the user moved it.
        if (watched == FForm && event->type() == QEvent::Show && !event->spontaneous())
            Centre(FForm);
        return false;
    }

private:
    QWidget *FForm;
};

// Direct children only, so the filter of a form nested inside this one is not taken for its own.
QObject *CentringOf(QWidget *form)
{
    return form->findChild<QObject *>(CentreOnShow::Name, Qt::FindDirectChildrenOnly);
}

} // namespace

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const std::int64_t product = std::int64_t{a} * b;
    std::int64_t quotient = product / c;
    const std::int64_t remainder = product % c;
    // Division truncates towards zero, so a remainder of at least half the divisor moves the
    // quotient one further out. The direction comes from the operands' signs, since the quotient
    // may be 0: -1 * 1 / 2 gives 0 with remainder -1 and ends as -1.
    if (2 * std::llabs(remainder) >= std::llabs(std::int64_t{c}))
        quotient += (product < 0) == (c < 0) ? 1 : -1;
    if (quotient < std::numeric_limits<int>::min() || quotient > std::numeric_limits<int>::max())
        return -1;
    return static_cast<int>(quotient);
}

void FitToWorkArea(int &x, int &y, int height, int width, const QRect &workArea)
{
    // Right and bottom are exclusive here: the first pixel outside the area.
    const int right = workArea.x() + workArea.width();
    const int bottom = workArea.y() + workArea.height();
    // In an area 1920 wide starting at 0, a width of 300 at x = 1800 moves to 1600. A width of
    // 2000 gives -100 here, and the left test, which must therefore come second, sets it to 20.
    if (x + width > right)
        x = right - width - 20;
    if (x < workArea.x())
        x = workArea.x() + 20;
    if (y + height > bottom)
        y = bottom - height - 30;
    if (y < workArea.y())
        y = workArea.y() + 20;
}

void FitToWorkArea(int &x, int &y, int height, int width)
{
    if (const QScreen *screen = NearestScreen({x, y}))
        FitToWorkArea(x, y, height, width, screen->availableGeometry());
}

void FitFormToWorkArea(QWidget *form)
{
    const QRect frame = form->frameGeometry();
    int x = frame.x();
    int y = frame.y();
    FitToWorkArea(x, y, frame.height(), frame.width());
    form->move(x, y);
}

void PlaceForm(QWidget *form, QPoint pos, bool above)
{
    QObject *centring = CentringOf(form);
    if (pos.x() < 0 || pos.y() < 0) {
        if (!centring)
            new CentreOnShow(form);
        // A form that is already visible gets no show event now, so it is centred directly.
        if (form->isVisible())
            CentreOnShow::Centre(form);
        return;
    }
    // Deleting the filter also detaches it from the form; left in place, it would override this
    // point at the next show. Deleting null does nothing.
    delete centring;
    const QSize size = form->frameGeometry().size();
    int x = pos.x();
    int y = above ? pos.y() - size.height() : pos.y();
    FitToWorkArea(x, y, size.height(), size.width());
    form->move(x, y);
}

QPoint TopRightOf(const QWidget *control, QPoint offset)
{
    const QRect rect = OwnRect(control);
    // x plus width is the first column right of the control; QRect::right() would be one pixel
    // less.
    return ToScreen(control, {rect.x() + rect.width(), rect.y()}) + offset;
}

QPoint TopRightOf(const QWidget *control, int dx, int dy)
{
    return TopRightOf(control, QPoint(dx, dy));
}

QPoint BottomRightOf(const QWidget *control, QPoint offset)
{
    const QRect rect = OwnRect(control);
    return ToScreen(control, {rect.x() + rect.width(), rect.y() + rect.height()}) + offset;
}

QPoint BottomLeftOf(const QWidget *control, QPoint offset)
{
    const QRect rect = OwnRect(control);
    return ToScreen(control, {rect.x(), rect.y() + rect.height()}) + offset;
}

bool CursorPosition(QPoint &pos)
{
    if (!qGuiApp)
        return false;
    const QPoint cursor = QCursor::pos();
    // A platform without a global cursor position answers with a point that
    // lies on no screen.
    if (!QGuiApplication::screenAt(cursor))
        return false;
    pos = cursor;
    return true;
}

QPoint CursorPosition(const QPoint &offset)
{
    QPoint pos;
    // On failure pos keeps its initial (0, 0), so the result is the offset alone.
    CursorPosition(pos);
    return pos + offset;
}

int WindowDpi(const QWidget *window)
{
    const QScreen *screen = window ? window->screen() : nullptr;
    if (!screen && qGuiApp)
        screen = QGuiApplication::primaryScreen();
    return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInch())) : DesignDpi;
}

void ScaleGlyphs(QWidget *control, int fromDpi, int toDpi)
{
    // The ratio is a rounded percentage: from 96 to 144 it is 150. A fromDpi of 0 yields -1 and
    // ends here too.
    if (MulDiv(100, toDpi, fromDpi) < 120)
        return;
    for (QObject *object : control->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (!child || child->isWindow())
            continue;
        ScaleGlyph(child, fromDpi, toDpi);
        ScaleGlyphs(child, fromDpi, toDpi);
    }
}

void ScaleGlyph(QWidget *control, int fromDpi, int toDpi)
{
    if (MulDiv(100, toDpi, fromDpi) < 130)
        return;
    if (!qobject_cast<QPushButton *>(control) && !qobject_cast<QToolButton *>(control))
        return;
    auto *button = static_cast<QAbstractButton *>(control);
    // The current size is the base, so a second call enlarges again: at 150 % an icon of 16
    // becomes 24, then 36.
    const QSize size = button->iconSize();
    button->setIconSize(
        {MulDiv(size.width(), toDpi, fromDpi), MulDiv(size.height(), toDpi, fromDpi)});
}

#include "Placement.moc"
