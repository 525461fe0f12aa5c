/*
 * Turns the arguments of tessary-copy into a TCliRequest, and writes the help, the manual page and
 * the bash completion from the same constexpr option tables. ParseCommandLine lets ArgReader walk
 * the arguments: it looks an option up in the tables, fetches a value where one is due and calls
 * the entry's Apply handler, which stores it in the request. The first error text ends the reading
 * and makes the request a UsageError. Rules that span several options (--runs, --undo, the two
 * folders) are checked after the reading. An entry added to a table thus reaches the parser, help,
 * manual and completion together.
 */
#include "cli/CliOptions.h"

#include "timeslot/TimePeriod.h"

#include <QRegularExpression>
#include <algorithm>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace
{

// An option as given on the command line: its long name and its value
// (empty for a flag).
struct TArgument {
    // The long name even when the short one was typed, so a handler's error text for "-x" would
    // speak of "--exclude".
    const char *Name;
    QString Value;
};

// Applies an option to the request; returns an error text, empty when all is well.
using THandler = QString (*)(const TArgument &arg, TCliRequest &request);

// One option: its spellings, the name of its value in the help (none for a
// flag), its help (lines separated by \n) and what it does.
struct TOption {
    char Short; // 0: a long name only
    // Without the leading "--". The parser compares it whole and with case, so a shortened name
    // does not match.
    const char *Long;
    const char *Arg; // nullptr: a flag
    // The line breaks suit the column of the terminal help, which indents the lines after them;
    // the manual turns them into blanks.
    const char *Help;
    THandler Apply;
    // A function and not a QString, because the tables are constexpr; BashCompletion calls it
    // while it builds the script.
    QString (*Words)() = nullptr; // the words the value may be, separated by blanks, for completion
    bool ValueOptional = false;   // a flag that may take a value after "=" (--undo=RECORD)
    // For completion: the option of the program itself whose output lines
    // begin with the words the value may be (--undo=N from --runs).
    const char *WordsFrom = nullptr;
};

// Stores the value and returns the empty text that means success, so that a handler can be a
// single return statement.
template <typename T, typename V> QString Assign(T &field, const V &value)
{
    field = value;
    return {};
}

// "a, b or c"
template <typename Enum, size_t N> QString ListOfWords(const TOptionWord<Enum> (&words)[N])
{
    QString list;
    for (size_t i = 0; i < N; ++i) {
        // With three words, i = 1 puts ", " before the second and i = 2 puts " or " before the
        // last: "a, b or c". With two words there is only the " or ", with one no separator at
        // all.
        if (i > 0)
            list += i + 1 == N ? QStringLiteral(" or ") : QStringLiteral(", ");
        list += QLatin1StringView(words[i].Word);
    }
    return list;
}

// Sets Field to the value whose word Value is in Words; What names the
// value in the error text.
template <typename Enum, size_t N>
QString AssignWord(Enum &field, const QString &value, const char *what,
                   const TOptionWord<Enum> (&words)[N])
{
    // A word that is not in the table gives a null entry; Field then keeps its value and the error
    // text lists the words allowed.
    if (const TOptionWord<Enum> *word = EntryOfWord(words, value))
        return Assign(field, word->Value);
    // All three texts go into one arg call, which fills them in a single pass: a "%3" typed by the
    // user stays as it is and is not taken for a place marker.
    return QStringLiteral("invalid %1 '%2' (%3)")
        .arg(QLatin1StringView(what), value, ListOfWords(words));
}

// The words of an option's values, for its completion.
template <const auto &Words> QString CompletionWords()
{
    // The table is a template argument, so that each table yields a function without parameters,
    // as TOption::Words needs.
    return WordsOf(Words, QStringLiteral(" "));
}

// A whole number from Min to Max.
std::optional<qlonglong> ParseNumber(const QString &text, qlonglong min, qlonglong max)
{
    bool ok = false;
    // An empty text, one with other characters in it and a number too large for qlonglong all
    // leave ok false, so they end up as "no number" just like one out of range.
    const qlonglong number = text.toLongLong(&ok);
    if (!ok || number < min || number > max)
        return std::nullopt;
    return number;
}

// Sets Field to Value, a whole number from Min to Max; Error is the error text,
// with %1 for the value.
template <typename T>
QString AssignNumber(T &field, const QString &value, qlonglong min, qlonglong max,
                     const char *error)
{
    const auto number = ParseNumber(value, min, max);
    if (!number)
        return QLatin1StringView(error).arg(value);
    // The cast to T follows the range check, so the number is not cut as long as the caller passes
    // bounds that T can hold.
    return Assign(field, T(*number));
}

// A date as YYYY-MM-DD.
std::optional<TDateTime> ParseDate(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    // Both tests are needed. "2024-2-3" fails the pattern, which insists on four, two and two
    // digits; "2024-02-30" passes the pattern but is no day of the calendar.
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
    // The pattern allows at most two digits for each part, so toInt can neither fail nor overflow
    // here; values such as 24:00 or 12:60 are left for the range check below.
    const int hours = match.captured(1).toInt();
    const int minutes = match.captured(2).toInt();
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    // Dividing by 1440.0, the minutes of a day, keeps the fraction, which an integer division
    // would lose. 18:30 is 1110 minutes and gives about 0.7708; the largest result, for 23:59, is
    // 1439/1440, so it stays below 1.
    return (hours * 60 + minutes) / 1440.0;
}

using TSlotSetter = QString (*)(const TArgument &arg, TTimePeriod &period);

// The handler of a time slot option: like any repeated option, the last one
// given counts, and nothing of an earlier one is left. The file time tested
// (--timestamp) is an option of its own and stays.
template <TSlotSetter Set> QString TimeSlot(const TArgument &arg, TCliRequest &request)
{
    // Set fills a new period, not the one in the request. After "--since=2024-01-01 --last-days=7"
    // no Dat1 of the first option remains, and when Set reports an error the request keeps the
    // slot it had.
    TTimePeriod period;
    // Copied over because the new period would otherwise drop an earlier --timestamp; this way it
    // does not matter whether --timestamp stands before or after the slot option.
    period.TmRef = request.Options.TimeSlot.TmRef;
    if (QString error = Set(arg, period); !error.isEmpty())
        return error;
    request.Options.TimeSlot = period;
    return {};
}

// The mode and the member that takes the date are template arguments, so --since (tmNewer, Dat1)
// and --before (tmOlder, Dat2) share one parser and one error text, which gets the option's name
// from arg.
template <TTimeMode Mode, TDateTime TTimePeriod::*Day>
QString SlotDate(const TArgument &arg, TTimePeriod &period)
{
    const auto date = ParseDate(arg.Value);
    if (!date)
        return QStringLiteral("invalid date '%1' for --%2 (YYYY-MM-DD)")
            .arg(arg.Value, QLatin1StringView(arg.Name));
    period.Mode = Mode;
    period.*Day = *date;
    return {};
}

// Reads the two dates of --between. Nothing is written to the period before all checks have
// passed.
QString SlotBetween(const TArgument &arg, TTimePeriod &period)
{
    // One date without a comma gives one part and "a,b,c" gives three; from and to then stay
    // empty, and both cases end in the same error as a malformed date.
    const QStringList dates = arg.Value.split(u',');
    const auto from = dates.size() == 2 ? ParseDate(dates[0]) : std::nullopt;
    const auto to = dates.size() == 2 ? ParseDate(dates[1]) : std::nullopt;
    if (!from || !to)
        return QStringLiteral("invalid dates '%1' for --between (YYYY-MM-DD,YYYY-MM-DD)")
            .arg(arg.Value);
    // Equal dates pass and describe a slot of a single day. Dat2 receives the second date as
    // given, with nothing added here for the rest of that day.
    if (*from > *to)
        return QStringLiteral("the first date of --between is after the second");
    period.Mode = TTimeMode::tmSpan;
    period.Dat1 = *from;
    period.Dat2 = *to;
    return {};
}

// Stores the time as a fraction of a day in DayTime and no date, as the mode itself says that
// today is meant.
QString SlotTodayFrom(const TArgument &arg, TTimePeriod &period)
{
    const auto time = ParseTimeOfDay(arg.Value);
    if (!time)
        return QStringLiteral("invalid time '%1' for --today-from (HH:MM)").arg(arg.Value);
    period.Mode = TTimeMode::tmToday;
    period.DayTime = *time;
    return {};
}

// Shared by --last-days and --older-than-days, which differ in the mode alone.
template <TTimeMode Mode> QString SlotDays(const TArgument &arg, TTimePeriod &period)
{
    const auto days = ParseNumber(arg.Value, 1, 9999);
    if (!days)
        return QStringLiteral("invalid day count '%1' for --%2 (1 to 9999)")
            .arg(arg.Value, QLatin1StringView(arg.Name));
    period.Mode = Mode;
    // The limit of 9999 checked above makes the cast from qlonglong lossless.
    period.Days = int32_t(*days);
    return {};
}

// --undo, --undo=N (digits only: the Nth run of --runs), --undo=RECORD.
QString ApplyUndo(const TArgument &arg, TCliRequest &request)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // All three fields are set anew, so that the last --undo counts: after "--undo=3 --undo" the
    // number is 0 and the record empty again, which is how a plain --undo is told from one that
    // names a run.
    request.Undo = true;
    request.UndoNumber = 0;
    request.UndoRecord.clear();
    // An empty value, from a plain --undo, does not match the digits and leaves the record empty.
    // "--undo=3" goes on to the number below, while "--undo=a.record" is kept as a record. A
    // record whose name consists of digits alone would be read as a number.
    if (!digits.match(arg.Value).hasMatch())
        return Assign(request.UndoRecord, arg.Value);
    // The lower bound makes "--undo=0" an error, so that 0 in UndoNumber can stand for "no number
    // given"; the upper bound is that of int.
    return AssignNumber(request.UndoNumber, arg.Value, 1, std::numeric_limits<int>::max(),
                        "invalid run number '%1' for --undo (1 or more, as --runs numbers the "
                        "runs)");
}

