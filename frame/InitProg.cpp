/*
 * Sets up the program's language and its folders at start. InitProgram passes fixed names to
 * InitTranslation, which builds the default path of the language file and then lets the command
 * line move that file or name a language outright. The language code comes from the arguments,
 * else from the language file, else from the environment. The catalog folder is set before the
 * environment is asked, since a language found there wins by having a catalog. InitPaths
 * separately picks the data folder, falling back on the program's own, and UnreadFileNotice words
 * a read error for the user.
 */
#include "frame/InitProg.h"

#include "fileops/PathUtils.h"
#include "fileops/SafeFormat.h"
#include "fileops/SystemErrors.h"
#include "frame/PlaceHolders.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/ShellFolders.h"
#include "platform/Translation.h"

#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <unistd.h>

namespace
{

const QString LanguageSection = QStringLiteral("Language");
const QString LanguageKey = QStringLiteral("LangID");
const QString LangFileExt = QStringLiteral(".cfg");

QString ExecutablePath()
{
    char target[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", target, sizeof target);
    // readlink adds no terminating zero and cuts a long path without an error. A result that fills
    // the whole buffer may therefore be a cut one and counts as a failure, like -1.
    return n > 0 && n < ssize_t(sizeof target) ? DecodePath(QByteArray(target, n)) : QString();
}

// True when Name is a beginning of Full, ignoring case; an empty name begins every name.
bool IsBeginningOf(const QString &name, const QString &full)
{
    return full.startsWith(name, Qt::CaseInsensitive);
}

struct TLanguageOptions {
    QString Code;
    QString Location;
    bool Portable = false;
};

// One argument: "/name:value" or "-name:value" as on Windows, or "--name=value".
void ReadOption(const QString &arg, TLanguageOptions &options)
{
    QString body;
    QChar separator = u':';
    if (arg.startsWith(QStringLiteral("--"))) {
        body = arg.mid(2);
        separator = u'=';
    } else if (arg.startsWith(u'/') || arg.startsWith(u'-')) {
        body = arg.mid(1);
    } else {
        return;
    }
    const qsizetype colon = body.indexOf(separator);
    if (colon < 0) {
        // Any beginning of the word will do, so "-p" and "--port" both switch it on.
        if (IsBeginningOf(body, QStringLiteral("portable"))) {
            options.Portable = true;
            // A location given by "ini" wins in either order: set earlier, it is not empty here;
            // set later, it overwrites this one.
            if (options.Location.isEmpty())
                options.Location = ProgPath();
        }
        return;
    }
    const QString name = body.left(colon);
    const QString value = body.mid(colon + 1);
    // Two letters are kept: "/lang:de_AT" and "--l=DE" both give "de".
    if (IsBeginningOf(name, QStringLiteral("lang")))
        options.Code = value.left(2).toLower();
    else if (IsBeginningOf(name, QStringLiteral("ini")))
        options.Location = ExpandPlaceholders(value);
}

QString FolderPart(const QString &path)
{
    return path.left(path.lastIndexOf(PathDelim));
}

QString WithExtension(const QString &fileName, const QString &ext)
{
    // Expects a bare file name; in a whole path a dot in a folder's name could be taken for the
    // extension.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return (dot < 0 ? fileName : fileName.left(dot)) + ext;
}

// Where a location given on the command line puts the language file.
QString MovedLangFile(const QString &location, bool portable, const QString &langFileName)
{
    const QString currentName = langFileName.section(PathDelim, -1);
    if (location.endsWith(PathDelim))
        return location + currentName;
    // The last part of the location names the file only in portable mode. With "/data/my.ini" and
    // a current "app.cfg" the result is "/data/my.cfg" when portable, else "/data/app.cfg".
    const QString newName =
        portable ? WithExtension(location.section(PathDelim, -1), LangFileExt) : currentName;
    QString folder;
    if (location.startsWith(PathDelim))
        folder = FolderPart(location);
    else if (!location.contains(PathDelim))
        folder = portable ? ProgPath() : FolderPart(langFileName);
    else if (portable)
        folder = FolderPart(ProgPath() + location);
    else
        folder = FolderPart(AbsolutePath(location));
    // For "/my.ini" FolderPart returns an empty text, which becomes "/" here. AddPathDelimiter
    // would leave it empty and make the path relative.
    return IncludeTrailingPathDelimiter(folder) + newName;
}

} // namespace

QString ProgPath()
{
    return IncludeTrailingPathDelimiter(QFileInfo(ExecutablePath()).path());
}

QString ProgName()
{
    return QFileInfo(ExecutablePath()).completeBaseName();
}

QString ReadLanguageOptions(const QStringList &args, QString &langFileName, int *langFileError)
{
    if (langFileError)
        *langFileError = 0;
    TLanguageOptions options;
    for (const QString &arg : args) {
        if (arg == u"--")
            break; // the end of the options, as on every Linux command line
        ReadOption(arg, options);
    }
    // This comes before the return for a given code, so that the caller gets the moved path back
    // in either case.
    if (!options.Location.isEmpty())
        langFileName = MovedLangFile(options.Location, options.Portable, langFileName);
    // A code from the command line settles it: the language file is not opened and the error stays
    // 0.
    if (!options.Code.isEmpty())
        return options.Code;
    const TIniFile langFile(langFileName);
    if (langFileError)
        *langFileError = langFile.ReadError();
    return langFile.ReadString(LanguageSection, LanguageKey, {}).left(2).toLower();
}

QString UnreadFileNotice(const QString &fileName, int error)
{
    switch (error) {
    case EFBIG:
        // The shift turns bytes into MiB.
        return SafeFormat(gnugettext::gettext(N_("%s is larger than %d MiB; it is not read")),
                          {fileName, int64_t(IniFileSizeLimit >> 20)});
    case EINVAL:
    case EISDIR:
        return SafeFormat(gnugettext::gettext(N_("%s is not a regular file; it is not read")),
                          {fileName});
    default:
        break;
    }
    // A file behind a folder the user may not enter may as well be missing.
    TFileStat st;
    // An empty result means there is nothing to tell: no error, or a file that StatPath cannot
    // reach either. A file that is there but may not be read (EACCES) does get its notice.
    if (error == 0 || StatPath(fileName, true, st) != 0)
        return {};
    return SafeFormat(gnugettext::gettext(N_("%s cannot be read: %s")),
                      {fileName, SystemMessageText(error)});
}

QString SystemLanguageCode()
{
    static const QStringList known = {
        QStringLiteral("bg"), QStringLiteral("cs"), QStringLiteral("da"), QStringLiteral("de"),
        QStringLiteral("el"), QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("fi"),
        QStringLiteral("fr"), QStringLiteral("hu"), QStringLiteral("it"), QStringLiteral("nl"),
        QStringLiteral("no"), QStringLiteral("pl"), QStringLiteral("pt"), QStringLiteral("ro"),
        QStringLiteral("ru"), QStringLiteral("hr"), QStringLiteral("sk"), QStringLiteral("sq"),
        QStringLiteral("sv"), QStringLiteral("tr"), QStringLiteral("uk"), QStringLiteral("sl"),
        QStringLiteral("et"), QStringLiteral("lv"), QStringLiteral("lt"),
    };
    // Of a list (LANGUAGE=fr:de) the first language with a catalog wins; English
    // needs none. Without any, the first known language stands (its texts are English).
    QString first;
    for (const QString &language : gnugettext::EnvironmentLanguages()) {
        // Country and modifier are cut off: "pt_BR" gives "pt" and "de@euro" gives "de". "nb_NO"
        // and "nn_NO" both end as "no", the one Norwegian code in the list.
        QString code = language.section(u'_', 0, 0).section(u'@', 0, 0).toLower();
        if (code == u"nb" || code == u"nn")
            code = QStringLiteral("no");
        if (!known.contains(code))
            continue;
        if (code == u"en" || gnugettext::HasCatalog(code))
            return code;
        // With fi:sv and a catalog for sv alone the result is "sv"; with none for either it is
        // "fi". It stays empty when no language is known.
        if (first.isEmpty())
            first = code;
    }
    return first;
}

TLanguageSetup InitTranslation(const QString &folderName, const QString &fileName,
                               const QStringList &domains, const QStringList &args)
{
    TLanguageSetup setup;
    const QString langFile = fileName.isEmpty() ? ProgName() + LangFileExt : fileName;
    QString base = folderName;
    // An absolute folder is taken as it is, and ConfigDirName is then not filled in.
    if (!folderName.startsWith(PathDelim)) {
        base = JoinPath(AppDataFolder(), folderName);
        setup.ConfigDirName = folderName;
    }
    setup.LangFileName = JoinPath(base, langFile);
    for (const QString &domain : domains)
        gnugettext::AddDomainForResourceString(domain);
    gnugettext::SetCatalogFolder(ProgPath());
    // LangFileName must be complete by now: a moved file takes its name, and sometimes its folder,
    // from it.
    setup.LangCode = ReadLanguageOptions(args, setup.LangFileName, &setup.LangFileError);
    if (setup.LangCode.isEmpty())
        setup.LangCode = SystemLanguageCode();
    gnugettext::UseLanguage(setup.LangCode);
    return setup;
}

TLanguageSetup InitProgram(const QStringList &args)
{
    return InitTranslation(ConfigDirNameDefault, {},
                           {gnugettext::ClassLibDomain, gnugettext::UnitsDomain}, args);
}

void InitPaths(const QString &configDirName, QString &appPath, QString &userPath)
{
    const QString appData = AppDataFolder();
    appPath = ProgPath();
    if (!appData.isEmpty()) {
        const QString folder = JoinPath(appData, configDirName);
        // appPath changes only once the folder is known to exist. With no data folder, or one that
        // cannot be made, the program's own folder set above stays.
        if (ForceDirectories(folder) == 0)
            appPath = folder;
    }
    userPath = IncludeTrailingPathDelimiter(DocumentsFolder());
}
