#include "OffscreenPlatform.h"

#include "platform/Translation.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

void UseOffscreenPlatform(const char *screensFile)
{
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + screensFile);
    for (const char *name :
         {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING",
          "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_FONT_DPI"})
        qunsetenv(name);
    // Qt's runtime folder where the session has none: one of the program's
    // own, removed at its end (Qt would make one in the temporary folder and
    // leave it there).
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        static const QTemporaryDir runtime;
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }
}

void UseProgramTextDomains()
{
    gnugettext::AddDomainForResourceString(gnugettext::ClassLibDomain);
    gnugettext::AddDomainForResourceString(gnugettext::UnitsDomain);
}