// The handlers' parameters are those of THandler: (const TArgument &, TCliRequest &).
constexpr TOption CopyOptions[] = {
    {'f', "filter", "MASKS", "masks separated by \";\" (default *.*)",
     [](auto &arg, auto &r) { return Assign(r.Options.Filter, arg.Value); }},
    {'r', "recurse", nullptr, "walk the subfolders (default)",
     [](auto &, auto &r) { return Assign(r.Options.Recurse, true); }},
    {'R', "no-recurse", nullptr, "copy from SOURCE itself only",
     [](auto &, auto &r) { return Assign(r.Options.Recurse, false); }},
    {'d', "duplicates", "POLICY", "same-named files: recent (default), oldest or all",
     [](auto &arg, auto &r) {
         return AssignWord(r.Options.Duplicates, arg.Value, "duplicate policy",
                           DuplicatePolicyWords);
     },
     CompletionWords<DuplicatePolicyWords>},
    {'o', "overwrite", "MODE", "existing targets: never (default), older or always",
     [](auto &arg, auto &r) {
         return AssignWord(r.Options.Overwrite, arg.Value, "overwrite mode", OverwriteModeWords);
     },
     CompletionWords<OverwriteModeWords>},
    {0, "skip-identical", nullptr,
     "do not copy a file whose content equals the file\n"
     "kept under its name (earlier in the run or in\n"
     "TARGET); it is logged \"identical to NAME\"",
     [](auto &, auto &r) { return Assign(r.Options.SkipIdentical, true); }},
    {0, "companions", nullptr,
     "a photo and the files of its folder named like\n"
     "it (x.JPG, x.xmp, x.CR2, x.JPG.xmp) are decided,\n"
     "copied and moved to the trash as one group",
     [](auto &, auto &r) { return Assign(r.Options.Companions, true); }},
    {0, "rename", "STYLE",
     "names of kept duplicates: counter (x-1.jpg,\n"
     "default) or folder (\"Holiday - x.jpg\", the\n"
     "counter when that is taken too)",
     [](auto &arg, auto &r) {
         return AssignWord(r.Options.Rename, arg.Value, "rename style", RenameModeWords);
     },
     CompletionWords<RenameModeWords>},
    {'t', "tolerance", "SECONDS", "time tolerance of \"older\", 1 to 7200 (default 2)",
     [](auto &arg, auto &r) {
         return AssignNumber(r.Options.Tolerance, arg.Value, 1, 7200,
                             "invalid tolerance '%1' (seconds from 1 to 7200)");
     }},
    {0, "ignore-dst", nullptr, "with \"older\", ignore a difference of one hour",
     [](auto &, auto &r) { return Assign(r.Options.IgnoreDst, true); }},
    {0, "sync", nullptr,
     "first delete for good (not to the trash) the files\nof TARGET that match the masks "
     "but were not\nselected",
     [](auto &, auto &r) { return Assign(r.Options.Sync, true); }},
    {0, "delete-source", nullptr,
     "move each copied source file to the trash; asks\nfirst, and without a terminal "
     "needs --yes\n(else exit status 2)",
     [](auto &, auto &r) { return Assign(r.Options.DeleteSource, true); }},
    {'y', "yes", nullptr,
     "do not ask before --delete-source, nor before\n--sync deletes every matching file of TARGET",
     [](auto &, auto &r) { return Assign(r.AssumeYes, true); }},
    {'n', "dry-run", nullptr,
     "preview: log what the run would do, and change\nnothing (not even create TARGET)",
     [](auto &, auto &r) { return Assign(r.Options.Preview, true); }},
    {'x', "exclude", "MASKS",
     "masks separated by \";\" of names that are never\nselected nor deleted by --sync",
     [](auto &arg, auto &r) { return Assign(r.Options.Exclude, arg.Value); }},
    {0, "max-delete", "N",
     "when --sync would delete more than N files, it\ndeletes none (exit status 1)",
     [](auto &arg, auto &r) {
         return AssignNumber(r.Options.MaxDelete, arg.Value, 0, 1000000000,
                             "invalid limit '%1' for --max-delete (0 or more)");
     }},
    {'q', "quiet", nullptr, "standard output gets only problems and the\nstatus line",
     [](auto &, auto &r) { return Assign(r.Quiet, true); }},
    {0, "backup", nullptr,
     "a target that a copy replaces or --sync deletes\ngoes to the trash first, so that "
     "--undo can\nbring it back",
     [](auto &, auto &r) { return Assign(r.Options.Backup, true); }},
    {0, "log-file", "PATH", "write every log line to PATH as well (mode 0600)",
     [](auto &arg, auto &r) { return Assign(r.LogFile, arg.Value); }},
    {0, "debug", nullptr,
     "say on standard error how each copy's bytes went:\ncopy_file_range or read/write, "
     "reserved space,\nholes kept",
     [](auto &, auto &r) { return Assign(r.Debug, true); }},
    {0, "undo", "N|RECORD",
     "take back the last run, the run numbered N by\n--runs, or the run of RECORD (a file of\n"
     "~/.local/state/tessary/runs); asks first, and\nwithout a terminal needs --yes; with -n "
     "shows\nwhat it would do",
     ApplyUndo, nullptr, true, "--runs"},
    {0, "runs", nullptr,
     "list the kept runs, newest first, each with its\nnumber for --undo=N; takes no folders and "
     "no\nother option but --lang",
     [](auto &, auto &r) { return Assign(r.ListRuns, true); }},
};

