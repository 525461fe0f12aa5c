/*
 * Checks how ExpandPlaceholders and GetProgramFilesFolder map Windows-style folder names to Linux
 * folders. The fixture points HOME and the XDG variables into a temporary tree and writes a user
 * folder list there, so results don't depend on the account running the tests. A test may then
 * change single variables before it expands texts, because results follow the environment at the
 * time of the call. Most expectations are pairs of text and result that go through
 * ExpectExpansions.
 */
#include "frame/PlaceHolders.h"

#include "ScopedEnv.h"
#include "TempTree.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSysInfo>
#include <gtest/gtest.h>
#include <optional>

namespace
{

// Unset for each test, because an inherited value would win over the built-in folder: with
// ProgramW6432 set, %programfiles% gives that value and not EXPECTED_BINDIR.
const char *const WindowsVariables[] = {"ProgramW6432", "ProgramFiles(x86)", "CommonProgramW6432",
                                        "CommonProgramFiles(x86)"};

// A user with a home, XDG folders of their own and German user folder names.
class PlaceHoldersTest : public testing::Test
{
protected:
    PlaceHoldersTest()
    {
        Home = Tree.MakeFolder(QStringLiteral("home"));
        // Deliberately not Home/.config, the default, so a result tells whether XDG_CONFIG_HOME
        // was read.
        Config = Tree.Path(QStringLiteral("config"));
        Env.Set("HOME", Home);
        Env.Set("XDG_CONFIG_HOME", Config);
        Env.Set("XDG_DATA_HOME", Tree.Path(QStringLiteral("data")));
        // The first entry differs from the fallback /etc/xdg, so %programdata% shows that the list
        // was read and its first folder taken.
        Env.Set("XDG_CONFIG_DIRS", QStringLiteral("/etc/site-xdg:/etc/xdg"));
        // Must lie in the folder XDG_CONFIG_HOME names. $HOME in a value is resolved through the
        // variable set above, and the space in "Public Share" has to survive.
        Tree.MakeFile(QStringLiteral("config/user-dirs.dirs"),
                      "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
                      "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                      "XDG_PUBLICSHARE_DIR=\"$HOME/Public Share\"\n");
        for (const char *name : WindowsVariables)
            Env.Unset(name);
    }

