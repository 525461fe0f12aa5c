/*
 * Checks how ParseCommandLine turns argument lists into a TCliRequest: a run with its option
 * values, an undo, a list of runs, help, version or a usage error. Most tests walk a table of
 * cases, parse the arguments of a row and compare the request with what the row expects. Nothing
 * is copied and no folder is touched, so "s" and "d" are mere words that fill the places of source
 * and target. The texts of some errors and parts of the help are compared literally, so a change
 * of wording has to be made here as well.
 */
#include "cli/CliOptions.h"

#include <functional>
#include <gtest/gtest.h>

namespace
{

// One row of a table: the label shown when it fails, the arguments without the program name, and
// the checks to make on the parsed options.
struct ParseCase {
    const char *What;
    QStringList Args;
    std::function<void(const TCopyOptionValues &)> Check; // for a run
};

// Drops the kind of request and the error text, so it suits arguments that are known to parse.
QString Filter(const QStringList &args)
{
    return ParseCommandLine(args).Options.Filter;
}

} // namespace

// Pins the value of each option listed when the two folders are given alone. A changed default
// fails here first, before the tests that name the option.
TEST(ParseCommandLine, DefaultsAreThoseOfAFirstStart)
{
    const TCliRequest request = ParseCommandLine({"src", "dst"});
    // ASSERT ends the test here, because the options of a refused command line say nothing; the
    // streamed error tells why it was refused.
    ASSERT_EQ(request.What, TCliRequest::Run) << request.Error.toStdString();
    const TCopyOptionValues &o = request.Options;
    EXPECT_EQ(o.Source, "src");
    EXPECT_EQ(o.Target, "dst");
    // The default is a pattern that is filled in when no filter is given. An explicit empty filter
    // is another case and stays empty, as a row of the next test shows.
    EXPECT_EQ(o.Filter, "*.*");
    EXPECT_TRUE(o.Recurse);
    EXPECT_EQ(o.Duplicates, TDuplicatePolicy::dpRetainRecent);
    EXPECT_EQ(o.Overwrite, TOverwriteMode::omNever);
    EXPECT_EQ(o.Tolerance, 2);
    EXPECT_FALSE(o.IgnoreDst);
    EXPECT_FALSE(o.Sync);
    EXPECT_FALSE(o.DeleteSource);
    EXPECT_FALSE(o.SkipIdentical);
    EXPECT_FALSE(o.Companions);
    EXPECT_EQ(o.Rename, TRenameMode::rmCounter);
}

