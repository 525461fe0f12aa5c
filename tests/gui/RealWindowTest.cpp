// The program in a real window under a real window manager (Xvfb and
// openbox), driven with keys as a user would: a first start with typed
// folders copies, the typed folders are remembered, Escape in an open list
// leaves the window open, and the dates the program writes are ISO dates.

#include "TempTree.h"
#include "platform/IniFile.h"

#include <QElapsedTimer>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{

// An X server with a window manager, for one test.
class TDesktop
{
public:
    // Why it cannot run here, or nothing.
    QString Start()
    {
        for (const char *tool : {"Xvfb", "openbox", "xdotool"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                return QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool));
        FDisplay = QStringLiteral(":%1").arg(90 + getpid() % 400);
        FServer.start(QStringLiteral("Xvfb"),
                      {FDisplay, "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
        if (!FServer.waitForStarted(5000) || !WaitFor({"xdotool", "getdisplaygeometry"}))
            return QStringLiteral("Xvfb did not start on ") + FDisplay;
        FManager.setProcessEnvironment(Environment());
        FManager.start(QStringLiteral("openbox"), {});
        // A window mapped while the manager takes over the screen may stay unmapped.
        if (!FManager.waitForStarted(5000) ||
            !WaitFor({"xdotool", "search", "--classname", "openbox"}))
            return QStringLiteral("openbox did not start");
        QThread::msleep(300);
        return {};
    }
    ~TDesktop()
    {
        for (QProcess *p : {&FManager, &FServer}) {
            p->terminate();
            if (!p->waitForFinished(3000))
                p->kill();
            p->waitForFinished(3000);
        }
    }
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), FDisplay);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return env;
    }
    // Runs a tool (xdotool) on this display; true when it succeeded.
    bool Run(const QStringList &command, QString *out = nullptr) const
    {
        QProcess tool;
        tool.setProcessEnvironment(Environment());
        tool.start(command.first(), command.mid(1));
        const bool ok = tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit &&
                        tool.exitCode() == 0;
        if (out)
            *out = QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
        return ok;
    }
    bool WaitFor(const QStringList &command, int timeoutMs = 10000) const
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            if (Run(command))
                return true;
            QThread::msleep(100);
        }
        return false;
    }
    // Sends keys to the focused window, one xdotool word each ("alt+a", "Return").
    void Keys(const QStringList &keys) const
    {
        for (const QString &key : keys) {
            Run({"xdotool", "key", "--clearmodifiers", key});
            QThread::msleep(150);
        }
    }
    void Type(const QString &text) const { Run({"xdotool", "type", "--delay", "20", text}); }

private:
    QString FDisplay;
    QProcess FServer, FManager;
};

const QString WindowTitle = QStringLiteral("Copy files into one folder");

class RealWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (const QString why = Desktop.Start(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
    }
    // Starts the program and waits for its window to have the focus; Extra
    // adds to its environment.
    bool Open(const QMap<QString, QString> &extra = {})
    {
        QProcessEnvironment env = Desktop.Environment();
        for (auto it = extra.begin(); it != extra.end(); ++it)
            env.insert(it.key(), it.value());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Tree.Path(QStringLiteral("config")));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        // What the X libraries keep until the end is not ours to report here.
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
        Program.setProcessEnvironment(env);
        Program.start(QStringLiteral(TESSARY_PROGRAM), {});
        return Program.waitForStarted(10000) &&
               Desktop.WaitFor({"xdotool", "search", "--onlyvisible", "--name", WindowTitle}) &&
               Desktop.Run({"xdotool", "search", "--onlyvisible", "--name", WindowTitle,
                            "windowactivate", "--sync"});
    }
    bool WindowOpen() const
    {
        return Desktop.Run({"xdotool", "search", "--onlyvisible", "--name", WindowTitle});
    }
    // Escape on the window is Exit: the program ends and writes its settings.
    bool CloseWithEscape()
    {
        Desktop.Keys({"Escape"});
        return Program.waitForFinished(20000) && Program.exitCode() == 0;
    }
    QString Setting(const QString &section, const QString &key) const
    {
        return TIniFile(Tree.Path(QStringLiteral("config/Velmora/tessary.ini")))
            .ReadString(section, key, QStringLiteral("<missing>"));
    }

    TDesktop Desktop;
    TempTree Tree;
    QProcess Program;
};

