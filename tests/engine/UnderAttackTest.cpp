// Runs while something else changes what they work on: a source saved over
// or growing during its copy, a target folder swapped for a link or removed,
// odd entries under a target's name.

#include "RunFixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr int64_t T0 = 1700000000;

// The changes hang on the log's hooks, so they strike at a known step of the run and not by
// timing.
class UnderAttackTest : public TRunTest
{
protected:
    // Runs Action once, when the run reports the line Line.
    void OnLine(const QString &line, const std::function<void()> &action)
    {
        // The closure holds copies of line and action, and a done flag of its own that is set only
        // by a matching line. Assigning a new log drops the hook, so a test that resets its log
        // has to call this afterwards.
        Log.OnLine = [=, done = false](const QString &l) mutable {
            if (l == line && !std::exchange(done, true))
                action();
        };
    }
};

// Writes into the existing file, unlike a rename, which puts another file under the name. A failed
// open ends only this helper, not the test that called it.
void Append(const QString &path, const QByteArray &data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(data);
}

TEST_F(UnderAttackTest, ASourceChangedWhileItWasCopiedStaysWhereItIs)
{
    constexpr int64_t Size = 3 << 20; // more than one chunk: the run hears of it mid-copy
    const QString a = Tree.MakeDataFile(QStringLiteral("src/a.bin"), Size);
    const QString saved = Tree.MakeFile(QStringLiteral("saved.bin"), "the editor's new content");
    // The two ways of changing differ: appending keeps the file and makes it 3145728 + 4 bytes
    // long, while the rename puts a different file of 24 bytes in its place.
    struct Case {
        const char *Name;
        std::function<void()> Attack;
        bool MidCopy; // during the copy, else between the copy and the trash
    } cases[] = {
        {"appended during the copy", [&] { Append(a, "more"); }, true},
        {"saved over during the copy",
         [&] { ASSERT_EQ(rename(EncodePath(saved).constData(), EncodePath(a).constData()), 0); },
         true},
        {"saved over after the copy",
         [&] { ASSERT_EQ(rename(EncodePath(saved).constData(), EncodePath(a).constData()), 0); },
         false},
    };
    Options.DeleteSource = true;
    // From the second case on, a.bin of the case before is already in the target and has to be
    // replaced for the run to copy at all.
    Options.Overwrite = TOverwriteMode::omAlways;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // Both files are made anew, because an append leaves a.bin too long and a rename leaves
        // the editor's text in it and no saved.bin.
        Tree.MakeDataFile(QStringLiteral("src/a.bin"), Size);
        Tree.MakeFile(QStringLiteral("saved.bin"), "the editor's new content");
        // A fresh log also loses the hooks of the case before, so they are set after this line.
        Log = TRecordingLog();
        int pumps = 0;
        // The counter moves only while the status names a.bin and equals 2 just once, so the
        // change strikes a single time. For the case after the copy it never moves.
        Log.OnCheckpoint = [&] {
            // The first pump of a file comes before its copy, the second after its first chunk.
            if (c.MidCopy && Log.LastStatus() == "Copying: a.bin" && ++pumps == 2)
                c.Attack();
        };
        if (!c.MidCopy)
            OnLine(QStringLiteral("  a.bin"), c.Attack);
        Run.Start();
        EXPECT_TRUE(
            Log.Lines.contains("* Source file not deleted (changed while it was copied):" + a))
            << Log.Lines.join(u'\n').toStdString();
        // The copy itself counts as done; only the removal of its source is counted as failed.
        EXPECT_EQ(Run.LastResult().RecycleFailed, 1u);
        EXPECT_EQ(Run.LastResult().Copied, 1u);
        EXPECT_TRUE(QFile::exists(a));
        EXPECT_EQ(Trashed(), QStringList());
        // The copy stays as it was copied: the content the run read.
        EXPECT_EQ(QFileInfo(Dst + "/a.bin").size(), Size);
    }
}

// The counterpart of the test above, with the same size and no change: a check that took every
// source for changed would pass there and fail here.
TEST_F(UnderAttackTest, AnUnchangedSourceStillGoesToTheTrash)
{
    Tree.MakeDataFile(QStringLiteral("src/a.bin"), 3 << 20);
    Options.DeleteSource = true;
    Run.Start();
    EXPECT_EQ(Run.LastResult().RecycleFailed, 0u);
    EXPECT_EQ(Trashed(), QStringList({"a.bin"}));
}

TEST_F(UnderAttackTest, ASourceFolderMovedMidRunSaysSo)
{
    const QString a = Tree.MakeFile(QStringLiteral("src/a.txt"), "A");
    Options.DeleteSource = true;
    // Strikes once the copy is reported and before its source is removed. The file itself is
    // unchanged, only its path is gone, so the message has to blame the folder and not the file.
    OnLine(QStringLiteral("  a.txt"), [&] { QDir().rename(Src, Src + "-moved"); });
    Run.Start();
    EXPECT_EQ(Log.Lines, QStringList({"Copy files:", "  a.txt",
                                      "* Source file not deleted (the source folder was moved "
                                      "during the run):" +
                                          a}));
    EXPECT_EQ(Run.LastResult().RecycleFailed, 1u);
    EXPECT_EQ(TempTree::Names(Src + "-moved"), QStringList({"a.txt"}));
}

