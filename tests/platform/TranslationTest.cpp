/*
 * Checks which translation a text gets: how a language code picks a catalog and falls back, which
 * of several catalog places wins, and in what order domains are searched for resource strings. The
 * fixture registers the resource string domains and directs the lookup to a temporary folder. A
 * test then lays out catalogs, calls UseLanguage and compares what gettext, dgettext and
 * LoadResString return. Language, catalog folder and domain list are state of the whole process:
 * TearDown puts the first two back, while registered domains stay for the tests that follow.
 */
#include "platform/Translation.h"

#include "ScopedEnv.h"
#include "TestCatalogs.h"
#include "engine/RunTexts.h"
#include "fileops/SafeFormat.h"
#include "timeslot/TimePeriod.h"

#include <QLocale>
#include <QMap>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace
{

using namespace gnugettext;
// Before the C library's functions of the same names.
using gnugettext::dgettext;
using gnugettext::gettext;

// The English text is itself the lookup key, so it must match the catalog's entry exactly, quotes
// and placeholders included; any difference would give back the English text.
const char *const CannotOpen = R_("Cannot open file \"%s\". %s");

// The program's start registers these domains; the tests stand on the same list.
class TranslationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // This runs before each test, so registering a domain again must not add a second entry.
        // The test of the domain list below depends on that.
        AddDomainForResourceString(ClassLibDomain);
        AddDomainForResourceString(UnitsDomain);
        SetCatalogFolder(Folder.Path());
    }
    void TearDown() override
    {
        // An empty path returns the lookup to the program's own folder. Folder is still alive
        // here, since members are destroyed only after TearDown.
        SetCatalogFolder({});
        UseLanguage(QStringLiteral("en"));
    }

    // Only the test of wrong placeholders adds a catalog here. Tests that go through several
    // layouts make a fresh folder for each row instead.
    CatalogFolder Folder;
};

TEST_F(TranslationTest, BuiltInGermanIsChosenByCodeAndOtherLanguagesStayEnglish)
{
    // A region or an "@euro" modifier does not stand in the way of German: "de_CH@euro" still ends
    // at the texts of "de". "ge" differs by one letter and gets no catalog, so the English text is
    // returned.
    const struct {
        const char *Code;
        bool German;
    } cases[] = {
        {"de", true},  {"de_DE", true}, {"de_CH@euro", true}, {"fr", false},
        {"ge", false}, {"en", false},   {"C", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Code);
        UseLanguage(QString::fromUtf8(c.Code));
        // The code is kept as it was given even if no catalog answers to it: after "fr" the
        // current language is "fr", though the texts are English.
        EXPECT_EQ(CurrentLanguage(), QString::fromUtf8(c.Code));
        EXPECT_EQ(gettext(RunTexts::CopyFiles), c.German ? "Dateien kopieren:" : "Copy files:");
        EXPECT_EQ(gettext("No files"), c.German ? "Keine Dateien" : "No files");
        // Resource strings from "units" and "classlib".
        EXPECT_EQ(LoadResString("Format error: "), c.German ? "Formatfehler: " : "Format error: ");
        EXPECT_EQ(LoadResString(CannotOpen), c.German
                                                 ? "Die Datei „%s“ kann nicht geöffnet werden. %s"
                                                 : "Cannot open file \"%s\". %s");
        EXPECT_EQ(dgettext(UnitsDomain, "day"), c.German ? "Tag" : "day");
        // A text is only found in its own domain.
        EXPECT_EQ(dgettext(DialogsDomain, RunTexts::CopyFiles), "Copy files:");
        // The same in the other direction: LoadResString finds this text in a registered domain,
        // but gettext asks the default domain alone and returns its argument.
        EXPECT_EQ(gettext("Format error: "), "Format error: ");
    }
}

