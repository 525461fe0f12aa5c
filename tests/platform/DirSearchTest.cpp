#include "platform/DirSearch.h"

#include <gtest/gtest.h>

TEST(MatchesMask, Smoke)
{
    EXPECT_TRUE(MatchesMask(QStringLiteral("abc"), QStringLiteral("*.*")));
}
