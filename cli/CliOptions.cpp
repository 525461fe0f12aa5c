#include "cli/CliOptions.h"

#include "timeslot/TimePeriod.h"

#include <QRegularExpression>
#include <optional>

namespace
{

struct OptionDef {
    QChar Short;
    QString Long;
    bool TakesValue;
};

const QList<OptionDef> &Options()
{
    static const QList<OptionDef> defs = {
        {u'f', QStringLiteral("filter"), true},       {u'r', QStringLiteral("recurse"), false},
        {u'R', QStringLiteral("no-recurse"), false},  {u'd', QStringLiteral("duplicates"), true},
        {u'o', QStringLiteral("overwrite"), true},    {u't', QStringLiteral("tolerance"), true},
        {{}, QStringLiteral("ignore-dst"), false},    {{}, QStringLiteral("sync"), false},
        {{}, QStringLiteral("delete-source"), false}, {u'y', QStringLiteral("yes"), false},
        {{}, QStringLiteral("since"), true},          {{}, QStringLiteral("before"), true},
        {{}, QStringLiteral("between"), true},        {{}, QStringLiteral("today-from"), true},
        {{}, QStringLiteral("last-days"), true},      {{}, QStringLiteral("older-than-days"), true},
        {{}, QStringLiteral("timestamp"), true},      {{}, QStringLiteral("lang"), true},
        {u'h', QStringLiteral("help"), false},        {u'V', QStringLiteral("version"), false},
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

// A date as YYYY-MM-DD.
std::optional<TDateTime> ParseDate(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!form.match(text).hasMatch() || !date.isValid())
        return std::nullopt;
    return DateToDateTime(date);
}

// A time of day as H:MM or HH:MM, as a fraction of a day.
std::optional<TDateTime> ParseTimeOfDay(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
    const auto match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int hours = match.captured(1).toInt();
    const int minutes = match.captured(2).toInt();
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    return (hours * 60 + minutes) / 1440.0;
}

std::optional<int32_t> ParseDays(const QString &text)
{
    bool ok = false;
    const int days = text.toInt(&ok);
    if (!ok || days < 1 || days > 9999)
        return std::nullopt;
    return days;
}

// The time-slot options; returns an error text.
QString ApplyTimeSlot(const QString &name, const QString &value, TTimePeriod &period)
{
    const QString badDate = QStringLiteral("invalid date '%1' for --%2 (YYYY-MM-DD)");
    if (name == u"since" || name == u"before") {
        const auto date = ParseDate(value);
        if (!date)
            return badDate.arg(value, name);
        period.Mode = name == u"since" ? TTimeMode::tmNewer : TTimeMode::tmOlder;
        (name == u"since" ? period.Dat1 : period.Dat2) = *date;
    } else if (name == u"between") {
        const QStringList dates = value.split(u',');
        const auto from = dates.size() == 2 ? ParseDate(dates[0]) : std::nullopt;
        const auto to = dates.size() == 2 ? ParseDate(dates[1]) : std::nullopt;
        if (!from || !to)
            return QStringLiteral("invalid dates '%1' for --between (YYYY-MM-DD,YYYY-MM-DD)")
                .arg(value);
        if (*from > *to)
            return QStringLiteral("the first date of --between is after the second");
        period.Mode = TTimeMode::tmSpan;
        period.Dat1 = *from;
        period.Dat2 = *to;
    } else if (name == u"today-from") {
        const auto time = ParseTimeOfDay(value);
        if (!time)
            return QStringLiteral("invalid time '%1' for --today-from (HH:MM)").arg(value);
        period.Mode = TTimeMode::tmToday;
        period.DayTime = *time;
    } else {
        const auto days = ParseDays(value);
        if (!days)
            return QStringLiteral("invalid day count '%1' for --%2 (1 to 9999)").arg(value, name);
        period.Mode = name == u"last-days" ? TTimeMode::tmLastDays : TTimeMode::tmPrevDays;
        period.Days = *days;
    }
    return {};
}

bool IsTimeSlotOption(const QString &name)
{
    static const QStringList names = {
        QStringLiteral("since"),     QStringLiteral("before"),
        QStringLiteral("between"),   QStringLiteral("today-from"),
        QStringLiteral("last-days"), QStringLiteral("older-than-days"),
    };
    return names.contains(name);
}

// Applies one option with its value (empty for a flag); returns an error text.
QString Apply(const OptionDef &def, const QString &value, TCliRequest &request)
{
    TCopyOptionValues &options = request.Options;
    const QString &name = def.Long;
    if (name == u"filter") {
        options.Filter = value;
    } else if (name == u"recurse" || name == u"no-recurse") {
        options.Recurse = name == u"recurse";
    } else if (name == u"duplicates") {
        const auto index = WordIndex(
            value, {QStringLiteral("recent"), QStringLiteral("oldest"), QStringLiteral("all")});
        if (!index)
            return QStringLiteral("invalid duplicate policy '%1' (recent, oldest or all)")
                .arg(value);
        options.Duplicates = TDuplicatePolicy(*index);
    } else if (name == u"overwrite") {
        const auto index = WordIndex(
            value, {QStringLiteral("never"), QStringLiteral("older"), QStringLiteral("always")});
        if (!index)
            return QStringLiteral("invalid overwrite mode '%1' (never, older or always)")
                .arg(value);
        options.Overwrite = TOverwriteMode(*index);
    } else if (name == u"tolerance") {
        bool ok = false;
        const qlonglong seconds = value.toLongLong(&ok);
        if (!ok || seconds < 1 || seconds > 7200)
            return QStringLiteral("invalid tolerance '%1' (seconds from 1 to 7200)").arg(value);
        options.Tolerance = seconds;
    } else if (name == u"ignore-dst") {
        options.IgnoreDst = true;
    } else if (name == u"sync") {
        options.Sync = true;
    } else if (name == u"delete-source") {
        options.DeleteSource = true;
    } else if (name == u"yes") {
        request.AssumeYes = true;
    } else if (IsTimeSlotOption(name)) {
        if (options.TimeSlot.Mode != TTimeMode::tmAll)
            return QStringLiteral("only one time slot option may be given");
        return ApplyTimeSlot(name, value, options.TimeSlot);
    } else if (name == u"timestamp") {
        const auto index = WordIndex(
            value, {QStringLiteral("modified"), QStringLiteral("created"), QStringLiteral("both")});
        if (!index)
            return QStringLiteral("invalid timestamp '%1' (modified, created or both)").arg(value);
        options.TimeSlot.TmRef = TTimeRef(*index);
    } else if (name == u"lang") {
        if (value.isEmpty())
            return QStringLiteral("option '--lang' needs a language code such as de");
        request.Language = value;
    } else if (name == u"help") {
        request.What = TCliRequest::ShowHelp;
    } else if (name == u"version") {
        request.What = TCliRequest::ShowVersion;
    }
    return {};
}

// Reads the arguments in order; returns an error text, empty when all is well.
class ArgReader
{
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
        "      --sync                 first delete the files of TARGET that match the masks\n"
        "                             but were not selected\n"
        "      --delete-source        move each copied source file to the trash\n"
        "  -y, --yes                  do not ask before --delete-source\n"
        "\n"
        "Time slot (at most one; dates as YYYY-MM-DD, times as HH:MM):\n"
        "      --since=DATE           files from DATE on\n"
        "      --before=DATE          files before DATE\n"
        "      --between=DATE,DATE    files from the first date through the whole second day\n"
        "      --today-from=TIME      files of today from TIME on\n"
        "      --last-days=N          files not older than N days (1 to 9999)\n"
        "      --older-than-days=N    files older than N days (1 to 9999)\n"
        "      --timestamp=WHICH      the file time tested: modified (default), created\n"
        "                             or both (either of the two)\n"
        "\n"
        "      --lang=CODE            the language of the log, for example de\n"
        "  -h, --help                 show this help\n"
        "  -V, --version              show the version\n"
        "\n"
        "Every log line goes to standard output, the final status line last.\n"
        "Exit status: 0 done, 1 a copy failed, a folder could not be read, a source\n"
        "could not be moved to the trash or the question was not answered with yes,\n"
        "2 usage error, 130 stopped by Ctrl-C.\n");
}