TEST_F(RealWindowTest, AFirstStartWithTypedFoldersCopiesAndRemembersThem)
{
    Tree.MakeFile(QStringLiteral("src/a.jpg"), "a");
    Tree.MakeFile(QStringLiteral("src/sub/b.txt"), "b");
    const QString src = Tree.Path(QStringLiteral("src"));
    const QString dst = Tree.Path(QStringLiteral("out"));
    ASSERT_TRUE(Open()) << "the window did not appear: "
                        << Program.readAllStandardError().toStdString();
    Desktop.Type(src); // the source field has the focus at start
    Desktop.Keys({"alt+a"});
    Desktop.Type(dst);
    Desktop.Keys({"alt+s"});
    QElapsedTimer timer;
    timer.start();
    while (TempTree::Names(dst).size() < 2 && timer.elapsed() < 10000)
        QThread::msleep(100);
    EXPECT_EQ(TempTree::Names(dst), QStringList({"a.jpg", "b.txt"}));

    // An open list takes the Escape; the window stays.
    Desktop.Keys({"alt+f", "alt+Down", "Escape"});
    QThread::msleep(300);
    EXPECT_TRUE(WindowOpen()) << "Escape in an open list closed the window";
    ASSERT_TRUE(CloseWithEscape());
    EXPECT_EQ(Setting("Source", "History0"), src);
    EXPECT_EQ(Setting("Dest", "History0"), dst);
    EXPECT_EQ(Setting("Filter", "History0"), "*.*");
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    EXPECT_TRUE(iso.match(Setting("Config", "DateFrom")).hasMatch())
        << Setting("Config", "DateFrom").toStdString();
    EXPECT_EQ(Setting("Config", "DayTime"), "06:00:00");

    // The next start shows them again, and keeps them.
    ASSERT_TRUE(Open());
    ASSERT_TRUE(CloseWithEscape());
    EXPECT_EQ(Setting("Source", "History0"), src);
    EXPECT_EQ(Setting("Dest", "History0"), dst);
}

// Saves the window Id as the screen shows it as Shot; false when that failed.
bool Photograph(const TDesktop &desktop, const QString &id, const QString &shot)
{
    QString geometry;
    desktop.Run({"xdotool", "getwindowgeometry", "--shell", id}, &geometry);
    QMap<QString, int> g;
    for (const QString &line : geometry.split(u'\n'))
        g.insert(line.section(u'=', 0, 0), line.section(u'=', 1).toInt());
    // import reads the screen itself: xwd -root shows windows above others black.
    const QString screen = shot + QStringLiteral(".screen.png");
    return desktop.Run({"import", "-window", "root", screen}) &&
           desktop.Run({"convert", screen, "-crop",
                        QStringLiteral("%1x%2+%3+%4")
                            .arg(g["WIDTH"])
                            .arg(g["HEIGHT"])
                            .arg(g["X"])
                            .arg(g["Y"]),
                        "+repage", shot});
}

// The mean brightness (0 to 1) of the window Id as the screen shows it.
double Brightness(const TDesktop &desktop, const QString &id, const QString &shot)
{
    if (!Photograph(desktop, id, shot))
        return -1;
    QString mean;
    desktop.Run({"convert", shot, "-format", "%[fx:mean]", "info:"}, &mean);
    return mean.toDouble();
}

bool IsWhite(QRgb pixel)
{
    return qGray(pixel) >= 250;
}