// The options wrapped in TimeSlot replace the whole slot, so they exclude one another and the last
// one wins. --timestamp writes TmRef directly and can be combined with any of them.
constexpr TOption TimeSlotOptions[] = {
    {0, "since", "DATE", "files from DATE on",
     TimeSlot<SlotDate<TTimeMode::tmNewer, &TTimePeriod::Dat1>>},
    {0, "before", "DATE", "files before DATE",
     TimeSlot<SlotDate<TTimeMode::tmOlder, &TTimePeriod::Dat2>>},
    {0, "between", "DATE,DATE", "files from the first date through the whole\nsecond day",
     TimeSlot<SlotBetween>},
    {0, "today-from", "TIME", "files of today from TIME on", TimeSlot<SlotTodayFrom>},
    {0, "last-days", "N", "files not older than N days (1 to 9999)",
     TimeSlot<SlotDays<TTimeMode::tmLastDays>>},
    {0, "older-than-days", "N", "files older than N days (1 to 9999)",
     TimeSlot<SlotDays<TTimeMode::tmPrevDays>>},
    {0, "timestamp", "WHICH",
     "the file time tested: modified (default), created\nor both (either of the two)",
     [](auto &arg, auto &r) {
         return AssignWord(r.Options.TimeSlot.TmRef, arg.Value, "timestamp", TimeRefWords);
     },
     CompletionWords<TimeRefWords>},
};

// Membership in this table has a meaning beyond the help: RunsArgumentsError accepts its options
// beside --runs, so an option added here is allowed there too.
constexpr TOption ProgramOptions[] = {
    {0, "lang", "CODE", "the language of the log, for example de",
     [](auto &arg, auto &r) {
         // ArgReader reports a missing value itself, but "--lang=" passes an empty one, which has
         // to be refused here.
         if (arg.Value.isEmpty())
             return QStringLiteral("option '--lang' needs a language code such as de");
         return Assign(r.Language, arg.Value);
     }},
    {'h', "help", nullptr, "show this help",
     [](auto &, auto &r) { return Assign(r.What, TCliRequest::ShowHelp); }},
    {'V', "version", nullptr, "show the version",
     [](auto &, auto &r) { return Assign(r.What, TCliRequest::ShowVersion); }},
};

