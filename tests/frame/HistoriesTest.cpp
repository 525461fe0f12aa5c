/*
 * Checks how history lists are read from and written to INI sections as numbered keys, and how a
 * new text enters a list. Most tests write a small INI file into a TempTree, call LoadHistory or
 * SaveHistory by file name or on an open TIniFile, and compare whole lists, so order counts as
 * well as content. A missing section and an empty one mean different things to LoadHistory, and
 * the saving tests build on that.
 */
#include "frame/Histories.h"

#include "QtPrinters.h"
#include "TempTree.h"
#include "platform/PathCodec.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace
{

const QString Source = QStringLiteral("Source");

// Builds prefix0, prefix1 and so on; the same helper supplies both expected entries and expected
// key names.
QStringList Numbered(const QString &prefix, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(prefix + QString::number(i));
    return list;
}

} // namespace

TEST(LoadHistory, AMissingSectionKeepsTheListAnEmptyOneClearsIt)
{
    TempTree tree;
    const QString path = tree.MakeFile(QStringLiteral("s.ini"), "[Other]\nHistory0=x\n[Dest]\n");
    const QStringList old = {QStringLiteral("old")};

    QStringList list = old;
    LoadHistory(tree.Path(QStringLiteral("missing.ini")), Source, {}, list);
    EXPECT_EQ(list, old) << "missing file";
    LoadHistory(path, Source, {}, list);
    EXPECT_EQ(list, old) << "missing section";
    // The section is written [Dest] in the file, so this also shows that section names match
    // without regard to case. The section exists but holds no entries, and that clears the list.
    LoadHistory(path, QStringLiteral("dest"), {}, list);
    EXPECT_EQ(list, QStringList());
}

TEST(LoadHistory, SkipsGapsAndEmptyValuesAndUnquotes)
{
    TempTree tree;
    const QString path = tree.MakeFile(QStringLiteral("s.ini"), "[Source]\n"
                                                                "History3=  d  \n"
                                                                "Other=z\n"
                                                                "History0=a\n"
                                                                "History2=\"c:\\my dir\"\n"
                                                                "History4=\n"
                                                                "HISTORY6=f\n"
                                                                "Dir1=x\n");
    QStringList list;
    // An empty prefix stands for "History", as the second call with the prefix spelled out shows.
    // Entries come by index 0, 2, 3, 6: index 1 is absent, index 4 is empty, and neither ends the
    // reading. Blanks around "d" and the quotes around the folder are dropped.
    LoadHistory(path, Source, {}, list);
    EXPECT_EQ(list, QStringList({"a", "c:\\my dir", "d", "f"})) << "file order does not count";
    LoadHistory(path, Source, QStringLiteral("History"), list);
    EXPECT_EQ(list, QStringList({"a", "c:\\my dir", "d", "f"}));
    LoadHistory(path, Source, QStringLiteral("Dir"), list);
    EXPECT_EQ(list, QStringList({"x"}));
}

TEST(LoadHistory, ReadsAtMostMaxCountIndexes)
{
    QByteArray content = "[Source]\n";
    // The loop runs one index past the limit on purpose, so there is an entry that must not be
    // loaded.
    for (int i = 0; i <= HistoryMaxCount; ++i)
        content += "History" + QByteArray::number(i) + "=e" + QByteArray::number(i) + "\n";
    TempTree tree;
    const QString path = tree.MakeFile(QStringLiteral("s.ini"), content);

    QStringList list;
    LoadHistory(path, Source, {}, list);
    EXPECT_EQ(list, Numbered(QStringLiteral("e"), HistoryMaxCount));
    const struct {
        int maxCount, expected;
    } cases[] = {{3, 3}, {1, 1}, {0, 0}, {-1, 0}};
    const TIniFile ini(path);
    for (const auto &c : cases) {
        // The list starts with an old entry so that the limits 0 and -1 are seen to clear it, not
        // merely to add nothing.
        list = QStringList({"old"});
        LoadHistory(ini, Source, {}, c.maxCount, list);
        EXPECT_EQ(list, Numbered(QStringLiteral("e"), c.expected)) << c.maxCount;
    }
}

