// The program tessary as a whole: it starts, shows its window in the chosen
// language and, when asked to end, writes its settings file once.

#include "ScopedEnv.h"
#include "TempTree.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// Starts the program on the offscreen platform with its settings in Tree.
bool Start(QProcess &program, const TempTree &tree, const QStringList &args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", tree.Path("config"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TESSARY_PROGRAM), args);
    // True as soon as the process runs, which says nothing about the window; tests that need it up
    // wait a further 1500 ms.
    return program.waitForStarted(10000);
}

} // namespace

// The settings file starts with nothing but History0. Subdirectories in it afterwards shows that
// the program wrote the file, and the kept History0 shows that it had read the old one first.
TEST(ProgramTest, EndingTheProgramWritesItsSettingsBesideTheLanguageFile)
{
    TempTree tree;
    tree.MakeFile("config/Velmora/tessary.cfg", "[Language]\nLangID=de\n");
    tree.MakeFile("config/Velmora/tessary.ini", "[Source]\nHistory0=/data/photos\n");
    QProcess program;
    ASSERT_TRUE(Start(program, tree, {}));
    QTest::qWait(1500); // the window is up
    ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    // On Unix terminate() sends SIGTERM, which would count as a crash exit if the program left it
    // unhandled. NormalExit with code 0 means it ended through its own way out.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    const TIniFile ini(tree.Path("config/Velmora/tessary.ini"));
    EXPECT_EQ(ini.ReadString("Config", "Subdirectories", "<missing>"), "1");
    EXPECT_EQ(ini.ReadString("Source", "History0", "<missing>"), "/data/photos");
}

TEST(ProgramTest, LanguageAndSettingsFilesTooLargeToReadAreNamedOnceAndLeftAsTheyWere)
{
    TempTree tree;
    // The padding alone has the size of the limit, so the text before it takes the file over: 21
    // bytes here, 11 for the section line and 10 for LangID.
    const QByteArray language = "[Language]\nLangID=de\n" + QByteArray(IniFileSizeLimit, ' ');
    const QByteArray settings =
        "[Source]\nHistory0=/data/photos\n" + QByteArray(IniFileSizeLimit, '\n');
    const QString cfg = tree.MakeFile("config/Velmora/tessary.cfg", language);
    const QString ini = tree.MakeFile("config/Velmora/tessary.ini", settings);
    QProcess program;
    ASSERT_TRUE(Start(program, tree, {}));
    QTest::qWait(1500);
    ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    // Qt's own notices aside, each file is named once, also when the program ends.
    const QStringList lines = QString::fromLocal8Bit(program.readAllStandardError()).split(u'\n');
    // Comparing the whole list checks the order and the count at once: a second warning on the way
    // out would make it longer than two.
    EXPECT_EQ(lines.filter(QRegularExpression("^tessary: ")),
              QStringList({"tessary: " + ini + " is larger than 16 MiB; it is not read",
                           "tessary: " + cfg + " is larger than 16 MiB; it is not read"}));
    EXPECT_EQ(TempTree::Read(cfg), language);
    EXPECT_EQ(TempTree::Read(ini), settings);
}

TEST(ProgramTest, WithoutADisplayItPointsToTheCommandLineProgram)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An offscreen setting inherited from the test run would stand in for a display, so
    // QT_QPA_PLATFORM goes as well.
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
        // A window would keep the program running until the timeout, so ending by itself shows
        // that the option was handled.
        ASSERT_TRUE(program.waitForFinished(10000)) << "the window opened";
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_TRUE(QString::fromUtf8(program.readAllStandardOutput()).startsWith(start));
        // A normal end writes the settings file; its absence shows that the program left before
        // that stage.
        EXPECT_FALSE(QFileInfo::exists(tree.Path("config/Velmora/tessary.ini")));
    }
}
