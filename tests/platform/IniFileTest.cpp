/*
 * Reads and writes INI files in temporary trees and compares values, raw bytes, inodes and
 * modification times. A TIniFile loads its file when constructed, the write calls change only what
 * it holds in memory, and UpdateFile saves this and returns 0 or an errno value. Tests therefore
 * often construct a second TIniFile to see what reached the disk. Much of the checking concerns
 * what must not change: foreign lines, line ends, encoding, links, permissions, and files that
 * could not be read or may not be written.
 */
#include "platform/IniFile.h"

#include "QtPrinters.h"
#include "TempTree.h"
#include "Unprivileged.h"
#include "platform/FileSystem.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace
{

// No test file holds this text as a value, so getting it back proves that the key was not found,
// which an empty value would not.
const QString Def = QStringLiteral("<default>");

// A save that replaces the file by a rename gives it another inode, and one that does nothing
// keeps it. A path that cannot be read by stat gives 0.
ino_t Inode(const QString &path)
{
    struct stat st {
    };
    return stat(EncodePath(path).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

// Section and key names are trimmed and compared without regard to case, beyond ASCII too. Values
// are trimmed, then lose one pair of equal quotes: ""twice"" keeps its inner pair, while a lone
// quote or an unequal pair stays. Of two equal keys, or two sections of the same name, the first
// one counts, so Extra in the second [main] is not found. The byte order mark at the start must
// not hide the first section.
TEST(IniFileRead, FollowsTheProfileRules)
{
    TempTree tree;
    const QString path = tree.MakeFile(QStringLiteral("t.ini"), "\xEF\xBB\xBF"
                                                                "[Main]\r\n"
                                                                "Plain=value\r\n"
                                                                "  Spaced  =   padded value   \r\n"
                                                                "Double=\"  quoted  \"\r\n"
                                                                "Single='single'\r\n"
                                                                "Inner=a\"b\"c\r\n"
                                                                "Mixed=\"open'\r\n"
                                                                "Twice=\"\"twice\"\"\r\n"
                                                                "Lone=\"\r\n"
                                                                "Empty=\r\n"
                                                                "Equals=a=b\r\n"
                                                                "; Semi=comment\r\n"
                                                                "#Hash=comment\r\n"
                                                                "not a key line\r\n"
                                                                "=no name\r\n"
                                                                "Dup=first\r\n"
                                                                "dup=second\r\n"
                                                                "[ Spaced Section ]\n"
                                                                "K=v\n"
                                                                "[main]\n"
                                                                "Extra=in the second copy\n"
                                                                "[Größe]\n"
                                                                "Äpfel=Birnen");
    const TIniFile ini(path);

    struct Case {
        // A null expected value means that the key must not be found, which differs from "", a key
        // that is present but empty.
        const char *section, *key, *expected;
    };
    const Case cases[] = {
        {"Main", "Plain", "value"},
        {"MAIN", "pLAIN", "value"},
        {"Main", "Spaced", "padded value"},
        {"Main", "Double", "  quoted  "},
        {"Main", "Single", "single"},
        {"Main", "Inner", "a\"b\"c"},
        {"Main", "Mixed", "\"open'"},
        {"Main", "Twice", "\"twice\""},
        {"Main", "Lone", "\""},
        {"Main", "Empty", ""},
        {"Main", "Equals", "a=b"},
        {"Main", "; Semi", nullptr},
        {"Main", "#Hash", nullptr},
        {"Main", "not a key line", nullptr},
        {"Main", "", nullptr},
        {"Main", "Dup", "first"},
        {"Main", "Extra", nullptr},
        {"Main", "Missing", nullptr},
        {"Missing", "Plain", nullptr},
        {"spaced section", "k", "v"},
        {"gRÖßE", "äPFEL", "Birnen"},
    };
    for (const Case &c : cases) {
        const QString expected = c.expected ? QString::fromUtf8(c.expected) : Def;
        EXPECT_EQ(ini.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), Def),
                  expected)
            << c.section << "/" << c.key;
    }

    EXPECT_TRUE(ini.SectionExists(QStringLiteral("main")));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("Spaced Section")));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Missing")));
    // Keys come in file order and in the spelling of the file. The second "dup" and the keys of
    // the second [main] are left out, matching what ReadString finds.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("MAIN")),
              QStringList({"Plain", "Spaced", "Double", "Single", "Inner", "Mixed", "Twice", "Lone",
                           "Empty", "Equals", "Dup"}));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Missing")), QStringList());
}

