// The dialogs need an application on Qt's offscreen platform, whatever the
// desktop, and start in English whatever the environment's language.

#include "platform/Translation.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char *name :
         {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING"})
        qunsetenv(name);
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    gnugettext::UseLanguage(QStringLiteral("en"));
    return RUN_ALL_TESTS();
}