TEST(SaveHistory, WithEraseWritesExactlyTheFirstMaxCountEntries)
{
    TempTree tree;
    const QString path = tree.MakeFile(QStringLiteral("s.ini"), "[Other]\nK=v\n"
                                                                "[source]\nHistory30=stale\n"
                                                                "Note=old\n");
    const QStringList list = Numbered(QStringLiteral("e"), 20);
    // Of 20 entries the first 15 are written, as History0 to History14. Erasing empties the
    // section first, so the stale History30 and the unrelated Note vanish too, although the file
    // spells the section in lower case.
    ASSERT_EQ(SaveHistory(path, Source, {}, 15, list, true), 0);

    // The file is opened anew, so what is checked is what reached the disk. The neighbouring
    // section must have survived.
    const TIniFile ini(path);
    EXPECT_EQ(ini.ReadSection(Source), Numbered(QStringLiteral("History"), 15));
    EXPECT_EQ(ini.ReadString(Source, QStringLiteral("History14"), {}), QStringLiteral("e14"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Other"), QStringLiteral("K"), {}),
              QStringLiteral("v"));
    QStringList loaded;
    LoadHistory(ini, Source, {}, HistoryMaxCount, loaded);
    EXPECT_EQ(loaded, list.mid(0, 15));
}

TEST(SaveHistory, WithoutEraseKeepsTheHigherKeys)
{
    TempTree tree;
    TIniFile ini(tree.MakeFile(QStringLiteral("s.ini"), "[S]\nDir0=old0\nDir1=old1\nDir2=old2\n"));
    // One entry with a limit of 5 replaces Dir0 alone. The negative limit in the next call writes
    // nothing, so "none" never shows up in the result.
    SaveHistory(ini, QStringLiteral("S"), QStringLiteral("Dir"), 5, {QStringLiteral("new0")},
                false);
    SaveHistory(ini, QStringLiteral("S"), QStringLiteral("Dir"), -1, {QStringLiteral("none")},
                false);
    QStringList list;
    LoadHistory(ini, QStringLiteral("S"), QStringLiteral("Dir"), 10, list);
    EXPECT_EQ(list, QStringList({"new0", "old1", "old2"}));
}

TEST(SaveHistory, AnEmptyListWithEraseRemovesTheSection)
{
    TempTree tree;
    const QString path = tree.MakeFile(QStringLiteral("s.ini"), "[Source]\nHistory0=a\n");
    // An empty history is stored as no section at all. On loading, that counts as a missing
    // section, so the caller's list is kept and not cleared.
    ASSERT_EQ(SaveHistory(path, Source, {}, 15, {}, true), 0);
    EXPECT_FALSE(TIniFile(path).SectionExists(Source));
    QStringList list = {QStringLiteral("kept")};
    LoadHistory(path, Source, {}, list);
    EXPECT_EQ(list, QStringList({"kept"}));
}

TEST(SaveHistory, ByFileNameReportsTheWriteError)
{
    TempTree tree;
    EXPECT_EQ(SaveHistory(tree.Path(QStringLiteral("no/s.ini")), Source, {}, 15,
                          {QStringLiteral("a")}, true),
              ENOENT);
    // The failed save must not create the missing folder or leave a file behind.
    EXPECT_EQ(TempTree::Names(tree.Path()), QStringList());
}

TEST(SaveHistory, FolderNamesThatAreNotUtf8ComeBackAsTheSameNames)
{
    TempTree tree;
    const QString path = tree.Path(QStringLiteral("s.ini"));
    // The single byte 0xE9 is not valid UTF-8. DecodePath puts it into a QString, and that string
    // has to survive the trip through the file unchanged, next to a name with ordinary non-ASCII
    // letters.
    const QStringList folders = {DecodePath("/data/caf\xe9"),
                                 QStringLiteral("/data/Gr\u00fc\u00dfe")};
    ASSERT_EQ(SaveHistory(path, Source, {}, 15, folders, true), 0);
    QStringList list;
    LoadHistory(path, Source, {}, list);
    EXPECT_EQ(list, folders);
}

TEST(AddToHistory, PutsTheTextOnTop)
{
    // Matching ignores case, and an entry already present moves to the top in its old spelling:
    // "b" into a, B, b moves B and leaves the later b alone. A new text pushes out at most one
    // entry, so a list already too long stays too long: f into five entries with limit 3 leaves
    // five. Even with limit 0 the new text itself is kept.
    const struct {
        QStringList before;
        const char *text;
        int maxCount;
        QStringList after;
    } cases[] = {
        {{"a", "b", "c"}, "", 3, {"a", "b", "c"}},
        {{"a", "b", "c"}, "d", 3, {"d", "a", "b"}},
        {{"a", "b", "c"}, "d", 5, {"d", "a", "b", "c"}},
        {{"a", "b", "c"}, "c", 3, {"c", "a", "b"}},
        {{"a", "b", "c"}, "A", 3, {"a", "b", "c"}},
        {{"x", "c:\\data"}, "C:\\DATA", 15, {"c:\\data", "x"}},
        {{"x", "Äpfel"}, "äPFEL", 15, {"Äpfel", "x"}},
        {{"a", "B", "b"}, "b", 15, {"B", "a", "b"}},
        {{"a", "b", "c", "d", "e"}, "f", 3, {"f", "a", "b", "c", "d"}},
        {{}, "a", 0, {"a"}},
        {{"a", "b"}, "c", 0, {"c", "a"}},
        {{"a", "b"}, "c", -1, {"c", "a"}},
    };
    for (const auto &c : cases) {
        QStringList list = c.before;
        AddToHistory(list, QString::fromUtf8(c.text), c.maxCount);
        EXPECT_EQ(list, c.after) << c.text << " into " << testing::PrintToString(c.before)
                                 << " max " << c.maxCount;
    }
}