// Even the folder is missing here. Constructing the object is no error, and each read gives the
// default of its caller.
TEST(IniFileRead, MissingFileGivesDefaults)
{
    TempTree tree;
    const TIniFile ini(tree.Path(QStringLiteral("none/missing.ini")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("K"), Def), Def);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), 7), 7);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("K"), true));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("S")));
}

// The whole value must be a decimal number within the range of int, after trimming and removal of
// quotes: "' -7 '" is -7. One past INT_MAX gives the default and is not wrapped or clamped. Only
// ASCII digits count.
TEST(IniFileRead, IntegersAndBooleansAreDecimalTextOrTheDefault)
{
    struct Case {
        const char *text;
        // An empty optional marks a text that is no number, so the default must come back.
        std::optional<int> number;
    };
    const Case cases[] = {
        {"42", 42},
        {"' -7 '", -7},
        {"+3", 3},
        {"0", 0},
        {"007", 7},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", std::nullopt},
        {"0x10", std::nullopt},
        {"12abc", std::nullopt},
        {"1.5", std::nullopt},
        {"1 000", std::nullopt},
        {"- 1", std::nullopt},
        {"-", std::nullopt},
        {"", std::nullopt},
        {"true", std::nullopt},
        {"\xD9\xA3", std::nullopt}, // an Arabic-Indic digit three
    };
    QByteArray content = "[N]\n";
    // Each text gets a key of its own, k0, k1 and so on, written in lower case and later read as
    // K0, K1.
    for (size_t i = 0; i < std::size(cases); ++i)
        content += "k" + QByteArray::number(qulonglong(i)) + "=" + cases[i].text + "\n";
    TempTree tree;
    const TIniFile ini(tree.MakeFile(QStringLiteral("n.ini"), content));

    for (size_t i = 0; i < std::size(cases); ++i) {
        const QString key = QStringLiteral("K%1").arg(i);
        const Case &c = cases[i];
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("n"), key, -99), c.number.value_or(-99)) << c.text;
        // ReadBool is asked with both defaults, since one alone could not tell a value from the
        // default: "42" must be true even with false as default, and "true" is no number, so it
        // must follow the default each time.
        EXPECT_EQ(ini.ReadBool(QStringLiteral("n"), key, false), c.number ? *c.number != 0 : false)
            << c.text;
        EXPECT_EQ(ini.ReadBool(QStringLiteral("n"), key, true), c.number ? *c.number != 0 : true)
            << c.text;
    }
}

