// The selection's index by name, filled far past its first size: every name
// is found under any case, and a name that was never entered is not.

#include "engine/SelectionList.h"

#include <gtest/gtest.h>

namespace
{

QString NameOf(int i)
{
    return QStringLiteral("Img_%1.JPG").arg(i);
}

TEST(SelectionListTest, EveryNameIsFoundAfterTheIndexGrewAndNoOtherIs)
{
    constexpr int Count = 50000; // many times the index's first size
    TSelectionList list;
    const uint32_t folder = list.AddFolder(QStringLiteral("/src/"));
    for (int i = 0; i < Count; ++i) {
        const QString name = NameOf(i);
        ASSERT_EQ(list.FindOrAppend(name, TSelectionList::KeyOf(name), {folder, name}), -1) << i;
    }
    int wrong = 0;
    for (int i = 0; i < Count; ++i) {
        const QString other = NameOf(i).toLower();
        wrong += list.FindOrAppend(other, TSelectionList::KeyOf(other), {folder, other}) != i;
        wrong += list.Contains(TSelectionList::KeyOf(NameOf(Count + i)));
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(list.Count(), Count);
    EXPECT_EQ(list.Name(Count - 1), NameOf(Count - 1));
}

} // namespace