    // Members are destroyed in reverse order, so Env goes before the tree whose paths its
    // variables hold.
    TempTree Tree;
    ScopedEnv Env;
    QString Home;
    QString Config;
};

struct TExpansion {
    QString Text;
    QString Expected;
};

void ExpectExpansions(const std::vector<TExpansion> &cases)
{
    // The text is added to the message because a failure reports the same source position for
    // every case.
    for (const TExpansion &c : cases)
        EXPECT_EQ(ExpandPlaceholders(c.Text), c.Expected) << c.Text.toStdString();
}

QString ProgramFolder()
{
    // The link target is the running test program itself; absolutePath() then drops the file name
    // and leaves its folder.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
}

TEST_F(PlaceHoldersTest, EachPlaceholderGivesItsFolder)
{
    const QString bin = QStringLiteral(EXPECTED_BINDIR);
    const QString lib = QStringLiteral(EXPECTED_LIBDIR);
    // %favorites% has no folder here and becomes empty text, which leaves "/a".
    ExpectExpansions({
        {"%perspath%/a", Home + "/Dokumente/a"},
        {"%apppath%/a", Config + "/a"},
        {"%profile%/a", Home + "/a"},
        {"%desktop%/a", Home + "/Schreibtisch/a"},
        {"%favorites%/a", "/a"},
        {"%progfiles%/a", bin + "/a"},
        {"%progpath%/a", ProgramFolder() + "/a"},
        {"%appdata%/a", Config + "/a"},
        {"%localappdata%/a", Tree.Path("data") + "/a"},
        {"%allusersprofile%/a", "/etc/site-xdg/a"},
        {"%public%/a", Home + "/Public Share/a"},
        {"%programfiles%/a", bin + "/a"},
        {"%commonprogramfiles%/a", lib + "/a"},
        {"%programfiles(x86)%/a", bin + "/a"},
        {"%commonprogramfiles(x86)%/a", lib + "/a"},
        {"%programdata%/a", "/etc/site-xdg/a"},
        {"%userprofile%/a", Home + "/a"},
    });
}

TEST_F(PlaceHoldersTest, ReplacementRules)
{
    const QString prog = ProgramFolder();
    // Names match in any case and at each occurrence. Unknown names and a lone % stay as they are;
    // in "%%appdata%%" the inner pair is replaced and the outer signs remain.
    ExpectExpansions({
        {"", ""},
        {"/plain/path/my.ini", "/plain/path/my.ini"},
        {"%APPDATA%/Velmora/my.ini", Config + "/Velmora/my.ini"},
        {"%appdata%/Velmora/my.ini", Config + "/Velmora/my.ini"},
        {"%AppData%/Velmora/my.ini", Config + "/Velmora/my.ini"},
        {"%progpath%/a:%PROGPATH%/b", prog + "/a:" + prog + "/b"},
        {"%temp%/%windir%/%nosuch%/my.ini", "%temp%/%windir%/%nosuch%/my.ini"},
        {"%appdata/my.ini", "%appdata/my.ini"},
        {"100% of %%appdata%%", "100% of %" + Config + "%"},
    });
}

TEST_F(PlaceHoldersTest, InsertedValuesAreExpandedOnlyByLaterPlaceholders)
{
    // %perspath% comes before %apppath% and %appdata%, %userprofile% after both.
    Env.Set("XDG_CONFIG_HOME", Tree.Path("cfg-%perspath%-%userprofile%-%appdata%"));
    // %apppath% inserts the folder with its three placeholders. %perspath% has had its turn and
    // stays; %appdata% inserts the folder once more, without expanding the copy it brings;
    // %userprofile% comes last and turns both of its occurrences into Home.
    const QString kept = Tree.Path("cfg-%perspath%-") + Home;
    ExpectExpansions({
        {"%apppath%", kept + "-" + kept + "-%appdata%"},
        {"%appdata%", kept + "-%appdata%"},
    });
}

TEST_F(PlaceHoldersTest, RelativeXdgValuesAreIgnored)
{
    Env.Set("XDG_CONFIG_HOME", QStringLiteral("relative/config"));
    Env.Set("XDG_DATA_HOME", QString());
    // The relative entry is skipped and the next absolute one taken. With no absolute entry left,
    // or no variable at all, the result is /etc/xdg.
    Env.Set("XDG_CONFIG_DIRS", QStringLiteral("relative/xdg:/etc/second"));
    ExpectExpansions({
        {"%appdata%", Home + "/.config"},
        {"%localappdata%", Home + "/.local/share"},
        {"%programdata%", "/etc/second"},
    });
    Env.Set("XDG_CONFIG_DIRS", QStringLiteral("relative/xdg"));
    EXPECT_EQ(ExpandPlaceholders("%programdata%"), "/etc/xdg");
    Env.Unset("XDG_CONFIG_DIRS");
    EXPECT_EQ(ExpandPlaceholders("%programdata%"), "/etc/xdg");
}

TEST_F(PlaceHoldersTest, ProgramFilesVariablesWinWhenSetAndNotEmpty)
{
    const QString bin = QStringLiteral(EXPECTED_BINDIR);
    const QString lib = QStringLiteral(EXPECTED_LIBDIR);
    using K = TProgramFilesKind;
    EXPECT_EQ(GetProgramFilesFolder(K::Plain), bin);
    EXPECT_EQ(GetProgramFilesFolder(K::Common32), lib);

    Env.Set("ProgramW6432", QStringLiteral("/opt/Programs/"));
    Env.Set("ProgramFiles(x86)", QStringLiteral("/opt/Programs32"));
    Env.Set("CommonProgramW6432", QStringLiteral("/opt/Common"));
    Env.Set("CommonProgramFiles(x86)", QString());
    // Plain keeps the built-in folder even with ProgramW6432 set; Plain64 reads that variable.
    EXPECT_EQ(GetProgramFilesFolder(K::Plain), bin);
    EXPECT_EQ(GetProgramFilesFolder(K::Plain64), "/opt/Programs/");
    EXPECT_EQ(GetProgramFilesFolder(K::X86), "/opt/Programs32");
    EXPECT_EQ(GetProgramFilesFolder(K::Common64), "/opt/Common");
    EXPECT_EQ(GetProgramFilesFolder(K::Common32), lib);
    // The trailing slash that GetProgramFilesFolder returns is dropped on expansion, so the text
    // gives "/opt/Programs/t" without a double slash. The empty variable counts as not set.
    ExpectExpansions({
        {"%progfiles%/t", bin + "/t"},
        {"%programfiles%/t", "/opt/Programs/t"},
        {"%commonprogramfiles(x86)%/t", lib + "/t"},
    });
}

TEST_F(PlaceHoldersTest, UserAndComputerNames)
{
    const QString user = ExpandPlaceholders(QStringLiteral("%username%"));
    const QString computer = ExpandPlaceholders(QStringLiteral("%computername%"));
    // The user name depends on the machine, so the test asks just for some text without a leftover
    // placeholder, then uses it as the reference for the other spellings.
    EXPECT_FALSE(user.isEmpty());
    EXPECT_FALSE(user.contains(u'%'));
    EXPECT_EQ(computer, QSysInfo::machineHostName());
    ExpectExpansions({
        {"%USER%", user},
        {"%UserName%", user},
        {"%computer%", computer},
        {"%user%@%computer%:%username%", user + "@" + computer + ":" + user},
    });
}

} // namespace
