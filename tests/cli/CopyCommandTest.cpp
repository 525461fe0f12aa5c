// tessary-copy run as a program on real folders: its output and exit status.

#include "TempTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{

const QString Program = QStringLiteral(TESSARY_COPY_PROGRAM);

struct TOutput {
    int Exit = -1;
    bool Crashed = true;
    QStringList Out; // stdout lines
    QString Err;
};

QStringList SplitLines(const QByteArray &bytes)
{
    QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void PrepareProcess(QProcess &process)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8")); // English system texts
    env.remove(QStringLiteral("LANGUAGE"));
    process.setProcessEnvironment(env);
}

TOutput Finish(QProcess &process)
{
    TOutput result;
    EXPECT_TRUE(process.waitForFinished(60000)) << "tessary-copy did not end";
    result.Crashed = process.exitStatus() != QProcess::NormalExit;
    result.Exit = process.exitCode();
    result.Out = SplitLines(process.readAllStandardOutput());
    result.Err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// Runs tessary-copy with Args, under Prefix (a command that runs it, such as setpriv).
TOutput RunCopy(const QStringList &args, const QStringList &prefix = {})
{
    QProcess process;
    PrepareProcess(process);
    if (prefix.isEmpty())
        process.start(Program, args);
    else
        process.start(prefix.first(), prefix.mid(1) + QStringList{Program} + args);
    EXPECT_TRUE(process.waitForStarted()) << Program.toStdString();
    return Finish(process);
}

const QStringList AsNobody = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};

// True when the user nobody can do what the test command Args says.
bool NobodyCan(const QStringList &args)
{
    QProcess process;
    process.start(AsNobody.first(), AsNobody.mid(1) + args);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

class CopyCommandTest : public ::testing::Test
{
protected:
    CopyCommandTest()
    {
        Src = Tree.MakeFolder("src");
        Dst = Tree.Path("dst");
    }

    TempTree Tree;
    QString Src, Dst;
};

constexpr int64_t T0 = 1700000000;

} // namespace

TEST_F(CopyCommandTest, CopiesThenSkipsWhatIsUpToDate)
{
    Tree.MakeFile("src/a.txt", "A", T0);
    Tree.MakeFile("src/sub/a.txt", "old A", T0 - 100);
    Tree.MakeFile("src/sub/b.txt", "B", T0);
    Tree.MakeFile("src/c.doc", "C", T0);

    TOutput run = RunCopy({Src, Dst, "-f", "*.txt"});
    EXPECT_FALSE(run.Crashed);
    EXPECT_EQ(run.Exit, 0);
    EXPECT_EQ(run.Out,
              QStringList({"Copy files:", "  a.txt", "  b.txt", "Status: 2 copied, 0 skipped"}));
    EXPECT_EQ(run.Err, QString());
    EXPECT_EQ(TempTree::Names(Dst), QStringList({"a.txt", "b.txt"}));
    EXPECT_EQ(TempTree::Read(Dst + "/a.txt"), "A");

    run = RunCopy({"--overwrite=older", Src, Dst, "--filter=*.txt"});
    EXPECT_EQ(run.Exit, 0);
    EXPECT_EQ(run.Out, QStringList({"Copy files:", "  * Skipped: a.txt", "  * Skipped: b.txt",
                                    "Status: 0 copied, 2 skipped"}));
    EXPECT_EQ(run.Err, QString());
}

TEST_F(CopyCommandTest, FailedCopyGivesStatusOne)
{
    Tree.MakeFile("src/a.txt", "A");
    Tree.MakeLink("src/gone.txt", Tree.Path("nowhere")); // its copy finds no file
    const TOutput run = RunCopy({Src, Dst});
    EXPECT_FALSE(run.Crashed);
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(run.Out,
              QStringList({"Copy files:", "  a.txt", "* gone.txt - Error (0x00000002)",
                           "*   Source: " + Src + "/gone.txt", "Status: 1 copied, 0 skipped"}));
    EXPECT_EQ(run.Err, "Error copying file: gone.txt\nFile not found: \"" + Src +
                           "/gone.txt\"\nNo such file or directory (0x00000002)\n");
}

TEST_F(CopyCommandTest, MissingSourceFolderGivesStatusTwo)
{
    const QString missing = Tree.Path("missing");
    const TOutput run = RunCopy({missing, Dst});
    EXPECT_EQ(run.Exit, 2);
    EXPECT_TRUE(run.Out.isEmpty()) << run.Out.join('\n').toStdString();
    EXPECT_EQ(run.Err, "tessary-copy: Source folder not found: " + missing +
                           "\nNo such file or directory (0x00000002)\n");
    EXPECT_FALSE(QFileInfo::exists(Dst));
}

