// The shipped catalogs against the code: every text the code translates must
// have a translation in its domain's catalog, and no catalog may hold
// untranslated or fuzzy entries. The texts are found by xgettext over the
// sources with the markers each domain is translated with.

#include "QtPrinters.h"
#include "platform/MoCatalog.h"
#include "platform/Translation.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <gtest/gtest.h>

namespace
{

const QString SourceDir = QStringLiteral(TESSARY_SOURCE_DIR);
// Folders of the source tree that hold no product code.
const QStringList SkippedFolders = {"tests", "bench", "locale", "scripts"};

// The product's source files: every C++ file outside tests and build folders.
QStringList SourceFiles(const QString &folder)
{
    // The walk calls itself for each folder it enters and returns the paths in name order within a
    // folder, so the list is the same from run to run.
    QStringList files;
    const QDir dir(folder);
    for (const QFileInfo &entry :
         dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (entry.isDir()) {
            // A folder with a CMakeCache.txt is a build tree whatever its name, and sources
            // generated there must not be scanned. The names in SkippedFolders count at every
            // depth, not only at the top. Folders reached by a symbolic link are left out as well,
            // so a link to a parent cannot make the recursion endless.
            const bool buildFolder = QFileInfo::exists(entry.filePath() + "/CMakeCache.txt");
            if (!buildFolder && !SkippedFolders.contains(entry.fileName()) && !entry.isSymLink())
                files += SourceFiles(entry.filePath());
        } else if (QStringList({"cpp", "h", "hpp", "cc"}).contains(entry.suffix())) {
            files += entry.filePath();
        }
    }
    return files;
}

// The output of a tool; the test fails when it does not run cleanly.
QByteArray RunTool(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    // waitForFinished is also false when the program could not be started at all. ADD_FAILURE
    // marks the test as failed but does not leave it, so callers carry on with the empty output
    // returned here.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput();
}

// Takes what stands between the first and the last quote, so a leading "msgid" need not be cut off
// first. Escapes for newline, tab and carriage return are resolved; after any other backslash the
// next character stands for itself, which covers \" and \\. A line without quotes gives an empty
// text, since both positions are then -1.
QByteArray Unquote(const QByteArray &line)
{
    const qsizetype begin = line.indexOf('"');
    const qsizetype end = line.lastIndexOf('"');
    QByteArray text;
    for (qsizetype i = begin + 1; i < end; ++i) {
        char c = line[i];
        if (c == '\\' && i + 1 < end) {
            c = line[++i];
            c = c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
        }
        text += c;
    }
    return text;
}

// The msgids of a PO text as xgettext writes it (the header left out).
QList<QByteArray> MessageIds(const QByteArray &po)
{
    QList<QByteArray> ids;
    // Points into ids, and an append may move the elements; it is therefore set anew right after
    // each append.
    QByteArray *current = nullptr;
    for (const QByteArray &raw : po.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith("msgid ")) {
            ids.append(Unquote(line));
            current = &ids.last();
        } else if (line.startsWith('"') && current) {
            *current += Unquote(line);
        } else {
            // Any other line, such as msgstr, ends the msgid. Without this the quoted continuation
            // lines of a translation would be added to the text before it.
            current = nullptr;
        }
    }
    // Removed only after the loop: a long text starts as an empty msgid and gets its content from
    // the lines that follow. What is still empty now is the header.
    ids.removeAll(QByteArray());
    return ids;
}

// The texts marked in the sources with the given xgettext keywords.
QList<QByteArray> MarkedTexts(const QStringList &keywords)
{
    QTemporaryFile list;
    EXPECT_TRUE(list.open());
    const QStringList files = SourceFiles(SourceDir);
    EXPECT_FALSE(files.isEmpty());
    list.write(files.join(u'\n').toUtf8() + '\n');
    // xgettext opens the list by its name in a process of its own, so the buffered names must be
    // on disk before it starts. The temporary file is deleted with the object, which therefore has
    // to live until RunTool returns.
    list.flush();
    // The bare --keyword switches off the keywords xgettext knows by default, so only the ones
    // added below count. A suffix such as ":2" in "dgettext:2" names the argument that holds the
    // text.
    QStringList args = {"--language=C++",
                        "--from-code=UTF-8",
                        "--no-wrap",
                        "--output=-",
                        "--files-from=" + list.fileName(),
                        "--keyword"};
    for (const QString &keyword : keywords)
        args << "--keyword=" + keyword;
    return MessageIds(RunTool(QStringLiteral(XGETTEXT_PROGRAM), args));
}

// The path begins with ":/", so the catalog comes from the resources linked into the test program,
// not from a file on disk.
MoCatalog BuiltIn(const QString &code, const QString &domain)
{
    return MoCatalog::FromFile(QStringLiteral(":/locale/%1/LC_MESSAGES/%2.mo").arg(code, domain));
}

