/*
 * Pins down the string rules of the path helpers: splitting lists, joining folder, name and
 * extension, and cutting the last component. The functions are called on plain strings, so no file
 * has to exist.
 */
#include "fileops/PathUtils.h"

#include <gtest/gtest.h>

namespace
{

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

TEST(ReadNextItem, TakesOneItemAndItsSeparatorWithoutTrimming)
{
    struct Case {
        const char *Before, *Item, *After;
    };
    // A separator at the end leaves an empty list and so yields no further item, while one at the
    // front yields an empty item first.
    const Case cases[] = {
        {"*.txt;*.doc", "*.txt", "*.doc"},
        {"*.doc", "*.doc", ""},
        {";*.doc", "", "*.doc"},
        {"*.txt; *.doc", "*.txt", " *.doc"},
        {"*.txt;", "*.txt", ""},
        {"", "", ""},
        {";;", "", ";"},
    };
    // ReadNextItem shortens the list it is given, so both the returned item and the remainder are
    // compared.
    for (const auto &c : cases) {
        QString list = S(c.Before);
        EXPECT_EQ(ReadNextItem(list, u';'), S(c.Item)) << c.Before;
        EXPECT_EQ(list, S(c.After)) << c.Before;
    }
}

TEST(AddPathDelimiter, AddsOneDelimiterAndLeavesEmptyEmpty)
{
    EXPECT_EQ(AddPathDelimiter(S("/data")), S("/data/"));
    EXPECT_EQ(AddPathDelimiter(S("/data/")), S("/data/"));
    EXPECT_EQ(AddPathDelimiter(S("/")), S("/"));
    EXPECT_EQ(AddPathDelimiter(QString()), QString());
    EXPECT_EQ(IncludeTrailingPathDelimiter(QString()), S("/"));
}

TEST(AddPath, JoinsFolderNameAndDefaultExtension)
{
    struct Case {
        const char *Dir, *Name, *Ext, *Result;
    };
    // The extension is added only to a name that has none, with or without its own dot: "Tool" and
    // ".ini" give "Tool.ini", but "Tool.cfg" stays. A name starting with a slash replaces the
    // folder.
    const Case cases[] = {
        {"/src", "*", "*", "/src/*.*"},
        {"/src/", "*.txt", "", "/src/*.txt"},
        {"/src", "Sub", "", "/src/Sub"},
        {"/data", "Tool", ".ini", "/data/Tool.ini"},
        {"/data", "Tool.cfg", "ini", "/data/Tool.cfg"},
        {"/data", "/other/x.txt", "", "/other/x.txt"},
        {"", "x.txt", "", "x.txt"},
        {"/src/", "", "", "/src/"},
        {"data", "x", "txt", "data/x.txt"},
        // A colon is an ordinary character of a Linux name.
        {"/data", "c:x.txt", "", "/data/c:x.txt"},
        {"/data", "D:", "", "/data/D:"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AddPath(S(c.Dir), S(c.Name), S(c.Ext)), S(c.Result))
            << c.Dir << " + " << c.Name << " + " << c.Ext;
}

TEST(NotSpecialDir, RejectsOnlyDotAndDotDot)
{
    EXPECT_FALSE(NotSpecialDir(S(".")));
    EXPECT_FALSE(NotSpecialDir(S("..")));
    EXPECT_TRUE(NotSpecialDir(S("...")));
    EXPECT_TRUE(NotSpecialDir(S(".profile")));
    EXPECT_TRUE(NotSpecialDir(QString()));
}

TEST(ParentDirectory, CutsTheLastComponent)
{
    struct Case {
        const char *Path, *Result;
    };
    // When no separator is left to cut at, or only the leading one, the path stays as it is:
    // "/data/" loses its last slash and remains "/data". The root alone gives an empty string.
    const Case cases[] = {
        {"/data/sub/", "/data"}, {"/data/sub", "/data"}, {"/data", "/data"}, {"/data/", "/data"},
        {"data/sub", "data"},    {"data", "data"},       {"/", ""},          {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParentDirectory(S(c.Path)), S(c.Result)) << c.Path;
}
