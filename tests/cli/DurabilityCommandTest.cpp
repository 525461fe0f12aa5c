// tessary-copy watched at its system calls: a copy whose source goes to the
// trash is on the disk before the source leaves, and a plain copy costs no
// flush.

#include "TempTree.h"

#include <QFile>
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
