/*
 * Checks MoCatalog against prepared catalogs in both byte orders and two charsets, and against
 * damaged copies of a good one. The copies are made in memory by cutting bytes off or overwriting
 * one header or table word. Damage must leave the catalog invalid and wholly empty, not partly
 * filled.
 */
#include "platform/MoCatalog.h"

#include "TestCatalogs.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace
{

// Sorted because the tests do not rely on the order in which ids are returned.
QList<QByteArray> SortedIds(const MoCatalog &catalog)
{
    QList<QByteArray> ids = catalog.MessageIds();
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Lowest byte first, whatever the machine's order. Unsigned bytes matter: a signed F0 would spread
// ones into the higher bits. The caller must keep at + 4 within the data.
uint32_t Word(const QByteArray &data, qsizetype at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data.constData()) + at;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void SetWord(QByteArray &data, qsizetype at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        data[at + i] = char((value >> (8 * i)) & 0xFF);
}

TEST(MoCatalogTest, BothByteOrdersReadTheSameEntries)
{
    const MoCatalog little = MoCatalog::FromFile(TestCatalog(QStringLiteral("xx-classlib")));
    const MoCatalog big = MoCatalog::FromFile(TestCatalog(QStringLiteral("xx-classlib-be")));
    ASSERT_TRUE(little.IsValid());
    ASSERT_TRUE(big.IsValid());
    EXPECT_EQ(SortedIds(little), QList<QByteArray>({"alpha", "beta", "same"}));
    EXPECT_EQ(SortedIds(big), SortedIds(little));
    for (const QByteArray &id : SortedIds(little))
        EXPECT_EQ(big.Find(id), little.Find(id)) << id.constData();
    EXPECT_EQ(little.Find("beta"), QStringLiteral("Beta (classlib)"));
    EXPECT_EQ(little.Find("gamma"), std::nullopt);
    // In this format the empty id carries the catalog's header, which must not be handed out as a
    // translation.
    EXPECT_EQ(little.Find(""), std::nullopt);
}

TEST(MoCatalogTest, TextsAreDecodedByTheCatalogsCharset)
{
    for (const char *name : {"xx-units", "xx-units-latin1"}) {
        const MoCatalog catalog = MoCatalog::FromFile(TestCatalog(QString::fromUtf8(name)));
        EXPECT_EQ(catalog.Find("size"), QStringLiteral("Größe (units)")) << name;
    }
}

TEST(MoCatalogTest, DamagedOrMissingCatalogIsEmpty)
{
    const QByteArray good = TempTree::Read(TestCatalog(QStringLiteral("xx-classlib")));
    ASSERT_TRUE(MoCatalog::FromData(good).IsValid());
    // The header holds the offset of the table of ids at byte 12 and that of the translations at
    // 16.
    const qsizetype originals = Word(good, 12);
    const qsizetype translations = Word(good, 16);

    const auto patched = [&](qsizetype at, uint32_t value) {
        QByteArray data = good;
        SetWord(data, at, value);
        return data;
    };
    // A table entry is a length and an offset of 4 bytes each, so originals + 12 is the second
    // id's offset and translations + 8 the second translation's length. The header takes 28 bytes,
    // hence the cut at 27.
    const struct {
        const char *What;
        QByteArray Data;
    } cases[] = {
        {"empty", {}},
        {"no magic number", QByteArray(64, 'x')},
        {"magic number only", good.left(4)},
        {"header cut short", good.left(27)},
        {"strings cut off", good.left(good.size() / 2)},
        {"unknown major revision", patched(4, 0x00020000)},
        {"count beyond the file", patched(8, 0xFFFFFFF0)},
        {"table beyond the file", patched(16, uint32_t(good.size()))},
        {"text beyond the file", patched(originals + 12, uint32_t(good.size()))},
        {"translation too long", patched(translations + 8, 0x7FFFFFFF)},
    };
    for (const auto &c : cases) {
        const MoCatalog catalog = MoCatalog::FromData(c.Data);
        EXPECT_FALSE(catalog.IsValid()) << c.What;
        EXPECT_EQ(catalog.Count(), 0) << c.What;
        EXPECT_EQ(catalog.Find("alpha"), std::nullopt) << c.What;
    }
    TempTree tree;
    EXPECT_FALSE(MoCatalog::FromFile(tree.Path(QStringLiteral("missing.mo"))).IsValid());
}

} // namespace
