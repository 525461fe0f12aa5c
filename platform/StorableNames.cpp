/*
 * Maps a name character by character, so its length stays the same.
 */
#include "platform/StorableNames.h"

namespace
{
bool Refused(QChar c)
{
    return c.unicode() < 0x20 || QStringView(u"\\:*?\"<>|").contains(c);
}
} // namespace

QString StorableName(const QString &name)
{
    QString storable = name;
    for (QChar &c : storable)
        if (Refused(c))
            c = u'_';
    // Stops at the last other character: "a.b. " gives "a.b__".
    for (qsizetype i = storable.size() - 1; i >= 0 && (storable[i] == u'.' || storable[i] == u' ');
         --i)
        storable[i] = u'_';
    return storable;
}