// The first line must stay the bare usage line: ManualPage cuts it off, since the manual has a
// synopsis of its own, and uses the rest as the description.
const char UsageHead[] =
    "Usage: tessary-copy [OPTIONS] SOURCE TARGET\n"
    "Copy the files of SOURCE (and its subfolders) that match the masks flat\n"
    "into TARGET.\n"
    "Names are compared ignoring letter case: README and readme are one name.\n"
    "A repeated option takes its last value.\n";

// Printed with its line breaks by UsageText, while ManualPage joins the lines into one paragraph;
// a layout that relies on the breaks, such as a table, would be lost there.
const char UsageTail[] =
    "On FAT, exFAT, NTFS and SMB targets (USB sticks, SD cards, Windows shares)\n"
    "the characters \\ : * ? \" < > |, control characters, and dots and blanks at\n"
    "the end of a name are replaced by _ (\"Meeting 10:30.jpg\" is copied as\n"
    "\"Meeting 10_30.jpg\"); such targets keep no permission bits, FAT keeps times\n"
    "to 2 seconds and takes no file of 4 GiB or more.\n"
    "Every log line goes to standard output, the final status line last; the lines\n"
    "that report a problem (they begin with \"*\") go to standard error as well.\n"
    "On a terminal, standard error shows the progress of the copy and a summary.\n"
    "Control characters in names are written as \\n, \\t or \\xHH (and \\ as \\\\).\n";

// The exit statuses with their meanings (lines separated by \n), for the help and the manual.
constexpr struct {
    // A text and not a number, as one entry may cover several statuses, like "143, 129".
    const char *Status;
    const char *Meaning;
} ExitStatuses[] = {
    {"0", "done; for --undo: every step done or settled, and the run marked as\n"
          "taken back"},
    {"1", "a copy failed (also one a file-size limit stopped), a folder could\n"
          "not be read, a source could not be moved to the trash, lies outside\n"
          "SOURCE or changed while it was copied, the target folder was moved or\n"
          "removed during the run, the log could not be written, the\n"
          "synchronization was held back by --max-delete, a step of --undo\n"
          "failed or has to wait (the run stays open for a later --undo), the\n"
          "undo's record could not be written in full, or the question of\n"
          "--delete-source or --undo was not answered with yes"},
    {"2", "usage error, or the run cannot start: SOURCE missing or not a folder,\n"
          "SOURCE and TARGET the same folder, TARGET cannot be created or written,\n"
          "the --log-file cannot be written, --undo finds no run to take back\n"
          "(none, no run N, one taken back already, an undo, or a record it\n"
          "cannot read), or --delete-source or --undo without a terminal and\n"
          "without --yes"},
    {"130", "stopped by Ctrl-C (the first stops after the current file, the second\n"
            "at once; --undo stops between two steps, and the run stays open)"},
    {"143, 129", "ended by SIGTERM or SIGHUP: the temporary file is removed, the\n"
                 "old targets stay whole; --undo stops between two steps instead"},
};

// The options in the order of the help, in groups, each under its heading.
constexpr struct {
    const char *Heading; // nullptr: none
    // A view of the table, not a copy: an option reached through a group has the same address as
    // in its table, which the comparisons by address rely on.
    std::span<const TOption> Options;
} OptionGroups[] = {
    {nullptr, CopyOptions},
    {"Time slot (the last one given counts; dates YYYY-MM-DD, times HH:MM):", TimeSlotOptions},
    {nullptr, ProgramOptions},
};

// A name given twice would silently leave the later option unreachable.
constexpr bool SpellingsAreUnique()
{
    // Every option is paired with every other across all groups. The address test keeps an option
    // from clashing with itself, and the test of a.Short keeps the many options without a short
    // name, all 0, from clashing with each other.
    for (const auto &groupA : OptionGroups)
        for (const TOption &a : groupA.Options)
            for (const auto &groupB : OptionGroups)
                for (const TOption &b : groupB.Options)
                    if (&a != &b && ((a.Short && a.Short == b.Short) ||
                                     std::string_view(a.Long) == std::string_view(b.Long)))
                        return false;
    return true;
}
// Checked while compiling, so a doubled name stops the build and needs no test at run time.
static_assert(SpellingsAreUnique(), "two options share a name");

// Returns the first option for which match is true, or nullptr. The pointer leads into the
// constexpr tables, so it stays valid for the whole run and can be compared to identify an option.
template <typename Match> const TOption *FindOption(Match match)
{
    for (const auto &group : OptionGroups)
        for (const TOption &option : group.Options)
            if (match(option))
                return &option;
    return nullptr;
}

// Reads the arguments in order; returns an error text, empty when all is well.
class ArgReader
{
public:
    ArgReader(const QStringList &args, TCliRequest &request) : FArgs(args), FRequest(request) {}

    QString Read(QStringList &positional)
    {
        // Set by "--". From then on each argument is a folder, which allows folder names that
        // begin with "-".
        bool optionsEnded = false;
        // The index is a member and not a local, because NextValue moves it on when an option
        // takes the next argument as its value.
        for (FPos = 0; FPos < FArgs.size(); ++FPos) {
            const QString &arg = FArgs[FPos];
            QString error;
            // The order of the tests matters: a lone "-" has to be caught before the short
            // options, and "--" before the long ones, where it would be looked up as an option
            // with an empty name. Folders may stand between options, as they are just collected.
            if (optionsEnded || arg == u"-" || !arg.startsWith(u'-'))
                positional << arg;
            else if (arg == u"--")
                optionsEnded = true;
            else if (arg.startsWith(u"--"))
                error = ReadLong(arg.mid(2));
            else
                error = ReadShortCluster(arg.mid(1));
            // Reading stops at the first error. The options before it have already been applied,
            // so a request with an error is partly filled.
            if (!error.isEmpty())
                return error;
        }
        return {};
    }

private:
    // Takes the argument after the current one as the value of the option Shown.
    QString NextValue(const QString &shown, QString &value)
    {
        if (FPos + 1 >= FArgs.size())
            return QStringLiteral("option '%1' needs a value").arg(shown);
        // The step forward keeps Read from treating the value as an argument of its own. The value
        // is taken whatever it looks like: "-f --sync" makes "--sync" the mask and does not switch
        // synchronising on.
        value = FArgs[++FPos];
        return {};
    }

