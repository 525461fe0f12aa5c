#include "platform/Translation.h"

namespace gnugettext
{

// No catalog is loaded yet: the built-in English texts are shown.
QString gettext(const char *msgid)
{
    return QString::fromUtf8(msgid);
}

QString LoadResString(const char *msgid)
{
    return QString::fromUtf8(msgid);
}

} // namespace gnugettext
