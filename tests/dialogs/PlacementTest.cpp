/*
 * Checks the arithmetic and the window calls that keep forms inside a work area, find the corners
 * of controls and enlarge button pictures. The early tests pass plain numbers and points, the
 * later ones use real windows. Coordinates that depend on a screen hold only for the screens of
 * the definition file. After windows are shown or placed, Settle lets Qt handle the pending events
 * before the final geometry is compared. FramedWindow supplies forms of a known outer size, so
 * that the expected corners can be written as constants.
 */
#include "dialogs/Placement.h"

#include "QtPrinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QWidget>
#include <climits>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Points in failure messages.
static void PrintTo(const QPoint &point, std::ostream *out)
{
    *out << '(' << point.x() << ", " << point.y() << ')';
}

// Stands outside the unnamed namespace because googletest finds PrintTo by argument-dependent
// lookup, which searches the global namespace of QSize.
static void PrintTo(const QSize &size, std::ostream *out)
{
    *out << size.width() << " x " << size.height();
}

namespace
{

// The screens of screens.json (see OffscreenPlatform.h).
QScreen *Screen(const char *name)
{
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->name() == QLatin1String(name))
            return screen;
    // The failure is recorded, but the caller still gets a screen to work with and not a null
    // pointer.
    ADD_FAILURE() << "no screen " << name;
    return QGuiApplication::primaryScreen();
}

// Show, move and resize requests can leave events in the queue; frame sizes and positions are
// reliable only once these are handled.
void Settle()
{
    QApplication::processEvents();
}

// A shown window whose frame is exactly Width x Height.
std::unique_ptr<QWidget> FramedWindow(int width, int height)
{
    auto window = std::make_unique<QWidget>();
    window->resize(width, height);
    window->show();
    Settle();
    // The width of the frame is known only once the window has been shown, so the window first
    // appears in a provisional size and is then shrunk by what the frame adds.
    const QSize frame = window->frameGeometry().size() - window->size();
    window->resize(width - frame.width(), height - frame.height());
    Settle();
    EXPECT_EQ(window->frameGeometry().size(), QSize(width, height));
    return window;
}

// Computes the centre independently of the tested code. A 300 x 200 frame on a 1920 x 1080 area at
// the origin goes to (810, 440).
QPoint Centred(const QScreen *screen, QSize size)
{
    const QRect area = screen->availableGeometry();
    return {area.x() + (area.width() - size.width()) / 2,
            area.y() + (area.height() - size.height()) / 2};
}

TEST(MulDivTest, RoundsHalvesAwayFromZeroWithAWideIntermediate)
{
    // 100 * 124 / 96 is 129.17 and gives 129, while 5 / -2 is -2.5 and gives -3. The product
    // 100000 * 100000 needs more than 32 bits on the way. A result that does not fit and a
    // division by zero both give -1, which is also the proper result of -1 * 1 / 2.
    const struct {
        int A, B, C, Result;
    } cases[] = {
        {100, 144, 96, 150}, {100, 120, 96, 125}, {100, 124, 96, 129},
        {32, 144, 96, 48},   {1, 1, 2, 1},        {-1, 1, 2, -1},
        {5, 1, -2, -3},      {7, 1, 3, 2},        {100000, 100000, 100000, 100000},
        {INT_MAX, 2, 1, -1}, {5, 5, 0, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.A << " * " << c.B << " / " << c.C);
        EXPECT_EQ(MulDiv(c.A, c.B, c.C), c.Result);
    }
}