    // Handles the text after "--", with the value either after "=" or in the next argument.
    QString ReadLong(const QString &text)
    {
        // The text is split at the first "=", so the value may contain more of them:
        // "log-file=a=b" gives the name "log-file" and the value "a=b".
        const qsizetype eq = text.indexOf(u'=');
        const QString name = eq < 0 ? text : text.left(eq);
        const TOption *option =
            FindOption([&](const TOption &o) { return name == QLatin1StringView(o.Long); });
        if (!option)
            return QStringLiteral("unknown option '--%1'").arg(name);
        QString value;
        // Tests for the "=" and not for a text after it, so "--quiet=" is refused as well.
        if (eq >= 0 && !option->Arg)
            return QStringLiteral("option '--%1' takes no value").arg(name);
        // A value after "=" counts even when it is empty, and the next argument is then left
        // alone. An option with an optional value does not take the next argument either: in
        // "--undo 3" the 3 becomes a folder, which ParseCommandLine then refuses for --undo.
        if (eq >= 0)
            value = text.mid(eq + 1);
        else if (option->Arg && !option->ValueOptional)
            if (QString error = NextValue(QStringLiteral("--") + name, value); !error.isEmpty())
                return error;
        // Noted before Apply runs, and once for each time it was typed; RunsArgumentsError later
        // goes through this list.
        FGiven.push_back(option);
        return option->Apply({option->Long, value}, FRequest);
    }

    // Handles the letters after a single "-". Flags can be joined, and the first option with a
    // value takes the rest: "-rqf*.jpg" sets -r and -q and gives -f the value "*.jpg".
    QString ReadShortCluster(const QString &cluster)
    {
        for (qsizetype i = 0; i < cluster.size(); ++i) {
            // The test of o.Short comes first so that an option without a short name, whose Short
            // is 0, cannot match a character.
            const TOption *option = FindOption(
                [&](const TOption &o) { return o.Short && cluster[i] == QLatin1Char(o.Short); });
            if (!option)
                return QStringLiteral("unknown option '-%1'").arg(cluster[i]);
            QString value;
            // ValueOptional is not looked at here: the one option that has it, --undo, has no
            // short name. A short name for it would make its value compulsory in this form.
            if (option->Arg) {
                value = cluster.mid(i + 1);
                // Nothing left in the cluster, as in "-qf", means that the value is the next
                // argument.
                if (value.isEmpty())
                    if (QString error = NextValue(u'-' + cluster[i], value); !error.isEmpty())
                        return error;
                // Ends the loop after this option, as the remaining characters were its value and
                // must not be read as further flags.
                i = cluster.size();
            }
            FGiven.push_back(option);
            if (QString error = option->Apply({option->Long, value}, FRequest); !error.isEmpty())
                return error;
        }
        return {};
    }

public:
    // The options given, in order.
    const std::vector<const TOption *> &Given() const { return FGiven; }

private:
    // Held by reference, like the request below, so both must outlive the reader; in
    // ParseCommandLine they do.
    const QStringList &FArgs;
    TCliRequest &FRequest;
    // Index of the argument being read, shared by Read and NextValue.
    qsizetype FPos = 0;
    std::vector<const TOption *> FGiven;
};

// What is wrong with the arguments of --runs, which lists the runs and
// copies nothing: it takes no folders and of the options only those of the
// program itself (--lang); empty when nothing is.
QString RunsArgumentsError(const std::vector<const TOption *> &given, const QStringList &folders)
{
    if (!folders.isEmpty())
        return QStringLiteral("--runs takes no folders: it lists the kept runs");
    for (const TOption *option : given) {
        // Options are compared by address, which works because ArgReader stores the pointers that
        // FindOption returned from these same tables.
        const bool ofTheProgram = std::ranges::any_of(
            ProgramOptions, [option](const TOption &o) { return &o == option; });
        // --runs itself is among the given options but sits in the table of the copy options, so
        // it needs this exception; without it every use of --runs would be refused.
        if (!ofTheProgram && std::string_view(option->Long) != "runs")
            return QStringLiteral("--runs lists the kept runs and takes no option '--%1'")
                .arg(QLatin1StringView(option->Long));
    }
    return {};
}

// "  -f, --filter=MASKS         masks ..." with the help from column HelpColumn on.
QString HelpLines(const TOption &option)
{
    constexpr qsizetype HelpColumn = 29;
    // The six blanks are as wide as "  -f, ", so that the long names stand below each other
    // whether or not there is a short one.
    QString names = option.Short ? QStringLiteral("  -%1, ").arg(QLatin1Char(option.Short))
                                 : QStringLiteral("      ");
    names += QStringLiteral("--");
    names += QLatin1StringView(option.Long);
    if (option.Arg) {
        // Brackets mark a value that can be left out: "--undo[=N|RECORD]" beside "--filter=MASKS".
        names += option.ValueOptional ? QStringLiteral("[=") : QStringLiteral("=");
        names += QLatin1StringView(option.Arg);
        if (option.ValueOptional)
            names += u']';
    }
    const QString indent(HelpColumn, u' ');
    const QString help = QLatin1StringView(option.Help).toString().replace(u'\n', u'\n' + indent);
    // At least two blanks separate the names from the help. "      --older-than-days=N" has 25
    // characters and is padded with 4 blanks to column 29; names of 28 characters or more get a
    // line of their own and the help starts on the next one.
    if (names.size() >= HelpColumn - 1)
        return names + u'\n' + indent + help + u'\n';
    return names.leftJustified(HelpColumn) + help + u'\n';
}

} // namespace