// The texts of a group that no catalog of its domains translates.
QStringList Missing(const QList<QByteArray> &texts, const QStringList &domains)
{
    QList<MoCatalog> catalogs;
    for (const QString &domain : domains)
        catalogs.append(BuiltIn(QStringLiteral("de"), domain));
    QStringList missing;
    for (const QByteArray &text : texts) {
        // One catalog that knows the text is enough. A group with several domains does not check
        // which of them has it.
        if (std::none_of(catalogs.begin(), catalogs.end(),
                         [&](const MoCatalog &catalog) { return catalog.Find(text).has_value(); }))
            missing.append(QString::fromUtf8(text));
    }
    return missing;
}

QStringList PoFiles()
{
    QStringList files;
    QDirIterator it(SourceDir + "/locale", {"*.po"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

// The placeholders of a format text in their order ("%%" is no placeholder).
QStringList Placeholders(const QString &text)
{
    // "%%" is matched first so that its second sign cannot begin a placeholder: "%d of %5.2f%%"
    // gives "%d" and "%5.2f", and "%%d" gives nothing.
    static const QRegularExpression placeholder(
        QStringLiteral("%(%|-?[0-9]*(\\.[0-9]*)?[a-zA-Z])"));
    QStringList found;
    for (const auto &match : placeholder.globalMatch(text)) {
        if (match.captured() != u"%%")
            found.append(match.captured());
    }
    return found;
}

TEST(CatalogCoverageTest, EveryTranslatedTextHasAGermanTranslationInItsDomain)
{
    using namespace gnugettext;
    const struct {
        const char *Group;
        QStringList Keywords;
        QStringList Domains;
        bool ExpectTexts;
    } groups[] = {
        {"gettext", {"gettext", "N_"}, {DefaultDomain}, true},
        {"resource strings",
         {"LoadResString", "R_"},
         {DefaultDomain, UnitsDomain, ClassLibDomain},
         true},
        {"dialogs", {"dgettext:2", "D_"}, {DialogsDomain}, false},
        // Texts of the window-class library, translated with dgettext(ClassLibDomain, ...).
        {"classlib", {"C_"}, {ClassLibDomain}, true},
    };
    for (const auto &g : groups) {
        SCOPED_TRACE(g.Group);
        const QList<QByteArray> texts = MarkedTexts(g.Keywords);
        // With no texts found, the check below would pass without having checked anything. The
        // dialogs group is allowed to be empty.
        if (g.ExpectTexts) {
            EXPECT_FALSE(texts.isEmpty()) << "xgettext found no texts: are the sources there?";
        }
        EXPECT_EQ(Missing(texts, g.Domains), QStringList())
            << "texts without German translation in " << g.Domains.join(", ").toStdString();
    }
}

// Asks for each domain by itself, whereas Missing is content when one catalog of a group has the
// text.
TEST(CatalogCoverageTest, EveryDomainHasAGermanCatalogBuiltIn)
{
    using namespace gnugettext;
    for (const QString &domain : {DefaultDomain, DialogsDomain, UnitsDomain, ClassLibDomain})
        EXPECT_TRUE(BuiltIn(QStringLiteral("de"), domain).IsValid()) << domain.toStdString();
}

TEST(CatalogCoverageTest, CatalogsHaveNoUntranslatedOrFuzzyEntries)
{
    const QStringList files = PoFiles();
    ASSERT_FALSE(files.isEmpty());
    for (const QString &file : files) {
        for (const char *filter : {"--untranslated", "--only-fuzzy"}) {
            // msgattrib prints only the entries the filter selects. MessageIds drops the header,
            // so a finished catalog gives an empty list.
            const QByteArray entries = RunTool(QStringLiteral(MSGATTRIB_PROGRAM),
                                               {filter, "--no-obsolete", "--no-wrap", file});
            QStringList ids;
            for (const QByteArray &id : MessageIds(entries))
                ids.append(QString::fromUtf8(id));
            EXPECT_EQ(ids, QStringList()) << file.toStdString() << " " << filter << ":\n"
                                          << entries.toStdString();
        }
    }
}

TEST(CatalogCoverageTest, TranslationsKeepThePlaceholdersOfTheirTexts)
{
    QDirIterator it(QStringLiteral(":/locale"), {"*.mo"}, QDir::Files,
                    QDirIterator::Subdirectories);
    int catalogs = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        const MoCatalog catalog = MoCatalog::FromFile(path);
        EXPECT_TRUE(catalog.IsValid()) << path.toStdString();
        ++catalogs;
        for (const QByteArray &id : catalog.MessageIds()) {
            const QString text = QString::fromUtf8(id);
            // The order counts too: "%s %d" against "%d %s" is a failure, because the arguments of
            // a format are passed by position.
            EXPECT_EQ(Placeholders(*catalog.Find(id)), Placeholders(text))
                << path.toStdString() << ": " << id.constData();
        }
    }
    EXPECT_GT(catalogs, 0);
}

} // namespace