TEST_F(TranslationTest, CatalogBelowTheCatalogFolderComesFirstAndRegionFallsBackToLanguage)
{
    struct Placed {
        const char *Code;
        const char *Catalog; // nullptr: a file that is no catalog
    };
    // Falling back goes from region to language and not the other way. With only "de" in the
    // folder, "de_AT" takes that file; with only "de_AT" there, "de" ignores it and the built-in
    // German answers.
    const struct {
        std::vector<Placed> Layout;
        const char *Code;
        const char *Msgid;
        const char *Expected;
    } cases[] = {
        {{{"de", "folder-de"}}, "de", "Copy files:", "Dateien kopieren (Ordner de):"},
        {{{"de", "folder-de"}}, "de_AT", "Copy files:", "Dateien kopieren (Ordner de):"},
        {{{"de", "folder-de"}, {"de_AT", "folder-de_AT"}},
         "de_AT",
         "Copy files:",
         "Dateien kopieren (Ordner de_AT):"},
        {{{"de", "folder-de"}, {"de_AT", "folder-de_AT"}},
         "de",
         "Copy files:",
         "Dateien kopieren (Ordner de):"},
        {{{"de_AT", "folder-de_AT"}}, "de", "Copy files:", "Dateien kopieren:"},
        {{{"de", nullptr}}, "de", "Copy files:", "Dateien kopieren:"},
        // A language the program does not ship, added by the user.
        {{{"xx", "xx-default"}}, "xx", "alpha", "Alpha (default)"},
        {{{"xx", nullptr}}, "xx", "alpha", "alpha"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.Code, c.Msgid).toStdString());
        // A new folder for each row keeps the catalogs of earlier rows out of the lookup. The path
        // set below is replaced by the next row or by TearDown before another text is looked up.
        CatalogFolder folder;
        for (const Placed &p : c.Layout) {
            // A file that cannot be read as a catalog counts as absent. For "de" the built-in
            // catalog then answers; "xx" has none, so the text itself comes back.
            if (p.Catalog)
                folder.Add(p.Code, DefaultDomain, p.Catalog);
            else
                folder.AddData(p.Code, DefaultDomain, "not a message catalog, too short");
        }
        SetCatalogFolder(folder.Path());
        UseLanguage(QString::fromUtf8(c.Code));
        EXPECT_EQ(gettext(c.Msgid), QString::fromUtf8(c.Expected));
        // The other domains still come from the built-in catalogs.
        if (QByteArray(c.Code).startsWith("de")) {
            EXPECT_EQ(LoadResString("Format error: "), "Formatfehler: ");
        }
    }
}