// Reads all arguments first and then decides by what was asked for: help or version, the list of
// runs, an undo, or a copy with its two folders. The result carries either an error text with What
// set to UsageError, or a request ready to be carried out.
TCliRequest ParseCommandLine(const QStringList &args)
{
    TCliRequest request;
    QStringList folders;
    ArgReader reader(args, request);
    request.Error = reader.Read(folders);
    // Help and version need no folders, so they return before any are counted, also when --runs or
    // --undo is given. A reading error still goes first: "--help --nonsense" is a usage error.
    if (request.Error.isEmpty() && request.What != TCliRequest::Run)
        return request;
    // Tested before --undo, so that "--runs --undo" reaches RunsArgumentsError and is refused with
    // the name of the second option.
    if (request.Error.isEmpty() && request.ListRuns) {
        request.Error = RunsArgumentsError(reader.Given(), folders);
        if (request.Error.isEmpty())
            return request;
    } else if (request.Error.isEmpty() && request.Undo) {
        // A run to take back is named with "=", so a folder here is an error; this also catches
        // "--undo 3". Without folders the request returns early, as the demand for two folders
        // below applies to copies.
        if (!folders.isEmpty())
            request.Error = QStringLiteral("--undo takes no folders: it takes back the run of "
                                           "its record");
        else
            return request;
    }
    // Skipped when an error is known already, so that the first message is the one the user sees.
    if (request.Error.isEmpty() && folders.size() != 2)
        request.Error = folders.size() < 2 ? QStringLiteral("missing SOURCE or TARGET folder")
                                           : QStringLiteral("too many arguments");
    // Errors from the reading and from the checks above meet here. What is overwritten, even if
    // --help had set it before the error came up.
    if (!request.Error.isEmpty()) {
        request.What = TCliRequest::UsageError;
        return request;
    }
    // Reached by copies alone; for the list of runs and for an undo, Source and Target are left as
    // they were.
    request.Options.Source = folders[0];
    request.Options.Target = folders[1];
    return request;
}

// Builds the text of --help from the tables, so that an option or exit status added there shows up
// without a change here.
QString UsageText()
{
    QString text = QLatin1StringView(UsageHead);
    for (const auto &group : OptionGroups) {
        text += u'\n';
        if (group.Heading) {
            text += QLatin1StringView(group.Heading);
            text += u'\n';
        }
        for (const TOption &option : group.Options)
            text += HelpLines(option);
    }
    text += u'\n';
    text += QLatin1StringView(UsageTail);
    text += QStringLiteral("Exit status:\n");
    // Seven blanks: two in front of the status and the five to which a short status is padded, so
    // that the following lines of a meaning stand below its first.
    const QString indent(7, u' ');
    for (const auto &exit : ExitStatuses) {
        const QString status = QLatin1StringView(exit.Status).toString();
        // "0" and "130" are padded to five characters. "143, 129" is longer than that, so it gets
        // two blanks after it instead, or the meaning would follow without a gap.
        text += QStringLiteral("  ") +
                (status.size() < 4 ? status.leftJustified(5) : status + QStringLiteral("  ")) +
                QLatin1StringView(exit.Meaning).toString().replace(u'\n', u'\n' + indent) + u'\n';
    }
    return text;
}

