// tessary-copy's preview, brake, exclusions, quiet output and progress on a
// terminal, run as the real program; its manual and completion.

#include "QtPrinters.h"
#include "TempTree.h"
#include "cli/CliOptions.h"
#include "engine/ProgressText.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

const QString Program = QStringLiteral(TESSARY_COPY_PROGRAM);
// Modification time, in seconds, that the tests give to their files so that the result does not
// depend on when they run.
constexpr int64_t T0 = 1700000000;

// Exit stays -1 until a run has filled it in. Out holds the lines of standard output without the
// empty ones, Err the whole text of standard error.
struct TOutput {
    int Exit = -1;
    QStringList Out;
    QString Err;
};

// A run that outlasts 60 seconds is recorded as a failure but does not stop the test, so the
// caller still gets a result to check.
TOutput RunProgram(const QStringList &args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // LANGUAGE can choose the language of messages even when LC_ALL is set, and the tests compare
    // English text.
    env.remove(QStringLiteral("LANGUAGE"));
    process.setProcessEnvironment(env);
    process.start(Program, args);
    EXPECT_TRUE(process.waitForFinished(60000));
    TOutput result;
    result.Exit = process.exitCode();
    // Without SkipEmptyParts the final newline would leave an empty last entry, and the tests
    // could not find the status line with Out.last().
    result.Out =
        QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    result.Err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

class PreviewCommandTest : public testing::Test
{
protected:
    // Src exists from the start, but Dst is only a path, so a test can check whether the program
    // creates it. Tree has to stay declared before both, since members are initialised in that
    // order and these two are made from it.
    PreviewCommandTest() : Src(Tree.MakeFolder("src")), Dst(Tree.Path("dst")) {}
    TempTree Tree;
    QString Src, Dst;
};

TEST_F(PreviewCommandTest, DryRunPrintsTheRunsLinesAndCreatesNothing)
{
    Tree.MakeFile("src/a.txt", "A", T0);
    Tree.MakeFile("src/sub/a.txt", "sub A", T0);
    // Both sources are named a.txt and land in one flat folder, so the real run has to keep them
    // as a.txt and a-1.txt.
    const TOutput preview = RunProgram({"-n", "--duplicates=all", Src, Dst});
    EXPECT_EQ(preview.Exit, 0) << preview.Err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Dst));
    ASSERT_FALSE(preview.Out.isEmpty());
    EXPECT_EQ(preview.Out.first(), "  The target folder would be created: " + Dst + u'/');
    EXPECT_EQ(preview.Out.last(), "Preview: 2 to copy, 0 skipped");

    const TOutput run = RunProgram({"--duplicates=all", Src, Dst});
    // The preview has one line more than the run, the announcement of the target folder at its
    // start. That line and both closing summaries are cut off, and what remains must be identical.
    EXPECT_EQ(run.Out.mid(0, run.Out.size() - 1), preview.Out.mid(1, preview.Out.size() - 2));
    EXPECT_EQ(TempTree::Names(Dst), QStringList({"a-1.txt", "a.txt"}));
}

TEST_F(PreviewCommandTest, ARelativeNewTargetIsAnnouncedAsTheRunWouldCreateIt)
{
    Tree.MakeFile("src/a.txt", "A");
    const QString cwd = QDir::currentPath();
    // The child inherits the working directory, which is how the relative names get their meaning.
    // It belongs to the whole test process, so it is put back before any check on the run.
    ASSERT_TRUE(QDir::setCurrent(Tree.Path()));
    const TOutput run = RunProgram({"-n", "src", "newdir"});
    QDir::setCurrent(cwd);
    EXPECT_EQ(run.Exit, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Out, QStringList({"  The target folder would be created: newdir/",
                                    "Copy files:", "  a.txt", "Preview: 1 to copy, 0 skipped"}));
    EXPECT_FALSE(QFile::exists(Tree.Path("newdir")));
}

TEST_F(PreviewCommandTest, MaxDeleteKeepsEveryFileWhenTheSourceIsEmpty)
{
    Tree.MakeFile("dst/a.jpg", "x", T0);
    Tree.MakeFile("dst/b.jpg", "x", T0);
    // With an empty source both target files are surplus. Two is over the limit of 1, so none is
    // deleted, not even the first. Further down a limit of 2 lets both go, because the limit
    // itself is still allowed.
    const TOutput run = RunProgram({"--sync", "--max-delete=1", Src, Dst});
    EXPECT_EQ(run.Exit, 1);
    const QString held =
        "Synchronization skipped: it would delete 2 files, more than the limit of 1";
    EXPECT_TRUE(run.Err.contains(held)) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.contains("* " + held));
    EXPECT_EQ(run.Out.last(), "Status: 0 copied, 0 deleted, 0 skipped");
    EXPECT_EQ(TempTree::Names(Dst), QStringList({"a.jpg", "b.jpg"}));

    const TOutput allowed = RunProgram({"--sync", "--max-delete=2", Src, Dst});
    EXPECT_EQ(allowed.Exit, 0) << allowed.Err.toStdString();
    EXPECT_TRUE(TempTree::Names(Dst).isEmpty());
}

