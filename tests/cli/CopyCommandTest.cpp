// tessary-copy run as a program on real folders: its output and exit status.

#include "ImageMount.h"
#include "SlowMount.h"
#include "TempTree.h"
#include "Unprivileged.h"
#include "cli/CliOptions.h"
#include "engine/RunList.h"
#include "fileops/CopyTempFiles.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{

// The build passes the program's path as a string literal macro. Wrapper commands get this path as
// one of their arguments.
const QString Program = QStringLiteral(TESSARY_COPY_PROGRAM);

// What one run left behind. The initial values describe a failure, so a result that was never
// filled in cannot pass for a good run.
struct TOutput {
    int Exit = -1;
    bool Crashed = true;
    QStringList Out; // stdout lines
    QString Err;
};

// A final newline makes split() return an empty last element, which is dropped; just one, so empty
// lines in the output stay visible. "a\nb\n" gives two lines, "a\n\n" gives "a" and an empty one,
// and no output gives an empty list.
QStringList SplitLines(const QByteArray &bytes)
{
    QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Must be called before the process starts. It copies the environment of the test process at this
// moment, which is why tests can set a variable with qputenv() just before a run and unset it
// right after.
void PrepareProcess(QProcess &process)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8")); // English system texts
    // GNU gettext looks at LANGUAGE for message texts even when LC_ALL is set, so setting LC_ALL
    // alone would not be enough.
    env.remove(QStringLiteral("LANGUAGE"));
    process.setProcessEnvironment(env);
}

// Collects what has not been read from the process yet: a test that reads part of the output
// itself has to keep that part. While it waits, QProcess empties both pipes into its buffers, so a
// long log does not block the program.
TOutput Finish(QProcess &process)
{
    TOutput result;
    EXPECT_TRUE(process.waitForFinished(60000)) << "tessary-copy did not end";
    // QProcess reports a process ended by a signal as a crash, so Crashed tells "killed by
    // SIGTERM" from "exited with 143 after SIGTERM".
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
    // With a prefix, its first word is the program to start, and tessary-copy with its arguments
    // follows the rest: {"env", "A=1"} runs "env A=1 tessary-copy ...". The prefix command has to
    // replace itself with the program or pass on its exit status, for the result to be that of
    // tessary-copy.
    if (prefix.isEmpty())
        process.start(Program, args);
    else
        process.start(prefix.first(), prefix.mid(1) + QStringList{Program} + args);
    // EXPECT instead of ASSERT, as gtest's ASSERT macros work only in functions that return void.
    EXPECT_TRUE(process.waitForStarted()) << Program.toStdString();
    return Finish(process);
}

// The supplementary groups are dropped as well; otherwise group permissions of the calling user
// could still open files to the process.
const QStringList AsNobody = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};

// True when the user nobody can do what the test command Args says.
bool NobodyCan(const QStringList &args)
{
    // A setpriv that is not installed or refuses to run gives false as well, so the callers skip
    // the test instead of failing it.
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

    // How to run tessary-copy where the kernel holds it to file permissions:
    // no prefix for a user other than root; as root the user nobody, for whom
    // the test tree and the paths Open (with their modes) are opened up.
    // Nothing when nobody cannot read Readable or run the program.
    std::optional<QStringList>
    UnprivilegedPrefix(const QString &readable,
                       std::initializer_list<std::pair<QString, mode_t>> open = {})
    {
        if (!RunningAsRoot())
            return QStringList();
        bool opened = chmod(QFile::encodeName(Tree.Path()).constData(), 0755) == 0;
        for (const auto &[path, mode] : open)
            opened = chmod(QFile::encodeName(path).constData(), mode) == 0 && opened;
        if (!opened)
            ADD_FAILURE() << "cannot open up the test tree for the user nobody";
        if (!opened || !NobodyCan({"test", "-r", readable}) || !NobodyCan({"test", "-x", Program}))
            return std::nullopt;
        // Its runs keep their records in a state folder it may write.
        const QString state = Tree.MakeFolder("nobody-state");
        chmod(QFile::encodeName(state).constData(), 0777);
        return AsNobody + QStringList{"env", "XDG_STATE_HOME=" + state};
    }

    TempTree Tree;
    QString Src, Dst;
};

const char *const NobodyCannotReach = "the user nobody cannot reach the test folder or the program";

// A fixed file time in seconds since 1970. Tests subtract from it to make a file older, so the
// results do not depend on the clock.
constexpr int64_t T0 = 1700000000;

} // namespace

// --debug tells on standard error how the bytes of each copy went, as
// cp --debug does; standard output stays as it is.
TEST_F(CopyCommandTest, DebugSaysHowEachCopysBytesWent)
{
    Tree.MakeFile("src/small.txt", "small");
    const QString sparse = Tree.MakeFile("src/sparse.img", "");
    ASSERT_EQ(truncate(QFile::encodeName(sparse).constData(), 1 << 20), 0);
    const TOutput run = RunCopy({"--debug", Src, Dst});
    EXPECT_EQ(run.Exit, 0);
    EXPECT_EQ(run.Out, QStringList({"Copy files:", "  small.txt", "  sparse.img",
                                    "Status: 2 copied, 0 skipped"}));
    const QStringList debug = run.Err.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(debug.size(), 2) << run.Err.toStdString();
    EXPECT_TRUE(
        debug[0].startsWith("tessary-copy: debug: '" + Src + "/small.txt' -> 'small.txt': "))
        << debug[0].toStdString();
    EXPECT_TRUE(debug[0].contains("copy_file_range") || debug[0].contains("read/write"))
        << debug[0].toStdString();
    EXPECT_TRUE(debug[1].endsWith("'sparse.img': no data, 1048576 bytes of holes kept") ||
                debug[1].contains("read/write")) // a file system that shows no holes
        << debug[1].toStdString();
}

TEST_F(CopyCommandTest, CopiesThenSkipsWhatIsUpToDate)
{
    Tree.MakeFile("src/a.txt", "A", T0);
    Tree.MakeFile("src/sub/a.txt", "old A", T0 - 100);
    Tree.MakeFile("src/sub/b.txt", "B", T0);
    Tree.MakeFile("src/c.doc", "C", T0);

    // The older a.txt of sub/ is left out, and the log says so.
    const QString LeftOut = "  1 file not copied: a newer file of the same name was kept";
    TOutput run = RunCopy({Src, Dst, "-f", "*.txt"});
    EXPECT_FALSE(run.Crashed);
    EXPECT_EQ(run.Exit, 0);
    EXPECT_EQ(run.Out, QStringList({"Copy files:", "  a.txt", "  b.txt", LeftOut,
                                    "Status: 2 copied, 0 skipped"}));
    EXPECT_EQ(run.Err, QString());
    EXPECT_EQ(TempTree::Names(Dst), QStringList({"a.txt", "b.txt"}));
    EXPECT_EQ(TempTree::Read(Dst + "/a.txt"), "A");

    run = RunCopy({"--overwrite=older", Src, Dst, "--filter=*.txt"});
    EXPECT_EQ(run.Exit, 0);
    EXPECT_EQ(run.Out, QStringList({"Copy files:", "  * Skipped: a.txt", "  * Skipped: b.txt",
                                    LeftOut, "Status: 0 copied, 2 skipped"}));
    EXPECT_EQ(run.Err, QString());
}

TEST_F(CopyCommandTest, FailedCopyGivesStatusOne)
{
    Tree.MakeFile("src/a.txt", "A");
    Tree.MakeLink("src/gone.txt", Tree.Path("nowhere")); // its copy finds no file
    const TOutput run = RunCopy({Src, Dst});
    EXPECT_FALSE(run.Crashed);
    // One failed file gives status 1, while the good file is still copied and counted.
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(run.Out, QStringList({"Copy files:", "  a.txt", "* gone.txt - Error (0x00000002)",
                                    "*   Source: " + Src + "/gone.txt",
                                    "Status: 1 copied, 1 failed, 0 skipped"}));
    // The dialog's text, then the log's lines of the failure: all a cron job keeps.
    EXPECT_EQ(run.Err, "Error copying file: gone.txt\nFile not found: \"" + Src +
                           "/gone.txt\"\nNo such file or directory (0x00000002)\n"
                           "* gone.txt - Error (0x00000002)\n*   Source: " +
                           Src + "/gone.txt\n");
}

TEST_F(CopyCommandTest, MissingSourceFolderGivesStatusTwo)
{
    const QString missing = Tree.Path("missing");
    const TOutput run = RunCopy({missing, Dst});
    EXPECT_EQ(run.Exit, 2);
    EXPECT_TRUE(run.Out.isEmpty()) << run.Out.join('\n').toStdString();
    EXPECT_EQ(run.Err, "tessary-copy: Source folder not found: " + missing +
                           "\nNo such file or directory (0x00000002)\n");
    // The source is checked before anything is created, so a mistyped source leaves no empty
    // target folder.
    EXPECT_FALSE(QFileInfo::exists(Dst));
}

