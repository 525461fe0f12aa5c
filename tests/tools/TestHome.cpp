// A test program started by hand, outside CTest, runs in the home of the
// tests in the build tree, as its cases do under CTest: what it starts keeps
// its run records, settings, trash and caches there, never in the home of
// whoever runs it. Where that environment is set already (under CTest, in a
// child a case starts) it is left as it is.

#include <QByteArray>
#include <QList>
#include <QtGlobal>

namespace
{

const bool gInTestHome = [] {
    if (qEnvironmentVariableIsSet("TESSARY_TEST_HOME"))
        return false;
    for (const QByteArray &variable : QByteArray(TESSARY_TEST_ENVIRONMENT).split(';')) {
        const qsizetype equals = variable.indexOf('=');
        qputenv(variable.left(equals).constData(), variable.mid(equals + 1));
    }
    return true;
}();

} // namespace
