/*
 * Checks how a program finds its configuration folder, its language file and its language at
 * start. ReadLanguageOptions first settles the file's place from the arguments, then takes the
 * language from the arguments or else from that file; SystemLanguageCode covers the choice by
 * environment. InitTranslation and InitProgram join these steps and load the catalogs, which is
 * checked through gettext and through the first output line of a separately started program.
 * Environment and translation state belong to the whole process, so the tests set up the variables
 * they depend on before each start.
 */
#include "frame/InitProg.h"

#include "ScopedEnv.h"
#include "TempTree.h"
#include "fileops/SystemErrors.h"
#include "platform/IniFile.h"
#include "platform/Translation.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <cerrno>
#include <gtest/gtest.h>

namespace
{

// Points the configuration folder into a temporary tree, so a language file of the user running
// the tests is not read. Default is the path handed in as the starting value; the file itself does
// not exist until a test writes it.
class LanguageOptionsTest : public testing::Test
{
protected:
    LanguageOptionsTest()
    {
        Env.Set("XDG_CONFIG_HOME", Tree.Path(QStringLiteral("config")));
        Default = Tree.Path(QStringLiteral("config/Velmora/tessary.cfg"));
    }
    void WriteLanguageFile(const QString &path, const QByteArray &langId)
    {
        // MakeFile takes a name relative to the tree, so the root and the slash after it are cut
        // off. The path must therefore lie below the tree.
        Tree.MakeFile(path.mid(Tree.Path().size() + 1), "[Language]\nLangID=" + langId + "\n");
    }