TEST_F(PreviewCommandTest, ExcludedNamesAreNotCopiedNorDeleted)
{
    Tree.MakeFile("src/a.txt", "A", T0);
    Tree.MakeFile("src/b.tmp", "B", T0);
    Tree.MakeFile("dst/keep.tmp", "K", T0);
    Tree.MakeFile("dst/stale.txt", "S", T0);
    // The pattern works on both sides: b.tmp is not copied, and keep.tmp survives although the
    // source has no such file. stale.txt shows that the synchronization did delete.
    const TOutput run = RunProgram({"--sync", "-x", "*.tmp", Src, Dst});
    EXPECT_EQ(run.Exit, 0) << run.Err.toStdString();
    EXPECT_EQ(TempTree::Names(Dst), QStringList({"a.txt", "keep.tmp"}));
}

TEST_F(PreviewCommandTest, QuietPrintsOnlyProblemsAndTheStatus)
{
    Tree.MakeFile("src/a.txt", "A", T0);
    Tree.MakeFile("src/b.txt", "B", T0);
    Tree.MakeFile("dst/a.txt", "old", T0);
    const TOutput run = RunProgram({"-q", Src, Dst});
    EXPECT_EQ(run.Exit, 0);
    // a.txt is already in the target and is skipped, b.txt is copied; neither gets a line of its
    // own.
    EXPECT_EQ(run.Out, QStringList({"Status: 1 copied, 1 skipped"}));

    QFile::remove(Tree.Path("dst/a.txt"));
    Tree.MakeFile("src/sub/.hidden");
    TempTree::SetMTime(Tree.Path("src/a.txt"), T0);
    QFile::remove(Src + "/b.txt");
    Tree.MakeLink("src/gone.txt", Tree.Path("nowhere")); // fails to copy
    const TOutput failing = RunProgram({"--quiet", "-f", "*.txt", Src, Dst});
    EXPECT_EQ(failing.Exit, 1);
    ASSERT_FALSE(failing.Out.isEmpty());
    // The last line is the status, so it is left out; each line before it has to be a problem
    // line.
    for (const QString &line : failing.Out.mid(0, failing.Out.size() - 1))
        EXPECT_TRUE(line.startsWith(u'*')) << line.toStdString();
}

// Runs tessary-copy with its standard error on a pseudo-terminal and its
// standard output on a pipe; returns what each got.
struct TTerminalOutput {
    QByteArray Terminal;
    QByteArray Out;
    int Exit = -1;
};

TTerminalOutput RunOnTerminal(const QStringList &args)
{
    int master = -1;
    int slave = -1;
    struct winsize size {
        24, 200, 0, 0
    };
    EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    // argv only points into these arrays, so they must stay alive and unchanged until execv has
    // been called.
    std::vector<QByteArray> argBytes{Program.toLocal8Bit()};
    for (const QString &arg : args)
        argBytes.push_back(arg.toLocal8Bit());
    std::vector<char *> argv;
    argv.reserve(argBytes.size() + 1);
    for (QByteArray &arg : argBytes)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // Standard input is empty, so the program cannot wait for an answer from whoever runs the
        // tests.
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(out[1], 1);
        dup2(slave, 2);
        close(master);
        // The forked child has one thread: it may change its environment.
        setenv("LC_ALL", "C.UTF-8", 1); // NOLINT(concurrency-mt-unsafe)
        unsetenv("LANGUAGE");           // NOLINT(concurrency-mt-unsafe)
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit leaves out the exit handlers and buffered output
        // that the child inherited from the test process.
        _exit(127);
    }
    // The parent has to give up its own copies of the child's ends. While they stay open, neither
    // read loop below would see an end, and both would wait forever.
    close(slave);
    close(out[1]);
    TTerminalOutput result;
    char buffer[4096];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;)
        result.Terminal.append(buffer, n); // ends with EIO once the child has gone
    // The pipe is read only after the terminal has closed, so the child's standard output must fit
    // in the pipe's buffer until then, as these short logs do.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        result.Out.append(buffer, n);
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit code and is reported as -1.
    result.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    close(master);
    close(out[0]);
    return result;
}

