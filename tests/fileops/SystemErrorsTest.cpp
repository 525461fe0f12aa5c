/*
 * Checks the wording of system error messages and the test for success codes.
 */
#include "fileops/SystemErrors.h"

#include <cerrno>
#include <gtest/gtest.h>

TEST(SystemErrorText, IsTheSystemTextAndTheCodeInHex)
{
    EXPECT_EQ(SystemErrorText(EACCES), QStringLiteral("Permission denied (0x0000000D)"));
    EXPECT_EQ(SystemErrorText(ENOENT), QStringLiteral("No such file or directory (0x00000002)"));
    EXPECT_EQ(SystemErrorText(ENOSPC), QStringLiteral("No space left on device (0x0000001C)"));
    EXPECT_EQ(SystemMessageText(EACCES), QStringLiteral("Permission denied"));
}

TEST(SystemErrorText, CodeWithoutSystemTextGivesTheCodeAlone)
{
    EXPECT_EQ(SystemMessageText(99999), QString());
    // The blank before the bracket stays even when no text precedes it.
    EXPECT_EQ(SystemErrorText(99999), QStringLiteral(" (0x0001869F)"));
}

TEST(SystemErrorText, SuccessCodesAreThoseWithoutLowBits)
{
    EXPECT_TRUE(IsSuccessCode(0));
    EXPECT_FALSE(IsSuccessCode(5));
    // Only the low 16 bits decide: they are 0 here and 5 in the next line.
    EXPECT_TRUE(IsSuccessCode(int32_t(0x80070000)));
    EXPECT_FALSE(IsSuccessCode(int32_t(0x80070005)));
}
