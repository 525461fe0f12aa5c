// Every widget test runs in one application on the offscreen platform with
// the screens of screens.json, and starts in English whatever the
// environment's language, with the text domains of the program.

#include "OffscreenPlatform.h"
#include "platform/Translation.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    UseOffscreenPlatform(TEST_SCREENS);
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    UseProgramTextDomains();
    gnugettext::UseLanguage(QStringLiteral("en"));
    return RUN_ALL_TESTS();
}