TEST_F(PreviewCommandTest, ProgressAndSummaryGoToTheTerminal)
{
    Tree.MakeFile("src/a.txt", QByteArray(2048, 'a'), T0);
    Tree.MakeFile("src/b.txt", QByteArray(1024, 'b'), T0);
    Tree.MakeFile("src/c.txt", "c", T0);
    const TTerminalOutput run = RunOnTerminal({Src, Dst});
    EXPECT_EQ(run.Exit, 0);
    const QString terminal = QString::fromUtf8(run.Terminal);
    // The sizes add up to 2048 + 1024 + 1 = 3073 bytes, shown as 3.0 KiB.
    EXPECT_TRUE(terminal.contains("Copying: 0/3 files, 0 B/3.0 KiB")) << terminal.toStdString();
    // Speed depends on the machine, so any rate in any unit passes, as does any duration under ten
    // seconds.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Copied 3 files, 3.0 KiB in 0:0\\d \\(.* KiB/s|"
                                                  "Copied 3 files, 3.0 KiB in 0:0\\d \\(.*/s\\)"))
                    .match(terminal)
                    .hasMatch())
        << terminal.toStdString();
    // Standard output keeps the log as it was.
    EXPECT_EQ(QString::fromUtf8(run.Out).split(u'\n', Qt::SkipEmptyParts),
              QStringList(
                  {"Copy files:", "  a.txt", "  b.txt", "  c.txt", "Status: 3 copied, 0 skipped"}));
}

TEST(ProgressText, SizesCountsAndDurations)
{
    const struct {
        uint64_t Bytes;
        const char *Text;
    } sizes[] = {{0, "0 B"},
                 {1023, "1023 B"},
                 {1024, "1.0 KiB"},
                 {325058560, "310 MiB"},
                 {4402341478, "4.1 GiB"},
                 {99614720, "95 MiB"}};
    for (const auto &c : sizes)
        EXPECT_EQ(FormatByteSize(c.Bytes), QString::fromLatin1(c.Text));
    EXPECT_EQ(FormatCount(1204), "1 204");
    EXPECT_EQ(FormatCount(20000), "20 000");
    EXPECT_EQ(FormatCount(7), "7");
    EXPECT_EQ(FormatDuration(41), "0:41");
    EXPECT_EQ(FormatDuration(3723), "1:02:03");

    // 310 MiB in 3.421 s is about 90.6 MiB/s, shown as 91. The remaining 4077282918 bytes take
    // about 42.9 s at that rate, shown as 0:43.
    TProgressState state{1204, 20000, 325058560, 4402341478, 3421};
    EXPECT_EQ(ProgressLine(state).toStdString(),
              "Copying: 1 204/20 000 files, 310 MiB/4.1 GiB, 91 MiB/s, 0:43 left");
    state.ElapsedMs = 100; // too soon to tell a rate
    EXPECT_EQ(ProgressLine(state), "Copying: 1 204/20 000 files, 310 MiB/4.1 GiB");
}

TEST(Manual, EveryOptionOfTheHelpIsInTheManualAndTheCompletion)
{
    const QString manual = ManualPage(QStringLiteral("1.2.3"));
    const QString completion = BashCompletion();
    EXPECT_TRUE(manual.startsWith(".TH TESSARY\\-COPY 1"));
    static const QRegularExpression longName(QStringLiteral("--([a-z-]+)"));
    int options = 0;
    for (const auto &match : longName.globalMatch(UsageText())) {
        QString roff = "\\-\\-" + match.captured(1);
        // Escapes the hyphens inside the name and passes over the two leading ones, which already
        // have their backslash: max-delete becomes \-\-max\-delete.
        roff.replace(QRegularExpression(QStringLiteral("(?<!\\\\)-(?!\\\\)")),
                     QStringLiteral("\\-"));
        EXPECT_TRUE(manual.contains(roff)) << roff.toStdString();
        EXPECT_TRUE(completion.contains(match.captured(0))) << match.captured(0).toStdString();
        ++options;
    }
    // Counts each mention in the help, repeats included, and fails if the pattern stops finding
    // options.
    EXPECT_GT(options, 20);

    // The words the completion offers are the words the parser takes.
    static const QRegularExpression wordsLine(
        QStringLiteral("        (--[a-z-]+)[^)]*\\) COMPREPLY=\\(\\$\\(compgen -W '([^']+)'"));
    int lists = 0;
    for (const auto &match : wordsLine.globalMatch(completion)) {
        for (const QString &word : match.captured(2).split(u' ')) {
            const TCliRequest request =
                ParseCommandLine({match.captured(1) + u'=' + word, "src", "dst"});
            EXPECT_EQ(request.What, TCliRequest::Run) << request.Error.toStdString();
        }
        ++lists;
    }
    // An exact count, so that a changed layout of the completion cannot make the loop pass by
    // matching nothing. A new word list needs a new number here.
    EXPECT_EQ(lists, 4); // --duplicates, --overwrite, --rename, --timestamp

    QProcess bash;
    // With -n bash reads the script from standard input and checks its syntax without running it.
    // Closing the write channel tells it that the script is complete.
    bash.start(QStringLiteral("bash"), {QStringLiteral("-n")});
    bash.write(completion.toUtf8());
    bash.closeWriteChannel();
    ASSERT_TRUE(bash.waitForFinished());
    EXPECT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().toStdString();
}

} // namespace
