// tessary-copy with --delete-source, watched at its system calls and on a
// slow source that grows while it is copied: a source leaves only when its
// copy is on the disk and it is the file that was copied.

#include "SlowMount.h"
#include "TempTree.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace
{

const QString Program = QStringLiteral(TESSARY_COPY_PROGRAM);

// The calls that flush or move a file, in the order the program made them.
QStringList TracedCalls(const QStringList &args, const QString &traceFile, int &exitCode)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // The leak checker of an instrumented build cannot work under a tracer.
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral("strace"),
                  QStringList{"-f", "-qq", "-e",
                              "trace=syncfs,fdatasync,fsync,linkat,renameat,renameat2", "-o",
                              traceFile, Program} +
                      args);
    EXPECT_TRUE(process.waitForFinished(60000));
    exitCode = process.exitCode();
    QFile trace(traceFile);
    EXPECT_TRUE(trace.open(QIODevice::ReadOnly));
    QStringList calls;
    static const QRegularExpression call(
        QStringLiteral("(syncfs|fdatasync|fsync|linkat|renameat2?)\\((.*)"));
    for (const QByteArray &line : trace.readAll().split('\n'))
        if (const auto m = call.match(QString::fromUtf8(line)); m.hasMatch())
            calls << m.captured(1) + u' ' + m.captured(2);
    return calls;
}

bool IsFlush(const QString &call)
{
    return call.startsWith(u"syncfs") || call.startsWith(u"fdatasync") || call.startsWith(u"fsync");
}

class DurabilityCommandTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
            GTEST_SKIP() << "strace is not installed";
        qputenv("XDG_DATA_HOME", QFile::encodeName(Tree.Path(QStringLiteral("data"))));
        for (const char *name : {"a.jpg", "b.jpg"})
            Tree.MakeFile(QStringLiteral("src/") + name, name);
    }
    void TearDown() override { qunsetenv("XDG_DATA_HOME"); }

    TempTree Tree;
};

TEST_F(DurabilityCommandTest, EachCopyIsFlushedBeforeItsSourceGoesToTheTrash)
{
    int exitCode = -1;
    const QStringList calls =
        TracedCalls({Tree.Path("src"), Tree.Path("dst"), "--delete-source", "--yes"},
                    Tree.Path("trace"), exitCode);
    ASSERT_EQ(exitCode, 0);
    // No source moves to the trash while a copy that took its name is not flushed yet.
    int unflushed = 0, trashed = 0;
    for (const QString &c : calls) {
        if (IsFlush(c))
            unflushed = 0;
        else if (c.contains(u"Trash/files")) {
            ++trashed;
            EXPECT_EQ(unflushed, 0) << "a source left before its copy was on the disk:\n"
                                    << calls.join(u'\n').toStdString();
        } else
            ++unflushed;
    }
    EXPECT_EQ(trashed, 2) << calls.join(u'\n').toStdString();
}

TEST_F(DurabilityCommandTest, APlainCopyIsNotFlushed)
{
    int exitCode = -1;
    const QStringList calls =
        TracedCalls({Tree.Path("src"), Tree.Path("dst")}, Tree.Path("trace"), exitCode);
    ASSERT_EQ(exitCode, 0);
    for (const QString &c : calls)
        EXPECT_FALSE(IsFlush(c)) << c.toStdString();
}

} // namespace

TEST(ChangingSourceCommandTest, ARecordingThatGrowsDuringItsCopyStays)
{
    // Two read requests a second and a half apart, so that the size the
    // kernel keeps for a second is read anew at the end of the copy.
    constexpr int Size = 256 << 10;
    const struct {
        const char *Name;
        QStringList Options;
        QString Why; // in the problem line about the source
    } cases[] = {
        {"growing",
         {"--delay", "1.5", "--max-read", "131072", "--grow-after-first-read", "100"},
         "not deleted (changed while it was copied):"},
        // An unchanged file would go, but the read-only mount has no trash.
        {"unchanged", {}, " - no trash can be used on that device"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TempTree tree;
        tree.MakeFile(QStringLiteral("backing/rec.bin"), QByteArray(Size, 'r'));
        const QString slow = tree.MakeFolder(QStringLiteral("slow"));
        TSlowMount mount;
        const QString unavailable =
            mount.Mount(tree.Path(QStringLiteral("backing")), slow, c.Options);
        if (!unavailable.isEmpty())
            GTEST_SKIP() << unavailable.toStdString();
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), tree.Path(QStringLiteral("data")));
        process.setProcessEnvironment(env);
        process.start(Program,
                      {slow, tree.Path(QStringLiteral("dst")), "--delete-source", "--yes"});
        ASSERT_TRUE(process.waitForFinished(60000));
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        EXPECT_EQ(process.exitCode(), 1) << out.toStdString();
        const QRegularExpression line("\\n\\* [^\\n]*:" + QRegularExpression::escape(slow) +
                                      "/rec.bin[^\\n]*\\n");
        EXPECT_TRUE(line.match(out).captured().contains(c.Why)) << out.toStdString();
        EXPECT_TRUE(QFile::exists(tree.Path(QStringLiteral("backing/rec.bin"))));
        EXPECT_EQ(QFileInfo(tree.Path(QStringLiteral("dst/rec.bin"))).size(), Size)
            << "the copy holds what the run read";
    }
}