namespace
{
// Commands and what they do, for the manual's examples.
constexpr struct {
    // Plain text as typed in a shell; RoffCommand does the escaping, so no roff escapes belong
    // here.
    const char *Command;
    const char *Meaning;
} ManualExamples[] = {
    {"tessary-copy ~/Camera ~/Flat -f '*.jpg;*.png' -d all",
     "Copies the pictures of ~/Camera and its subfolders into ~/Flat; of files with the same "
     "name all are kept, the later ones as IMG_0001-1.jpg, IMG_0001-2.jpg, ..."},
    {"tessary-copy -d all --companions --rename=folder --skip-identical ~/Photos ~/Flat",
     "Keeps every photo with its sidecar files (IMG_1.jpg with IMG_1.xmp): a second IMG_1.jpg "
     "from the folder Holiday comes as \"Holiday - IMG_1.jpg\" beside \"Holiday - IMG_1.xmp\", "
     "and a file that equals the one already kept under its name is not copied again."},
    {"tessary-copy -n --sync ~/Camera ~/Flat -f '*.jpg'",
     "Shows what a synchronising run would copy and delete, and changes nothing."},
    {"tessary-copy --sync --max-delete=100 -x '*.tmp;Thumbs.db' ~/Camera ~/Flat",
     "Deletes the files of ~/Flat that are no longer in ~/Camera first, but none when that "
     "would be more than 100; *.tmp and Thumbs.db are neither copied nor deleted."},
    {"tessary-copy -q -o older --last-days=7 /media/card/DCIM ~/Photos",
     "Copies the files of the last seven days, replaces only older copies, and prints only "
     "the problems and the status line, as a cron job would want."},
    {"tessary-copy --delete-source --yes ~/Scans/inbox ~/Scans",
     "Moves every file it copied to the trash afterwards, without asking (also without a "
     "terminal)."},
    {"tessary-copy -n --undo",
     "Shows what taking back the last run would do; without -n it asks and then removes the "
     "copies that are still as the run wrote them and puts back from the trash what the run "
     "moved there."},
    {"tessary-copy --runs",
     "Lists the kept runs, newest first, each with its number, start time, folders and what it "
     "changed; tessary-copy --undo=2 takes back the second of the list."},
};

// Files and what they are to tessary-copy, for the manual; %1 is the folder of the
// installed message catalogs.
constexpr struct {
    const char *File;
    const char *Meaning;
} ManualFiles[] = {
    {"~/.config/Velmora/tessary.cfg",
     "The language file of the desktop program tessary, read (never written) by tessary-copy "
     "too: the key LangID of its section [Language] chooses the language when --lang is not "
     "given. $XDG_CONFIG_HOME stands for ~/.config when it is set."},
    {"~/.local/share/Trash",
     "The desktop's trash, where --delete-source moves the copied sources ($XDG_DATA_HOME/Trash "
     "when that is set). A source on another device goes to .Trash-UID at the top of that "
     "device."},
    {"~/.local/state/tessary/runs/*.record",
     "The records of the runs of tessary-copy and tessary, one per run that is no preview and "
     "changed something, named by a sequence number (which orders them, not the clock) and its "
     "start time, in a folder of the user's alone; the newest 100 are kept. Each holds the run's "
     "options and every "
     "change as it was made, and --undo takes the run back from it. $XDG_STATE_HOME stands for "
     "~/.local/state when it is set."},
    {"TARGET/.tessary-XXXXXXXX",
     "A copy being written; it takes its target's name only when it is complete. One that an "
     "ended run left behind is removed by the next run into TARGET."},
    {"%1/CODE/LC_MESSAGES/tessary-DOMAIN.mo",
     "The installed message catalogs of the language CODE. A catalog "
     "locale/CODE/LC_MESSAGES/DOMAIN.mo in the program's own folder comes first, the installed "
     "one next, and the catalogs built into the program (German) last."},
};

// Text for roff: backslashes and hyphens escaped, no line that begins with a control character.
QString Roff(const QString &text)
{
    QString out = text;
    // Backslashes have to be doubled before the other steps add their own. "a-b" becomes "a\-b";
    // with the two steps swapped, the backslash just added would be doubled as well and no longer
    // escape the hyphen.
    out.replace(u'\\', QStringLiteral("\\\\"));
    out.replace(u'-', QStringLiteral("\\-"));
    QStringList lines = out.split(u'\n');
    // roff takes a line that begins with a dot or an apostrophe for a request and would not print
    // it. The "\&" in front has no width and only moves the character away from the start; it is
    // added last so that its backslash is not doubled.
    for (QString &line : lines)
        if (line.startsWith(u'.') || line.startsWith(u'\''))
            line.prepend(QStringLiteral("\\&"));
    return lines.join(u'\n');
}

// A command as typed: quotes stay straight, so that it can be copied.
QString RoffCommand(const QString &command)
{
    // A plain apostrophe may be set as a curved quote, which a shell does not understand; "\(aq"
    // is the straight one. The replacement follows Roff, which would otherwise double its
    // backslash.
    return Roff(command).replace(u'\'', QStringLiteral("\\(aq"));
}

// One item of a list: its name in bold (or as given), then its text.
QString ManualItem(const QString &name, const char *text)
{
    QString body = QLatin1StringView(text).toString();
    // The breaks were made for the terminal, while roff fills the lines itself. With the text on
    // one line, Roff has a single line start to protect.
    body.replace(u'\n', u' ');
    // The name goes in unescaped because it carries its own request, such as ".B 0"; the caller
    // has to escape what comes from elsewhere, as ManualFilesSection does.
    return QStringLiteral(".TP\n") + name + u'\n' + Roff(body) + u'\n';
}

// Uses the same table as the help, so the two cannot list different statuses.
QString ManualExitStatus()
{
    QString section = QStringLiteral(".SH EXIT STATUS\n");
    for (const auto &exit : ExitStatuses)
        section += ManualItem(QStringLiteral(".B ") + QLatin1StringView(exit.Status), exit.Meaning);
    return section;
}

// Sets each command between .EX and .EE, which keep it as typed, and its meaning indented between
// .RS and .RE.
QString ManualExamplesSection()
{
    QString section = QStringLiteral(".SH EXAMPLES\n");
    for (const auto &example : ManualExamples)
        section += QStringLiteral(".PP\n.EX\n") +
                   RoffCommand(QLatin1StringView(example.Command).toString()) +
                   QStringLiteral("\n.EE\n.RS\n") +
                   Roff(QLatin1StringView(example.Meaning).toString()) + QStringLiteral("\n.RE\n");
    return section;
}

QString ManualFilesSection(const QString &catalogFolder)
{
    QString section = QStringLiteral(".SH FILES\n");
    for (const auto &file : ManualFiles) {
        // The folder is filled in before Roff runs, so that hyphens and backslashes in its path
        // are escaped too.
        const QString name =
            QLatin1StringView(file.File).toString().replace(QStringLiteral("%1"), catalogFolder);
        section += ManualItem(QStringLiteral(".I ") + Roff(name), file.Meaning);
    }
    return section;
}

// Writes an option as a .TP item. For -f the head line is "\fB\-f\fR,
// \fB\-\-filter\fR=\fIMASKS\fR": the names in bold, the value in italics. The font escapes are
// added around texts already passed through Roff, which would break them.
QString ManualOption(const TOption &option)
{
    QString head = QStringLiteral(".TP\n");
    if (option.Short)
        head += QStringLiteral("\\fB\\-%1\\fR, ").arg(QLatin1Char(option.Short));
    head += QStringLiteral("\\fB\\-\\-") + Roff(QLatin1StringView(option.Long).toString()) +
            QStringLiteral("\\fR");
    if (option.Arg) {
        const QString value = QStringLiteral("=\\fI") +
                              Roff(QLatin1StringView(option.Arg).toString()) +
                              QStringLiteral("\\fR");
        head += option.ValueOptional ? u'[' + value + u']' : value;
    }
    QString help = QLatin1StringView(option.Help).toString();
    help.replace(u'\n', u' ');
    return head + u'\n' + Roff(help) + u'\n';
}
} // namespace