// A changed key keeps its line and its spelling, a new key goes behind the last key of its
// section, and a new section goes to the end of the file. Comments, blank lines and lines that are
// no keys stay byte for byte, including those before the first section.
TEST(IniFileWrite, ChangesOnlyWhatIsWrittenAndKeepsTheRest)
{
    TempTree tree;
    const QString path = tree.MakeFile(QStringLiteral("settings.ini"), "; settings\n"
                                                                       "top=level\n"
                                                                       "[Window]\n"
                                                                       "Left=10\n"
                                                                       "; width follows\n"
                                                                       "WIDTH=200\n"
                                                                       "\n"
                                                                       "[Other]\n"
                                                                       "keep = \"me\"\n"
                                                                       "garbage line\n"
                                                                       "\xE4rger=not UTF-8\n"
                                                                       "# hash comment\n"
                                                                       "\n"
                                                                       "[Empty]\n"
                                                                       "; nothing yet\n"
                                                                       "\n"
                                                                       "[Gone]\n"
                                                                       "x=1\n"
                                                                       "[gone]\n"
                                                                       "y=2\n");
    TIniFile ini(path);
    ini.WriteInteger(QStringLiteral("window"), QStringLiteral("width"), 300);
    ini.WriteString(QStringLiteral("WINDOW"), QStringLiteral("Top"), QStringLiteral("5"));
    // The value already reads as me, so the line keeps its blanks and quotes instead of being
    // written anew as KEEP=me.
    ini.WriteString(QStringLiteral("Other"), QStringLiteral("KEEP"), QStringLiteral("me"));
    ini.WriteBool(QStringLiteral("Empty"), QStringLiteral("First"), true);
    // Removes both [Gone] and [gone], although reading uses only the first section of a name. If
    // one were left, its keys would become visible after the erase.
    ini.EraseSection(QStringLiteral("GONE"));
    ini.WriteBool(QStringLiteral("Neu"), QStringLiteral("Off"), false);
    ini.WriteString(QStringLiteral("Neu"), QStringLiteral("Grüße"), QStringLiteral("Äpfel"));

    // Reads see the writes at once, before anything is saved.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Window"), QStringLiteral("Width"), 0), 300);
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Window")), QStringList({"Left", "WIDTH", "Top"}));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Gone")));
    ASSERT_EQ(ini.UpdateFile(), 0);

    // The byte E4 before "rger" is not valid UTF-8, so the file counts as Latin-1 and the new
    // lines follow: ü becomes the single byte FC. The literal is split after \xDF because the "e"
    // behind it would otherwise be taken as another hex digit.
    EXPECT_EQ(TempTree::Read(path),
              "; settings\n"
              "top=level\n"
              "[Window]\n"
              "Left=10\n"
              "; width follows\n"
              "WIDTH=300\n"
              "Top=5\n"
              "\n"
              "[Other]\n"
              "keep = \"me\"\n"
              "garbage line\n"
              "\xE4rger=not UTF-8\n"
              "# hash comment\n"
              "\n"
              "[Empty]\n"
              "; nothing yet\n"
              "First=1\n"
              "\n"
              "[Neu]\n"
              "Off=0\n"
              "Gr\xFC\xDF"
              "e=\xC4pfel\n"); // a Latin-1 file (no UTF-8 in it) gets Latin-1 lines
    EXPECT_EQ(TempTree::Names(tree.Path()), QStringList({"settings.ini"})) << "no temporary left";

    const TIniFile reread(path);
    EXPECT_TRUE(reread.ReadBool(QStringLiteral("empty"), QStringLiteral("first"), false));
    EXPECT_FALSE(reread.ReadBool(QStringLiteral("neu"), QStringLiteral("off"), true));
    EXPECT_EQ(reread.ReadString(QStringLiteral("NEU"), QStringLiteral("GRÜßE"), Def),
              QStringLiteral("Äpfel"));
}

// Writing is decided by whether a value reads differently, not by whether a write call was made.
TEST(IniFileWrite, UpdateFileWritesOnlyWhenSomethingChanged)
{
    TempTree tree;
    const QString missing = tree.Path(QStringLiteral("missing.ini"));
    {
        TIniFile ini(missing);
        // Erasing a section that does not exist is no change, so the save has nothing to do.
        ini.EraseSection(QStringLiteral("S"));
        EXPECT_EQ(ini.UpdateFile(), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(missing)) << "nothing to write creates nothing";

    // The old modification time of 1000 would jump to the present on any rewrite, which makes an
    // unwanted save visible even where the bytes are equal.
    const QString path = tree.MakeFile(QStringLiteral("s.ini"), "[S]\nK= \"x\" \nN=5\n", 1000);
    ASSERT_EQ(chmod(EncodePath(path).constData(), 0640), 0);
    const ino_t before = Inode(path);
    TIniFile ini(path);
    // The stored text is K= "x" with blanks around it, but it reads as x, so writing x changes
    // nothing.
    ini.WriteString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("x"));
    ini.WriteInteger(QStringLiteral("S"), QStringLiteral("N"), 5);
    EXPECT_EQ(ini.UpdateFile(), 0);
    EXPECT_EQ(TempTree::MTime(path), 1000) << "values that read the same are no change";
    EXPECT_EQ(Inode(path), before);

    ini.WriteInteger(QStringLiteral("S"), QStringLiteral("N"), 6);
    EXPECT_EQ(ini.UpdateFile(), 0);
    EXPECT_EQ(TempTree::Read(path), "[S]\nK= \"x\" \nN=6\n");
    EXPECT_NE(Inode(path), before) << "replaced by a rename, not rewritten in place";
    // The replacement is a new file, so the permission bits of the old one have to be carried
    // over; otherwise a save could open private settings to others or lock them away.
    EXPECT_EQ(TempTree::Mode(path), 0640u);

    // The save above set the present time. Setting 2000 gives a known value again, so a second
    // save of the same change would show.
    TempTree::SetMTime(path, 2000);
    EXPECT_EQ(ini.UpdateFile(), 0);
    EXPECT_EQ(TempTree::MTime(path), 2000) << "a written change is not written again";
}

