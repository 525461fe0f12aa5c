// The index of the names the target held, on real target folders of several
// sizes: a name that is there is never taken for absent (the copy would then
// treat an existing file as free), and the names that are not there are known.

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
        int takenForAbsent = 0;
        int unknown = 0;
        for (int i = 0; i < count; ++i)
            takenForAbsent += index.KnownAbsent(NameOf(i, "there"));
        for (int i = 0; i < 5000; ++i)
            unknown += !index.KnownAbsent(NameOf(i, "absent"));
        EXPECT_EQ(takenForAbsent, 0);
        EXPECT_EQ(unknown, 0) << "a 64-bit hash shared by chance is all but impossible here";
    }
}

TEST(TargetIndexTest, AnUnlistedTargetKnowsNoNameAbsent)
{
    const TTargetIndex index; // the target could not be listed
    EXPECT_FALSE(index.KnownAbsent(QStringLiteral("a.jpg")));
}

} // namespace
