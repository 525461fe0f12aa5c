/*
 * Dates and times follow the locale chosen by InterfaceLocale, which weighs the language of the
 * texts against the user's own; long times first pass through LongTimeFormat.
 */
#include "platform/LocaleFormats.h"

#include "platform/Translation.h"

QLocale InterfaceLocale()
{
    QString language = gnugettext::CurrentLanguage();
    if (language.isEmpty() || !gnugettext::HasCatalog(language))
        language = QStringLiteral("en");
    const QLocale texts(language);
    const QLocale user;
    return user.language() == texts.language() ? user : texts;
}

QString ShortDateText(const QDate &date)
{
    return InterfaceLocale().toString(date, QLocale::ShortFormat);
}

QString LongTimeFormat(const QLocale &locale)
{
    // Drop the zone ("t") with the blank before it; quoted text stays.
    QString result;
    // A doubled quote flips this twice and so leaves it unchanged. "HH:mm:ss t" becomes "HH:mm:ss
    // " here, and the trim takes the last blank.
    bool quoted = false;
    for (const QChar c : locale.timeFormat(QLocale::LongFormat)) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        result += c;
    }
    return result.trimmed();
}

QString LongTimeText(const QTime &time)
{
    const QLocale locale = InterfaceLocale();
    return locale.toString(time, LongTimeFormat(locale));
}