// Saving does not create missing parent folders. The error of the system comes back from
// UpdateFile, and the tree holds exactly what it held before.
TEST(IniFileWrite, FailsWithErrnoAndLeavesNothingBehind)
{
    TempTree tree;
    tree.MakeFile(QStringLiteral("file"), "x");
    const struct {
        const char *path;
        int error;
    } cases[] = {{"no/such/folder/s.ini", ENOENT}, {"file/s.ini", ENOTDIR}};
    for (const auto &c : cases) {
        TIniFile ini(tree.Path(QString::fromUtf8(c.path)));
        ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"));
        EXPECT_EQ(ini.UpdateFile(), c.error) << c.path;
    }
    EXPECT_EQ(TempTree::Names(tree.Path()), QStringList({"file"}));
    EXPECT_EQ(TempTree::Read(tree.Path(QStringLiteral("file"))), "x");
}

TEST(IniFileWrite, FailsInAFolderWithoutWritePermission)
{
    RUN_AS_UNPRIVILEGED_USER();
    TempTree tree;
    const QString path = tree.MakeFile(QStringLiteral("locked/s.ini"), "[S]\nK=old\n");
    const QString folder = tree.Path(QStringLiteral("locked"));
    // The file itself stays writable; only its folder is locked. The save still fails, because a
    // replacement needs a new entry in the folder, and it must not fall back to writing over the
    // old file.
    ASSERT_EQ(chmod(EncodePath(folder).constData(), 0500), 0);
    TIniFile ini(path);
    ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("new"));
    EXPECT_EQ(ini.UpdateFile(), EACCES);
    // Without the write bit for the owner, nothing inside the folder could be deleted afterwards.
    chmod(EncodePath(folder).constData(), 0700);
    EXPECT_EQ(TempTree::Read(path), "[S]\nK=old\n");
    EXPECT_EQ(TempTree::Names(folder), QStringList({"s.ini"}));
}

// An unreadable file looks like an empty one to the read calls. If the save went ahead, it would
// write a file with only [S] in it and the other settings would be lost, so UpdateFile has to
// remember the failed read and refuse.
TEST(IniFileWrite, NeverReplacesAFileItCouldNotRead)
{
    RUN_AS_UNPRIVILEGED_USER();
    TempTree tree;
    const QString path = tree.MakeFile(QStringLiteral("s.ini"), "[Other]\nprecious=1\n");
    // Mode 0200 allows writing but not reading, so a check of the write permission alone would let
    // the save through.
    ASSERT_EQ(chmod(EncodePath(path).constData(), 0200), 0);
    TIniFile ini(path);
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Other")));
    ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"));
    EXPECT_EQ(ini.UpdateFile(), EACCES);
    // Reading has to be allowed again before the content can be compared.
    chmod(EncodePath(path).constData(), 0600);
    EXPECT_EQ(TempTree::Read(path), "[Other]\nprecious=1\n");
}

// A rename onto the path of the link would put a plain file in its place and leave the target with
// the old values. The link has to be resolved first, so the replacement happens beside the target.
TEST(IniFileWrite, ThroughASymbolicLinkUpdatesTheFileItLeadsTo)
{
    TempTree tree;
    const QString target = tree.MakeFile(QStringLiteral("real/s.ini"), "[S]\nK=old\n");
    const QString link = tree.MakeLink(QStringLiteral("config/s.ini"), target);
    TIniFile ini(link);
    ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("new"));
    ASSERT_EQ(ini.UpdateFile(), 0);
    TFileStat st;
    ASSERT_EQ(StatPath(link, false, st), 0);
    EXPECT_TRUE(S_ISLNK(st.Mode));
    EXPECT_EQ(TempTree::Read(target), "[S]\nK=new\n");
    // The folder of the target is where a temporary file would have been left.
    EXPECT_EQ(TempTree::Names(tree.Path(QStringLiteral("real"))), QStringList({"s.ini"}));
}

// Each line break character becomes one blank when written: "\r\n" turns into two and "\n" into
// one, giving "a  [Evil] x=1". Otherwise the rest of the value would be read next time as a
// section and a key of its own.
TEST(IniFileWrite, ALineBreakInAValueCannotStartANewLine)
{
    TempTree tree;
    const QString path = tree.Path(QStringLiteral("s.ini"));
    TIniFile ini(path);
    ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("a\r\n[Evil]\nx=1"));
    ASSERT_EQ(ini.UpdateFile(), 0);
    const TIniFile reread(path);
    EXPECT_FALSE(reread.SectionExists(QStringLiteral("Evil")));
    EXPECT_EQ(reread.ReadString(QStringLiteral("S"), QStringLiteral("K"), Def),
              QStringLiteral("a  [Evil] x=1"));
}