// An installed catalog replaces the built-in one and adds a language; one
// below the program's folder replaces both. Each code is looked up in all
// three places before its fallback.
TEST_F(TranslationTest, InstalledCatalogComesAfterTheProgramFolderAndBeforeTheBuiltInOne)
{
    // True puts the catalog where installed ones are looked for, false puts it below the program's
    // folder.
    struct Placed {
        bool Installed;
        const char *Code;
        const char *Catalog; // nullptr: a file that is no catalog
    };
    // The row with an installed "de_AT" and a "de" in the program folder fixes the order of the
    // search. The program folder wins for equal codes, yet the installed file is taken here,
    // because all places are tried for "de_AT" before the code is shortened to "de".
    const struct {
        std::vector<Placed> Layout;
        const char *Code;
        const char *Msgid;
        const char *Expected;
    } cases[] = {
        {{{true, "de", "installed-de"}}, "de", "Copy files:", "Dateien kopieren (installiert):"},
        {{{true, "de", "installed-de"}}, "de_CH", "Copy files:", "Dateien kopieren (installiert):"},
        {{{true, "de", "installed-de"}, {false, "de", "folder-de"}},
         "de",
         "Copy files:",
         "Dateien kopieren (Ordner de):"},
        {{{true, "de_AT", "installed-de"}, {false, "de", "folder-de"}},
         "de_AT",
         "Copy files:",
         "Dateien kopieren (installiert):"},
        {{{true, "de", nullptr}}, "de", "Copy files:", "Dateien kopieren:"},
        {{{true, "xx", "xx-default"}}, "xx", "alpha", "Alpha (default)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Code);
        CatalogFolder folder;
        for (const Placed &p : c.Layout) {
            // The null catalog goes to AddInstalled as it is. Its row expects the built-in German,
            // so an unreadable installed file does not hide what comes after it.
            if (p.Installed)
                folder.AddInstalled(p.Code, DefaultDomain, p.Catalog);
            else
                folder.Add(p.Code, DefaultDomain, p.Catalog);
        }
        SetCatalogFolder(folder.Path());
        // Asked before UseLanguage, so the answer depends on the code and not on the current
        // language. It holds for the unreadable file too, as "de" is also built in.
        EXPECT_TRUE(HasCatalog(c.Code));
        UseLanguage(QString::fromUtf8(c.Code));
        EXPECT_EQ(gettext(c.Msgid), QString::fromUtf8(c.Expected));
    }
}

TEST_F(TranslationTest, CatalogFolderIsTheProgramFolderByDefault)
{
    UseLanguage(QStringLiteral("yy"));
    EXPECT_EQ(gettext(RunTexts::CopyFiles), "Copy files:");
    // Until here the fixture's folder stands in place of the program folder, and it has nothing
    // for "yy". Clearing the path is enough to bring up the other catalog; the language need not
    // be chosen again.
    SetCatalogFolder({});
    EXPECT_EQ(gettext(RunTexts::CopyFiles), "Copy files (program folder):");
}

TEST_F(TranslationTest, ResourceStringTakesTheFirstTranslationThatDiffers)
{
    // "units" is already there from SetUp and "extra" is added twice, yet each is listed once and
    // keeps its first position. "default" leads the list without depending on when it is added.
    AddDomainForResourceString(QStringLiteral("extra"));
    AddDomainForResourceString(UnitsDomain);
    AddDomainForResourceString(DefaultDomain);
    AddDomainForResourceString(QStringLiteral("extra"));
    EXPECT_EQ(ResourceStringDomains(), QStringList({"default", "classlib", "units", "extra"}));

    // A gettext catalog may be stored in either byte order, and its reader must cope with both.
    // The suffix picks the second set of files, for which the same table has to hold.
    for (const QString &byteOrder : {QString(), QStringLiteral("-be")}) {
        SCOPED_TRACE(byteOrder.isEmpty() ? "little-endian catalogs" : "big-endian catalogs");
        CatalogFolder folder;
        for (const char *domain : {"default", "classlib", "units", "extra"})
            folder.Add(QStringLiteral("xx"), domain, QStringLiteral("xx-") + domain + byteOrder);
        SetCatalogFolder(folder.Path());
        UseLanguage(QStringLiteral("xx"));

        // "beta" is translated in "classlib" and in "units"; the first in the list wins. For
        // "same" the search goes past a translation that equals the text and stops at "classlib".
        // "omega" finds none that differs and stays as it is.
        const struct {
            const char *Msgid;
            const char *Expected;
        } cases[] = {
            {"alpha", "Alpha (default)"}, // "default" before all others
            {"beta", "Beta (classlib)"},  // then in the order of the list
            {"same", "Same (classlib)"},  // a translation equal to the text is passed over
            {"gamma", "Gamma (units)"},   {"delta", "Delta (extra)"}, {"omega", "omega"},
        };
        for (const auto &c : cases)
            EXPECT_EQ(LoadResString(c.Msgid), QString::fromUtf8(c.Expected)) << c.Msgid;
        // Only LoadResString walks through the list. gettext and dgettext ask one domain, and a
        // text or domain they do not find gives the argument back.
        EXPECT_EQ(gettext("beta"), "beta");
        EXPECT_EQ(dgettext(UnitsDomain, QStringLiteral("beta")), "Beta (units)");
        EXPECT_EQ(dgettext(QStringLiteral("nosuchdomain"), "beta"), "beta");
    }
}

// An empty code takes the language from the environment in gettext's order:
// the C locale means English; of LANGUAGE the first entry with a catalog counts.
TEST_F(TranslationTest, EmptyCodeTakesTheEnvironmentAsGettextDoes)
{
    // LC_ALL goes before LC_MESSAGES, and that before LANG. LANGUAGE overrides them unless they
    // leave the C locale, which is why "de" with nothing else set stays English. In "fr:C:de" the
    // "C" ends the list, so "de" is never reached; in "fr::de_DE.UTF-8" the empty entry is skipped
    // and the character set is cut off.
    const struct {
        const char *Language, *LcAll, *LcMessages, *Lang;
        // Languages holds what the environment asks for, with or without a catalog; Chosen is the
        // first of them that has one. For "fr" alone the list is filled and the choice empty,
        // which means English.
        QStringList Languages;
        QString Chosen;
    } cases[] = {
        {"", "", "", "de_DE.UTF-8", {"de_DE"}, QStringLiteral("de_DE")},
        {"", "", "", "DE", {"DE"}, QStringLiteral("DE")},
        {"", "", "de_AT", "fr_FR", {"de_AT"}, QStringLiteral("de_AT")},
        {"", "de_CH.UTF-8", "fr_FR", "fr_FR", {"de_CH"}, QStringLiteral("de_CH")},
        {"", "C", "", "de_DE.UTF-8", {}, {}},
        {"", "POSIX", "", "de_DE.UTF-8", {}, {}},
        {"", "C.UTF-8", "", "de_DE.UTF-8", {}, {}},
        {"de", "", "", "", {}, {}},
        {"de", "C", "", "de_DE.UTF-8", {}, {}},
        {"fr:de", "", "", "fr_FR.UTF-8", {"fr", "de"}, QStringLiteral("de")},
        {"fr::de_DE.UTF-8", "", "", "fr_FR", {"fr", "de_DE"}, QStringLiteral("de_DE")},
        {"fr", "", "", "de_DE.UTF-8", {"fr"}, {}},
        {"fr:C:de", "", "", "de_DE.UTF-8", {"fr"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Language) + " / " + c.LcAll + " / " + c.LcMessages + " / " +
                     c.Lang);
        ScopedEnv env;
        env.SetLocale(c.Language, c.LcAll, c.LcMessages, c.Lang);
        EXPECT_EQ(EnvironmentLanguages(), c.Languages);
        UseLanguage({});
        EXPECT_EQ(CurrentLanguage(), c.Chosen);
        EXPECT_EQ(gettext(RunTexts::Stop), c.Chosen.isEmpty() ? "Stop" : "Stopp");
    }
}

TEST_F(TranslationTest, LanguageCodesIgnoreLetterCase)
{
    for (const char *code : {"DE", "De_de", "de_DE"}) {
        UseLanguage(QString::fromUtf8(code));
        EXPECT_EQ(gettext(RunTexts::Stop), "Stopp") << code;
        EXPECT_TRUE(HasCatalog(QString::fromUtf8(code))) << code;
    }
    // A missing catalog and an empty code both give false. UseLanguage treats the empty code
    // differently, as a request to ask the environment.
    EXPECT_FALSE(HasCatalog(QStringLiteral("fr")));
    EXPECT_FALSE(HasCatalog({}));
}

TEST_F(TranslationTest, TranslatedFormatWithWrongPlaceholdersGivesFormatError)
{
    // The default domain is asked first for resource strings, so the bad formats in this catalog
    // hide the good ones of "units". Texts it does not contain are still found there.
    Folder.Add(QStringLiteral("de"), DefaultDomain, QStringLiteral("badformat-de"));
    UseLanguage(QStringLiteral("de"));

    const auto period = [](TTimeMode mode) {
        TTimePeriod p;
        p.Mode = mode;
        p.Dat1 = p.Dat2 = 45000;
        p.Days = 3;
        return p;
    };
    // A format that does not fit its values is not filled in: the result is the translated error
    // prefix followed by the raw format. tmNewer has one date to offer, so the second "%s" of its
    // translation has no value.
    const struct {
        TTimeMode Mode;
        const char *Expected;
    } cases[] = {
        {TTimeMode::tmNewer, "Formatfehler: von %s bis %s"},         // more placeholders
        {TTimeMode::tmOlder, "Formatfehler: bis %u"},                // a number for a text
        {TTimeMode::tmPrevDays, "Formatfehler: älter als %"},        // a lone percent sign
        {TTimeMode::tmLastDays, "Formatfehler: nicht älter als %q"}, // an unknown kind
    };
    for (const auto &c : cases)
        EXPECT_EQ(TimePeriodToStr(period(c.Mode)), QString::fromUtf8(c.Expected));
    // The reverse of the tmOlder row: the format wants a text and gets a number.
    EXPECT_EQ(SafeFormat(gettext(RunTexts::ErrorCode), {int64_t(5)}),
              "Formatfehler:  - Fehler (0x%s)");
    // The good translations of the built-in "units" catalog still work beside them.
    EXPECT_EQ(TimePeriodToStr(period(TTimeMode::tmAll)), "alle");
    EXPECT_EQ(SafeFormat(LoadResString("Error opening \"%s\""), {QStringLiteral("a.txt")}),
              "Fehler beim Öffnen von „a.txt“");
}

} // namespace
