#pragma once
// The translation service: GNU gettext message catalogs (.mo), one per text
// domain and language. Every text shown to the user passes through here when
// it is used; a text without translation comes back unchanged, and nothing
// here ever fails.
//
// Catalogs are looked up as <catalog folder>/locale/<code>/LC_MESSAGES/<domain>.mo
// (the catalog folder is the program's folder), then among the installed ones,
// <prefix>/share/locale/<code>/LC_MESSAGES/tessary-<domain>.mo (the prefix is
// the catalog folder's parent, as the program is installed in <prefix>/bin),
// then among the catalogs built into the program. A code such as "de_DE" falls
// back to the catalogs of "de".

#include <QString>
#include <QStringList>

// Markers for texts defined in one place and translated where they are used:
// N_ for the "default" domain (translated with gettext), R_ for resource
// strings (LoadResString), D_ for the "dialogs" domain (dgettext), C_ for the
// "classlib" domain (dgettext with ClassLibDomain).
constexpr const char *N_(const char *text)
{
    return text;
}
constexpr const char *R_(const char *text)
{
    return text;
}
constexpr const char *D_(const char *text)
{
    return text;
}
constexpr const char *C_(const char *text)
{
    return text;
}

namespace gnugettext
{

inline const QString DefaultDomain = QStringLiteral("default");
inline const QString DialogsDomain = QStringLiteral("dialogs");
inline const QString UnitsDomain = QStringLiteral("units");
inline const QString ClassLibDomain = QStringLiteral("classlib");

// A text of the "default" domain.
QString gettext(const char *msgid);
// A text of a named domain.
QString dgettext(const QString &domain, const char *msgid);
QString dgettext(const QString &domain, const QString &msgid);

// A resource text: the first translation that differs from the text, trying
// "default" and then the added resource-string domains in their order.
QString LoadResString(const char *msgid);
// Adds a domain for resource strings; one already in the list is not added again.
void AddDomainForResourceString(const QString &domain);
// The domains resource strings are looked up in, in their order: the
// program's start only registers them; the tests read them back.
QStringList ResourceStringDomains();

// Chooses the language by code ("de", "de_DE", letter case ignored); an empty
// code takes the first language of EnvironmentLanguages that has a catalog,
// and the built-in English texts when none has.
void UseLanguage(const QString &code);

// The languages the environment asks for, in the order GNU gettext reads it:
// the C or POSIX locale (LC_ALL, else LC_MESSAGES, else LANG; none set counts
// as C) asks for the built-in English texts and gives an empty list;
// otherwise the entries of the colon list LANGUAGE, or when that is empty the
// locale itself. Entries are cut before "." ("de_DE.UTF-8" gives "de_DE").
QStringList EnvironmentLanguages();

// True when a catalog of any of the program's domains exists for the code.
bool HasCatalog(const QString &code);
QString CurrentLanguage();

// The folder below which locale/<code>/LC_MESSAGES is searched; by default
// (and for an empty folder) the folder of the running program.
void SetCatalogFolder(const QString &folder);

// Where the catalogs are installed for programs in CatalogFolder
// (<prefix>/share/locale for <prefix>/bin), and the file name of a domain's
// catalog there: the domains carry the program's name, as they share the
// folder with every other program.
QString InstalledCatalogFolder(const QString &catalogFolder);
QString InstalledCatalogName(const QString &domain);

} // namespace gnugettext