// Linux file names are bytes and need not be UTF-8. The two names differ only in their last byte,
// so a conversion that replaced invalid bytes with a common substitute would make them equal.
TEST(IniFileWrite, AFolderNameThatIsNotUtf8ComesBackAsItWas)
{
    TempTree tree;
    const QString path = tree.Path(QStringLiteral("names.ini"));
    const QString folder = DecodePath("/data/caf\xe9");
    const QString other = DecodePath("/data/caf\xe8");
    TIniFile ini(path);
    ini.WriteString(QStringLiteral("Source"), QStringLiteral("History0"), folder);
    ini.WriteString(QStringLiteral("Source"), QStringLiteral("History1"), other);
    ASSERT_EQ(ini.UpdateFile(), 0);
    EXPECT_EQ(TempTree::Read(path),
              QByteArray("[Source]\nHistory0=/data/caf\xe9\nHistory1=/data/caf\xe8\n"));
    const TIniFile reread(path);
    // ReadPath gives back the text that DecodePath makes from the bytes, so it still leads to the
    // same folder. ReadString decodes the bytes as characters for display, and its result need not
    // equal the path.
    EXPECT_EQ(reread.ReadPath(QStringLiteral("Source"), QStringLiteral("History0"), {}), folder);
    EXPECT_EQ(reread.ReadPath(QStringLiteral("Source"), QStringLiteral("History1"), {}), other);
    // As text, the same bytes read as Latin-1.
    EXPECT_EQ(reread.ReadString(QStringLiteral("Source"), QStringLiteral("History0"), {}),
              QStringLiteral("/data/caf\u00e9"));
}

// A rename asks only for write permission on the folder, so the system alone would let a read-only
// file be replaced. The refusal therefore has to come from a look at the file itself.
TEST(IniFileWrite, AReadOnlyFileIsNotReplaced)
{
    // No write bit at all: refused whoever runs the program, root too.
    TempTree tree;
    const QByteArray old = "[S]\nK=old\n";
    const QString path = tree.MakeFile(QStringLiteral("s.ini"), old);
    ASSERT_EQ(chmod(EncodePath(path).constData(), 0444), 0);
    const ino_t inode = Inode(path);
    TIniFile ini(path);
    ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("new"));
    EXPECT_EQ(ini.UpdateFile(), EACCES);
    EXPECT_EQ(TempTree::Read(path), old);
    EXPECT_EQ(Inode(path), inode);
    EXPECT_EQ(TempTree::Names(tree.Path()), QStringList({"s.ini"}));
    // Through a link, the file it leads to counts.
    const QString link = tree.MakeLink(QStringLiteral("link.ini"), path);
    TIniFile linked(link);
    linked.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("new"));
    EXPECT_EQ(linked.UpdateFile(), EACCES);
    EXPECT_EQ(TempTree::Read(path), old);
}

// The owner has only the read bit, although the group may write. For the owner of a file the
// system looks at the bits of the owner alone, so asking whether any write bit is set would give
// the wrong answer here.
TEST(IniFileWrite, AFileTheUserMayNotWriteIsNotReplaced)
{
    RUN_AS_UNPRIVILEGED_USER();
    TempTree tree;
    const QByteArray old = "[S]\nK=old\n";
    const QString path = tree.MakeFile(QStringLiteral("s.ini"), old);
    // Only the group may write; the owner, this user, may not.
    ASSERT_EQ(chmod(EncodePath(path).constData(), 0464), 0);
    TIniFile ini(path);
    ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("new"));
    EXPECT_EQ(ini.UpdateFile(), EACCES);
    EXPECT_EQ(TempTree::Read(path), old);
}