TEST(FitToWorkAreaTest, KeepsTheRectangleInsideWithItsMargins)
{
    const QRect desktop(0, 0, 1920, 1040);
    const QRect offset(100, 50, 800, 600); // (100, 50)-(900, 650)
    // Height stands before Width, as in the call. A rectangle that crosses an edge is put back
    // with a margin of 20 at the left, top and right and 30 at the bottom: 1920 - 300 - 20 = 1600
    // and 1040 - 200 - 30 = 810. Touching the edge is still inside, so 1620 stays and 1621 moves.
    // Where the rectangle is too large, the left and top margins win, which keeps its upper left
    // corner visible.
    const struct {
        const char *Name;
        QRect Area;
        int X, Y, Height, Width;
        QPoint Result;
    } cases[] = {
        {"past right and bottom", desktop, 1800, 1000, 200, 300, {1600, 810}},
        {"inside", desktop, 100, 100, 200, 300, {100, 100}},
        {"touching right and bottom", desktop, 1620, 840, 200, 300, {1620, 840}},
        {"one pixel past", desktop, 1621, 841, 200, 300, {1600, 810}},
        {"wider than the area", desktop, 0, 100, 200, 2000, {20, 100}},
        {"higher than the area", desktop, 100, 500, 1100, 300, {100, 20}},
        {"left of and above", desktop, -50, -10, 200, 300, {20, 20}},
        {"area not at the origin", offset, 850, 600, 200, 100, {780, 420}},
        {"left of an area not at the origin", offset, 90, 40, 200, 100, {120, 70}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        int x = c.X;
        int y = c.Y;
        FitToWorkArea(x, y, c.Height, c.Width, c.Area);
        EXPECT_EQ(QPoint(x, y), c.Result);
    }
}

TEST(FitToWorkAreaTest, UsesTheScreenThatHoldsThePointElseTheNearest)
{
    // Without an area the function takes the work area from the point. (-600, 1100) lies 76 pixels
    // below Side but 600 from Main, so Side's lower edge counts: 1024 - 200 - 30 = 794.
    const struct {
        const char *Name;
        QPoint Point;
        QPoint Result;
    } cases[] = {
        {"on Main", {1800, 1000}, {1600, 850}},
        {"on Side", {-100, 500}, {-320, 500}},
        {"below Side, far from Main", {-600, 1100}, {-600, 794}},
        {"right of Main", {2100, 500}, {1600, 500}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        int x = c.Point.x();
        int y = c.Point.y();
        FitToWorkArea(x, y, 200, 300);
        EXPECT_EQ(QPoint(x, y), c.Result);
    }
}

TEST(PlaceFormTest, PlacesTheFrameAtThePointAndKeepsItInTheWorkArea)
{
    const auto form = FramedWindow(300, 200);
    // With Above set, the point is the lower left corner of the frame: (100, 700) puts a form 200
    // high at y = 500. The fitting comes afterwards, so (1800, 1000) keeps y = 800 when above but
    // is moved up to 850 when below.
    const struct {
        QPoint Pos;
        bool Above;
        QPoint Result;
    } cases[] = {
        {{1800, 1000}, false, {1600, 850}},
        {{100, 700}, true, {100, 500}},
        {{1800, 1000}, true, {1600, 800}},
        {{100, 100}, true, {100, 20}},
        {{0, 0}, false, {0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Pos.x() << ", " << c.Pos.y() << " above " << c.Above);
        PlaceForm(form.get(), c.Pos, c.Above);
        Settle();
        EXPECT_EQ(form->frameGeometry().topLeft(), c.Result);
    }
}

TEST(PlaceFormTest, NegativeCoordinatesCentreTheFormWhenShown)
{
    // One negative coordinate is enough to centre the form, even for (-100, 500), which is a real
    // position on Side.
    const QPoint points[] = {{-1, 500}, {500, -1}, {-100, 500}, {-1, -1}};
    for (const QPoint point : points) {
        SCOPED_TRACE(testing::Message() << point.x() << ", " << point.y());
        QWidget form;
        // Starts away from the centre, so a form that was not moved at all would fail.
        form.setGeometry(40, 30, 300, 200);
        PlaceForm(&form, point, true);
        form.show();
        Settle();
        EXPECT_EQ(form.frameGeometry().topLeft(),
                  Centred(form.screen(), form.frameGeometry().size()));
    }
}

TEST(PlaceFormTest, CentringLastsUntilTheFormIsPlacedAtAPoint)
{
    const auto form = FramedWindow(300, 200);
    const QPoint centre = Centred(form->screen(), {300, 200});

    PlaceForm(form.get(), {-1, -1}, false); // visible: centred at once
    Settle();
    // For a window, pos() is the corner of the frame, not of the client area.
    EXPECT_EQ(form->pos(), centre);

    // The request to centre outlives the first showing: it overrides the move made while the form
    // is hidden.
    form->hide();
    form->move(10, 10);
    form->show();
    Settle();
    EXPECT_EQ(form->pos(), centre);

    form->hide();
    // A real point ends the centring, also while the form is hidden.
    PlaceForm(form.get(), {100, 120}, false);
    form->show();
    Settle();
    EXPECT_EQ(form->pos(), QPoint(100, 120));
}

TEST(PlaceFormTest, FitFormToWorkAreaMovesTheFrameInside)
{
    const auto form = FramedWindow(300, 200);
    form->move(1800, 1000);
    FitFormToWorkArea(form.get());
    Settle();
    EXPECT_EQ(form->pos(), QPoint(1600, 850));

    form->move(100, -5); // above the top of Main
    // (100, -5) lies on no screen, so Main is used as the nearest one. Only y is corrected.
    FitFormToWorkArea(form.get());
    Settle();
    EXPECT_EQ(form->pos(), QPoint(100, 20));
}

TEST(CornerTest, ControlsAreMappedToTheScreenThroughTheirParents)
{
    QWidget window;
    window.setGeometry(100, 50, 600, 400); // the client area
    auto *group = new QGroupBox(&window);
    group->setGeometry(10, 10, 400, 300);
    auto *button = new QPushButton(group);
    button->setGeometry(20, 30, 80, 25);
    window.show();
    Settle();
    // All the numbers below build on this origin, so the test stops here if the platform placed
    // the window elsewhere.
    ASSERT_EQ(window.geometry().topLeft(), QPoint(100, 50));

    // The offsets add up through the parents: 100 + 10 + 20 gives x = 130 and 50 + 10 + 30 gives y
    // = 90. The right edge is 130 + 80 = 210, one past the last pixel and thus one more than
    // QRect::right() would give.
    EXPECT_EQ(TopRightOf(button), QPoint(210, 90));
    EXPECT_EQ(TopRightOf(button, 5, 0), QPoint(215, 90));
    EXPECT_EQ(TopRightOf(button, QPoint(5, -3)), QPoint(215, 87));
    EXPECT_EQ(BottomRightOf(button), QPoint(210, 115));
    EXPECT_EQ(BottomRightOf(button, {1, 2}), QPoint(211, 117));
    EXPECT_EQ(BottomLeftOf(button, {-4, 6}), QPoint(126, 121));
    EXPECT_EQ(TopRightOf(group), QPoint(510, 60));
}

TEST(CornerTest, WindowsGiveTheCornersOfTheirFramesAsTheyAre)
{
    QWidget unshown;
    // Before the first showing there is no frame to add, so the corners are those of this
    // rectangle.
    unshown.setGeometry(30, 40, 200, 100);
    EXPECT_EQ(TopRightOf(&unshown, {5, 0}), QPoint(235, 40));
    EXPECT_EQ(BottomRightOf(&unshown), QPoint(230, 140));
    EXPECT_EQ(BottomLeftOf(&unshown, {1, 1}), QPoint(31, 141));

    // A dialog with a parent is a window of its own: not shifted by its parent.
    QWidget parent;
    parent.setGeometry(100, 50, 300, 200);
    QDialog dialog(&parent);
    dialog.setGeometry(700, 300, 200, 100);
    parent.show();
    dialog.show();
    Settle();
    const QRect frame = dialog.frameGeometry();
    ASSERT_NE(frame, dialog.geometry()); // the offscreen platform draws frames
    EXPECT_EQ(TopRightOf(&dialog, {5, 0}), QPoint(frame.x() + frame.width() + 5, frame.y()));
    EXPECT_EQ(BottomLeftOf(&dialog), QPoint(frame.x(), frame.y() + frame.height()));
}

TEST(CursorPositionTest, GivesTheCursorPlusTheOffset)
{
    // The second point is on Side: negative coordinates are ordinary cursor positions here, not a
    // request to centre.
    for (const QPoint at : {QPoint(300, 400), QPoint(-500, 100)}) {
        QCursor::setPos(at);
        QPoint pos;
        ASSERT_TRUE(CursorPosition(pos));
        EXPECT_EQ(pos, at);
        EXPECT_EQ(CursorPosition(QPoint(5, -5)), at + QPoint(5, -5));
    }
}

// A window with a push button (inside a group box), a tool button, a check
// box and a child dialog with a push button, all with 32 x 16 pictures.
struct GlyphWindow {
    // Declared first because the children below are created with its address; it also deletes
    // them.
    QWidget Window;
    QPushButton *Push = new QPushButton(QStringLiteral("Push"), new QGroupBox(&Window));
    QToolButton *Tool = new QToolButton(&Window);
    QCheckBox *Check = new QCheckBox(QStringLiteral("Check"), &Window);
    QDialog *Dialog = new QDialog(&Window);
    QPushButton *DialogPush = new QPushButton(Dialog);

    GlyphWindow()
    {
        // The list names its element type because the four pointers have different types and none
        // could be deduced.
        for (QAbstractButton *button :
             std::initializer_list<QAbstractButton *>{Push, Tool, Check, DialogPush})
            button->setIconSize({32, 16});
    }
};

TEST(ScaleGlyphsTest, StretchesButtonPicturesFrom130Percent)
{
    // The limit lies between 124 / 96 = 1.292 and 125 / 96 = 1.302. From there on both sides are
    // scaled and rounded: 32 * 125 / 96 = 41.7 gives 42 and 16 * 125 / 96 = 20.8 gives 21.
    const struct {
        int ToDpi;
        QSize Size;
    } cases[] = {
        {96, {32, 16}},  {120, {32, 16}}, {124, {32, 16}},
        {125, {42, 21}}, {144, {48, 24}}, {192, {64, 32}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ToDpi);
        // A new window for each case, so that every case starts from 32 x 16.
        GlyphWindow w;
        ScaleGlyphs(&w.Window, 96, c.ToDpi);
        EXPECT_EQ(w.Push->iconSize(), c.Size);
        EXPECT_EQ(w.Tool->iconSize(), c.Size);
        EXPECT_EQ(w.Check->iconSize(), QSize(32, 16));
        EXPECT_EQ(w.DialogPush->iconSize(), QSize(32, 16)); // a window of its own
    }
}

TEST(ScaleGlyphsTest, ScaleGlyphStretchesOnlyTheButtonItIsGiven)
{
    GlyphWindow w;
    ScaleGlyph(w.Tool, 96, 120);
    EXPECT_EQ(w.Tool->iconSize(), QSize(32, 16));
    ScaleGlyph(w.Tool, 96, 144);
    EXPECT_EQ(w.Tool->iconSize(), QSize(48, 24));
    EXPECT_EQ(w.Push->iconSize(), QSize(32, 16));
    // A check box keeps its size even when it is passed directly.
    ScaleGlyph(w.Check, 96, 144);
    EXPECT_EQ(w.Check->iconSize(), QSize(32, 16));
}

TEST(ScaleGlyphsTest, ADenseScreenThatQtScalesLeavesPicturesAlone)
{
    for (const char *name : {"Main", "Sharp"}) {
        SCOPED_TRACE(name);
        GlyphWindow w;
        QScreen *screen = Screen(name);
        w.Window.setScreen(screen);
        w.Window.move(screen->geometry().topLeft() + QPoint(50, 50));
        w.Window.show();
        Settle();
        // Without this, a window that stayed on Main would make the pass for Sharp meaningless.
        ASSERT_EQ(w.Window.screen(), screen);
        // Qt's own scaling already covers the denser screen, so the window sees the design
        // resolution on both and the pictures are not enlarged twice.
        EXPECT_EQ(WindowDpi(&w.Window), DesignDpi);
        ScaleGlyphs(&w.Window, DesignDpi, WindowDpi(&w.Window));
        EXPECT_EQ(w.Push->iconSize(), QSize(32, 16));
    }
    // Confirms that Sharp really is a scaled screen, on which the loop above depends.
    EXPECT_EQ(Screen("Sharp")->devicePixelRatio(), 1.5);
}

} // namespace
