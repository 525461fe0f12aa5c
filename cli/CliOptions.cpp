#include "cli/CliOptions.h"

#include <optional>

namespace {

struct OptionDef {
    QChar Short;
    QString Long;
    bool TakesValue;
};

const QList<OptionDef> &Options()
{
    static const QList<OptionDef> defs = {
        {u'f', QStringLiteral("filter"), true},     {u'r', QStringLiteral("recurse"), false},
        {u'R', QStringLiteral("no-recurse"), false}, {u'd', QStringLiteral("duplicates"), true},
        {u'o', QStringLiteral("overwrite"), true},  {u't', QStringLiteral("tolerance"), true},
        {{}, QStringLiteral("ignore-dst"), false},  {u'h', QStringLiteral("help"), false},
        {u'V', QStringLiteral("version"), false},
    };
    return defs;
}

const OptionDef *FindLong(const QString &name)
{
    for (const OptionDef &def : Options())
        if (def.Long == name)
            return &def;
    return nullptr;
}

const OptionDef *FindShort(QChar c)
{
    for (const OptionDef &def : Options())
        if (!def.Short.isNull() && def.Short == c)
            return &def;
    return nullptr;
}

// Index of Value among Words, or nullopt.
std::optional<int> WordIndex(const QString &value, const QStringList &words)
{
    const auto i = words.indexOf(value);
    return i < 0 ? std::nullopt : std::optional<int>(int(i));
}

// Applies one option with its value (empty for a flag); returns an error text.
QString Apply(const OptionDef &def, const QString &value, TCliRequest &request)
{
    TCopyOptionValues &options = request.Options;
    const QString &name = def.Long;
    if (name == u"filter") {
        options.FilterText = value;
    } else if (name == u"recurse" || name == u"no-recurse") {
        options.RecurseOn = name == u"recurse";
    } else if (name == u"duplicates") {
        const auto index = WordIndex(value, {QStringLiteral("recent"), QStringLiteral("oldest"),
                                             QStringLiteral("all")});
        if (!index)
            return QStringLiteral("invalid duplicate policy '%1' (recent, oldest or all)")
                .arg(value);
        options.Policy = TDuplicatePolicy(*index);
    } else if (name == u"overwrite") {
        const auto index = WordIndex(value, {QStringLiteral("never"), QStringLiteral("older"),
                                             QStringLiteral("always")});
        if (!index)
            return QStringLiteral("invalid overwrite mode '%1' (never, older or always)")
                .arg(value);
        options.Overwrite = *index;
    } else if (name == u"tolerance") {
        bool ok = false;
        const qlonglong seconds = value.toLongLong(&ok);
        if (!ok || seconds < 1 || seconds > 7200)
            return QStringLiteral("invalid tolerance '%1' (seconds from 1 to 7200)").arg(value);
        options.ToleranceSecs = seconds;
    } else if (name == u"ignore-dst") {
        options.IgnoreDstOn = true;
    } else if (name == u"help") {
        request.What = TCliRequest::ShowHelp;
    } else if (name == u"version") {
        request.What = TCliRequest::ShowVersion;
    }
    return {};
}

// Reads the arguments in order; returns an error text, empty when all is well.
class ArgReader {
public:
    ArgReader(const QStringList &args, TCliRequest &request) : FArgs(args), FRequest(request) {}

    QString Read(QStringList &positional)
    {
        bool optionsEnded = false;
        for (FPos = 0; FPos < FArgs.size(); ++FPos) {
            const QString &arg = FArgs[FPos];
            QString error;
            if (optionsEnded || arg == u"-" || !arg.startsWith(u'-'))
                positional << arg;
            else if (arg == u"--")
                optionsEnded = true;
            else if (arg.startsWith(u"--"))
                error = ReadLong(arg.mid(2));
            else
                error = ReadShortCluster(arg.mid(1));
            if (!error.isEmpty())
                return error;
        }
        return {};
    }

private:
    QString NextValue(const QString &shown, QString &value)
    {
        if (FPos + 1 >= FArgs.size())
            return QStringLiteral("option '%1' needs a value").arg(shown);
        value = FArgs[++FPos];
        return {};
    }

    QString ReadLong(const QString &text)
    {
        const qsizetype eq = text.indexOf(u'=');
        const QString name = eq < 0 ? text : text.left(eq);
        const OptionDef *def = FindLong(name);
        if (!def)
            return QStringLiteral("unknown option '--%1'").arg(name);
        QString value;
        if (eq >= 0 && !def->TakesValue)
            return QStringLiteral("option '--%1' takes no value").arg(name);
        if (eq >= 0)
            value = text.mid(eq + 1);
        else if (def->TakesValue)
            if (QString error = NextValue(QStringLiteral("--") + name, value); !error.isEmpty())
                return error;
        return Apply(*def, value, FRequest);
    }

    QString ReadShortCluster(const QString &cluster)
    {
        for (qsizetype i = 0; i < cluster.size(); ++i) {
            const OptionDef *def = FindShort(cluster[i]);
            if (!def)
                return QStringLiteral("unknown option '-%1'").arg(cluster[i]);
            QString value;
            if (def->TakesValue) {
                value = cluster.mid(i + 1);
                if (value.isEmpty())
                    if (QString error = NextValue(u'-' + cluster[i], value); !error.isEmpty())
                        return error;
                i = cluster.size();
            }
            if (QString error = Apply(*def, value, FRequest); !error.isEmpty())
                return error;
        }
        return {};
    }

    const QStringList &FArgs;
    TCliRequest &FRequest;
    qsizetype FPos = 0;
};

} // namespace

TCliRequest ParseCommandLine(const QStringList &args)
{
    TCliRequest request;
    QStringList folders;
    request.Error = ArgReader(args, request).Read(folders);
    if (request.Error.isEmpty() && request.What != TCliRequest::Run)
        return request;
    if (request.Error.isEmpty() && folders.size() != 2)
        request.Error = folders.size() < 2 ? QStringLiteral("missing SOURCE or TARGET folder")
                                           : QStringLiteral("too many arguments");
    if (!request.Error.isEmpty()) {
        request.What = TCliRequest::UsageError;
        return request;
    }
    request.Options.Source = folders[0];
    request.Options.Target = folders[1];
    return request;
}

QString UsageText()
{
    return QStringLiteral(
        "Usage: tessary-copy [OPTIONS] SOURCE TARGET\n"
        "Copy the files of SOURCE (and its subfolders) that match the masks flat into TARGET.\n"
        "\n"
        "  -f, --filter=MASKS         masks separated by \";\" (default *.*)\n"
        "  -r, --recurse              walk the subfolders (default)\n"
        "  -R, --no-recurse           copy from SOURCE itself only\n"
        "  -d, --duplicates=POLICY    same-named files: recent (default), oldest or all\n"
        "  -o, --overwrite=MODE       existing targets: never (default), older or always\n"
        "  -t, --tolerance=SECONDS    time tolerance of \"older\", 1 to 7200 (default 2)\n"
        "      --ignore-dst           with \"older\", ignore a difference of one hour\n"
        "  -h, --help                 show this help\n"
        "  -V, --version              show the version\n"
        "\n"
        "Every log line goes to standard output, the final status line last.\n"
        "Exit status: 0 done, 1 a copy failed or a folder could not be read,\n"
        "2 usage error, 130 stopped by Ctrl-C.\n");
}