// The target does not exist yet, but its folder does, and the save must create the file there and
// keep the link. A relative target counts from the folder of the link, not from the current
// folder. The rows depend on their order: chain.ini leads through rel.ini, which the row before it
// made.
TEST(IniFileWrite, ADanglingLinkIsWrittenThroughToItsTarget)
{
    TempTree tree;
    tree.MakeFolder(QStringLiteral("real"));
    const struct {
        const char *Link;
        QString Target;
        QString Written;
    } cases[] = {
        {"abs.ini", tree.Path(QStringLiteral("real/abs.ini")), tree.Path("real/abs.ini")},
        {"rel.ini", QStringLiteral("real/rel.ini"), tree.Path("real/rel.ini")},
        {"chain.ini", tree.Path(QStringLiteral("rel.ini")), tree.Path("real/rel.ini")},
    };
    for (const auto &c : cases) {
        const QString link = tree.MakeLink(QString::fromUtf8(c.Link), c.Target);
        TIniFile ini(link);
        // The key is named after the link, so the last two rows leave separate keys in the one
        // file they share, real/rel.ini. That is also why the content is searched for a line and
        // not compared whole.
        ini.WriteString(QStringLiteral("S"), QString::fromUtf8(c.Link), QStringLiteral("v"));
        ASSERT_EQ(ini.UpdateFile(), 0) << c.Link;
        TFileStat st;
        ASSERT_EQ(StatPath(link, false, st), 0);
        EXPECT_TRUE(S_ISLNK(st.Mode)) << c.Link;
        EXPECT_TRUE(TempTree::Read(c.Written).contains(QByteArray(c.Link) + "=v\n")) << c.Link;
    }
    EXPECT_EQ(TempTree::Names(tree.Path(QStringLiteral("real"))),
              QStringList({"abs.ini", "rel.ini"}));
    // A loop of links ends with an error and creates nothing.
    const QString loop = tree.MakeLink(QStringLiteral("loop.ini"), tree.Path("loop.ini"));
    TIniFile ini(loop);
    ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"));
    // Following the link never arrives at a file, so the save has to give up with ELOOP instead of
    // going round for ever.
    EXPECT_EQ(ini.UpdateFile(), ELOOP);
}

namespace
{

// Writes a changed key, a new key and a new section into a file of Content.
QByteArray AfterWrite(const QByteArray &content)
{
    TempTree tree;
    const QString path = tree.MakeFile(QStringLiteral("s.ini"), content);
    TIniFile ini(path);
    ini.WriteString(QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("2"));
    ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"));
    ini.WriteString(QStringLiteral("New"), QStringLiteral("X"), QStringLiteral("y"));
    EXPECT_EQ(ini.UpdateFile(), 0);
    return TempTree::Read(path);
}

// Builds the bytes by hand, so the expectation does not rest on a converter. The byte order mark
// comes first, then two bytes for each code unit: U+20AC becomes AC 20 in little endian and 20 AC
// in big endian.
QByteArray Utf16(const QString &text, bool little)
{
    QByteArray bytes = little ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const QChar c : text) {
        const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
        bytes +=
            little ? QByteArray(1, lo) + QByteArray(1, hi) : QByteArray(1, hi) + QByteArray(1, lo);
    }
    return bytes;
}

} // namespace

// Added lines take their line end from the file, not from the platform. A last line without an end
// gets one before anything is put behind it; otherwise K=v would run on from A=2.
TEST(IniFileWrite, LineEndsStayAsFound)
{
    const struct {
        QByteArray Before, After;
    } cases[] = {
        {"[S]\r\nA=1\r\n; note\r\n", "[S]\r\nA=2\r\nK=v\r\n; note\r\n[New]\r\nX=y\r\n"},
        {"[S]\r\nA=1", "[S]\r\nA=2\r\nK=v\r\n[New]\r\nX=y\r\n"},
        {"[S]\nA=1\n", "[S]\nA=2\nK=v\n[New]\nX=y\n"},
        // A mixed file: each old line keeps its own end, new ones take the first line's.
        {"[S]\nA=1\r\nB=1\n", "[S]\nA=2\r\nB=1\nK=v\n[New]\nX=y\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AfterWrite(c.Before), c.After) << testing::PrintToString(c.Before);
}

// The euro sign lies outside Latin-1, so the value is right only if the text is truly decoded as
// UTF-16. After a write the byte order and its mark must be the same as before, in the old lines
// and the new ones.
TEST(IniFileWrite, Utf16FilesAreReadAndWrittenAsUtf16)
{
    for (const bool little : {true, false}) {
        TempTree tree;
        const QString path =
            tree.MakeFile(QStringLiteral("s.ini"),
                          Utf16(QStringLiteral("[S]\r\nA=Gr\u00fc\u00dfe \u20ac\r\n"), little));
        const TIniFile ini(path);
        EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("A"), Def),
                  QStringLiteral("Gr\u00fc\u00dfe \u20ac"));
        EXPECT_EQ(AfterWrite(TempTree::Read(path)),
                  Utf16(QStringLiteral("[S]\r\nA=2\r\nK=v\r\n[New]\r\nX=y\r\n"), little))
            << little;
    }
}