// Covers the ways to write an option: a long name with "=" or with the next word, a short name
// with its value apart or attached, and flags joined in one word. The rows also fix that options
// may stand before, between or after the folders, and that the last of repeated options wins.
TEST(ParseCommandLine, OptionSpellings)
{
    using O = const TCopyOptionValues &;
    // An option that needs a value takes the next word whatever it looks like: in {"-f", "-x",
    // "s", "d"} the filter becomes "-x", and s and d are left as the folders.
    const ParseCase cases[] = {
        {"--filter=X", {"--filter=*.txt", "s", "d"}, [](O o) { EXPECT_EQ(o.Filter, "*.txt"); }},
        {"--filter X", {"--filter", "*.txt", "s", "d"}, [](O o) { EXPECT_EQ(o.Filter, "*.txt"); }},
        {"-f X", {"-f", "*.txt", "s", "d"}, [](O o) { EXPECT_EQ(o.Filter, "*.txt"); }},
        {"-fX", {"-f*.txt", "s", "d"}, [](O o) { EXPECT_EQ(o.Filter, "*.txt"); }},
        {"value with = and ;",
         {"--filter=a=b;*.c", "s", "d"},
         [](O o) { EXPECT_EQ(o.Filter, "a=b;*.c"); }},
        {"value that looks like an option",
         {"-f", "-x", "s", "d"},
         [](O o) { EXPECT_EQ(o.Filter, "-x"); }},
        {"empty filter", {"--filter=", "s", "d"}, [](O o) { EXPECT_EQ(o.Filter, ""); }},
        {"empty filter word", {"-f", "", "s", "d"}, [](O o) { EXPECT_EQ(o.Filter, ""); }},
        {"options after the folders",
         {"s", "d", "-R", "--filter=*.c"},
         [](O o) {
             // Both options come after the folders, and the folders still keep their order.
             EXPECT_FALSE(o.Recurse);
             EXPECT_EQ(o.Filter, "*.c");
             EXPECT_EQ(o.Source, "s");
             EXPECT_EQ(o.Target, "d");
         }},
        {"options between the folders",
         {"s", "-o", "always", "d"},
         [](O o) {
             // The word "always" belongs to -o, so d is the second folder and not the third.
             EXPECT_EQ(o.Overwrite, TOverwriteMode::omAlways);
             EXPECT_EQ(o.Target, "d");
         }},
        {"-- ends the options",
         {"--", "-s", "--filter=x"},
         [](O o) {
             // After "--" a word is a folder even with leading dashes: "--filter=x" becomes the
             // target, and the filter keeps its default.
             EXPECT_EQ(o.Source, "-s");
             EXPECT_EQ(o.Target, "--filter=x");
             EXPECT_EQ(o.Filter, "*.*");
         }},
        {"a lone - is a folder", {"-", "d"}, [](O o) { EXPECT_EQ(o.Source, "-"); }},
        {"last filter wins",
         {"-f", "a", "--filter=b", "s", "d"},
         [](O o) { EXPECT_EQ(o.Filter, "b"); }},
        {"-R then -r", {"-R", "s", "d", "-r"}, [](O o) { EXPECT_TRUE(o.Recurse); }},
        {"-r then -R", {"-r", "-R", "s", "d"}, [](O o) { EXPECT_FALSE(o.Recurse); }},
        {"long recursion words",
         {"--no-recurse", "--recurse", "--no-recurse", "s", "d"},
         [](O o) { EXPECT_FALSE(o.Recurse); }},
        {"clustered flags",
         {"-Rf*.doc", "s", "d"},
         [](O o) {
             // In "-Rf*.doc" R takes no value, so the parser goes on to f, which takes the rest of
             // the word, "*.doc", as its value.
             EXPECT_FALSE(o.Recurse);
             EXPECT_EQ(o.Filter, "*.doc");
         }},
        {"duplicates oldest",
         {"--duplicates=oldest", "s", "d"},
         [](O o) { EXPECT_EQ(o.Duplicates, TDuplicatePolicy::dpRetainOldest); }},
        {"duplicates all",
         {"-d", "all", "s", "d"},
         [](O o) { EXPECT_EQ(o.Duplicates, TDuplicatePolicy::dpRetainAll); }},
        {"last duplicates wins",
         {"-d", "all", "-d", "recent", "s", "d"},
         [](O o) { EXPECT_EQ(o.Duplicates, TDuplicatePolicy::dpRetainRecent); }},
        {"overwrite older",
         {"--overwrite", "older", "s", "d"},
         [](O o) { EXPECT_EQ(o.Overwrite, TOverwriteMode::omOlder); }},
        {"overwrite never",
         {"-o", "always", "-onever", "s", "d"},
         [](O o) { EXPECT_EQ(o.Overwrite, TOverwriteMode::omNever); }},
        {"tolerance 1", {"--tolerance=1", "s", "d"}, [](O o) { EXPECT_EQ(o.Tolerance, 1); }},
        {"tolerance 7200", {"-t", "7200", "s", "d"}, [](O o) { EXPECT_EQ(o.Tolerance, 7200); }},
        {"ignore dst", {"s", "d", "--ignore-dst"}, [](O o) { EXPECT_TRUE(o.IgnoreDst); }},
        {"skip identical",
         {"--skip-identical", "s", "d"},
         [](O o) {
             // This row and the next check that neither of the two flags switches the other one
             // on.
             EXPECT_TRUE(o.SkipIdentical);
             EXPECT_FALSE(o.Companions);
         }},
        {"companions",
         {"s", "d", "--companions"},
         [](O o) {
             EXPECT_TRUE(o.Companions);
             EXPECT_FALSE(o.SkipIdentical);
         }},
        {"rename folder",
         {"--rename=folder", "s", "d"},
         [](O o) { EXPECT_EQ(o.Rename, TRenameMode::rmFolder); }},
        {"rename counter as the next word",
         {"--rename", "counter", "s", "d"},
         [](O o) { EXPECT_EQ(o.Rename, TRenameMode::rmCounter); }},
        {"last rename wins",
         {"--rename=counter", "s", "d", "--rename=folder"},
         [](O o) { EXPECT_EQ(o.Rename, TRenameMode::rmFolder); }},
        {"the three with keep-all",
         {"-d", "all", "--companions", "--rename=folder", "--skip-identical", "s", "d"},
         [](O o) {
             // None of the four options excludes or resets another when they are given together.
             EXPECT_EQ(o.Duplicates, TDuplicatePolicy::dpRetainAll);
             EXPECT_TRUE(o.Companions);
             EXPECT_TRUE(o.SkipIdentical);
             EXPECT_EQ(o.Rename, TRenameMode::rmFolder);
         }},
    };
    for (const ParseCase &c : cases) {
        // The label is added to the failures inside this pass of the loop; without it a failed
        // check would not tell which row it came from.
        SCOPED_TRACE(c.What);
        const TCliRequest request = ParseCommandLine(c.Args);
        ASSERT_EQ(request.What, TCliRequest::Run) << request.Error.toStdString();
        // Runs after the ASSERT above, so a row's checks see the options of an accepted command
        // line.
        c.Check(request.Options);
    }
    EXPECT_EQ(Filter({"s", "d"}), "*.*");
}