TEST_F(CopyCommandTest, UnreadableSubfolderIsLoggedAndTheRunGoesOn)
{
    // The readable file beside the locked folder shows that the scan goes on after the error.
    Tree.MakeFile("src/a.txt", "A");
    const QString locked = Tree.MakeFolder("src/locked");
    Tree.MakeFile("src/locked/hidden.txt");
    Tree.MakeFolder("dst");
    // Root reads every folder: the run goes to an unprivileged user.
    const std::optional<QStringList> prefix = UnprivilegedPrefix(Src + "/a.txt", {{Dst, 0777}});
    if (!prefix)
        GTEST_SKIP() << NobodyCannotReach;
    // Only now, with the file inside created and the access of nobody probed. Mode 0 keeps out
    // even the owner, unless that is root.
    ASSERT_EQ(chmod(QFile::encodeName(locked).constData(), 0), 0);
    const TOutput run = RunCopy({Src, Dst}, *prefix);
    // Gives the permissions back before any check can end the test, so that the tree can be
    // removed.
    chmod(QFile::encodeName(locked).constData(), 0755);
    // All files that were found got copied, but an unread folder means the run was not complete,
    // hence status 1.
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(run.Out,
              QStringList({"* Cannot read folder: " + locked + " - Permission denied (0x0000000D)",
                           "Copy files:", "  a.txt", "Status: 1 copied, 0 skipped"}));
    // Standard error gets the problem line and nothing of the ordinary log.
    EXPECT_EQ(run.Err, "* Cannot read folder: " + locked + " - Permission denied (0x0000000D)\n");
}

TEST_F(CopyCommandTest, UsageErrorsAndRefusedStartsGiveStatusTwo)
{
    Tree.MakeFile("src/a.txt");
    // Usage errors and starts that are refused later share status 2. In the row with a newline in
    // the option, the message has to show it as the two characters \n, so that the message stays
    // on one line.
    const struct {
        QStringList Args;
        QString InError; // part of the message on stderr
    } cases[] = {
        {{"--bogus", Src, Dst}, "--bogus"},
        {{"--bo\ngus", Src, Dst}, "tessary-copy: unknown option '--bo\\ngus'\n"},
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
        // Holds for every row because no case gets far enough to create the target.
        EXPECT_FALSE(QFileInfo::exists(Dst));
    }
}

TEST_F(CopyCommandTest, ALogThatCannotBeWrittenFailsTheRunThatGoesOn)
{
    const QStringList names = {"a.txt", "b.txt", "c.txt"};
    for (const QString &name : names)
        Tree.MakeFile("src/" + name, name.toUtf8());
    // Writing to /dev/full always fails with "No space left on device"; ">&-" starts the program
    // with no standard output at all, so writing gives "Bad file descriptor".
    const struct {
        QString Redirection;
        QString Reason;
    } cases[] = {{">/dev/full", "No space left on device"}, {">&-", "Bad file descriptor"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Redirection.toStdString());
        // Removes the copies of the case before; without this the second run would skip the
        // existing files, and the check of their contents would prove nothing.
        QDir(Dst).removeRecursively();
        // RunCopy puts the program's path after the script, which makes it the shell's $0, and the
        // real arguments become "$@". Through exec the shell becomes the program, so the exit
        // status is the program's own.
        const TOutput run =
            RunCopy({Src, Dst}, {"sh", "-c", "exec \"$0\" \"$@\" " + c.Redirection});
        EXPECT_FALSE(run.Crashed);
        // The copies succeed, so this status comes from the lost log alone.
        EXPECT_EQ(run.Exit, 1);
        EXPECT_EQ(run.Err, "tessary-copy: cannot write the log: " + c.Reason + u'\n');
        // Each copy whole: a closed standard output lent its number to no file.
        EXPECT_EQ(TempTree::Names(Dst), names);
        for (const QString &name : names)
            EXPECT_EQ(TempTree::Read(Dst + u'/' + name), name.toUtf8());
    }
}

TEST_F(CopyCommandTest, AReaderThatLeavesEndsTheRunQuietly)
{
    Tree.MakeFile("src/a.txt", "A");
    QProcess process;
    PrepareProcess(process);
    // As after "| head": the pipe has no reader, and SIGPIPE its default action.
    process.setChildProcessModifier([] {
        // This runs in the child between fork and exec, after QProcess has connected the standard
        // streams, so the dup2 below replaces its pipe. Only plain system calls belong here.
        int ends[2];
        if (pipe(ends) == 0) {
            // Closes the one reading end, so that the first write to the pipe raises SIGPIPE.
            close(ends[0]);
            dup2(ends[1], STDOUT_FILENO);
        }
        // An ignored signal stays ignored across exec, so the default action is set explicitly.
        signal(SIGPIPE, SIG_DFL);
    });
    process.start(Program, {Src, Dst});
    ASSERT_TRUE(process.waitForStarted());
    const TOutput run = Finish(process);
    // Ended by SIGPIPE, as other command line tools are, and not by an exit status of its own.
    EXPECT_TRUE(run.Crashed);
    EXPECT_EQ(run.Err, QString());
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
    // The version is written out here and has to be raised together with the program's.
    EXPECT_EQ(run.Out, QStringList({"tessary-copy 2.1.0"}));
    run = RunCopy({"-h"});
    EXPECT_EQ(run.Exit, 0);
    ASSERT_FALSE(run.Out.isEmpty());
    EXPECT_TRUE(run.Out.first().startsWith("Usage: tessary-copy")) << run.Out.first().toStdString();
}

TEST_F(CopyCommandTest, ALanguageFileTooLargeToReadIsNamedAndTheRunGoesOn)
{
    Tree.MakeFile("src/a.txt", "a");
    // A valid German setting followed by as many newlines as the limit allows in all, which makes
    // the file 21 bytes too large. If the program read it after all, the log would turn German.
    const QByteArray language = "[Language]\nLangID=de\n" + QByteArray(IniFileSizeLimit, '\n');
    const QString cfg = Tree.MakeFile("config/Velmora/tessary.cfg", language);
    // RunCopy copies the environment when it starts the program, so the variable can go again
    // right after the run and does not reach later tests.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Tree.Path("config")));
    const TOutput run = RunCopy({Src, Dst});
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(run.Exit, 0);
    EXPECT_EQ(run.Err, "tessary-copy: " + cfg + " is larger than 16 MiB; it is not read\n");
    // value(0) gives an empty string when there is no output, so the check fails instead of going
    // out of range.
    EXPECT_EQ(run.Out.value(0), "Copy files:") << "in English, not the file's German";
    EXPECT_EQ(TempTree::Read(Dst + "/a.txt"), "a");
    // The oversized file must be left as it was, not replaced by new settings.
    EXPECT_EQ(TempTree::Read(cfg), language);
}

TEST_F(CopyCommandTest, CtrlCStopsAtTheNextFileAndStillReports)
{
    // Long names make the log far larger than a pipe holds: while this test
    // does not read, the program cannot finish, so the signal comes mid-run.
    constexpr int Files = 2000;
    // Each name has 5 + 195 + 4 = 204 characters, so a log line takes 207 bytes and 2000 of them
    // about 414,000, against the 64 KiB that a Linux pipe holds by default.
    for (int i = 0; i < Files; ++i)
        Tree.MakeFile(QStringLiteral("src/f%1").arg(i, 4, 10, QChar(u'0')) + QString(195, u'x') +
                      ".txt");
    QProcess process;
    PrepareProcess(process);
    process.start(Program, {Src, Dst});
    ASSERT_TRUE(process.waitForStarted());
    QByteArray out;
    // Reads just until the copy phase has begun. After that nothing empties the pipe before
    // Finish, so the program is held up in the middle of its log.
    while (!out.contains("Copy files:\n")) {
        ASSERT_TRUE(process.waitForReadyRead(30000)) << "no copy phase";
        out += process.readAllStandardOutput();
    }
    ASSERT_EQ(kill(pid_t(process.processId()), SIGINT), 0);
    const TOutput run = Finish(process);
    // The output is in two parts: the bytes read above, which may end in the middle of a line, and
    // the lines that Finish collected. They are joined to one text first and split again.
    const QStringList lines = SplitLines(out + run.Out.join(u'\n').toUtf8() + '\n');

    EXPECT_FALSE(run.Crashed);
    EXPECT_EQ(run.Exit, 130);
    ASSERT_GE(lines.size(), 3);
    // A stop before the first copy gives "  No files" instead.
    const qsizetype copied = lines.filter(QRegularExpression("^  f\\d{4}x+\\.txt$")).size();
    // Three lines are fixed: the heading, the stop notice and the status. The others are one per
    // copied file, or the single "No files" line when there was none.
    EXPECT_EQ(lines.size() - 3, copied > 0 ? copied : 1) << lines.join('\n').toStdString();
    EXPECT_LT(copied, Files);
    EXPECT_EQ(lines.first(), "Copy files:");
    EXPECT_EQ(lines[lines.size() - 2], "* Stopped by the user");
    // The status line must agree with the number of names in the log, whichever file the signal
    // happened to hit.
    EXPECT_EQ(lines.last(), QStringLiteral("Stopped: %1 copied, 0 skipped").arg(copied));
    EXPECT_EQ(run.Err, "Stopping after the current file; press Ctrl-C again to stop now\n"
                       "* Stopped by the user\n");
    // One target file per logged copy, so a file that was cut off or left under another name would
    // show in the count.
    EXPECT_EQ(TempTree::Names(Dst).size(), copied) << "a partial or temporary file is left";
}

