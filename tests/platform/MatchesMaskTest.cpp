#include "platform/DirSearch.h"

#include <gtest/gtest.h>

namespace
{

struct MaskCase {
    const char16_t *Name;
    const char16_t *Pattern;
    bool Matches;
};

const MaskCase MaskCases[] = {
    // "*" is any run, also an empty one; "?" exactly one character.
    {u"abc", u"*", true},
    {u"abc", u"**c", true},
    {u"abc", u"a?c", true},
    {u"ac", u"a?c", false},
    {u"abcd", u"a?c", false},
    {u"a.txt", u"?.txt", true},
    {u"ab.txt", u"?.txt", false},
    {u".txt", u"?.txt", false},
    {u"abcd", u"a*c", false},
    {u"abcdc", u"a*c", true},
    {u"a.txt", u"*.txt", true},
    {u"a.txt.bak", u"*.txt", false},
    {u"x.tar.gz", u"*.gz", true},
    {u"x.tar.gz", u"*.tar", false},
    // Case-insensitive, beyond ASCII too.
    {u"README.TXT", u"readme.txt", true},
    {u"A.Txt", u"*.tXT", true},
    {u"\u00c4rger.txt", u"\u00e4*", true},
    {u"\u00c4rger.txt", u"a*", false},
    // A trailing ".*" also matches where the name has no dot left.
    {u"abc", u"*.*", true},
    {u"Makefile", u"*.*", true},
    {u".profile", u"*.*", true},
    {u"a.b.c", u"*.*", true},
    {u"abc", u"a*.*", true},
    {u"xbc", u"a*.*", false},
    {u"abc", u"abc.*", true},
    {u"abc.d", u"abc.*", true},
    {u"abcd", u"abc.*", false},
    // A trailing "." matches names without a dot.
    {u"Makefile", u"*.", true},
    {u"abc", u"abc.", true},
    {u"readme", u"read*.", true},
    {u"a.txt", u"*.", false},
    {u"read.me", u"read*.", false},
    {u"ax.yb", u"a*b.", false},
    // An empty pattern matches nothing; a pattern is a name, never a path.
    {u"abc", u"", false},
    {u"abc", u"sub/*", false},
    {u"abc", u"../*", false},
    {u"abc", u"*/", false},
    {u"abc", u"/abc", false},
};

} // namespace

TEST(MatchesMask, FollowsTheWindowsWildcardRules)
{
    for (const auto &c : MaskCases) {
        const QString name = QString::fromUtf16(c.Name);
        const QString pattern = QString::fromUtf16(c.Pattern);
        EXPECT_EQ(MatchesMask(name, pattern), c.Matches)
            << "name \"" << name.toStdString() << "\", pattern \"" << pattern.toStdString() << "\"";
    }
}

TEST(MatchesMask, ManyStarsStayQuick)
{
    // Trying every split of every star would take years here.
    const QString name(4000, u'a');
    EXPECT_FALSE(MatchesMask(name, QStringLiteral("*a*a*a*a*a*a*a*a*a*a*a*a*b")));
    EXPECT_TRUE(MatchesMask(name + u'b', QStringLiteral("*a*a*a*a*a*a*a*a*a*a*a*a*b")));
}

TEST(MaskList, GivesTheFirstMaskThatMatches)
{
    const TMaskList masks({QStringLiteral("*.JPG"), QString(), QStringLiteral("x*"),
                           QStringLiteral("sub/*"), QStringLiteral("*.")});
    const struct {
        const char *Name;
        int First;
    } cases[] = {{"x.jpg", 0}, {"xa.png", 2}, {"readme", 4}, {"a.png", -1}, {"sub.txt", -1}};
    for (const auto &c : cases)
        EXPECT_EQ(masks.FirstMatch(QString::fromUtf8(c.Name).toCaseFolded()), c.First) << c.Name;
}