TEST(IniFileRead, BytesThatAreNotUtf8ReadAsLatin1)
{
    TempTree tree;
    // A Latin-1 file: read as Latin-1 and written back in Latin-1.
    const QString latin1 = tree.MakeFile(QStringLiteral("latin1.ini"), "[S]\nName=Gr\xfc\xdf"
                                                                       "e\n");
    TIniFile ini(latin1);
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("Name"), Def),
              QStringLiteral("Gr\u00fc\u00dfe"));
    // The same bytes asked for as a path come back in the form DecodePath gives, not as the
    // Latin-1 text above.
    EXPECT_EQ(ini.ReadPath(QStringLiteral("S"), QStringLiteral("Name"), Def),
              DecodePath("Gr\xfc\xdf"
                         "e"));
    ini.WriteString(QStringLiteral("S"), QStringLiteral("Oil"), QStringLiteral("\u00d6l"));
    // This value already reads the same, so only the new Oil line is added, with Ö as the single
    // byte D6.
    ini.WriteString(QStringLiteral("S"), QStringLiteral("Name"), QStringLiteral("Gr\u00fc\u00dfe"));
    ASSERT_EQ(ini.UpdateFile(), 0);
    EXPECT_EQ(TempTree::Read(latin1), QByteArray("[S]\nName=Gr\xfc\xdf"
                                                 "e\nOil=\xd6l\n"));

    // A UTF-8 file with one stray byte: UTF-8 stays UTF-8, the stray byte is Latin-1.
    const QString utf8 = tree.MakeFile(QStringLiteral("utf8.ini"), "[S]\nA=\xc3\xbc \xfc\n");
    // The pair C3 BC is a valid ü in UTF-8, while the lone FC can only be read as a Latin-1 ü, so
    // the value shows two equal letters. The new Ö is written as C3 96, and the stray byte in the
    // untouched line is not converted.
    TIniFile mixed(utf8);
    EXPECT_EQ(mixed.ReadString(QStringLiteral("S"), QStringLiteral("A"), Def),
              QStringLiteral("\u00fc \u00fc"));
    mixed.WriteString(QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("\u00d6l"));
    ASSERT_EQ(mixed.UpdateFile(), 0);
    EXPECT_EQ(TempTree::Read(utf8), QByteArray("[S]\nA=\xc3\xbc \xfc\nB=\xc3\x96l\n"));
}

// Comments at the head of a section stay together with it, and the blank lines before the next
// section stay below the new key. Lines of only blanks or tabs do not count as text, so in the
// second row the key goes after "; b" and not after the line with the tab.
TEST(IniFileWrite, ANewKeyGoesAfterTheLastTextOfASectionWithoutKeys)
{
    const struct {
        QByteArray Before, After;
    } cases[] = {
        {"[S]\n\n\n[T]\n", "[S]\nK=v\n\n\n[T]\n"},
        {"[S]\n; a\n \n; b\n\t\n\n[T]\n", "[S]\n; a\n \n; b\nK=v\n\t\n\n[T]\n"},
        {"[S]\r\n; a\r\n\r\n", "[S]\r\n; a\r\nK=v\r\n\r\n"},
        {"[S]\n; a", "[S]\n; a\nK=v\n"},
    };
    for (const auto &c : cases) {
        TempTree tree;
        const QString path = tree.MakeFile(QStringLiteral("s.ini"), c.Before);
        TIniFile ini(path);
        ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"));
        ASSERT_EQ(ini.UpdateFile(), 0);
        EXPECT_EQ(TempTree::Read(path), c.After) << testing::PrintToString(c.Before);
    }
}