TEST_F(CopyCommandTest, DeleteSourceAsksForYesWithoutATerminal)
{
    const QString a = Tree.MakeFile("src/a.txt", "A");
    // Sends the trash into the test tree instead of the trash of the user who runs the tests.
    qputenv("XDG_DATA_HOME", QFile::encodeName(Tree.Path("data")));

    const TOutput refused = RunCopy({Src, Dst, "--delete-source"});
    // Standard input is a pipe from QProcess and no terminal, so the question cannot be asked and
    // the run is refused.
    EXPECT_EQ(refused.Exit, 2);
    EXPECT_TRUE(refused.Err.contains("--yes")) << refused.Err.toStdString();
    EXPECT_TRUE(refused.Out.isEmpty());
    // The refusal comes before the first copy, not only before the first deletion.
    EXPECT_FALSE(QFileInfo::exists(Dst));

    const TOutput done = RunCopy({Src, Dst, "--delete-source", "--yes"});
    EXPECT_EQ(done.Exit, 0) << done.Err.toStdString();
    EXPECT_EQ(done.Out,
              QStringList({"Copy files:", "  a.txt", "  Source file moved to the trash: " + a,
                           "Status: 1 copied, 0 skipped"}));
    // The freedesktop.org trash keeps the files themselves in Trash/files below the data folder.
    EXPECT_EQ(TempTree::Names(Tree.Path("data/Trash/files")), QStringList({"a.txt"}));
    EXPECT_EQ(TempTree::Read(Dst + "/a.txt"), "A");
    qunsetenv("XDG_DATA_HOME");
}

TEST_F(CopyCommandTest, SyncAndTimeSlotFromTheCommandLine)
{
    Tree.MakeFile("src/new.txt", "N");
    Tree.MakeFile("src/old.txt", "O", T0 - int64_t{86400} * 4000);
    Tree.MakeFile("dst/old.txt", "earlier copy");
    const TOutput run = RunCopy({Src, Dst, "--sync", "--last-days=30"});
    EXPECT_EQ(run.Exit, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Out, QStringList({"Delete files:", "  " + Dst + "/old.txt", "Copy files:",
                                    "  new.txt", "Status: 1 copied, 1 deleted, 0 skipped"}));
    EXPECT_EQ(TempTree::Names(Dst), QStringList({"new.txt"}));
}

TEST_F(CopyCommandTest, NamesThatAreNotUtf8PassFromTheCommandLineToTheOutput)
{
    // The folders are named in octal escapes that the shell's printf turns
    // into bytes, so the program's arguments hold the Latin-1 byte itself.
    const QByteArray src = QFile::encodeName(Tree.Path()) + "/caf\xe9";
    // The raw system calls keep the name as bytes. A QString decoded from UTF-8 cannot hold a lone
    // 0xE9, so the helpers of the tree would create another name.
    ASSERT_EQ(mkdir(src.constData(), 0755), 0);
    const QByteArray file = src + "/na\xefve.txt";
    const int fd = open(file.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "bytes", 5), 5);
    close(fd);
    // Octal 351 is the byte 0xE9 and 340 is 0xE0. QProcess takes its arguments as QString, hence
    // the detour through the shell's printf.
    const QString script = QStringLiteral("exec \"$0\" \"$(printf '%1/caf\\351')\" "
                                          "\"$(printf '%2/d\\351j\\340')\"")
                               .arg(Tree.Path(), Tree.Path());
    QProcess process;
    PrepareProcess(process);
    process.start(QStringLiteral("sh"), {QStringLiteral("-c"), script, Program});
    // Finish is not used here, as it decodes the output as UTF-8 and the bytes to be compared
    // would be lost.
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(process.readAllStandardOutput(),
              QByteArray("Copy files:\n  na\xefve.txt\nStatus: 1 copied, 0 skipped\n"));
    const QByteArray copy = QFile::encodeName(Tree.Path()) + "/d\xe9j\xe0/na\xefve.txt";
    struct stat st {
    };
    // Looks the copy up by its bytes; size 5 is the length of "bytes".
    ASSERT_EQ(stat(copy.constData(), &st), 0);
    EXPECT_EQ(st.st_size, 5);
}

TEST_F(CopyCommandTest, AListOnlyFolderGivesStatusOneAndTheSyncDeletesNothing)
{
    Tree.MakeFile("src/a.txt", "A");
    const QString listOnly = Tree.MakeFolder("src/list-only");
    Tree.MakeFile("src/list-only/b.txt", "B");
    // The file in danger: as src/list-only/b.txt cannot be examined, a sync could take this copy
    // for one without a source and delete it.
    Tree.MakeFile("dst/b.txt", "the only other copy");
    // The target folder and the file are made writable for nobody, so that a refused permission
    // cannot be what keeps b.txt alive.
    const std::optional<QStringList> prefix =
        UnprivilegedPrefix(Src + "/a.txt", {{Dst, 0777}, {Dst + "/b.txt", 0666}});
    if (!prefix)
        GTEST_SKIP() << NobodyCannotReach;
    // With read but no execute permission the names can be listed, but the files behind them
    // cannot be examined.
    ASSERT_EQ(chmod(QFile::encodeName(listOnly).constData(), 0444), 0); // read, no execute
    const TOutput run = RunCopy({Src, Dst, "--sync"}, *prefix);
    chmod(QFile::encodeName(listOnly).constData(), 0755);
    // Status 1 comes from the unread folder and the sync left out; the copying itself goes on.
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(
        run.Out,
        QStringList(
            {"* Cannot read folder: " + listOnly + " - Permission denied (0x0000000D)",
             "Delete files:", "* Synchronization skipped: not every source folder could be read",
             "Copy files:", "  a.txt", "Status: 1 copied, 0 deleted, 0 skipped"}));
    EXPECT_EQ(run.Err, "* Cannot read folder: " + listOnly +
                           " - Permission denied (0x0000000D)\n"
                           "* Synchronization skipped: not every source folder could be read\n");
    EXPECT_EQ(TempTree::Read(Dst + "/b.txt"), "the only other copy");
}

namespace
{

// True while the process Pid has a file open in Folder: a copy being written
// there (unnamed files show as "#inode (deleted)").
bool WritesInto(qint64 pid, const QString &folder)
{
    // Each entry in this folder is a symbolic link to an open file. The kernel writes the resolved
    // path there, so Folder has to be given without symbolic links in it.
    const QByteArray fds = QStringLiteral("/proc/%1/fd").arg(pid).toUtf8();
    DIR *dir = opendir(fds.constData());
    if (!dir)
        return false;
    // The slash keeps a neighbour such as "dst2" from matching "dst".
    const QByteArray prefix = QFile::encodeName(folder) + '/';
    bool found = false;
    while (const dirent *entry = readdir(dir)) {
        char target[4096];
        const ssize_t n = readlinkat(dirfd(dir), entry->d_name, target, sizeof target);
        // readlinkat adds no terminating zero, so the length is taken from n. For "." and ".." it
        // fails with -1, which the test for n > 0 leaves out.
        if (n > 0 && QByteArray(target, n).startsWith(prefix))
            found = true;
    }
    closedir(dir);
    return found;
}

// Sends Signal to the running process while it writes into Folder: stopped
// first, so the signal surely comes in the middle of a copy. False when the
// process ended first.
bool SignalDuringACopy(QProcess &process, const QString &folder, int signal)
{
    const pid_t pid = pid_t(process.processId());
    QElapsedTimer timer;
    timer.start();
    // Looks again about every 200 microseconds, for at most 30 seconds.
    while (process.state() == QProcess::Running && timer.elapsed() < 30000) {
        if (WritesInto(pid, folder)) {
            kill(pid, SIGSTOP);
            // The copy may have ended between the first look and the stop, so it is looked for
            // again now that the process is halted. Only this second look counts.
            const bool caught = WritesInto(pid, folder);
            // The signal stays pending while the process is stopped and takes effect with SIGCONT,
            // thus before the copy can get much further.
            if (caught)
                kill(pid, signal);
            // Needed in both cases: without it a missed copy would leave the process stopped for
            // good.
            kill(pid, SIGCONT);
            if (caught)
                return true;
        }
        usleep(200);
    }
    return false;
}

QString StatusOf(const TOutput &run)
{
    // Guards last(), which must not be called on an empty list.
    return run.Out.isEmpty() ? QString() : run.Out.last();
}

} // namespace

