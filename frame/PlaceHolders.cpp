/*
 * Replaces words between percent signs in a text by folders and names of the running system. A
 * fixed table pairs each word with a function that gives its value, and ExpandPlaceholders walks
 * that table from top to bottom over one result. Only the table is kept between calls; the values
 * are asked for anew each time. The program folders come from paths set at build time, which a
 * Windows variable overrides for every kind but Plain.
 */
#include "frame/PlaceHolders.h"

#include "frame/InitProg.h"
#include "platform/FileSystem.h"
#include "platform/ShellFolders.h"

#include <QStandardPaths>
#include <QStringList>
#include <unistd.h>
#include <vector>

namespace
{

QString UserDirFolder(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::writableLocation(location);
}

QString EnvironmentValue(const char *name)
{
    return DecodePath(qgetenv(name));
}

// The Windows variable Name when it is set and not empty, else Fallback.
QString VariableOr(const char *name, const QString &fallback)
{
    const QString value = EnvironmentValue(name);
    return value.isEmpty() ? fallback : value;
}

// The effective user id decides, so the name is that of the user whose rights the program runs
// with, whatever USER says.
QString UserName()
{
    if (const auto user = LookUpUser(geteuid()))
        return DecodePath(user->Name);
    // No passwd entry, as in some containers: the session's own idea.
    return VariableOr("USER", EnvironmentValue("LOGNAME"));
}

QString ComputerName()
{
    char name[256] = {};
    // One byte less than the array is offered, so the zeroed last byte ends the name even where
    // gethostname cuts it off without a NUL.
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return QString::fromLocal8Bit(name);
}

QString SystemConfigFolder()
{
    const QStringList folders = EnvironmentValue("XDG_CONFIG_DIRS").split(u':');
    // The first absolute folder wins: "etc:/opt/xdg:/etc/xdg" gives "/opt/xdg". An empty item
    // fails the test like a relative one.
    for (const QString &folder : folders)
        if (folder.startsWith(PathDelim))
            return folder;
    return QStringLiteral("/etc/xdg");
}

// Makes its placeholder vanish from the text, where a word missing from the table would stay as
// written.
QString NoFolder()
{
    return {};
}

// Name includes both percent signs. Value takes no argument, so a getter that needs one is wrapped
// in a lambda without captures, which converts to this pointer.
struct TPlaceholder {
    QString Name;
    QString (*Value)();
    bool IsFolder;
};

const std::vector<TPlaceholder> &Placeholders()
{
    using K = TProgramFilesKind;
    // The closing percent sign is part of each name, so "%user%" does not match inside
    // "%username%".
    static const std::vector<TPlaceholder> table = {
        // The user's folders and names, then the Windows environment's names.
        {QStringLiteral("%perspath%"), DocumentsFolder, true},
        {QStringLiteral("%apppath%"), AppDataFolder, true},
        {QStringLiteral("%profile%"), ProfileFolder, true},
        {QStringLiteral("%desktop%"), [] { return UserDirFolder(QStandardPaths::DesktopLocation); },
         true},
        {QStringLiteral("%favorites%"), NoFolder, true},
        {QStringLiteral("%progfiles%"), [] { return GetProgramFilesFolder(K::Plain); }, true},
        {QStringLiteral("%progpath%"), ProgPath, true},
        {QStringLiteral("%username%"), UserName, false},
        {QStringLiteral("%computername%"), ComputerName, false},
        {QStringLiteral("%user%"), UserName, false},
        {QStringLiteral("%computer%"), ComputerName, false},
        {QStringLiteral("%appdata%"), AppDataFolder, true},
        {QStringLiteral("%localappdata%"), LocalAppDataFolder, true},
        {QStringLiteral("%allusersprofile%"), SystemConfigFolder, true},
        {QStringLiteral("%public%"),
         [] { return UserDirFolder(QStandardPaths::PublicShareLocation); }, true},
        {QStringLiteral("%programfiles%"), [] { return GetProgramFilesFolder(K::Plain64); }, true},
        {QStringLiteral("%commonprogramfiles%"), [] { return GetProgramFilesFolder(K::Common64); },
         true},
        {QStringLiteral("%programfiles(x86)%"), [] { return GetProgramFilesFolder(K::X86); }, true},
        {QStringLiteral("%commonprogramfiles(x86)%"),
         [] { return GetProgramFilesFolder(K::Common32); }, true},
        {QStringLiteral("%programdata%"), SystemConfigFolder, true},
        {QStringLiteral("%userprofile%"), ProfileFolder, true},
    };
    return table;
}

} // namespace

QString ExpandPlaceholders(const QString &text)
{
    QString result = text;
    for (const TPlaceholder &placeholder : Placeholders()) {
        if (!result.contains(placeholder.Name, Qt::CaseInsensitive))
            continue;
        QString value = placeholder.Value();
        // The text brings its own delimiter: with "/home/ann/" as the value, "%profile%/x" becomes
        // "/home/ann/x" without a doubled "/".
        if (placeholder.IsFolder && value.endsWith(PathDelim))
            value.chop(1);
        result.replace(placeholder.Name, value, Qt::CaseInsensitive);
    }
    return result;
}

QString GetProgramFilesFolder(TProgramFilesKind kind)
{
    QString programs = QStringLiteral(TESSARY_INSTALL_BINDIR);
    const QString common = QStringLiteral(TESSARY_INSTALL_LIBDIR);
    // Plain alone ignores the environment, so "%progfiles%" and "%programfiles%" can differ.
    switch (kind) {
    case TProgramFilesKind::Plain:
        return programs;
    case TProgramFilesKind::Plain64:
        return VariableOr("ProgramW6432", programs);
    case TProgramFilesKind::X86:
        return VariableOr("ProgramFiles(x86)", programs);
    case TProgramFilesKind::Common64:
        return VariableOr("CommonProgramW6432", common);
    case TProgramFilesKind::Common32:
        return VariableOr("CommonProgramFiles(x86)", common);
    }
    // Reached only with a value outside the enumeration; each named kind has returned above.
    return programs;
}