    // Members are destroyed in reverse order, so Env goes before the folder its variable points
    // to.
    TempTree Tree;
    ScopedEnv Env;
    QString Default;
};

TEST_F(LanguageOptionsTest, WhereTheLanguageFileGoes)
{
    const QString prog = ProgPath();
    const QString cwd = QDir::currentPath();
    const QString appData = Tree.Path(QStringLiteral("config"));
    // An /ini path moves the language file to its folder. The file's own name is taken over only
    // together with /portable, in either order: /etc/cfg/my.ini alone gives /etc/cfg/tessary.cfg,
    // with /portable /etc/cfg/my.cfg. Without /portable a bare name such as my.ini changes
    // nothing. Options may be shortened, down to a lone "-" for portable, the later of two wins,
    // and "--" ends them.
    const struct {
        QStringList Args;
        QString File;
    } cases[] = {
        {{}, Default},
        {{"/ini:my.ini"}, Default},
        {{"some/argument", "plain"}, Default},
        {{"/portable"}, prog + "tessary.cfg"},
        {{"/p"}, prog + "tessary.cfg"},
        {{"-"}, prog + "tessary.cfg"},
        {{"--portable"}, prog + "tessary.cfg"},
        {{"--"}, Default},
        {{"--", "/portable"}, Default},
        {{"/portable", "--", "/ini:/etc/cfg/"}, prog + "tessary.cfg"},
        {{"/ini:/etc/cfg/my.ini"}, "/etc/cfg/tessary.cfg"},
        {{"/ini:/my.ini"}, "/tessary.cfg"},
        {{"/portable", "/ini:/etc/cfg/my.ini"}, "/etc/cfg/my.cfg"},
        {{"/ini:/etc/cfg/my.ini", "/portable"}, "/etc/cfg/my.cfg"},
        {{"/portable", "/ini:my"}, prog + "my.cfg"},
        {{"/portable", "/ini:sub/my.ini"}, prog + "sub/my.cfg"},
        {{"/portable", "/ini:/etc/cfg/"}, "/etc/cfg/tessary.cfg"},
        {{"/ini:rel/dir/my.ini"}, cwd + "/rel/dir/tessary.cfg"},
        {{"/ini:rel/dir/"}, "rel/dir/tessary.cfg"},
        {{"/INI:/a/", "/i:/b/"}, "/b/tessary.cfg"},
        {{"--ini=/etc/cfg/"}, "/etc/cfg/tessary.cfg"},
        {{"/ini:%APPDATA%/Other/"}, appData + "/Other/tessary.cfg"},
    };
    for (const auto &c : cases) {
        // The path is both input and output, so each case has to start again from the default.
        QString file = Default;
        ReadLanguageOptions(c.Args, file);
        EXPECT_EQ(file, c.File) << c.Args.join(u' ').toStdString();
    }
}

TEST_F(LanguageOptionsTest, TheCodeFromTheCommandLineOrTheFile)
{
    // With "de" in the file, a result of "de" shows that the arguments gave no language, as for
    // "/lang:" with nothing after it or an option behind "--".
    WriteLanguageFile(Default, "de");
    const struct {
        QStringList Args;
        const char *Code;
    } cases[] = {
        {{}, "de"},
        {{"/lang:fr_FR"}, "fr"},
        {{"/lang:"}, "de"},
        {{"/lang:en"}, "en"},
        {{"-LANG:it"}, "it"},
        {{"/lan:es"}, "es"},
        {{"/l:nl"}, "nl"},
        {{"/:pl"}, "pl"},
        {{"--lang=sv"}, "sv"},
        {{"/lang:de", "/lang:fr"}, "fr"},
        {{"/lang:DE"}, "de"},
        {{"--LANG=Fr_fr"}, "fr"},
        {{"--", "/lang:fr"}, "de"},
    };
    for (const auto &c : cases) {
        QString file = Default;
        EXPECT_EQ(ReadLanguageOptions(c.Args, file), QString::fromUtf8(c.Code))
            << c.Args.join(u' ').toStdString();
    }
}

TEST_F(LanguageOptionsTest, TheFileIsReadWhereItWasMoved)
{
    const QString moved = Tree.Path(QStringLiteral("elsewhere/my.cfg"));
    // The value is longer than a code on purpose: "german" is cut to "ge" and not looked up as a
    // language name.
    WriteLanguageFile(moved, "german");
    QString file = Default;
    EXPECT_EQ(ReadLanguageOptions({"/portable", "/ini:" + moved}, file), QStringLiteral("ge"));
    EXPECT_EQ(file, moved);
    // The call before left the moved path in the variable; without the reset the next call would
    // read that file again.
    file = Default;
    EXPECT_EQ(ReadLanguageOptions({}, file), QString()); // no file at the default place
    WriteLanguageFile(Default, "DE");
    EXPECT_EQ(ReadLanguageOptions({}, file), QStringLiteral("de"));
}

TEST_F(LanguageOptionsTest, ALanguageFileThatIsNotReadGivesItsReasonAndNoLanguage)
{
    const QByteArray german = "[Language]\nLangID=de\n";
    // The valid section stands at the front and the padding alone reaches the limit, so the file
    // is too large by the length of that section. Reading just its beginning would find "de", and
    // the empty result shows that this does not happen.
    const QString big =
        Tree.MakeFile(QStringLiteral("big.cfg"), german + QByteArray(IniFileSizeLimit, '\n'));
    // The link leads to a device that never ends, so it has to be refused by its kind and not by
    // its size.
    const QString zero = Tree.MakeLink(QStringLiteral("zero.cfg"), QStringLiteral("/dev/zero"));
    const struct {
        QString File;
        int Error;
        QString Notice;
    } cases[] = {
        {big, EFBIG, big + " is larger than 16 MiB; it is not read"},
        {zero, EINVAL, zero + " is not a regular file; it is not read"},
        {Tree.MakeFolder("folder.cfg"), EISDIR,
         Tree.Path("folder.cfg") + " is not a regular file; it is not read"},
    };
    for (const auto &c : cases) {
        QString file = c.File;
        // Neither a success nor an error number, so it shows that the function stores a result;
        // the success case at the end expects 0 in its place.
        int error = -1;
        EXPECT_EQ(ReadLanguageOptions({}, file, &error), QString()) << c.File.toStdString();
        EXPECT_EQ(error, c.Error) << c.File.toStdString();
        EXPECT_EQ(UnreadFileNotice(c.File, c.Error), c.Notice);
    }
    EXPECT_EQ(UnreadFileNotice(big, EACCES), big + " cannot be read: " + SystemMessageText(EACCES));
    // This must come before the default file is written below: the notice is empty because there
    // is no file at that path.
    EXPECT_EQ(UnreadFileNotice(Default, EACCES), QString()) << "nothing there to tell of";
    EXPECT_EQ(UnreadFileNotice(big, 0), QString());
    WriteLanguageFile(Default, "de");
    int error = -1;
    QString file = Default;
    EXPECT_EQ(ReadLanguageOptions({}, file, &error), QStringLiteral("de"));
    EXPECT_EQ(error, 0);
}

TEST(SystemLanguageCode, FromTheEnvironmentInItsOrder)
{
    const struct {
        const char *Language, *LcAll, *LcMessages, *Lang, *Code;
    } cases[] = {
        {"", "", "", "de_DE.UTF-8", "de"},
        {"", "", "fr_FR", "de_DE.UTF-8", "fr"},
        {"", "it_IT.UTF-8", "fr_FR", "de_DE.UTF-8", "it"},
        {"sv:en", "it_IT.UTF-8", "", "", "en"}, // sv has no catalog
        {"", "", "", "nb_NO.UTF-8", "no"},
        {"", "", "", "C.UTF-8", ""},
        {"", "", "", "ja_JP.UTF-8", ""},
        {"", "", "", "", ""},
        // The C locale gives English, whatever else is set.
        {"", "C", "", "de_DE.UTF-8", ""},
        {"", "POSIX", "", "de_DE.UTF-8", ""},
        {"de", "C.UTF-8", "", "de_DE.UTF-8", ""},
        {"", "", "C", "de_DE.UTF-8", ""},
        {"de", "", "", "", ""},
        // In LANGUAGE the first language with a catalog wins; English needs none.
        {"fr:de", "", "", "fr_FR.UTF-8", "de"},
        {"xx:DE_de", "", "", "en_US.UTF-8", "de"},
        {"en:de", "", "", "de_DE.UTF-8", "en"},
        {"fr", "", "", "de_DE.UTF-8", "fr"},
        {"C:de", "", "", "de_DE.UTF-8", ""},
        {"", "", "", "DE_DE.UTF-8", "de"},
    };
    // The four variables are set together for each row, so nothing from the surrounding
    // environment can decide a case.
    for (const auto &c : cases) {
        ScopedEnv env;
        env.SetLocale(c.Language, c.LcAll, c.LcMessages, c.Lang);
        EXPECT_EQ(SystemLanguageCode(), QString::fromUtf8(c.Code))
            << c.Language << " " << c.LcAll << " " << c.LcMessages << " " << c.Lang;
    }
}

TEST(InitPaths, CreatesTheConfigurationFolderOrFallsBack)
{
    TempTree tree;
    ScopedEnv env;
    env.Set("XDG_CONFIG_HOME", tree.Path(QStringLiteral("config")));
    QString appPath, userPath;
    // Both paths are results. The configuration folder comes back without a slash at its end, the
    // user path with one.
    InitPaths(ConfigDirNameDefault, appPath, userPath);
    EXPECT_EQ(appPath, tree.Path(QStringLiteral("config/Velmora")));
    EXPECT_TRUE(QDir(appPath).exists());
    EXPECT_TRUE(userPath.endsWith(u'/'));

    // A file where the folder should be: the program folder it is.
    tree.MakeFile(QStringLiteral("blocked"));
    // Below a plain file no folder can be created, whatever the rights of the user running the
    // test.
    env.Set("XDG_CONFIG_HOME", tree.Path(QStringLiteral("blocked")));
    InitPaths(ConfigDirNameDefault, appPath, userPath);
    EXPECT_EQ(appPath, ProgPath());
}

TEST(InitTranslation, DefaultPlaceAndLanguageFromTheFile)
{
    TempTree tree;
    ScopedEnv env;
    env.Set("XDG_CONFIG_HOME", tree.Path(QStringLiteral("config")));
    // With a C locale and no other language variable, the first start below has to come out in
    // English; German can then only come from the file.
    env.Set("LANG", QStringLiteral("C.UTF-8"));
    env.Unset("LANGUAGE");
    env.Unset("LC_ALL");
    env.Unset("LC_MESSAGES");
    // The desktop program's start: its own name, the two resource domains.
    const TLanguageSetup english = InitProgram({});
    EXPECT_EQ(english.ConfigDirName, QStringLiteral("Velmora"));
    EXPECT_EQ(english.LangFileName, tree.Path("config/Velmora/") + ProgName() + ".cfg");
    EXPECT_EQ(english.LangCode, QString());
    // Without a language the source text itself comes back, so equality here means that no
    // translation is in effect.
    EXPECT_EQ(gnugettext::gettext("Copy files:"), QStringLiteral("Copy files:"));
    EXPECT_EQ(gnugettext::ResourceStringDomains(), QStringList({"default", "classlib", "units"}));

    // Section and key are in lower case here, unlike in the fixture's files, and must be found all
    // the same.
    tree.MakeFile(QStringLiteral("config/Velmora/tessary.cfg"), "[language]\nlangid=de\n");
    const TLanguageSetup german =
        InitTranslation(ConfigDirNameDefault, QStringLiteral("tessary.cfg"),
                        {QStringLiteral("classlib"), QStringLiteral("units")}, {});
    EXPECT_EQ(german.LangCode, QStringLiteral("de"));
    EXPECT_NE(gnugettext::gettext("Copy files:"), QStringLiteral("Copy files:"));
    // The domains are the same three as after the first start, so starting again does not add them
    // twice.
    EXPECT_EQ(gnugettext::ResourceStringDomains(), QStringList({"default", "classlib", "units"}));

    // The file still says "de", so this shows that the option goes before it, and that a catalog
    // loaded earlier no longer translates.
    const TLanguageSetup chosen = InitTranslation(
        ConfigDirNameDefault, QStringLiteral("tessary.cfg"), {}, {QStringLiteral("--lang=en")});
    EXPECT_EQ(chosen.LangCode, QStringLiteral("en"));
    EXPECT_EQ(gnugettext::gettext("Copy files:"), QStringLiteral("Copy files:"));
}

// The language that the environment gives the translation service, and
// tessary-copy's own first line under it.
TEST(InitTranslation, TheEnvironmentChoosesAsGettextDoes)
{
    TempTree tree;
    const struct {
        const char *Language, *LcAll, *Lang;
        bool German;
    } cases[] = {
        {"", "", "de_DE.UTF-8", true},       {"", "C", "de_DE.UTF-8", false},
        {"", "POSIX", "de_DE.UTF-8", false}, {"de", "C", "de_DE.UTF-8", false},
        {"fr:de", "", "fr_FR.UTF-8", true},  {"fr", "", "de_DE.UTF-8", false},
        {"", "de_AT.UTF-8", "C", true},
    };
    const QString english = QStringLiteral("Copy files:");
    const QString german = QStringLiteral("Dateien kopieren:");
    for (const auto &c : cases) {
        ScopedEnv env;
        env.Set("XDG_CONFIG_HOME", tree.Path(QStringLiteral("config")));
        // LC_MESSAGES is not a column of the table, so it is removed; otherwise a value from
        // outside could override LANG.
        env.Unset("LC_MESSAGES");
        // An empty string in the table stands for a variable that is not set, and such variables
        // are removed.
        const std::pair<const char *, const char *> vars[] = {
            {"LANGUAGE", c.Language}, {"LC_ALL", c.LcAll}, {"LANG", c.Lang}};
        for (const auto &[name, value] : vars)
            *value ? env.Set(name, QString::fromUtf8(value)) : env.Unset(name);
        const QString where =
            QStringLiteral("LANGUAGE=%1 LC_ALL=%2 LANG=%3").arg(c.Language, c.LcAll, c.Lang);
        InitProgram({});
        EXPECT_EQ(gnugettext::gettext("Copy files:"), c.German ? german : english)
            << where.toStdString();

        // The child process inherits the variables set above, so it makes the same choice on its
        // own. Its source folder is empty; only the first output line matters.
        QProcess process;
        process.start(QStringLiteral(TESSARY_COPY_FILE),
                      {tree.MakeFolder(QStringLiteral("src")), tree.Path(QStringLiteral("dst"))});
        ASSERT_TRUE(process.waitForFinished(30000)) << where.toStdString();
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        EXPECT_EQ(out.section(u'\n', 0, 0), c.German ? german : english) << where.toStdString();
    }
    ScopedEnv env;
    env.Set("XDG_CONFIG_HOME", tree.Path(QStringLiteral("config")));
    // This locale alone would give English, so German below can come only from the option. The
    // process itself is given the slash form and the child the double-dash form.
    env.Set("LC_ALL", QStringLiteral("C"));
    for (const char *code : {"de", "DE", "De_de"}) {
        InitProgram({QStringLiteral("/lang:") + QString::fromUtf8(code)});
        EXPECT_EQ(gnugettext::gettext("Copy files:"), german) << code;
        QProcess process;
        process.start(QStringLiteral(TESSARY_COPY_FILE),
                      {QStringLiteral("--lang=") + QString::fromUtf8(code),
                       tree.MakeFolder(QStringLiteral("src")), tree.Path(QStringLiteral("dst"))});
        ASSERT_TRUE(process.waitForFinished(30000)) << code;
        EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()).section(u'\n', 0, 0), german)
            << code;
    }
    // The translation state outlives the test. With LC_ALL still C and no language option, this
    // start puts the source texts back for whatever runs next.
    InitProgram({});
}

} // namespace