// The log file too: the lines that wait in its buffer go out before the end.
// The source is slow, so that each copy takes about a second, however fast
// the disk: the signal surely comes while one is written.
TEST_F(CopyCommandTest, TermAndHangupEndTheRunAndLeaveTheOldTargets)
{
    constexpr qint64 BigSize = 8 << 17; // 8 reads of 128 KiB each
    const QStringList names = {"big0.bin", "big1.bin", "big2.bin"};
    for (const QString &name : names)
        Tree.MakeDataFile("backing/" + name, BigSize);
    const QString slow = Tree.MakeFolder("slow");
    TSlowMount mount;
    if (const QString why = mount.Mount(Tree.Path("backing"), slow, {"--delay", "0.1"});
        !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const struct {
        int Signal;
        int Exit;
    } cases[] = {{SIGTERM, 143}, {SIGHUP, 129}};
    for (const auto &c : cases) {
        SCOPED_TRACE(sigdescr_np(c.Signal));
        for (const QString &name : names)
            Tree.MakeFile("dst/" + name, "old", T0);
        const QString logFile = Tree.Path("run.log");
        QProcess process;
        PrepareProcess(process);
        process.start(Program, {slow, Dst, "--overwrite=always", "--log-file=" + logFile});
        ASSERT_TRUE(process.waitForStarted());
        const bool caught = SignalDuringACopy(process, Dst, c.Signal);
        const TOutput run = Finish(process);
        ASSERT_TRUE(caught) << "the run ended before a copy was seen";
        EXPECT_FALSE(run.Crashed);
        EXPECT_EQ(run.Exit, c.Exit);
        ASSERT_FALSE(run.Out.isEmpty());
        EXPECT_EQ(SplitLines(TempTree::Read(logFile)), run.Out);
        // Nothing partial and nothing temporary: each target is the old one or a whole copy.
        EXPECT_EQ(TempTree::Names(Dst), names);
        int old = 0;
        for (const QString &name : names) {
            const QString path = Dst + u'/' + name;
            if (TempTree::Read(path) == "old")
                ++old;
            else
                EXPECT_EQ(QFileInfo(path).size(), BigSize) << name.toStdString();
        }
        EXPECT_GE(old, 1);
    }
}

TEST_F(CopyCommandTest, FileSizeLimitFailsThatCopyAndTheRunGoesOn)
{
    // 1 MiB, with big.bin twice as large, so its copy hits the limit halfway while the two small
    // files stay far below it.
    constexpr rlim_t Limit = 1 << 20;
    Tree.MakeFile("src/a.txt", "A");
    Tree.MakeDataFile("src/big.bin", 2 * Limit);
    Tree.MakeFile("src/z.txt", "Z");
    QProcess process;
    PrepareProcess(process);
    // Resource limits are inherited across exec, so setting them in the child limits tessary-copy
    // and not the test.
    process.setChildProcessModifier([] {
        const rlimit limit{Limit, Limit};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    process.start(Program, {Src, Dst});
    ASSERT_TRUE(process.waitForStarted());
    const TOutput run = Finish(process);
    // Passing the limit raises SIGXFSZ, which ends a process by default. The program has to live
    // through it and see the write fail with "File too large" (27, or 0x1B) instead.
    EXPECT_FALSE(run.Crashed);
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(run.Out, QStringList({"Copy files:", "  a.txt", "* big.bin - Error (0x0000001B)",
                                    "*   Source: " + Src + "/big.bin", "  z.txt",
                                    "Status: 2 copied, 1 failed, 0 skipped"}));
    EXPECT_EQ(run.Err, "Error copying file: big.bin\nError writing to \"" + Dst +
                           "/big.bin\"\nFile too large (0x0000001B)\n"
                           "* big.bin - Error (0x0000001B)\n*   Source: " +
                           Src + "/big.bin\n");
    // Nothing of the failed copy remains, neither under its name nor under a temporary one.
    EXPECT_EQ(TempTree::Names(Dst), QStringList({"a.txt", "z.txt"}));
}

TEST_F(CopyCommandTest, TwoRunsAtOnceWithNeverLoseNothing)
{
    constexpr int Files = 300;
    // The content tells both the run and the file: f007.dat from "src" is 16391 times 'A' followed
    // by "7". A truncated copy, a mixture of both runs or a mistaken name would all match neither
    // variant.
    const auto content = [](char from, int i) {
        return QByteArray(16384 + i, from) + QByteArray::number(i);
    };
    for (int i = 0; i < Files; ++i) {
        const QString name = QStringLiteral("f%1.dat").arg(i, 3, 10, QChar(u'0'));
        Tree.MakeFile("src/" + name, content('A', i), T0);
        Tree.MakeFile("other/" + name, content('B', i), T0);
    }
    QProcess first, second;
    PrepareProcess(first);
    PrepareProcess(second);
    first.start(Program, {Src, Dst});
    second.start(Program, {Tree.Path("other"), Dst});
    ASSERT_TRUE(first.waitForStarted() && second.waitForStarted());
    // The processes are waited for one after the other. The second cannot block meanwhile: even at
    // 22 bytes for a line such as "  * Skipped: f000.dat", 300 lines stay far below the size of a
    // pipe.
    const TOutput runs[] = {Finish(first), Finish(second)};

    // Each name was taken by exactly one of the two runs, and holds its whole copy.
    const QRegularExpression status("^Status: (\\d+) copied, (\\d+) skipped$");
    int copied = 0, skipped = 0;
    for (const TOutput &run : runs) {
        EXPECT_EQ(run.Exit, 0) << run.Err.toStdString();
        const QRegularExpressionMatch match = status.match(StatusOf(run));
        // The pattern leaves no room for a "failed" part, so a run that lost a race must count the
        // file as skipped and not as an error.
        ASSERT_TRUE(match.hasMatch()) << StatusOf(run).toStdString();
        copied += match.captured(1).toInt();
        skipped += match.captured(2).toInt();
    }
    // However the files are shared out, the sums are fixed: 180 copied by one run means 120 copied
    // by the other, and 120 and 180 skipped.
    EXPECT_EQ(copied, Files);
    EXPECT_EQ(skipped, Files);
    const QStringList names = TempTree::Names(Dst);
    ASSERT_EQ(names.size(), Files);
    // The numbers are padded to three digits, so the order of the names is the order of the
    // numbers and names[i] belongs to content i.
    for (int i = 0; i < Files; ++i) {
        const QByteArray copy = TempTree::Read(Dst + u'/' + names[i]);
        EXPECT_TRUE(copy == content('A', i) || copy == content('B', i)) << names[i].toStdString();
    }
}

TEST_F(CopyCommandTest, NamedTemporaryFileIsLockedWhileWrittenAndRemovedOnTerm)
{
    // Without /proc the copy cannot link unnamed files into place and writes
    // under a temporary name instead, as on file systems without them.
    const QStringList withoutProc = {"unshare", "-m", "sh", "-c",
                                     "mount -t tmpfs none /proc && exec \"$0\" \"$@\""};
    QProcess probe;
    probe.start(withoutProc.first(), withoutProc.mid(1) + QStringList{Program, "--version"});
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0)
        GTEST_SKIP() << "tessary-copy cannot run without /proc here (that needs root and mount "
                        "namespaces; instrumented builds need /proc themselves)";

    // A slow source: each copy takes more than a second, and while the source
    // is read the temporary file is surely there and locked.
    constexpr qint64 BigSize = 16 << 17; // 16 reads of 128 KiB each
    Tree.MakeDataFile("backing/big.bin", BigSize);
    const QString slow = Tree.MakeFolder("slow");
    TSlowMount mount;
    if (const QString why = mount.Mount(Tree.Path("backing"), slow, {"--delay", "0.1"});
        !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const auto start = [&](QProcess &process, const QStringList &args) {
        PrepareProcess(process);
        process.start(withoutProc.first(), withoutProc.mid(1) + QStringList{Program} + args);
        ASSERT_TRUE(process.waitForStarted());
    };
    const auto tempFiles = [&] {
        QStringList names = TempTree::Names(Dst);
        names.removeIf([](const QString &name) { return !IsCopyTempName(name); });
        return names;
    };

    // Stopped in the middle of the copy, while it reads: its temporary file
    // is held, so a run that clears leftovers leaves it alone; the copy then
    // goes on. (Between the file's creation and its lock it would not be.)
    QProcess first;
    start(first, {slow, Dst});
    const pid_t pid = pid_t(first.processId());
    for (int request = 0; request < 2; ++request)
        ASSERT_TRUE(mount.WaitForLine("read /big.bin ", 30000)) << "the copy read nothing";
    ASSERT_EQ(kill(pid, SIGSTOP), 0);
    ASSERT_TRUE(WritesInto(pid, Dst)) << "the copy is not under way";
    EXPECT_EQ(tempFiles().size(), 1);
    EXPECT_TRUE(RemoveLeftoverTempFiles(Dst).isEmpty());
    EXPECT_EQ(tempFiles().size(), 1);
    kill(pid, SIGCONT);
    const TOutput done = Finish(first);
    EXPECT_EQ(done.Exit, 0) << done.Err.toStdString();
    EXPECT_EQ(TempTree::Names(Dst), QStringList({"big.bin"}));
    EXPECT_EQ(QFileInfo(Dst + "/big.bin").size(), BigSize);

    // Ended in the middle of the next copy: the temporary file goes too.
    Tree.MakeFile("dst/big.bin", "old", T0);
    QProcess second;
    start(second, {slow, Dst, "--overwrite=always"});
    ASSERT_TRUE(SignalDuringACopy(second, Dst, SIGTERM)) << "the run ended before a copy was seen";
    const TOutput ended = Finish(second);
    EXPECT_FALSE(ended.Crashed);
    EXPECT_EQ(ended.Exit, 143);
    EXPECT_EQ(TempTree::Names(Dst), QStringList({"big.bin"}));
    EXPECT_EQ(TempTree::Read(Dst + "/big.bin"), "old");
}

TEST_F(CopyCommandTest, RunsThatCannotBeSafeDoNotStart)
{
    Tree.MakeFile("src/a.txt", "A");
    Tree.MakeFile("src/sub/a.txt", "sub A");
    const QString file = Tree.MakeFile("file.txt", "keep");
    // The second row reaches the source folder through a link, so comparing the two paths as text
    // would not be enough to refuse it. The third names a plain file as the target folder.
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
    // A refused run must leave source and target untouched, which matters most where both are one
    // folder.
    EXPECT_EQ(TempTree::Names(Src), QStringList({"a.txt", "sub"}));
    EXPECT_EQ(TempTree::Read(Src + "/a.txt"), "A");
    EXPECT_EQ(TempTree::Read(file), "keep");
}

TEST_F(CopyCommandTest, UnwritableTargetGivesStatusTwo)
{
    Tree.MakeFile("src/a.txt", "A");
    const QString locked = Tree.MakeFolder("locked");
    const std::optional<QStringList> prefix = UnprivilegedPrefix(Src + "/a.txt");
    if (!prefix)
        GTEST_SKIP() << NobodyCannotReach;
    // Mode 0555 lets everyone list and enter the folder, but create nothing in it.
    ASSERT_EQ(chmod(QFile::encodeName(locked).constData(), 0555), 0);
    const TOutput run = RunCopy({Src, locked}, *prefix);
    chmod(QFile::encodeName(locked).constData(), 0755);
    // The target is tried before the copying starts, which gives one message and status 2 instead
    // of a failure with status 1 for every file.
    EXPECT_EQ(run.Exit, 2);
    EXPECT_TRUE(run.Out.isEmpty()) << run.Out.join('\n').toStdString();
    EXPECT_EQ(run.Err, "tessary-copy: Cannot write to target folder: " + locked +
                           "\nPermission denied (0x0000000D)\n");
    EXPECT_EQ(TempTree::Names(locked), QStringList());
}

TEST_F(CopyCommandTest, SourceOutsideTheSourceFolderStaysAndGivesStatusOne)
{
    const QString outside = Tree.MakeFile("outside/out.txt", "out");
    // The scan follows this link, so out.txt is found below the source folder although it really
    // lies elsewhere.
    Tree.MakeLink("src/link", Tree.Path("outside"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(Tree.Path("data")));
    const TOutput run = RunCopy({Src, Dst, "--delete-source", "--yes"});
    qunsetenv("XDG_DATA_HOME");
    // The copy was made, but the deletion asked for was not carried out, and that alone gives
    // status 1.
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(run.Out, QStringList({"Copy files:", "  out.txt",
                                    "* Source file not deleted (outside the source folder):" + Src +
                                        "/link/out.txt",
                                    "Status: 1 copied, 0 skipped"}));
    EXPECT_EQ(run.Err,
              "* Source file not deleted (outside the source folder):" + Src + "/link/out.txt\n");
    EXPECT_EQ(TempTree::Read(outside), "out");
}

TEST_F(CopyCommandTest, ControlCharactersInNamesAreEscapedInTheOutputOnly)
{
    const QString newline = QStringLiteral("two\nlines.txt");
    // Besides the tab this holds an escape sequence that turns a terminal's text red, and a real
    // backslash.
    const QString escape = QStringLiteral("tab\tand\x1b[31mred\\.txt");
    Tree.MakeFile("src/" + newline, "N");
    Tree.MakeFile("src/" + escape, "E");
    Tree.MakeFile("src/back\\slash.txt", "B");
    Tree.MakeLink("src/gone\n.txt", Tree.Path("nowhere"));
    const TOutput run = RunCopy({Src, Dst});
    EXPECT_EQ(run.Exit, 1);
    QStringList out = run.Out;
    // The heading, three copies, two lines for the failure and the status make seven.
    ASSERT_EQ(out.size(), 7) << out.join('|').toStdString();
    out.sort(); // the order of the scan is the file system's
    // In sorted order the lines with leading spaces come first, then those with "*", then the
    // letters. A lone backslash is shown as it is in back\slash.txt, but doubled in the name that
    // also holds control characters.
    EXPECT_EQ(out, QStringList({"  back\\slash.txt", "  tab\\tand\\x1B[31mred\\\\.txt",
                                "  two\\nlines.txt", "*   Source: " + Src + "/gone\\n.txt",
                                "* gone\\n.txt - Error (0x00000002)",
                                "Copy files:", "Status: 3 copied, 1 failed, 0 skipped"}));
    EXPECT_EQ(run.Err, "Error copying file: gone\\n.txt\nFile not found: \"" + Src +
                           "/gone\\n.txt\"\nNo such file or directory (0x00000002)\n"
                           "* gone\\n.txt - Error (0x00000002)\n*   Source: " +
                           Src + "/gone\\n.txt\n");
    // Only the output is escaped; the files on disk keep their exact names.
    EXPECT_EQ(TempTree::Names(Dst), QStringList({"back\\slash.txt", escape, newline}));
    EXPECT_EQ(TempTree::Read(Dst + u'/' + newline), "N");
}

TEST_F(CopyCommandTest, AFailedMoveToTheTrashGivesItsRealReason)
{
    // The file is there and readable, but its folder does not let it go.
    const QString a = Tree.MakeFile("src/a.txt", "A");
    Tree.MakeFolder("data");
    // Under the prefix the program runs as nobody, who may not create anything in the tree's top
    // folder. The target therefore has to exist and be opened up beforehand.
    if (RunningAsRoot())
        Tree.MakeFolder("dst");
    const std::optional<QStringList> prefix =
        UnprivilegedPrefix(a, {{Tree.Path("dst"), 0777}, {Tree.Path("data"), 0777}});
    if (!prefix)
        GTEST_SKIP() << NobodyCannotReach;
    // Moving a file away takes write permission on its folder, not on the file. An ordinary user
    // owns the folder and has to be denied that explicitly; for nobody, the folder belongs to
    // another user already.
    if (!RunningAsRoot()) {
        ASSERT_EQ(chmod(QFile::encodeName(Src).constData(), 0555), 0);
    }
    qputenv("XDG_DATA_HOME", QFile::encodeName(Tree.Path("data")));
    const TOutput run = RunCopy({Src, Dst, "--delete-source", "--yes"}, *prefix);
    qunsetenv("XDG_DATA_HOME");
    chmod(QFile::encodeName(Src).constData(), 0755);
    EXPECT_EQ(run.Exit, 1);
    // The reason must be the refused permission (13, or 0x0D), not some later error from handling
    // the trash.
    const QString line = "* Error deleting source file (0x0000000D):" + a + " - Permission denied";
    EXPECT_EQ(run.Out,
              QStringList({"Copy files:", "  a.txt", line, "Status: 1 copied, 0 skipped"}));
    EXPECT_EQ(run.Err, line + u'\n');
    // The source file must still be there after the failed move.
    EXPECT_EQ(TempTree::Read(a), "A");
    EXPECT_EQ(TempTree::Names(Tree.Path("data/Trash/files")), QStringList());
    // A trash entry consists of the file and a description in Trash/info; when the move fails, the
    // description has to go as well.
    EXPECT_EQ(TempTree::Names(Tree.Path("data/Trash/info")), QStringList())
        << "the information file of a failed move stays behind";
}

// A slow source holds the copy at a known pace: the first Ctrl-C lets it
// go on (it needs about a second more), and the second comes surely inside it.
TEST_F(CopyCommandTest, TheSecondCtrlCEndsTheCopyAtOnce)
{
    for (const char *name : {"backing/big0.bin", "backing/big1.bin"})
        Tree.MakeFile(name, QByteArray(12 << 17, 'b')); // 12 reads of 128 KiB each
    const QString slow = Tree.MakeFolder("slow");
    TSlowMount mount;
    if (const QString why = mount.Mount(Tree.Path("backing"), slow, {"--delay", "0.1"});
        !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QProcess process;
    PrepareProcess(process);
    process.start(Program, {slow, Dst});
    ASSERT_TRUE(process.waitForStarted());
    for (int request = 0; request < 2; ++request)
        ASSERT_TRUE(mount.WaitForLine("read /big", 30000)) << "the copy read nothing";
    ASSERT_EQ(kill(pid_t(process.processId()), SIGINT), 0);
    // The notice comes from the handler: once it is there, the first press was taken.
    QByteArray err;
    process.setReadChannel(QProcess::StandardError);
    while (!err.contains("press Ctrl-C again") && process.waitForReadyRead(10000))
        err += process.readAllStandardError();
    ASSERT_TRUE(err.contains("press Ctrl-C again")) << err.toStdString();
    ASSERT_TRUE(SignalDuringACopy(process, Dst, SIGINT))
        << "the copy ended before the second Ctrl-C";
    const TOutput run = Finish(process);
    EXPECT_FALSE(run.Crashed);
    EXPECT_EQ(run.Exit, 130);
    EXPECT_FALSE(run.Out.contains("* Stopped by the user")) << "the run went on to its end";
    EXPECT_FALSE(StatusOf(run).startsWith("Status:"));
    // After the first Ctrl-C no other copy starts, and the second ended the
    // one under way without leaving anything partial or temporary.
    EXPECT_EQ(run.Out, QStringList({"Copy files:"}));
    EXPECT_EQ(TempTree::Names(Dst), QStringList());
}

TEST_F(CopyCommandTest, GermanStatusNamesTheFailures)
{
    Tree.MakeFile("src/a.txt");
    Tree.MakeLink("src/gone.txt", Tree.Path("nowhere"));
    const TOutput run = RunCopy({"--lang=de", Src, Dst});
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(StatusOf(run), "Status: 1 kopiert, 1 fehlgeschlagen, 0 übersprungen");
}

namespace
{

// tessary-copy run on a terminal of its own, as a user at a question sees it.
struct TTerminalRun {
    // A run goes through Start, then ReadUntil as often as needed, then Finish once, which closes
    // the terminal and collects the child. Nothing does this by itself when the object goes away.
    pid_t Pid = -1;
    int Terminal = -1;
    // Everything read from the terminal so far, including the echo of what the test types.
    // ReadUntil searches all of it, so text that came earlier is found without reading again.
    QByteArray Shown;

    // Starts the program with Args; false when it could not start.
    bool Start(const QStringList &args)
    {
        std::vector<QByteArray> encoded = {QFile::encodeName(Program)};
        for (const QString &arg : args)
            encoded.push_back(QFile::encodeName(arg));
        std::vector<char *> argv;
        argv.reserve(encoded.size() + 1);
        for (QByteArray &arg : encoded)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        Pid = forkpty(&Terminal, nullptr, nullptr, nullptr);
        if (Pid == 0) {
            execv(argv[0], argv.data());
            _exit(127);
        }
        return Pid > 0;
    }

    // Reads what the program shows until Text is there; false when it ended first.
    bool ReadUntil(const QByteArray &text)
    {
        char buffer[512];
        while (!Shown.contains(text)) {
            // Waits without a time limit. When the program has ended and its side of the terminal
            // is closed, Linux returns an error here, which ends the loop like an end of file.
            const ssize_t n = read(Terminal, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            Shown.append(buffer, n);
        }
        return true;
    }

    // Reads to the program's end; its exit status, or -1 when it did not exit.
    int Finish()
    {
        char buffer[512];
        // Empties the terminal before waiting: a program that still has much to show would block
        // on a full buffer and never exit.
        for (ssize_t n; (n = read(Terminal, buffer, sizeof buffer)) > 0;)
            Shown.append(buffer, n);
        int status = 0;
        const bool ended = waitpid(Pid, &status, 0) == Pid;
        close(Terminal);
        // A program killed by a signal gives -1 as well, so the tests that compare with a status
        // see the difference.
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

} // namespace

TEST_F(CopyCommandTest, CtrlCAtTheQuestionEndsWithoutStartingTheRun)
{
    Tree.MakeFile("src/a.txt", "A");
    qputenv("XDG_DATA_HOME", QFile::encodeName(Tree.Path("data")));
    TTerminalRun run;
    const bool started = run.Start({Src, Dst, "--delete-source"});
    // The child got its copy of the environment at the fork, so the variable can be taken back at
    // once.
    qunsetenv("XDG_DATA_HOME");
    ASSERT_TRUE(started);
    ASSERT_TRUE(run.ReadUntil("[y/N] ")) << run.Shown.toStdString();
    // Byte 3 is Ctrl-C. The terminal driver turns it into SIGINT for the foreground process, as a
    // real key press would.
    ASSERT_EQ(write(run.Terminal, "\x03", 1), 1); // the terminal sends SIGINT
    EXPECT_EQ(run.Finish(), 130);
    // Before the run begins there is no current file, so the notice about finishing it would be
    // wrong.
    EXPECT_FALSE(run.Shown.contains("Stopping")) << run.Shown.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Dst));
    EXPECT_EQ(TempTree::Read(Src + "/a.txt"), "A");
}

TEST_F(CopyCommandTest, TheQuestionBeforeDeletingAllWritesTheNamesEscaped)
{
    // The source folder is empty, so the sync would delete everything in the target, and that is
    // what brings up the question.
    Tree.MakeFolder("src");
    // ESC ] 2 ; text BEL is the sequence by which a program sets a terminal's window title.
    const QString title = QStringLiteral("title\x1b]2;owned\x07.txt");
    Tree.MakeFile("dst/" + title, "T");
    // Holds a backslash and the letter n, no newline. It must be shown with the backslash doubled,
    // or it would look like an escaped newline.
    Tree.MakeFile("dst/back\\nslash.txt", "B");
    TTerminalRun run;
    ASSERT_TRUE(run.Start({Src, Dst, "--sync"}));
    ASSERT_TRUE(run.ReadUntil("[y/N] ")) << run.Shown.toStdString();
    ASSERT_EQ(write(run.Terminal, "n\n", 2), 2);
    // Answering no ends with status 1, unlike Ctrl-C at the same question, which gives 130.
    EXPECT_EQ(run.Finish(), 1);
    EXPECT_TRUE(run.Shown.contains("  " + QFile::encodeName(Dst) + "/title\\x1B]2;owned\\x07.txt"))
        << run.Shown.toStdString();
    EXPECT_TRUE(run.Shown.contains("/back\\\\nslash.txt")) << run.Shown.toStdString();
    EXPECT_FALSE(run.Shown.contains("\x1b]")) << "a name sent the terminal a command";
    EXPECT_EQ(TempTree::Names(Dst), QStringList({"back\\nslash.txt", title}));
}

namespace
{

// Reads the process's standard error until it holds Text; how long that took
// in milliseconds, or -1 when it did not come within five seconds.
qint64 MsUntilError(QProcess &process, QByteArray &err, const QByteArray &text)
{
    QElapsedTimer timer;
    timer.start();
    process.setReadChannel(QProcess::StandardError);
    // Waits in steps of 20 ms, so the limit is checked often and the measured time is late by
    // little. Err keeps growing across calls and also counts text read before.
    while (!err.contains(text) && timer.elapsed() < 5000) {
        process.waitForReadyRead(20);
        err += process.readAllStandardError();
    }
    return err.contains(text) ? timer.elapsed() : -1;
}

} // namespace

TEST_F(CopyCommandTest, CtrlCActsAtOnceDuringOneLongReadOfASlowSource)
{
    // One request per read call (the file is smaller than one), so both
    // presses come while the first read of the file is under way.
    Tree.MakeFile("backing/slow.bin", QByteArray(64 << 10, 's'));
    // The two delays differ in what they prove. With 30 seconds, an end within one second is
    // possible only if the read is broken off. With 4 seconds and no interruption, the kernel has
    // to wait for the answer, so 6 seconds leave about 2 to spare.
    const struct {
        QStringList Options;
        qint64 EndMs; // from the second press to the program's end
    } cases[] = {
        // A file system that answers the kernel's interrupt at once.
        {{"--delay", "30"}, 1000},
        // One that serves the request to its end, which the kernel waits for
        // even after the program has ended itself.
        {{"--delay", "4", "--uninterruptible"}, 6000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Options.join(' ').toStdString());
        QDir(Dst).removeRecursively();
        // Each case mounts on a folder of its own, so it does not depend on the mount of the one
        // before.
        const QString slow = Tree.MakeFolder("slow" + c.Options.join(""));
        TSlowMount mount;
        const QString unavailable = mount.Mount(Tree.Path("backing"), slow, c.Options);
        if (!unavailable.isEmpty())
            GTEST_SKIP() << unavailable.toStdString();
        QProcess process;
        PrepareProcess(process);
        process.start(Program, {slow, Dst});
        ASSERT_TRUE(process.waitForStarted());
        // The log of the slow file system shows that the read has begun; a signal sent earlier
        // would not meet the program inside the read.
        ASSERT_TRUE(mount.WaitForLine("read /slow.bin 0 ", 30000)) << "the copy read nothing";

        QByteArray err;
        ASSERT_EQ(kill(pid_t(process.processId()), SIGINT), 0);
        // The notice has to appear while the program is still held in the read, so it cannot wait
        // for the copy loop to come round.
        const qint64 noticeMs = MsUntilError(process, err, "press Ctrl-C again");
        EXPECT_GE(noticeMs, 0) << "no notice: " << err.toStdString();
        EXPECT_LT(noticeMs, 1000);

        QElapsedTimer timer;
        timer.start();
        ASSERT_EQ(kill(pid_t(process.processId()), SIGINT), 0);
        // The read is asked to stop only when the program ends.
        EXPECT_TRUE(mount.WaitForLine("interrupted /slow.bin", 1000))
            << "the second Ctrl-C did not end the program";
        // Waits 5 seconds longer than allowed, so that an end that comes too late is still
        // measured and reported with its time.
        EXPECT_TRUE(process.waitForFinished(int(c.EndMs) + 5000));
        const qint64 endMs = timer.elapsed();
        printf("[ measured ] the notice came after %lld ms, the end %lld ms after the second "
               "Ctrl-C\n",
               noticeMs, endMs);
        EXPECT_LT(endMs, c.EndMs);
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 130);
        EXPECT_EQ(TempTree::Names(Dst), QStringList()) << "a partial or temporary file is left";
    }
}

TEST_F(CopyCommandTest, TheFirstCtrlCEndsTheFileUnlessItWouldTakeLong)
{
    // At 0.1 s per 128 KiB, 1 MiB takes 8 requests or 0.8 s, and 6 MiB takes 48 requests or 4.8 s.
    // After the two requests awaited below, about 0.6 s and 4.6 s remain.
    const struct {
        const char *Name;
        int Size;        // of a.bin, read at 0.1 s per 128 KiB
        QStringList Dst; // what the run leaves
    } cases[] = {
        {"a file of about a second more is finished", 1 << 20, {"a.bin"}},
        {"a file of several seconds more is abandoned", 6 << 20, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Every case gets a tree of its own, so the files and the mount of one cannot influence
        // the other.
        TempTree tree;
        tree.MakeFile("backing/a.bin", QByteArray(c.Size, 'a'));
        tree.MakeFile("backing/b.bin", "b");
        const QString slow = tree.MakeFolder("slow");
        const QString dst = tree.Path("dst");
        TSlowMount mount;
        if (const QString why = mount.Mount(tree.Path("backing"), slow, {"--delay", "0.1"});
            !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        QProcess process;
        PrepareProcess(process);
        process.start(Program, {slow, dst});
        ASSERT_TRUE(process.waitForStarted());
        // The pace of the copy is known after its second read request.
        for (int request = 0; request < 2; ++request)
            ASSERT_TRUE(mount.WaitForLine("read /a.bin ", 30000)) << "the copy read nothing";
        QElapsedTimer timer;
        timer.start();
        ASSERT_EQ(kill(pid_t(process.processId()), SIGINT), 0);
        const TOutput run = Finish(process);
        printf("[ measured ] the run ended %lld ms after Ctrl-C\n", timer.elapsed());
        // Lies between the two remaining times: finishing the small file fits in, while finishing
        // the large one would not.
        EXPECT_LT(timer.elapsed(), 3500);
        EXPECT_EQ(run.Exit, 130);
        // The stop notice stands just before the status line. value() returns an empty string if
        // the output is shorter than that.
        EXPECT_EQ(run.Out.value(run.Out.size() - 2), "* Stopped by the user");
        // b.bin appears in neither list, since after the signal no further file is begun.
        EXPECT_EQ(TempTree::Names(dst), c.Dst) << "no partial and no temporary file";
    }
}

// With identical files skipped, a large source file is compared with the
// target's file of its name and size, older, before it would replace it;
// on a slow source that takes seconds. The first Ctrl-C ends the comparison
// (the rest of the file would take long) and no copy begins, the second one
// ends the program at once: either way the target keeps its file as it was.
TEST_F(CopyCommandTest, CtrlCEndsAComparisonWithTheTargetAndNoCopyBegins)
{
    constexpr int64_t Size = int64_t(16) << 20; // 128 read requests, of 30 ms each
    Tree.MakeDataFile("backing/a/big.bin", Size);
    Tree.MakeFile("backing/z.txt", "z"); // after it: copied if the run went on
    const QString slow = Tree.MakeFolder("slow");
    TSlowMount mount;
    if (const QString why = mount.Mount(Tree.Path("backing"), slow, {"--delay", "0.03"});
        !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const auto inode = [](const QString &path) {
        struct stat st {
        };
        EXPECT_EQ(lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        return st.st_ino;
    };
    for (const int presses : {1, 2}) {
        SCOPED_TRACE(presses);
        QDir(Dst).removeRecursively();
        const QString target = Tree.MakeDataFile("dst/big.bin", Size);
        TempTree::SetMTime(target, 1500000000);
        const QStringList before = TempTree::Snapshot(Dst);
        const ino_t ino = inode(target);
        QProcess process;
        PrepareProcess(process);
        process.start(Program, {"--skip-identical", "--overwrite=older", slow, Dst});
        ASSERT_TRUE(process.waitForStarted());
        ASSERT_TRUE(mount.WaitForLine("read /a/big.bin 0 ", 30000)) << "no comparison began";
        ASSERT_EQ(kill(pid_t(process.processId()), SIGINT), 0);
        QByteArray err;
        process.setReadChannel(QProcess::StandardError);
        while (!err.contains("press Ctrl-C again") && process.waitForReadyRead(10000))
            err += process.readAllStandardError();
        ASSERT_TRUE(err.contains("press Ctrl-C again")) << err.toStdString();
        // Unless the first press has ended the run already.
        if (presses == 2 && process.state() == QProcess::Running) {
            ASSERT_EQ(kill(pid_t(process.processId()), SIGINT), 0);
        }
        const TOutput run = Finish(process);
        err += run.Err.toUtf8();

        EXPECT_FALSE(run.Crashed);
        EXPECT_EQ(run.Exit, 130);
        if (presses == 1) {
            // As for any stop before the first file was decided.
            EXPECT_EQ(run.Out, QStringList({"Copy files:", "  No files", "* Stopped by the user",
                                            "Stopped: 0 copied, 0 skipped"}));
            EXPECT_EQ(err, "Stopping after the current file; press Ctrl-C again to stop now\n"
                           "* Stopped by the user\n");
        }
        EXPECT_EQ(run.Out.filter("identical to"), QStringList()) << "the comparison went on";
        EXPECT_LT(mount.ReadEnds().value("/a/big.bin"), Size / 2)
            << "the comparison went on after Ctrl-C";
        EXPECT_EQ(TempTree::Names(Dst), QStringList({"big.bin"})) << "a copy began";
        EXPECT_EQ(TempTree::Snapshot(Dst), before) << "the target's file changed";
        EXPECT_EQ(inode(target), ino) << "the target's file was replaced";
    }
}

// A USB stick as most are: FAT32, through Debian's FUSE driver.
TEST_F(CopyCommandTest, APhotoTreeGoesOntoAFatStickWithStatusZeroAndStaysUpToDate)
{
    TImageMount stick;
    if (const QString why = stick.Mount(TImageKind::Fat32, Tree.MakeFolder("fs")); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    // FAT allows neither ":" nor "?" in a file name, so both names need a replacement on the
    // stick.
    Tree.MakeFile("src/2026-03/Meeting 10:30.jpg", "m", 1773568800);
    Tree.MakeFile("src/2026-03/what?.jpg", "w", 1773568800);
    const QString target = stick.MountPoint() + QStringLiteral("/photos");
    const TOutput first = RunCopy({Src, target, "--overwrite=older"});
    EXPECT_EQ(first.Exit, 0) << first.Out.join(u'\n').toStdString() << first.Err.toStdString();
    // The log shows the changed name beside the original, so the user can find the file again.
    EXPECT_TRUE(first.Out.contains("  Meeting 10:30.jpg -> Meeting 10_30.jpg"));
    EXPECT_EQ(first.Out.last(), "Status: 2 copied, 0 skipped");
    EXPECT_EQ(first.Err, "") << "no problem line";
    // FAT stores modification times in steps of two seconds. Halving both sides compares the
    // steps, so a time one second later would match too.
    EXPECT_EQ(TempTree::MTime(target + "/what_.jpg") / 2, 1773568800 / 2);
    const TOutput second = RunCopy({Src, target, "--overwrite=older"});
    EXPECT_EQ(second.Exit, 0);
    // The second run must look for the replaced names and accept the coarser times; otherwise it
    // would copy both files again each time.
    EXPECT_EQ(second.Out.last(), "Status: 0 copied, 2 skipped");
}

// A run with --backup taken back with --undo: asked for without a terminal,
// previewed with -n, carried out with --yes, refused the second time.
TEST_F(CopyCommandTest, UndoTakesBackARunWithBackupAndTheLogFileHoldsEveryLine)
{
    // Every call in this test uses the same two folders, so that --undo finds what the run before
    // it recorded and nothing is written to the user's own.
    const QStringList env = {"env", "XDG_STATE_HOME=" + Tree.Path("state"),
                             "XDG_DATA_HOME=" + Tree.Path("data")};
    // 100 seconds newer than the target, so --overwrite=older replaces it. The sync deletes
    // stale.jpg, which has no source. These are the two changes to be undone.
    Tree.MakeFile("src/a/x.jpg", "new", 1700000100);
    Tree.MakeFile("dst/x.jpg", "old", 1700000000);
    Tree.MakeFile("dst/stale.jpg", "stale", 1700000000);
    const QString log = Tree.Path("log.txt");
    const TOutput run =
        RunCopy({Src, Dst, "--overwrite=older", "--sync", "--backup", "--log-file=" + log}, env);
    EXPECT_EQ(run.Exit, 0) << run.Err.toStdString();
    EXPECT_EQ(TempTree::Names(Dst), QStringList({"x.jpg"}));
    // The log file must hold the same lines as standard output; the empty part after the last
    // newline is dropped before comparing.
    EXPECT_EQ(QString::fromUtf8(TempTree::Read(log)).split(u'\n', Qt::SkipEmptyParts), run.Out);
    // The log contains names of files, so only its owner may read it.
    EXPECT_EQ(TempTree::Mode(log) & 0777, 0600u);

    EXPECT_EQ(RunCopy({"--undo"}, env).Exit, 2) << "no terminal and no --yes";
    const TOutput preview = RunCopy({"--undo", "-n"}, env);
    EXPECT_EQ(preview.Exit, 0);
    EXPECT_EQ(preview.Out.last(), "Undo preview: 2 to do, 0 kept");
    // The preview counts the two steps but changes nothing: stale.jpg is not back yet.
    EXPECT_EQ(TempTree::Names(Dst), QStringList({"x.jpg"}));
    const TOutput undo = RunCopy({"--undo", "--yes"}, env);
    EXPECT_EQ(undo.Exit, 0) << undo.Err.toStdString();
    EXPECT_EQ(undo.Out.last(), "Undo: 2 done, 0 kept, 0 failed");
    EXPECT_EQ(TempTree::Names(Dst), QStringList({"stale.jpg", "x.jpg"}));
    // The old content is back, not merely the name, which was there before the undo too.
    EXPECT_EQ(TempTree::Read(Dst + "/x.jpg"), "old");
    const TOutput again = RunCopy({"--undo", "--yes"}, env);
    // A run can be taken back once; a repeated --undo is refused with status 2 instead of
    // reporting zero changes.
    EXPECT_EQ(again.Exit, 2);
    EXPECT_TRUE(again.Err.contains("taken back already")) << again.Err.toStdString();
    EXPECT_EQ(RunCopy({"--undo", Src}, env).Exit, 2) << "--undo takes no folders";
}

namespace
{

// The completions bash offers for the last of Words (after the program) with
// the completion of tessary-copy, one line of words for each list.
QStringList Completions(const QList<QStringList> &lists, const QProcessEnvironment &env)
{
    QString script = BashCompletion();
    for (const QStringList &words : lists) {
        QString array = u'\'' + Program + u'\'';
        for (const QString &word : words)
            array += QStringLiteral(" '") + word + u'\'';
        script += QStringLiteral("COMP_WORDS=(%1) COMP_CWORD=%2; _tessary_copy; "
                                 "echo \"${COMPREPLY[*]}\"\n")
                      .arg(array)
                      .arg(words.size());
    }
    QProcess bash;
    bash.setProcessEnvironment(env);
    bash.start(QStringLiteral("bash"), {QStringLiteral("-s")});
    bash.write(script.toUtf8());
    bash.closeWriteChannel();
    EXPECT_TRUE(bash.waitForFinished(60000));
    EXPECT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().toStdString();
    return SplitLines(bash.readAllStandardOutput());
}

} // namespace

// --runs numbers the runs newest first, --undo=N takes back that one, and the
// completion of --undo= offers the numbers.
TEST_F(CopyCommandTest, RunsListsTheKeptRunsAndUndoTakesBackTheOneOfItsNumber)
{
    const QString state = Tree.Path("state");
    const QStringList env = {"env", "XDG_STATE_HOME=" + state,
                             "XDG_DATA_HOME=" + Tree.Path("data")};
    const TOutput none = RunCopy({"--runs"}, env);
    EXPECT_EQ(none.Exit, 0);
    EXPECT_EQ(none.Out, QStringList({"There is no run to take back"}));
    const TOutput noneToUndo = RunCopy({"--undo=1", "--yes"}, env);
    EXPECT_EQ(noneToUndo.Exit, 2);
    EXPECT_EQ(noneToUndo.Err, "tessary-copy: There is no run to take back\n");

    // Three runs, each of which copies one file more.
    for (const char *name : {"a.txt", "b.txt", "c.txt"}) {
        Tree.MakeFile(QStringLiteral("src/") + QLatin1StringView(name), name);
        ASSERT_EQ(RunCopy({Src, Dst}, env).Exit, 0);
    }
    const auto expectedList = [&state] {
        qputenv("XDG_STATE_HOME", QFile::encodeName(state));
        const std::vector<TRunSummary> runs = ListRuns();
        qunsetenv("XDG_STATE_HOME");
        QStringList lines;
        for (const TRunSummary &run : runs)
            lines << QString::number(lines.size() + 1) + "  " + RunSummaryLine(run);
        return lines;
    };
    const TOutput listed = RunCopy({"--runs"}, env);
    EXPECT_EQ(listed.Exit, 0) << listed.Err.toStdString();
    EXPECT_EQ(listed.Out, expectedList());
    ASSERT_EQ(listed.Out.size(), 3);
    for (const QString &line : listed.Out)
        EXPECT_FALSE(line.endsWith("taken back")) << line.toStdString();

    // Run 2 is the one that copied b.txt.
    const TOutput undo = RunCopy({"--undo=2", "--yes"}, env);
    EXPECT_EQ(undo.Exit, 0) << undo.Err.toStdString();
    EXPECT_EQ(TempTree::Names(Dst), QStringList({"a.txt", "c.txt"}));
    const TOutput after = RunCopy({"--runs"}, env);
    EXPECT_EQ(after.Out, expectedList()) << "the undo is no run of the list";
    ASSERT_EQ(after.Out.size(), 3);
    EXPECT_FALSE(after.Out[0].endsWith("taken back"));
    EXPECT_TRUE(after.Out[1].endsWith(", taken back")) << after.Out[1].toStdString();
    EXPECT_FALSE(after.Out[2].endsWith("taken back"));

    const TOutput again = RunCopy({"--undo=2", "--yes"}, env);
    EXPECT_EQ(again.Exit, 2);
    EXPECT_TRUE(again.Err.contains("taken back already")) << again.Err.toStdString();
    const TOutput beyond = RunCopy({"--undo=4", "--yes"}, env);
    EXPECT_EQ(beyond.Exit, 2);
    EXPECT_EQ(beyond.Err, "tessary-copy: there is no run 4 to take back: 'tessary-copy --runs' "
                          "lists runs 1 to 3\n");
    EXPECT_EQ(TempTree::Names(Dst), QStringList({"a.txt", "c.txt"}));

    QProcessEnvironment bashEnv = QProcessEnvironment::systemEnvironment();
    bashEnv.insert("XDG_STATE_HOME", state);
    EXPECT_EQ(Completions({{"--undo", "=", ""}, {"--undo", "=", "2"}, {"--ru"}}, bashEnv),
              QStringList({"1 2 3", "2", "--runs"}));
}

// A signal during an undo ends it between two steps, with the status a
// copy run gives for it; the run stays open, and a later undo finishes it.
// The log is far larger than a pipe holds: while the test does not read,
// the undo cannot finish, so the signal comes in the middle of it.
TEST_F(CopyCommandTest, ASignalStopsAnUndoBetweenTwoStepsAndTheRunStaysOpen)
{
    const QStringList env = {"env", "XDG_STATE_HOME=" + Tree.Path("state"),
                             "XDG_DATA_HOME=" + Tree.Path("data")};
    constexpr int Files = 2000;
    for (int i = 0; i < Files; ++i)
        Tree.MakeFile(QStringLiteral("src/f%1").arg(i, 4, 10, QChar(u'0')) + QString(195, u'x') +
                      ".txt");
    const struct {
        int Signal;
        int Exit;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
    for (const auto &c : cases) {
        SCOPED_TRACE(sigdescr_np(c.Signal));
        ASSERT_EQ(RunCopy({Src, Dst}, env).Exit, 0);
        ASSERT_EQ(TempTree::Names(Dst).size(), Files);

        QProcess process;
        PrepareProcess(process);
        process.start(env.first(), env.mid(1) + QStringList{Program, "--undo", "--yes"});
        ASSERT_TRUE(process.waitForStarted());
        QByteArray out;
        static const QRegularExpression step(QStringLiteral("f\\d{4}x+\\.txt"));
        while (!step.match(QString::fromUtf8(out)).hasMatch()) {
            ASSERT_TRUE(process.waitForReadyRead(30000)) << "no step of the undo";
            out += process.readAllStandardOutput();
        }
        ASSERT_EQ(kill(pid_t(process.processId()), c.Signal), 0);
        const TOutput undo = Finish(process);
        EXPECT_FALSE(undo.Crashed);
        EXPECT_EQ(undo.Exit, c.Exit) << undo.Err.toStdString();
        EXPECT_TRUE(undo.Err.startsWith(
            "Stopping after the current file; press Ctrl-C again to stop now\n"))
            << undo.Err.toStdString();
        const qsizetype left = TempTree::Names(Dst).size();
        EXPECT_GT(left, 0) << "the undo went on to its end";
        EXPECT_LT(left, Files);

        const TOutput runs = RunCopy({"--runs"}, env);
        ASSERT_FALSE(runs.Out.isEmpty());
        EXPECT_FALSE(runs.Out[0].endsWith("taken back")) << runs.Out[0].toStdString();
        const TOutput rest = RunCopy({"--undo", "--yes"}, env);
        EXPECT_EQ(rest.Exit, 0) << rest.Err.toStdString();
        EXPECT_EQ(TempTree::Names(Dst), QStringList());
        EXPECT_TRUE(RunCopy({"--runs"}, env).Out.value(0).endsWith(", taken back"));
    }
}

// A step that cannot be done fails the undo, and the run stays open for a
// later one. Root removes files from any folder: this runs as another user.
TEST_F(CopyCommandTest, AFailedStepOfAnUndoGivesStatusOneAndTheRunStaysOpen)
{
    RUN_AS_UNPRIVILEGED_USER();
    const QStringList env = {"env", "XDG_STATE_HOME=" + Tree.Path("state"),
                             "XDG_DATA_HOME=" + Tree.Path("data")};
    Tree.MakeFile("src/a.txt", "A");
    Tree.MakeFile("src/b.txt", "B");
    ASSERT_EQ(RunCopy({Src, Dst}, env).Exit, 0);
    ASSERT_EQ(chmod(QFile::encodeName(Dst).constData(), 0555), 0);
    const TOutput undo = RunCopy({"--undo", "--yes"}, env);
    chmod(QFile::encodeName(Dst).constData(), 0755);
    EXPECT_EQ(undo.Exit, 1);
    EXPECT_TRUE(undo.Err.startsWith("* ")) << undo.Err.toStdString();
    EXPECT_EQ(TempTree::Names(Dst), QStringList({"a.txt", "b.txt"}));
    EXPECT_FALSE(RunCopy({"--runs"}, env).Out.value(0).endsWith("taken back"));

    const TOutput again = RunCopy({"--undo", "--yes"}, env);
    EXPECT_EQ(again.Exit, 0) << again.Err.toStdString();
    EXPECT_EQ(TempTree::Names(Dst), QStringList());
    EXPECT_TRUE(RunCopy({"--runs"}, env).Out.value(0).endsWith(", taken back"));
}