TEST_F(CopyCommandTest, UnreadableSubfolderIsLoggedAndTheRunGoesOn)
{
    Tree.MakeFile("src/a.txt", "A");
    const QString locked = Tree.MakeFolder("src/locked");
    Tree.MakeFile("src/locked/hidden.txt");
    Tree.MakeFolder("dst");
    QStringList prefix;
    if (RunningAsRoot()) {
        // Root reads every folder: the run goes to an unprivileged user.
        ASSERT_EQ(chmod(QFile::encodeName(Tree.Path()).constData(), 0755), 0);
        ASSERT_EQ(chmod(QFile::encodeName(Dst).constData(), 0777), 0);
        if (!NobodyCan({"test", "-r", Src + "/a.txt"}) || !NobodyCan({"test", "-x", Program}))
            GTEST_SKIP() << "the user nobody cannot reach the test folder or the program";
        prefix = AsNobody;
    }
    ASSERT_EQ(chmod(QFile::encodeName(locked).constData(), 0), 0);
    const TOutput run = RunCopy({Src, Dst}, prefix);
    chmod(QFile::encodeName(locked).constData(), 0755);
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(run.Out,
              QStringList({"* Cannot read folder: " + locked + " - Permission denied (0x0000000D)",
                           "Copy files:", "  a.txt", "Status: 1 copied, 0 skipped"}));
    EXPECT_EQ(run.Err, QString());
}

TEST_F(CopyCommandTest, UsageErrorsAndRefusedStartsGiveStatusTwo)
{
    Tree.MakeFile("src/a.txt");
    const struct {
        QStringList Args;
        QString InError; // part of the message on stderr
    } cases[] = {
        {{"--bogus", Src, Dst}, "--bogus"},
        {{Src}, "tessary-copy: "},
        {{"-t", "0", Src, Dst}, "tolerance"},
        {{"--overwrite=sometimes", Src, Dst}, "sometimes"},
        {{"", Dst}, "tessary-copy: No source folder given\n"},
        {{Src, ""}, "tessary-copy: No target folder given\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Args.join(' ').toStdString());
        const TOutput run = RunCopy(c.Args);
        EXPECT_FALSE(run.Crashed);
        EXPECT_EQ(run.Exit, 2);
        EXPECT_TRUE(run.Out.isEmpty()) << run.Out.join('\n').toStdString();
        EXPECT_TRUE(run.Err.contains(c.InError)) << run.Err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(Dst));
    }
}

TEST_F(CopyCommandTest, EmptyFilterPrintsOnlyTheStatus)
{
    Tree.MakeFile("src/a.txt");
    const TOutput run = RunCopy({"--filter=", Src, Dst});
    EXPECT_EQ(run.Exit, 0);
    EXPECT_EQ(run.Out, QStringList({"Status: 0 copied, 0 skipped"}));
    EXPECT_FALSE(QFileInfo::exists(Dst));
}

TEST_F(CopyCommandTest, VersionAndHelp)
{
    TOutput run = RunCopy({"--version"});
    EXPECT_EQ(run.Exit, 0);
    EXPECT_EQ(run.Out, QStringList({"tessary-copy 2.1.0"}));
    run = RunCopy({"-h"});
    EXPECT_EQ(run.Exit, 0);
    ASSERT_FALSE(run.Out.isEmpty());
    EXPECT_TRUE(run.Out.first().startsWith("Usage: tessary-copy")) << run.Out.first().toStdString();
}

TEST_F(CopyCommandTest, CtrlCStopsAtTheNextFileAndStillReports)
{
    // Long names make the log far larger than a pipe holds: while this test
    // does not read, the program cannot finish, so the signal comes mid-run.
    constexpr int Files = 2000;
    for (int i = 0; i < Files; ++i)
        Tree.MakeFile(QStringLiteral("src/f%1").arg(i, 4, 10, QChar(u'0')) + QString(195, u'x') +
                      ".txt");
    QProcess process;
    PrepareProcess(process);
    process.start(Program, {Src, Dst});
    ASSERT_TRUE(process.waitForStarted());
    QByteArray out;
    while (!out.contains("Copy files:\n")) {
        ASSERT_TRUE(process.waitForReadyRead(30000)) << "no copy phase";
        out += process.readAllStandardOutput();
    }
    ASSERT_EQ(kill(pid_t(process.processId()), SIGINT), 0);
    const TOutput run = Finish(process);
    const QStringList lines = SplitLines(out + run.Out.join(u'\n').toUtf8() + '\n');

    EXPECT_FALSE(run.Crashed);
    EXPECT_EQ(run.Exit, 130);
    ASSERT_GE(lines.size(), 2);
    const qsizetype copied = lines.size() - 2; // between "Copy files:" and the status
    EXPECT_LT(copied, Files);
    EXPECT_EQ(lines.first(), "Copy files:");
    EXPECT_EQ(lines.last(), QStringLiteral("Status: %1 copied, 0 skipped").arg(copied));
    EXPECT_EQ(TempTree::Names(Dst).size(), copied) << "a partial or temporary file is left";
}

