// The index of the names the target held, on real target folders of several
// sizes: a name that is there is never taken for absent (the copy would then
// treat an existing file as free), and the names that are not there are known,
// also when they come again after a long run of names that were there.

#include "engine/TargetIndex.h"

#include "TempTree.h"
#include "engine/FileActions.h"

#include <gtest/gtest.h>

namespace
{

QString NameOf(int i, const char *kind)
{
    return QStringLiteral("%1-%2.jpg").arg(QString::fromLatin1(kind)).arg(i);
}

// How many of the names From to To (not included) the index knows absent.
int KnownAbsent(TTargetIndex &index, int from, int to, const char *kind)
{
    int known = 0;
    for (int i = from; i < to; ++i)
        known += index.KnownAbsent(NameOf(i, kind));
    return known;
}

TEST(TargetIndexTest, NamesThereAreNeverTakenForAbsentAndOthersAreKnown)
{
    for (const int count : {0, 1, 2, 5000}) {
        SCOPED_TRACE(count);
        TempTree tree;
        const QString target = tree.MakeFolder("target");
        for (int i = 0; i < count; ++i)
            tree.MakeFile("target/" + NameOf(i, "there"));
        const auto actions = MakeRealFileActions();
        ASSERT_EQ(actions->OpenTarget(target), 0);
        TTargetIndex index;
        index.Read(*actions);
        EXPECT_EQ(KnownAbsent(index, 0, 5000, "new"), 5000)
            << "a 64-bit hash shared by chance is all but impossible here";
        EXPECT_EQ(KnownAbsent(index, 0, count, "there"), 0);
        // After a long run of names that were there the index is only
        // sampled; once new names come again it is soon asked for every one.
        KnownAbsent(index, 0, 9000, "later");
        EXPECT_EQ(KnownAbsent(index, 9000, 12000, "later"), 3000);
    }
}

TEST(TargetIndexTest, AnUnlistedTargetKnowsNoNameAbsent)
{
    TTargetIndex index; // the target could not be listed
    EXPECT_FALSE(index.KnownAbsent(QStringLiteral("a.jpg")));
}

} // namespace