// Each row has to be refused with a message. The limits are tested one step outside: tolerance 0
// and 7201 fail here, while 1 and 7200 pass in the test above.
TEST(ParseCommandLine, UsageErrors)
{
    // In {"-f", "s", "d"} the filter takes s, which leaves one folder where two are needed. In
    // {"--undo", "3"} the 3 is not the run's number, since --undo takes a value with "=" alone; it
    // counts as a folder, which an undo does not accept.
    const struct {
        const char *What;
        QStringList Args;
    } cases[] = {
        {"no folders", {}},
        {"one folder", {"s"}},
        {"three folders", {"s", "d", "e"}},
        {"folder swallowed as a value", {"-f", "s", "d"}},
        {"unknown long option", {"--bogus", "s", "d"}},
        {"unknown short option", {"-x", "s", "d"}},
        {"abbreviation is no option name", {"--filt=*.txt", "s", "d"}},
        {"value missing at the end", {"s", "d", "--filter"}},
        {"short value missing at the end", {"s", "d", "-t"}},
        {"flag with a value", {"--ignore-dst=1", "s", "d"}},
        {"bad duplicates word", {"--duplicates=newest", "s", "d"}},
        {"value words are lower case", {"--duplicates=ALL", "s", "d"}},
        {"bad overwrite word", {"-o", "sometimes", "s", "d"}},
        {"overwrite as a number", {"--overwrite=1", "s", "d"}},
        {"tolerance 0", {"-t", "0", "s", "d"}},
        {"tolerance 7201", {"--tolerance=7201", "s", "d"}},
        {"tolerance negative", {"--tolerance=-5", "s", "d"}},
        {"tolerance not a number", {"-t", "abc", "s", "d"}},
        {"tolerance with trailing text", {"-t", "5s", "s", "d"}},
        {"tolerance empty", {"--tolerance=", "s", "d"}},
        {"bad rename word", {"--rename=prefix", "s", "d"}},
        {"rename as a number", {"--rename=1", "s", "d"}},
        {"rename empty", {"--rename=", "s", "d"}},
        {"rename missing at the end", {"s", "d", "--rename"}},
        {"skip-identical with a value", {"--skip-identical=yes", "s", "d"}},
        {"companions with a value", {"--companions=1", "s", "d"}},
        {"undo with a folder", {"--undo", "s"}},
        {"undo number as the next word", {"--undo", "3"}},
        {"undo of run 0", {"--undo=0"}},
        {"undo number beyond any list", {"--undo=99999999999999999999"}},
        {"runs with folders", {"--runs", "s", "d"}},
        {"runs with a value", {"--runs=1"}},
        {"runs with undo", {"--runs", "--undo"}},
        {"undo with runs", {"--undo=2", "--runs"}},
        {"runs with a short run option", {"-n", "--runs"}},
        {"runs with a time slot", {"--runs", "--last-days=3"}},
        {"runs with a log file", {"--runs", "--log-file=log"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        const TCliRequest request = ParseCommandLine(c.Args);
        // EXPECT instead of ASSERT lets the remaining rows run after one has failed.
        EXPECT_EQ(request.What, TCliRequest::UsageError);
        EXPECT_FALSE(request.Error.isEmpty());
    }
}

// --undo alone is the last run, digits only the Nth of --runs, anything else
// a record; the last --undo given counts, with nothing left of an earlier one.
TEST(ParseCommandLine, UndoTakesTheLastRunARunNumberOrARecord)
{
    // A value counts as a number when it holds digits alone: "007" gives 7, while "3x" and "-1"
    // are records. A file whose name is all digits therefore needs a path such as "./12". Number 0
    // with an empty record stands for the last run, which is why an explicit "--undo=0" is a usage
    // error.
    const struct {
        const char *What;
        QStringList Args;
        int Number;
        const char *Record;
    } cases[] = {
        {"the last run", {"--undo"}, 0, ""},
        {"empty value: the last run", {"--undo="}, 0, ""},
        {"a number", {"--undo=3"}, 3, ""},
        {"leading zeros", {"--undo=007"}, 7, ""},
        {"a path that begins with digits", {"--undo=3x"}, 0, "3x"},
        {"a file named by digits, as a path", {"--undo=./12"}, 0, "./12"},
        {"a negative number is a path", {"--undo=-1"}, 0, "-1"},
        {"a record", {"-n", "--undo=/r/1.record"}, 0, "/r/1.record"},
        {"a record after a number", {"--undo=3", "--undo=rec"}, 0, "rec"},
        {"a number after a record", {"--undo=rec", "--undo=2"}, 2, ""},
        {"the last run after a number", {"--undo=2", "--undo"}, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        const TCliRequest request = ParseCommandLine(c.Args);
        ASSERT_EQ(request.What, TCliRequest::Run) << request.Error.toStdString();
        EXPECT_TRUE(request.Undo);
        EXPECT_FALSE(request.ListRuns);
        // Number and record are both compared in each row, so a value left over from an earlier
        // --undo would show.
        EXPECT_EQ(request.UndoNumber, c.Number);
        EXPECT_EQ(request.UndoRecord, QLatin1StringView(c.Record));
    }
}

// A list of runs needs no folders, and --lang may go with it on either side. Help still wins over
// --runs instead of being refused as an extra option.
TEST(ParseCommandLine, RunsTakesOnlyTheLanguage)
{
    const TCliRequest runs = ParseCommandLine({"--runs"});
    EXPECT_EQ(runs.What, TCliRequest::Run) << runs.Error.toStdString();
    EXPECT_TRUE(runs.ListRuns);
    EXPECT_FALSE(runs.Undo);
    const TCliRequest german = ParseCommandLine({"--lang=de", "--runs"});
    EXPECT_EQ(german.What, TCliRequest::Run) << german.Error.toStdString();
    EXPECT_EQ(german.Language, "de");
    EXPECT_EQ(ParseCommandLine({"--runs", "-h"}).What, TCliRequest::ShowHelp);
    // The option named is the one given, in its long spelling.
    EXPECT_EQ(ParseCommandLine({"--runs", "-q"}).Error,
              "--runs lists the kept runs and takes no option '--quiet'");
    EXPECT_EQ(ParseCommandLine({"--runs", "x"}).Error,
              "--runs takes no folders: it lists the kept runs");
}

// An enumerated option names the word it did not take and the words it takes.
TEST(ParseCommandLine, ABadRenameStyleIsNamedWithTheStylesThatExist)
{
    // The capital F makes the word unknown, as values are case sensitive; the message repeats it
    // as it was typed.
    const TCliRequest request = ParseCommandLine({"--rename=Folder", "s", "d"});
    EXPECT_EQ(request.What, TCliRequest::UsageError);
    EXPECT_EQ(request.Error, "invalid rename style 'Folder' (counter or folder)");
}

// Help and version are decided before the folders are counted, so these calls succeed with no
// folder, and --help also works after two.
TEST(ParseCommandLine, HelpAndVersionNeedNoFolders)
{
    EXPECT_EQ(ParseCommandLine({"-h"}).What, TCliRequest::ShowHelp);
    EXPECT_EQ(ParseCommandLine({"s", "d", "--help"}).What, TCliRequest::ShowHelp);
    EXPECT_EQ(ParseCommandLine({"-V"}).What, TCliRequest::ShowVersion);
    EXPECT_EQ(ParseCommandLine({"--version"}).What, TCliRequest::ShowVersion);
    EXPECT_TRUE(UsageText().startsWith("Usage: tessary-copy [OPTIONS] SOURCE TARGET"));
}

TEST(ParseCommandLine, HelpSaysWhatTheProgramDoes)
{
    // Parts that end in a line break also fix where the help wraps, so reflowing the text can fail
    // this test though no word has changed.
    const QString help = UsageText();
    for (const char *part : {
             "A repeated option takes its last value.",
             "README and readme are one name",
             "Time slot (the last one given counts;",
             "first delete for good (not to the trash)",
             "without a terminal needs --yes\n",
             "go to standard error as well",
             "  2    usage error, or the run cannot start: SOURCE missing or not a folder,",
             "  130  stopped by Ctrl-C",
             "  143, 129  ended by SIGTERM or SIGHUP",
             "it is logged \"identical to NAME\"",
             "      --rename=STYLE         names of kept duplicates: counter (x-1.jpg,\n",
         })
        EXPECT_TRUE(help.contains(QLatin1StringView(part))) << part;
    // Keeps the help readable on a terminal of 80 columns; a line of exactly 80 characters still
    // passes.
    for (const QString &line : help.split(u'\n'))
        EXPECT_LE(line.size(), 80) << line.toStdString();
}