namespace
{

// Linux gives ru_maxrss in KiB, hence the factor. It is the highest value since the process
// started and never falls, so only the growth between two calls says anything about the work done
// between them.
qint64 PeakResidentBytes()
{
    struct rusage usage {
    };
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

// A file of Size bytes of blank lines, comments and the key [S] K=v at its
// end, written piece by piece so that making it does not raise the peak memory.
QString MakeMostlyBlankFile(TempTree &tree, qint64 size)
{
    QString path = tree.Path(QStringLiteral("big.ini"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray tail = "[S]\nK=v\n";
    // One piece is 4015 bytes in 4002 lines, nearly all of them empty, which is the costly case
    // for a reader that keeps an entry for each line.
    const QByteArray piece = QByteArray(4000, '\n') + "; comment\r\n  \t\n";
    // The bytes to fill before the tail. The loop writes whole pieces, and the rest, less than one
    // piece, is filled with line ends, so the file comes out at exactly the wanted size. The size
    // must be at least the 8 bytes of the tail.
    qint64 left = size - tail.size();
    for (; left >= piece.size(); left -= piece.size())
        file.write(piece);
    file.write(QByteArray(left, '\n') + tail);
    // The local QFile is closed on return, which writes out its buffer, so the caller sees the
    // full size on disk.
    return path;
}

} // namespace

// A file of exactly the limit is still accepted; the next test takes one byte more. Reading and
// one added key must work without memory growing far beyond the size of the file.
TEST(IniFileRead, AFileUpToTheSizeLimitIsReadInMemoryOfASmallMultipleOfItsSize)
{
    TempTree tree;
    const QString path = MakeMostlyBlankFile(tree, IniFileSizeLimit);
    ASSERT_EQ(QFileInfo(path).size(), IniFileSizeLimit);
    // The whole file is read here before the peak is taken, so the memory for this copy is already
    // counted and is not charged to TIniFile.
    const QByteArray before = TempTree::Read(path);
    const qint64 peakBefore = PeakResidentBytes();
    {
        TIniFile ini(path);
        EXPECT_EQ(ini.ReadError(), 0);
        EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("K"), Def),
                  QStringLiteral("v"));
        // A generous bound: a list entry for each blank line took over 100 bytes a line.
        EXPECT_LT(PeakResidentBytes() - peakBefore, 10 * IniFileSizeLimit);
        ini.WriteString(QStringLiteral("S"), QStringLiteral("New"), QStringLiteral("1"));
        ASSERT_EQ(ini.UpdateFile(), 0);
    }
    // K=v is the last line of the file, so the new key lands at its very end and all bytes before
    // it can be compared as one block.
    EXPECT_EQ(TempTree::Read(path), before + "New=1\n") << "every line kept as it was";
}

// Each kind of file has its own error, which ReadError reports after construction and UpdateFile
// returns again in place of saving. A rename over a fifo or a link would quietly replace it, so
// mode and inode are compared before and after.
TEST(IniFileRead, WhatIsNoSmallRegularFileIsNotReadAndNeverReplaced)
{
    TempTree tree;
    const QByteArray settings = "[S]\nK=v\n";
    // The content is valid settings filled up with line ends to one byte over the limit. As [S]
    // stands at the very start, SectionExists would find it if the file were read in part.
    const QByteArray tooLarge = settings + QByteArray(IniFileSizeLimit + 1 - settings.size(), '\n');
    const QString big = tree.MakeFile(QStringLiteral("big.ini"), tooLarge);
    const QString fifo = tree.Path(QStringLiteral("fifo.ini"));
    // Opening a fifo for reading normally waits for a writer, and none ever comes here, so a
    // reader that opened it like a plain file would hang the test.
    ASSERT_EQ(mkfifo(EncodePath(fifo).constData(), 0600), 0);
    const QString folder = tree.MakeFolder(QStringLiteral("folder.ini"));
    // The device never reaches an end, so reading until the end of the file would not stop. The
    // link must be judged by what it leads to.
    const QString zero = tree.MakeLink(QStringLiteral("zero.ini"), QStringLiteral("/dev/zero"));
    const struct {
        QString Path;
        int Error;
    } cases[] = {{big, EFBIG}, {fifo, EINVAL}, {folder, EISDIR}, {zero, EINVAL}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Path.toStdString());
        TFileStat before;
        // Links are not followed here, so for zero.ini the link itself is compared and not the
        // device behind it.
        ASSERT_EQ(StatPath(c.Path, false, before), 0);
        {
            TIniFile ini(c.Path);
            EXPECT_EQ(ini.ReadError(), c.Error);
            EXPECT_FALSE(ini.SectionExists(QStringLiteral("S")));
            ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("new"));
            EXPECT_EQ(ini.UpdateFile(), c.Error);
        }
        TFileStat after;
        ASSERT_EQ(StatPath(c.Path, false, after), 0);
        EXPECT_EQ(after.Mode, before.Mode);
        EXPECT_EQ(after.Ino, before.Ino);
    }
    // The oversized file is compared whole, and the list of names shows that no refused save left
    // a temporary file behind.
    EXPECT_EQ(TempTree::Read(big), tooLarge);
    EXPECT_EQ(TempTree::Names(tree.Path()),
              QStringList({"big.ini", "fifo.ini", "folder.ini", "zero.ini"}));
}
