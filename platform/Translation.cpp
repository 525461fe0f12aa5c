/*
 * Finds texts by domain and message id in catalogs that are read on first use and kept in one
 * process-wide state behind a mutex. The text functions all go through Lookup; where it gives
 * nothing, they return the message id as text. UseLanguage and SetCatalogFolder change the state
 * and drop the kept catalogs, so the next lookup reads them again. HasCatalog reads the files
 * itself and keeps nothing.
 */
#include "platform/Translation.h"

#include "platform/FileSystem.h"
#include "platform/MoCatalog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <memory>
#include <mutex>
#include <optional>

namespace gnugettext
{

namespace
{

struct TranslationState {
    // Guards the other fields. It is not recursive: code that holds it must not call a function
    // that takes it.
    std::mutex Lock;
    QString Folder;   // empty: the program's folder
    QString Language; // empty: no language chosen, the built-in English texts
    QStringList ResourceDomains{DefaultDomain};
    // The catalogs of Language read so far, by domain; an empty one for none.
    QHash<QString, std::shared_ptr<const MoCatalog>> Catalogs;
};

TranslationState &State()
{
    static TranslationState state;
    return state;
}

QString ProgramFolder()
{
    // The link names the running program whatever the working directory is; it is read once and
    // kept.
    static const QString folder =
        QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
    return folder;
}

// The codes whose catalogs serve a language, most specific first, as gettext
// tries them: "de_DE@euro" gives de_DE@euro, de@euro, de_DE, de.
QStringList CandidateCodes(const QString &code)
{
    // The code becomes a folder name in a path, so separators and a leading dot are refused; an
    // empty list means no catalog is found.
    if (code.isEmpty() || code.contains(u'/') || code.contains(u'\\') || code.startsWith(u'.'))
        return {};
    QString rest = code;
    QString modifier;
    // The modifier is taken off before the character set is cut, so "de_DE.UTF-8@euro" gives
    // "de_DE" and "@euro".
    if (const qsizetype at = rest.indexOf(u'@'); at >= 0) {
        modifier = rest.mid(at);
        rest.truncate(at);
    }
    if (const qsizetype dot = rest.indexOf(u'.'); dot >= 0)
        rest.truncate(dot);
    // Language names are lower case ("DE" is "de"); the rest keeps its case.
    const QString language = rest.section(u'_', 0, 0).toLower();
    if (rest.contains(u'_'))
        rest = language + u'_' + rest.section(u'_', 1);
    else
        rest = language;
    QStringList codes;
    // Without modifier or country the four candidates coincide: "de" is listed once.
    for (const QString &candidate : {rest + modifier, language + modifier, rest, language}) {
        if (!candidate.isEmpty() && !codes.contains(candidate))
            codes.append(candidate);
    }
    return codes;
}

// The catalog in a file; nothing for a missing file or one that is no catalog.
std::shared_ptr<const MoCatalog> CatalogFile(const QString &file)
{
    if (!QFileInfo::exists(file))
        return nullptr;
    auto catalog = std::make_shared<const MoCatalog>(MoCatalog::FromFile(file));
    return catalog->IsValid() ? catalog : nullptr;
}

// The catalog of a domain, for each candidate code in turn: below the catalog
// folder first, then among the installed catalogs, then built in.
std::shared_ptr<const MoCatalog> ReadCatalog(const QString &folder, const QString &language,
                                             const QString &domain)
{
    // The domain becomes part of a file name. An empty catalog, not a null pointer, tells Catalog
    // that the search is done.
    if (domain.isEmpty() || domain.contains(u'/'))
        return std::make_shared<const MoCatalog>();
    const QString installed = InstalledCatalogFolder(folder);
    // The code is the outer loop, so a built-in catalog for "de_DE" goes before one for "de" in
    // the catalog folder.
    for (const QString &code : CandidateCodes(language)) {
        const QString messages = code + QStringLiteral("/LC_MESSAGES/");
        const QString relative = QStringLiteral("locale/") + messages + domain + ".mo";
        for (const QString &file : {JoinPath(folder, relative),
                                    JoinPath(installed, messages + InstalledCatalogName(domain)),
                                    QStringLiteral(":/") + relative})
            if (auto catalog = CatalogFile(file))
                return catalog;
    }
    return std::make_shared<const MoCatalog>();
}

// The caller holds State().Lock. A null slot means not read yet; a domain without a catalog keeps
// an empty one and is not searched again. If reading throws, the slot stays null and the next
// lookup retries.
std::shared_ptr<const MoCatalog> Catalog(TranslationState &state, const QString &domain)
{
    auto &slot = state.Catalogs[domain];
    if (!slot) {
        const QString folder = state.Folder.isEmpty() ? ProgramFolder() : state.Folder;
        slot = ReadCatalog(folder, state.Language, domain);
    }
    return slot;
}

// The translation in one domain; nothing without one (or when anything goes wrong).
std::optional<QString> Lookup(const QString &domain, QByteArrayView msgid)
{
    try {
        TranslationState &state = State();
        const std::lock_guard guard(state.Lock);
        // In a .mo file the empty id belongs to the catalog's header, which must not appear as a
        // text.
        if (state.Language.isEmpty() || msgid.isEmpty())
            return std::nullopt;
        // Reading and finding both happen under the lock, so other threads wait while a domain is
        // first read.
        return Catalog(state, domain)->Find(msgid);
    } catch (...) {
        return std::nullopt;
    }
}

// Returns a copy so that the lock is free again when LoadResString calls Lookup, which takes it
// for each domain.
QStringList ResourceDomainsCopy()
{
    TranslationState &state = State();
    const std::lock_guard guard(state.Lock);
    return state.ResourceDomains;
}

} // namespace

QString InstalledCatalogFolder(const QString &catalogFolder)
{
    // cleanPath works on the text alone: ".." steps are folded without following links.
    return QDir::cleanPath(catalogFolder + QStringLiteral("/" TESSARY_LOCALE_FROM_BIN));
}

QString InstalledCatalogName(const QString &domain)
{
    return QStringLiteral("tessary-") + domain + QStringLiteral(".mo");
}

QString gettext(const char *msgid)
{
    return dgettext(DefaultDomain, msgid);
}

QString dgettext(const QString &domain, const char *msgid)
{
    if (msgid == nullptr)
        return {};
    return Lookup(domain, msgid).value_or(QString::fromUtf8(msgid));
}

QString dgettext(const QString &domain, const QString &msgid)
{
    return Lookup(domain, msgid.toUtf8()).value_or(msgid);
}

QString LoadResString(const char *msgid)
{
    if (msgid == nullptr)
        return {};
    QString text = QString::fromUtf8(msgid);
    for (const QString &domain : ResourceDomainsCopy()) {
        const auto translation = Lookup(domain, msgid);
        if (translation && *translation != text)
            return *translation;
    }
    return text;
}

void AddDomainForResourceString(const QString &domain)
{
    TranslationState &state = State();
    const std::lock_guard guard(state.Lock);
    if (!domain.isEmpty() && !state.ResourceDomains.contains(domain))
        state.ResourceDomains.append(domain);
}

QStringList ResourceStringDomains()
{
    return ResourceDomainsCopy();
}

namespace
{

bool IsCLocale(const QString &locale)
{
    return locale == u"C" || locale == u"POSIX" || locale.startsWith(QStringLiteral("C."));
}

// Call without the lock, as HasCatalog takes it for each language.
QString LanguageWithCatalog()
{
    for (const QString &language : EnvironmentLanguages())
        if (HasCatalog(language))
            return language;
    return {};
}

} // namespace

QStringList EnvironmentLanguages()
{
    QString locale;
    // A variable that is set but empty counts as not set, and the next one is asked.
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = qEnvironmentVariable(variable);
        if (!locale.isEmpty())
            break;
    }
    // Decided before LANGUAGE is read: with LANG=C, LANGUAGE=de has no effect.
    if (locale.isEmpty() || IsCLocale(locale))
        return {};
    QStringList entries = qEnvironmentVariable("LANGUAGE").split(u':', Qt::SkipEmptyParts);
    if (entries.isEmpty())
        entries = {locale};
    QStringList languages;
    for (const QString &entry : entries) {
        // "de:C:fr" gives only "de".
        if (IsCLocale(entry))
            break; // gettext stops at C: the texts stay English
        languages.append(entry.section(u'.', 0, 0));
    }
    return languages;
}