// Puts the page together from the tables and texts of the help, with the sections for exit status,
// examples and files after the notes. The result is roff source, not text to be shown directly.
QString ManualPage(const QString &version, const QString &catalogFolder)
{
    QString page =
        QStringLiteral(".TH TESSARY\\-COPY 1 \"\" \"tessary\\-copy %1\" \"User Commands\"\n")
            .arg(Roff(version));
    // Written with its escapes in place, so this part must not go through Roff again.
    page += QStringLiteral(".SH NAME\ntessary\\-copy \\- copy the files of a folder tree flat into "
                           "one folder\n.SH SYNOPSIS\n.B tessary\\-copy\n[\\fIOPTIONS\\fR] "
                           "\\fISOURCE\\fR \\fITARGET\\fR\n.SH DESCRIPTION\n");
    const QString head = QLatin1StringView(UsageHead).toString();
    // section(1) drops the line "Usage: ..." and trimmed the last line break, as an empty line
    // would add space in the page.
    page += Roff(head.section(u'\n', 1).trimmed()) + u'\n';
    page += QStringLiteral(".SH OPTIONS\n");
    for (const auto &group : OptionGroups) {
        if (group.Heading)
            page +=
                QStringLiteral(".SS ") + Roff(QLatin1StringView(group.Heading).toString()) + u'\n';
        for (const TOption &option : group.Options)
            page += ManualOption(option);
    }
    QString tail = QLatin1StringView(UsageTail).toString();
    tail.replace(u'\n', u' ');
    page += QStringLiteral(".SH NOTES\n") + Roff(tail.trimmed()) + u'\n';
    page += ManualExitStatus() + ManualExamplesSection() + ManualFilesSection(catalogFolder);
    page += QStringLiteral(".SH SEE ALSO\n.BR tessary (1)\n");
    return page;
}

// Builds the script by sorting the options into three texts: all names for completing an option,
// the names whose value has no known words, and one case branch for each option whose words are
// known. The script looks at the word before the cursor first, so a value is completed before
// option names or folders are offered.
QString BashCompletion()
{
    QString options;
    QString valued;
    QString words;
    for (const auto &group : OptionGroups)
        for (const TOption &option : group.Options) {
            const QString name = QStringLiteral("--") + QLatin1StringView(option.Long);
            // The "=" marks an option that takes a value. When such a name is the first reply, the
            // script turns off the blank that bash would add, so that the value can be typed right
            // after it.
            options += name + (option.Arg ? QStringLiteral("= ") : QStringLiteral(" "));
            // Forms a pattern for the script's case statement, for example "--overwrite|-o", so
            // that both spellings lead to the same branch.
            QString spellings = name;
            if (option.Short)
                spellings += QStringLiteral("|-") + QLatin1Char(option.Short);
            // A fixed list of words goes before a list asked from the program. What remains with a
            // value, such as --log-file, gets no suggestions, which keeps folder names from being
            // offered for it.
            if (option.Words) {
                words += QStringLiteral("        %1) COMPREPLY=($(compgen -W '%2' -- \"$cur\")); "
                                        "return ;;\n")
                             .arg(spellings, option.Words());
            } else if (option.WordsFrom) {
                // The words are fetched when the user completes, not when the script is made: the
                // script calls the program with the option in WordsFrom and keeps the numbers that
                // begin its output lines.
                const QString reply =
                    QStringLiteral("COMPREPLY=($(compgen -W \"$(_tessary_copy_words_from %1)\" "
                                   "-- \"$cur\")); return")
                        .arg(QLatin1StringView(option.WordsFrom));
                // An optional value comes after "=" only, never as the next word.
                words += QStringLiteral("        %1) ").arg(spellings) +
                         (option.ValueOptional ? QStringLiteral("if [[ $eq ]]; then ") + reply +
                                                     QStringLiteral("; fi ;;\n")
                                               : reply + QStringLiteral(" ;;\n"));
            } else if (option.Arg) {
                // Joined with "|" into one pattern. The script needs at least one such option,
                // since a case branch with an empty pattern is a syntax error in bash.
                valued += (valued.isEmpty() ? QString() : QStringLiteral("|")) + spellings;
            }
        }
    // The three texts are filled in by one arg call, so a "%" inside them is not replaced in turn.
    // In the script, "--overwrite=ol" arrives as three words, "--overwrite", "=" and "ol"; prev is
    // therefore taken from two words back and eq is set, which --undo needs to tell "--undo=" from
    // a plain --undo followed by another word. The "~/" is expanded by hand because COMP_WORDS
    // holds the program's name as typed.
    return QStringLiteral(
               "# bash completion for tessary-copy\n"
               "\n"
               "# The numbers that begin the lines of \"tessary-copy OPTION\" (the runs\n"
               "# of --runs), from the program being completed.\n"
               "_tessary_copy_words_from()\n"
               "{\n"
               "    local program=${COMP_WORDS[0]} first rest\n"
               "    [[ $program == \"~/\"* ]] && program=$HOME/${program#\"~/\"}\n"
               "    \"$program\" \"$1\" 2>/dev/null </dev/null | while read -r first rest; do\n"
               "        [[ $first =~ ^[0-9]+$ ]] && printf '%s\\n' \"$first\"\n"
               "    done\n"
               "}\n"
               "\n"
               "_tessary_copy()\n"
               "{\n"
               "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} eq=\n"
               "    # --option=value: bash splits at the \"=\"\n"
               "    if [[ $cur == = ]]; then\n"
               "        cur= eq=1\n"
               "    elif [[ $prev == = ]]; then\n"
               "        prev=${COMP_WORDS[COMP_CWORD-2]} eq=1\n"
               "    fi\n"
               "    case $prev in\n"
               "%1"
               "        %2) return ;;\n"
               "    esac\n"
               "    if [[ $cur == -* ]]; then\n"
               "        COMPREPLY=($(compgen -W '%3' -- \"$cur\"))\n"
               "        [[ ${COMPREPLY[0]-} == *= ]] && compopt -o nospace\n"
               "        return\n"
               "    fi\n"
               "    COMPREPLY=($(compgen -d -- \"$cur\"))\n"
               "    compopt -o filenames\n"
               "}\n"
               "complete -F _tessary_copy tessary-copy\n")
        .arg(words, valued, options.trimmed());
}