// The log list in a picture of the main window: the lowest white area the
// window's middle column crosses that is taller than a few fields (the
// fields above it are far lower; the option page above it may be as tall).
QRect LogArea(const QImage &window)
{
    constexpr int MinHeight = 41;
    const int x = window.width() / 2;
    int bestTop = 0, bestHeight = 0;
    for (int y = 0; y < window.height();) {
        int end = y;
        while (end < window.height() && IsWhite(window.pixel(x, end)))
            ++end;
        if (end - y >= MinHeight)
            bestTop = y, bestHeight = end - y;
        y = end + 1;
    }
    const int middle = bestTop + bestHeight / 2;
    int left = x, right = x;
    while (left > 0 && IsWhite(window.pixel(left - 1, middle)))
        --left;
    while (right + 1 < window.width() && IsWhite(window.pixel(right + 1, middle)))
        ++right;
    return QRect(QPoint(left, bestTop), QPoint(right, bestTop + bestHeight - 1));
}

} // namespace

TEST_F(RealWindowTest, AMessageBoxIsPaintedUnderTheWindowManager)
{
    if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
        GTEST_SKIP() << "ImageMagick's import is not installed";
    ASSERT_TRUE(Open());
    QString window;
    Desktop.Run({"xdotool", "getactivewindow"}, &window);
    Desktop.Keys({"alt+s"}); // no folders given: an error box
    QString box;
    QElapsedTimer timer;
    timer.start();
    while ((box.isEmpty() || box == window) && timer.elapsed() < 10000) {
        QThread::msleep(100);
        Desktop.Run({"xdotool", "getactivewindow"}, &box);
    }
    ASSERT_NE(box, window) << "no message box came up";
    QThread::msleep(500);
    const double brightness = Brightness(Desktop, box, Tree.Path(QStringLiteral("shot.png")));
    printf("[ measured ] the message box's mean brightness %.2f\n", brightness);
    EXPECT_GT(brightness, 0.3) << "the message box is not painted";
    Desktop.Keys({"Return", "Escape"});
    EXPECT_TRUE(Program.waitForFinished(20000));
}

// At 120 and 144 dpi a frame line of one pixel falls between the device
// pixels of a fractional scale and disappears; each side of the log's frame
// must be there, also the bottom one above the status bar.
TEST_F(RealWindowTest, TheLogShowsItsWholeFrameOnDenseScreens)
{
    if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
        GTEST_SKIP() << "ImageMagick's import is not installed";
    for (const char *dpi : {"96", "120", "144"}) {
        SCOPED_TRACE(std::string(dpi) + " dpi");
        ASSERT_TRUE(Open({{QStringLiteral("QT_FONT_DPI"), QString::fromLatin1(dpi)}}));
        QThread::msleep(500);
        QString window;
        Desktop.Run({"xdotool", "getactivewindow"}, &window);
        const QString shot = Tree.Path(QStringLiteral("log-%1.png").arg(dpi));
        ASSERT_TRUE(Photograph(Desktop, window, shot));
        const QImage picture(shot);
        const QRect log = LogArea(picture);
        ASSERT_GT(log.height(), 40) << "no log list found in " << shot.toStdString();
        // The window's own background, left of the log.
        const int background = qGray(picture.pixel(log.left() / 2, log.center().y()));
        // The share of the pixels from From to To that are drawn darker than the background.
        const auto drawn = [&](QPoint from, QPoint to) {
            const QPoint step((to.x() > from.x()) - (to.x() < from.x()),
                              (to.y() > from.y()) - (to.y() < from.y()));
            int dark = 0, all = 0;
            for (QPoint at = from; at != to + step; at += step, ++all)
                dark += qGray(picture.pixel(at)) < background - 24;
            return double(dark) / all;
        };
        const QRect frame = log.adjusted(-1, -1, 1, 1);
        EXPECT_GT(drawn(frame.topLeft(), frame.topRight()), 0.9) << "top";
        EXPECT_GT(drawn(frame.bottomLeft(), frame.bottomRight()), 0.9) << "bottom";
        EXPECT_GT(drawn(frame.topLeft(), frame.bottomLeft()), 0.9) << "left";
        EXPECT_GT(drawn(frame.topRight(), frame.bottomRight()), 0.9) << "right";
        ASSERT_TRUE(CloseWithEscape());
    }
}