TEST_F(UnderAttackTest, ATargetFolderSwappedOrRemovedMidRunEndsTheRun)
{
    for (const char *name : {"a.txt", "b.txt", "c.txt"})
        Tree.MakeFile(QStringLiteral("src/") + name, name);
    // The link leads here. This folder must stay empty, or a copy followed the path instead of
    // staying with the folder the run opened.
    const QString elsewhere = Tree.MakeFolder(QStringLiteral("elsewhere"));
    const QString moved = Tree.Path(QStringLiteral("dst-moved"));
    struct Case {
        const char *Name;
        std::function<void()> Attack;
    } cases[] = {
        {"swapped for a link",
         [&] {
             ASSERT_TRUE(QDir().rename(Dst, moved));
             ASSERT_EQ(symlink(EncodePath(elsewhere).constData(), EncodePath(Dst).constData()), 0);
         }},
        {"removed", [&] { ASSERT_TRUE(QDir(Dst).removeRecursively()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // After the first case Dst is a link, and removing it first keeps the recursive removal
        // from working through it on the folder behind. On a real folder this call does nothing.
        // The run then has to make its target itself.
        QFile::remove(Dst);
        QDir(Dst).removeRecursively();
        // The renamed folder has to go too, as a rename onto an existing folder would fail.
        QDir(moved).removeRecursively();
        Log = TRecordingLog();
        OnLine(QStringLiteral("  a.txt"), c.Attack);
        Run.Start();
        EXPECT_TRUE(
            Log.Lines.contains("* The target folder was moved or removed during the run: " + Dst))
            << Log.Lines.join(u'\n').toStdString();
        EXPECT_TRUE(Run.LastResult().TargetLost);
        EXPECT_EQ(TempTree::Names(elsewhere), QStringList()) << "a copy went through the link";
        // A run that lost its target must not also claim that there was nothing to copy.
        EXPECT_FALSE(Log.Lines.contains(QStringLiteral("  No files")));
    }
}

TEST_F(UnderAttackTest, NeverKeepsWhateverHasTheNameTheOthersReplaceOnlyLinks)
{
    Tree.MakeFile(QStringLiteral("src/x.jpg"), "photo", T0 + 100);
    const QString folder = Tree.MakeFolder(QStringLiteral("somefolder"));
    // A dangling link is the awkward one: a check that follows links finds nothing there and takes
    // the name for free, though an entry has it.
    enum Kind { LinkToFolder, DanglingLink, Folder };
    const struct {
        TOverwriteMode Mode;
        Kind What;
        bool Replaced; // else kept; a folder under older/always is a failed copy
    } cases[] = {
        {TOverwriteMode::omNever, LinkToFolder, false},
        {TOverwriteMode::omNever, DanglingLink, false},
        {TOverwriteMode::omNever, Folder, false},
        {TOverwriteMode::omOlder, LinkToFolder, true},
        {TOverwriteMode::omOlder, DanglingLink, true},
        {TOverwriteMode::omAlways, LinkToFolder, true},
        {TOverwriteMode::omAlways, Folder, false},
    };
    const QString target = Dst + "/x.jpg";
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.Mode) << " kind " << c.What);
        // Each case starts with an empty real folder, so the link or folder planted next is the
        // only entry under the name.
        QDir(Dst).removeRecursively();
        QDir().mkpath(Dst);
        if (c.What == Folder)
            QDir().mkpath(target);
        else
            ASSERT_EQ(
                symlink(EncodePath(c.What == LinkToFolder ? folder : Dst + "/nowhere").constData(),
                        EncodePath(target).constData()),
                0);
        Options.Overwrite = c.Mode;
        Log = TRecordingLog();
        Run.Start();
        struct stat st {
        };
        // lstat looks at the entry itself. Following the link would report a folder for
        // LinkToFolder and fail for DanglingLink.
        ASSERT_EQ(lstat(EncodePath(target).constData(), &st), 0);
        if (c.Replaced) {
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(TempTree::Read(target), "photo");
        } else {
            EXPECT_EQ(S_ISDIR(st.st_mode), c.What == Folder);
            EXPECT_EQ(S_ISLNK(st.st_mode), c.What != Folder);
        }
        // Each case ends in just one way. A folder under omAlways gives 1 failed and 0 skipped,
        // the same folder under omNever 0 and 1, and a replaced link 0 and 0.
        const bool failed = c.What == Folder && c.Mode != TOverwriteMode::omNever;
        EXPECT_EQ(Run.LastResult().Failed, failed ? 1u : 0u);
        EXPECT_EQ(Run.LastResult().Skipped, c.Replaced || failed ? 0u : 1u);
        // The folder behind the link stays empty: replacing means the link gives way to the copy,
        // not that the copy goes into what it points to.
        EXPECT_EQ(TempTree::Names(folder), QStringList());
    }
}

} // namespace