TEST_F(CopyCommandTest, DeleteSourceAsksForYesWithoutATerminal)
{
    const QString a = Tree.MakeFile("src/a.txt", "A");
    qputenv("XDG_DATA_HOME", QFile::encodeName(Tree.Path("data")));

    const TOutput refused = RunCopy({Src, Dst, "--delete-source"});
    EXPECT_EQ(refused.Exit, 2);
    EXPECT_TRUE(refused.Err.contains("--yes")) << refused.Err.toStdString();
    EXPECT_TRUE(refused.Out.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Dst));

    const TOutput done = RunCopy({Src, Dst, "--delete-source", "--yes"});
    EXPECT_EQ(done.Exit, 0) << done.Err.toStdString();
    EXPECT_EQ(done.Out, QStringList({"Copy files:", "  a.txt", "  Source file deleted:" + a,
                                     "Status: 1 copied, 0 skipped"}));
    EXPECT_EQ(TempTree::Names(Tree.Path("data/Trash/files")), QStringList({"a.txt"}));
    EXPECT_EQ(TempTree::Read(Dst + "/a.txt"), "A");
    qunsetenv("XDG_DATA_HOME");
}

TEST_F(CopyCommandTest, SyncAndTimeSlotFromTheCommandLine)
{
    Tree.MakeFile("src/new.txt", "N");
    Tree.MakeFile("src/old.txt", "O", T0 - 86400 * 4000);
    Tree.MakeFile("dst/old.txt", "earlier copy");
    const TOutput run = RunCopy({Src, Dst, "--sync", "--last-days=30"});
    EXPECT_EQ(run.Exit, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Out, QStringList({"Delete files:", "  " + Dst + "/old.txt", "Copy files:",
                                    "  new.txt", "Status: 1 copied, 1 deleted, 0 skipped"}));
    EXPECT_EQ(TempTree::Names(Dst), QStringList({"new.txt"}));
}

TEST_F(CopyCommandTest, RunsThatCannotBeSafeDoNotStart)
{
    Tree.MakeFile("src/a.txt", "A");
    Tree.MakeFile("src/sub/a.txt", "sub A");
    const QString file = Tree.MakeFile("file.txt", "keep");
    const struct {
        QStringList Args;
        QString Err;
    } cases[] = {
        {{Src, Src, "-d", "all", "-o", "older"},
         "tessary-copy: Source and target folder are the same\n"},
        {{Src, Tree.MakeLink("alias", Src), "--sync"},
         "tessary-copy: Source and target folder are the same\n"},
        {{Src, file},
         "tessary-copy: Cannot create target folder: " + file + "\nNot a directory (0x00000014)\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Args.join(' ').toStdString());
        const TOutput run = RunCopy(c.Args);
        EXPECT_FALSE(run.Crashed);
        EXPECT_EQ(run.Exit, 2);
        EXPECT_TRUE(run.Out.isEmpty()) << run.Out.join('\n').toStdString();
        EXPECT_EQ(run.Err, c.Err);
    }
    EXPECT_EQ(TempTree::Names(Src), QStringList({"a.txt", "sub"}));
    EXPECT_EQ(TempTree::Read(Src + "/a.txt"), "A");
    EXPECT_EQ(TempTree::Read(file), "keep");
}

TEST_F(CopyCommandTest, UnwritableTargetGivesStatusTwo)
{
    Tree.MakeFile("src/a.txt", "A");
    const QString locked = Tree.MakeFolder("locked");
    QStringList prefix;
    if (RunningAsRoot()) {
        ASSERT_EQ(chmod(QFile::encodeName(Tree.Path()).constData(), 0755), 0);
        if (!NobodyCan({"test", "-r", Src + "/a.txt"}) || !NobodyCan({"test", "-x", Program}))
            GTEST_SKIP() << "the user nobody cannot reach the test folder or the program";
        prefix = AsNobody;
    }
    ASSERT_EQ(chmod(QFile::encodeName(locked).constData(), 0555), 0);
    const TOutput run = RunCopy({Src, locked}, prefix);
    chmod(QFile::encodeName(locked).constData(), 0755);
    EXPECT_EQ(run.Exit, 2);
    EXPECT_TRUE(run.Out.isEmpty()) << run.Out.join('\n').toStdString();
    EXPECT_EQ(run.Err, "tessary-copy: Cannot write to target folder: " + locked +
                           "\nPermission denied (0x0000000D)\n");
    EXPECT_EQ(TempTree::Names(locked), QStringList());
}

TEST_F(CopyCommandTest, SourceOutsideTheSourceFolderStaysAndGivesStatusOne)
{
    const QString outside = Tree.MakeFile("outside/out.txt", "out");
    Tree.MakeLink("src/link", Tree.Path("outside"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(Tree.Path("data")));
    const TOutput run = RunCopy({Src, Dst, "--delete-source", "--yes"});
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(run.Out, QStringList({"Copy files:", "  out.txt",
                                    "* Source file not deleted (outside the source folder):" + Src +
                                        "/link/out.txt",
                                    "Status: 1 copied, 0 skipped"}));
    EXPECT_EQ(TempTree::Read(outside), "out");
}
