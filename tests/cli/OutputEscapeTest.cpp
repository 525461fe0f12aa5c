// Names as the command line writes them.

#include "cli/OutputEscape.h"

#include <gtest/gtest.h>

TEST(EscapeControls, ControlCharactersAreWrittenSoALineStaysOneLine)
{
    const struct {
        QString Text, Written;
    } cases[] = {
        {"plain.txt", "plain.txt"},
        {"back\\slash.txt", "back\\slash.txt"}, // no control character: as it is
        {"a\nb.txt", "a\\nb.txt"},
        {"tab\there", "tab\\there"},
        {QStringLiteral("cr\r\x01\x1b[2J\x1f\x7f"), "cr\\x0D\\x01\\x1B[2J\\x1F\\x7F"},
        {"C:\\dir\\x\ty", "C:\\\\dir\\\\x\\ty"}, // backslashes doubled beside a control
        {QStringLiteral("caf\u00e9\u0085"), QStringLiteral("caf\u00e9\u0085")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EscapeControls(c.Text), c.Written) << c.Text.toStdString();
}
