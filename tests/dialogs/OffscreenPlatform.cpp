/*
 * Puts the offscreen platform and its screen file into the process environment, which Qt reads
 * when the application is created, and adds the two text domains used to translate resource
 * strings.
 */
#include "OffscreenPlatform.h"

#include "platform/Translation.h"

#include <QByteArray>
#include <QtGlobal>

void UseOffscreenPlatform(const char *screensFile)
{
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + screensFile);
    for (const char *name :
         {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING",
          "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_FONT_DPI"})
        qunsetenv(name);
}

void UseProgramTextDomains()
{
    gnugettext::AddDomainForResourceString(gnugettext::ClassLibDomain);
    gnugettext::AddDomainForResourceString(gnugettext::UnitsDomain);
}