bool HasCatalog(const QString &code)
{
    // The folder is copied under the lock and the files are read after it is released, so lookups
    // in other threads go on meanwhile.
    QString folder;
    {
        TranslationState &state = State();
        const std::lock_guard guard(state.Lock);
        folder = state.Folder.isEmpty() ? ProgramFolder() : state.Folder;
    }
    // One domain is enough: a language may count here and still leave the texts of other domains
    // untranslated.
    for (const QString &domain : {DefaultDomain, DialogsDomain, UnitsDomain, ClassLibDomain})
        if (ReadCatalog(folder, code, domain)->IsValid())
            return true;
    return false;
}

void UseLanguage(const QString &code)
{
    // Chosen before the lock is taken; LanguageWithCatalog takes it through HasCatalog and would
    // deadlock below.
    const QString language = code.isEmpty() ? LanguageWithCatalog() : code;
    TranslationState &state = State();
    const std::lock_guard guard(state.Lock);
    state.Language = language;
    // Catalogs are kept by domain alone, so those of the former language would otherwise still be
    // served.
    state.Catalogs.clear();
}

QString CurrentLanguage()
{
    TranslationState &state = State();
    const std::lock_guard guard(state.Lock);
    return state.Language;
}

void SetCatalogFolder(const QString &folder)
{
    TranslationState &state = State();
    const std::lock_guard guard(state.Lock);
    // The language stays as it is, even one picked for its catalogs in the former folder. To have
    // it picked from the new folder, call UseLanguage with an empty code afterwards.
    state.Folder = folder;
    state.Catalogs.clear();
}

} // namespace gnugettext
