// The program tessary as a whole: it starts, shows its window in the chosen
// language and, when asked to end, writes its settings file once.

#include "ScopedEnv.h"
#include "TempTree.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <csignal>
#include <gtest/gtest.h>

namespace
{

// Starts the program on the offscreen platform with its settings in Tree.
bool Start(QProcess &program, const TempTree &tree, const QStringList &args)
{
    // The child inherits the whole environment, and the two entries set here replace inherited
    // ones: the settings folder moves into the tree, and the window needs no display. This must
    // happen before start(), as a running process no longer takes a new environment.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", tree.Path("config"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TESSARY_PROGRAM), args);
    return program.waitForStarted(10000);
}

// Waits until the program catches SIGTERM: it sets its handler once the
// window is made, just before showing it, and a signal before that would end
// it at once, without writing its settings. False when it ended first.
bool WaitForTheWindow(QProcess &program)
{
    // The path is built once, while the process surely has an id; the file is opened anew on each
    // pass because the kernel makes its content at the time of reading.
    QFile status(QStringLiteral("/proc/%1/status").arg(program.processId()));
    QElapsedTimer timer;
    timer.start();
    // The wait of 5 ms is both the pause between two looks and the check for an early end, which
    // leaves the loop.
    while (timer.elapsed() < 60000 && !program.waitForFinished(5)) {
        if (!status.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = status.readAll().split('\n');
        status.close();
        for (const QByteArray &line : lines) {
            // SigCgt is a hexadecimal mask in which signal n has bit n - 1. SIGTERM is 15 on
            // Linux, so a mask of 0000000000004000 shifted right by 14 gives 1: a handler is set.
            if (line.startsWith("SigCgt:") &&
                (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1)
                return true;
        }
    }
    // Reached after 60 seconds without a handler too, so callers can't take false as proof that
    // the program ended.
    return false;
}

} // namespace

TEST(ProgramTest, EndingTheProgramWritesItsSettingsBesideTheLanguageFile)
{
    TempTree tree;
    tree.MakeFile("config/Velmora/tessary.cfg", "[Language]\nLangID=de\n");
    tree.MakeFile("config/Velmora/tessary.ini", "[Source]\nHistory0=/data/photos\n");
    QProcess program;
    ASSERT_TRUE(Start(program, tree, {}));
    ASSERT_TRUE(WaitForTheWindow(program)) << program.readAllStandardError().toStdString();
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    // A program killed by the signal would give CrashExit; NormalExit shows that it handled
    // SIGTERM and left by itself.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    const TIniFile ini(tree.Path("config/Velmora/tessary.ini"));
    // The file made above has no such key, so finding it proves that the program wrote the file.
    EXPECT_EQ(ini.ReadString("Config", "Subdirectories", "<missing>"), "1");
    EXPECT_EQ(ini.ReadString("Source", "History0", "<missing>"), "/data/photos");
}

TEST(ProgramTest, LanguageAndSettingsFilesTooLargeToReadAreNamedOnceAndLeftAsTheyWere)
{
    TempTree tree;
    // The valid lines come first and the padding alone is as long as the limit, so the file
    // exceeds it by the 21 bytes of those lines.
    const QByteArray language = "[Language]\nLangID=de\n" + QByteArray(IniFileSizeLimit, ' ');
    const QByteArray settings =
        "[Source]\nHistory0=/data/photos\n" + QByteArray(IniFileSizeLimit, '\n');
    const QString cfg = tree.MakeFile("config/Velmora/tessary.cfg", language);
    const QString ini = tree.MakeFile("config/Velmora/tessary.ini", settings);
    QProcess program;
    ASSERT_TRUE(Start(program, tree, {}));
    // The streamed text is evaluated only on failure; otherwise this would take away the error
    // output that is compared below.
    ASSERT_TRUE(WaitForTheWindow(program)) << program.readAllStandardError().toStdString();
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    // Qt's own notices aside, each file is named once, also when the program ends.
    const QStringList lines = QString::fromLocal8Bit(program.readAllStandardError()).split(u'\n');
    // The comparison is of whole lists, so a repeated line or another order fails as well.
    EXPECT_EQ(lines.filter(QRegularExpression("^tessary: ")),
              QStringList({"tessary: " + ini + " is larger than 16 MiB; it is not read",
                           "tessary: " + cfg + " is larger than 16 MiB; it is not read"}));
    EXPECT_EQ(TempTree::Read(cfg), language);
    EXPECT_EQ(TempTree::Read(ini), settings);
}

TEST(ProgramTest, WithoutADisplayItPointsToTheCommandLineProgram)
{
    // Start() is not used here, since it would set the offscreen platform and the program would
    // find a display after all.
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(name);
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TESSARY_PROGRAM), {});
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 1);
    const QString error = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_TRUE(error.contains("tessary-copy")) << error.toStdString();
    EXPECT_EQ(error.count(u'\n'), 1) << error.toStdString();
}

TEST(ProgramTest, HelpAndVersionPrintAndEndWithoutAWindow)
{
    TempTree tree;
    for (const auto &[arg, start] :
         {std::pair<const char *, const char *>{"--help", "Usage: tessary"},
          {"--version", "tessary "}}) {
        SCOPED_TRACE(arg);
        QProcess program;
        ASSERT_TRUE(Start(program, tree, {arg}));
        // No signal is sent, so a program that opened its window would still be running when the
        // 10 seconds are over.
        ASSERT_TRUE(program.waitForFinished(10000)) << "the window opened";
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_TRUE(QString::fromUtf8(program.readAllStandardOutput()).startsWith(start));
        // Both passes share the tree, so neither option may leave a settings file behind.
        EXPECT_FALSE(QFileInfo::exists(tree.Path("config/Velmora/tessary.ini")));
    }
}
