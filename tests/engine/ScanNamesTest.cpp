/*
 * Table-driven checks of the functions that build and take apart file names, shorten paths and
 * join or split filter masks. A table row holds the input and the expected result, and a loop
 * converts the literals to QString, calls the function and compares, with a trace or message that
 * points to the failing row. The functions work on strings and lists alone, so no test needs a
 * folder on disk and the order of the rows does not matter.
 */
#include "engine/ScanNames.h"

#include <gtest/gtest.h>

namespace
{
struct TwoIn {
    const char *A;
    const char *B;
    const char *Expected;
};
} // namespace

TEST(ScanNames, InsertNameSuffixPutsTheSuffixBeforeTheLastExtension)
{
    const TwoIn cases[] = {
        {"a.txt", "-1", "a-1.txt"},
        {"a.b.txt", "-1", "a.b-1.txt"},
        {"readme", "-2", "readme-2"},
        {".profile", "-1", "-1.profile"},
        {"a.", "-1", "a-1"},                      // an empty extension loses its dot
        {"a-1.txt", "-1", "a-1-1.txt"},           // a suffixed name is suffixed again
        {"dir.d/readme", "-3", "dir.d/readme-3"}, // a dot in a folder is no extension
        {"dir/x.tar.gz", "-1", "dir/x.tar-1.gz"},
        {"", "-1", "-1"},
    };
    for (const TwoIn &c : cases) {
        SCOPED_TRACE(c.A);
        EXPECT_EQ(InsertNameSuffix(QString::fromUtf8(c.A), QString::fromUtf8(c.B)),
                  QString::fromUtf8(c.Expected));
    }
}

TEST(ScanNames, WithFolderNamePutsTheLastFolderFirst)
{
    // A trailing delimiter makes no difference, and neither do two of them: "relative//" still
    // gives "relative". The root has no folder name, so its row keeps the separator with nothing
    // before it.
    const TwoIn cases[] = {
        {"/photos/Holiday 2024/", "IMG_1.jpg", "Holiday 2024 - IMG_1.jpg"},
        {"/photos/Holiday 2024", "IMG_1.jpg", "Holiday 2024 - IMG_1.jpg"},
        {"relative//", "x", "relative - x"},
        {"/", "x", " - x"},
    };
    for (const TwoIn &c : cases) {
        SCOPED_TRACE(c.A);
        EXPECT_EQ(WithFolderName(QString::fromUtf8(c.A), QString::fromUtf8(c.B)),
                  QString::fromUtf8(c.Expected));
    }
}

TEST(ScanNames, ExtensionPartsAndReplaceNameEnd)
{
    EXPECT_EQ(GetExtension(QStringLiteral("a.b.txt")), QStringLiteral("txt"));
    // The dot in "dir.d" lies before the last "/" and so starts no extension; RemoveExtension has
    // to agree and leave that path whole.
    EXPECT_EQ(GetExtension(QStringLiteral("dir.d/readme")), QString());
    EXPECT_EQ(GetExtension(QStringLiteral("a.")), QString());
    EXPECT_EQ(RemoveExtension(QStringLiteral("a.b.txt")), QStringLiteral("a.b"));
    EXPECT_EQ(RemoveExtension(QStringLiteral("dir.d/readme")), QStringLiteral("dir.d/readme"));

    // The new extension may come with or without its dot, and an empty one leaves no dot at the
    // end: "a.txt" with two empty strings gives "a".
    const struct {
        const char *Name, *Suffix, *Ext, *Expected;
    } cases[] = {
        {"a.txt", "-1", "doc", "a-1.doc"},
        {"a.txt", "-1", ".doc", "a-1.doc"}, // no second dot
        {"a.txt", "", "", "a"},
        {"readme", "_x", "md", "readme_x.md"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Expected);
        EXPECT_EQ(ReplaceNameEnd(QString::fromUtf8(c.Name), QString::fromUtf8(c.Suffix),
                                 QString::fromUtf8(c.Ext)),
                  QString::fromUtf8(c.Expected));
    }
}

TEST(ScanNames, ShortenPathForTheStatusLine)
{
    const QString letters60 =
        QStringLiteral("abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefgh");
    const QString path50 = QStringLiteral("/data/projects/tessary/some/deeper/folder/file.txt");
    // The rows around the limit of 50 depend on these exact lengths, so a changed literal ends the
    // test here instead of moving a row to the other side of the limit.
    ASSERT_EQ(path50.size(), 50);
    const QString path49 = QStringLiteral("/data/projects/tessary/some/deeper/folder/file.tt");
    ASSERT_EQ(path49.size(), 49);
    const QString long59 =
        QStringLiteral("C:/Users/someone/Documents/Projects/A very long folder/sub/");
    ASSERT_EQ(long59.size(), 59);

    const struct {
        QString In;
        QString Expected;
    } cases[] = {
        // Folders in the middle give way; both delimiters around "..." stay.
        {long59, QStringLiteral("C:/Users/someone/Documents/Projects/.../sub/")},
        // No delimiter leaves room: the tail form, MaxLen + 1 characters.
        {QStringLiteral("C:/") + letters60, QStringLiteral("...") + letters60.right(48)},
        {path49, path49},
        // Exactly MaxLen characters is already too long.
        {path50, QStringLiteral("/data/projects/tessary/some/deeper/.../file.txt")},
        // A delimiter only in front, or none at all.
        {QStringLiteral("/") + letters60, QStringLiteral("...") + letters60.right(48)},
        {letters60, QStringLiteral("...") + letters60.right(48)},
        {QStringLiteral("/short/path/"), QStringLiteral("/short/path/")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.In.toStdString());
        const QString result = ShortenPath(c.In, 50);
        EXPECT_EQ(result, c.Expected);
    }
    // 59 characters lose the 18 of "A very long folder" and gain 3 dots, which makes 44. The tail
    // form below is 3 dots and 48 letters, 51 in all, one more than the limit passed in.
    EXPECT_EQ(ShortenPath(long59, 50).size(), 44);
    EXPECT_EQ(ShortenPath(QStringLiteral("C:/") + letters60, 50).size(), 51);
}

// The masks the filter editor gives back are the ones the run will take:
// entries typed with a ";" become several masks, blanks around them go.
TEST(ScanNames, JoinMasksGivesAFilterThatSplitsIntoTheSameMasks)
{
    struct Case {
        QStringList Entries;
        const char *Filter;
        QStringList Masks;
    };
    const Case cases[] = {
        {{"Holiday *.JPG"}, "Holiday *.JPG", {"Holiday *.JPG"}},
        {{" *.txt ", "", "*.doc"}, "*.txt;*.doc", {"*.txt", "*.doc"}},
        {{"a;b", "\"c d\""}, "a;b;\"c d\"", {"a", "b", "\"c d\""}},
        {{}, "*.*", {"*.*"}},
        {{" ", ";"}, "*.*", {"*.*"}},
    };
    for (const Case &c : cases) {
        const QString filter = JoinMasks(c.Entries);
        EXPECT_EQ(filter, QString::fromUtf8(c.Filter)) << c.Entries.join(u'|').toStdString();
        // Splitting the joined filter must give the masks, not the entries: "a;b" went in as one
        // entry and comes back as two. Entries that hold no mask at all come back as "*.*".
        EXPECT_EQ(SplitMasks(filter), c.Masks) << c.Filter;
    }
}
