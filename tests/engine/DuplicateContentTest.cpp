// Duplicates that know their content: identical files copied once,
// companion files decided as one group, names that tell the source folder.

#include "RunFixture.h"
#include "Unprivileged.h"
#include "engine/CompanionGroups.h"
#include "engine/RunRecord.h"

#include <QFileInfo>
#include <sys/stat.h>

namespace
{
constexpr int64_t T0 = 1700000000; // 2023-11-14
constexpr int64_t Hour = 3600;
constexpr int64_t Day = 24 * Hour;

// One file of a case. Its content is short text, so a failed check shows it readably, and rows can
// pair files of equal size with other bytes, such as "abc" and "abd".
struct TFile {
    const char *Path;
    const char *Content;
    int64_t MTime;
};

// One run and its expected outcome. The rows are written by position, so a new field belongs at
// the end with a default, or every row has to change. A row that needs a later default must write
// those before it: TheSyncKeepsTheOnlyCopyOfAContent gives "*.*" and 0 just to reach Sync.
struct TDupCase {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char *Name;
    // The order in a row is only the order in which the files are made. Which of two files comes
    // first in the run follows from the walk and the masks: in
    // AGroupTakesThePlaceOfItsEarliestMask a's photo stands first, yet b's group keeps the plain
    // names, because *.xmp is the first mask.
    std::vector<TFile> Sources; // below src/
    std::vector<TFile> Targets; // below dst/, before the run
    TDuplicatePolicy Policy;
    // Decides between a source and a file already in the target, while Policy decides between
    // sources of one name. The two meet in AGroupMeetingAnotherPhotoInTheTargetIsSkippedWhole: the
    // source photo is an hour newer, yet the older mode does not replace the target's photo, as it
    // is not an earlier copy of that group.
    TOverwriteMode Overwrite;
    // SkipIdentical leaves out a file whose bytes are already kept or in the target. Companions
    // treats the files of one name in a folder as one group. With both on, a group is skipped only
    // when all its files are copies: in AGroupWithOneOtherFileGetsItsOwnSuffix the photos are
    // equal but b's sidecar is edited, so all 4 files are copied.
    bool SkipIdentical, Companions;
    // How a second file of a name is renamed when all are kept. The counter goes after the stem,
    // so IMG_1.jpg.xmp becomes IMG_1-1.jpg.xmp in a group. The folder mode puts the folder's name
    // in front and falls back to the counter when that name is taken too: of three Holiday/x.jpg
    // the first stays x.jpg, the second becomes "Holiday - x.jpg" and the third x-1.jpg.
    TRenameMode Rename;
    // The target afterwards, each file as "name=content", sorted by name.
    QStringList Expected;
    // The whole last status. Identical files count as skipped, but files left out by the policy do
    // not: OldestKeepsTheOlderGroupWhole drops the two files of b and still says 1 copied, 0
    // skipped.
    QString Status;
    const char *Filter = "*.*";
    int64_t NewerThan = 0; // a time slot of the files changed after this day (seconds); 0: none
    bool Sync = false;
};

// GoogleTest finds this by argument lookup and prints a case by its name; without it, a failure
// would show the raw bytes of the struct.
void PrintTo(const TDupCase &c, std::ostream *os)
{
    *os << c.Name;
}

// Gives the target in the form of Expected. The order is that of the character codes:
// "IMG_1-1.jpg" comes before "IMG_1.jpg" since the hyphen precedes the dot, and "IMG_1-1.THM"
// before "IMG_1-1.jpg" since capitals precede small letters. A new row has to list its files in
// this order.
QStringList TargetContents(const QString &folder)
{
    QStringList contents;
    for (const QString &name : TempTree::Names(folder))
        contents << name + u'=' + QString::fromUtf8(TempTree::Read(folder + u'/' + name));
    return contents;
}

constexpr auto Recent = TDuplicatePolicy::dpRetainRecent;
constexpr auto Oldest = TDuplicatePolicy::dpRetainOldest;
constexpr auto All = TDuplicatePolicy::dpRetainAll;

// A longer row traced, AnIdenticalFileOfASuffixedNameIsFoundToo: a's "one" becomes x.jpg and b's
// "two" becomes x-1.jpg. c's "two" equals x-1.jpg and d's "one" equals x.jpg, so both are skipped.
// e's "owt" has the size of "two" but other bytes and becomes x-2.jpg. That makes 3 copied and 2
// skipped. Several rows come in pairs that differ in one option, so that the pair shows what the
// option changes.
const TDupCase DupCases[] = {
    // Identical files
    {"AllKeepsIdenticalFilesTwiceWithoutTheOption",
     {{"a/IMG_1.jpg", "photo", T0}, {"b/IMG_1.jpg", "photo", T0}},
     {},
     All,
     TOverwriteMode::omNever,
     false,
     false,
     TRenameMode::rmCounter,
     {"IMG_1-1.jpg=photo", "IMG_1.jpg=photo"},
     "Status: 2 copied, 0 skipped"},
    {"AllCopiesAnIdenticalFileOnce",
     {{"a/IMG_1.jpg", "photo", T0}, {"b/IMG_1.jpg", "photo", T0 + Hour}},
     {},
     All,
     TOverwriteMode::omNever,
     true,
     false,
     TRenameMode::rmCounter,
     {"IMG_1.jpg=photo"},
     "Status: 1 copied, 1 skipped"},
    {"AnIdenticalFileOfASuffixedNameIsFoundToo",
     {{"a/x.jpg", "one", T0},
      {"b/x.jpg", "two", T0},
      {"c/x.jpg", "two", T0},
      {"d/x.jpg", "one", T0},
      {"e/x.jpg", "owt", T0}},
     {},
     All,
     TOverwriteMode::omNever,
     true,
     false,
     TRenameMode::rmCounter,
     {"x-1.jpg=two", "x-2.jpg=owt", "x.jpg=one"},
     "Status: 3 copied, 2 skipped"},
    // a/x.jpg was edited into a copy of b/x.jpg: the target's x.jpg still
    // holds a's former photo, and the never mode keeps it there.
    {"ACopyWhoseKeptFileIsNotInTheTargetIsCopiedUnderANameOfItsOwn",
     {{"a/x.jpg", "B", T0}, {"b/x.jpg", "B", T0}},
     {{"x.jpg", "A", T0}},
     All,
     TOverwriteMode::omNever,
     true,
     false,
     TRenameMode::rmCounter,
     {"x-1.jpg=B", "x.jpg=A"},
     "Status: 1 copied, 1 skipped"},
    {"TheSyncKeepsTheOnlyCopyOfAContent",
     {{"a/x.jpg", "B", T0}, {"b/x.jpg", "B", T0}},
     {{"x.jpg", "A", T0}, {"x-1.jpg", "B", T0}},
     All,
     TOverwriteMode::omNever,
     true,
     false,
     TRenameMode::rmCounter,
     {"x-1.jpg=B", "x.jpg=A"},
     "Status: 0 copied, 0 deleted, 2 skipped",
     "*.*",
     0,
     true},
    {"EqualSizesWithOtherBytesAreCopied",
     {{"a/x.jpg", "abc", T0}, {"b/x.jpg", "abd", T0}},
     {},
     All,
     TOverwriteMode::omNever,
     true,
     false,
     TRenameMode::rmCounter,
     {"x-1.jpg=abd", "x.jpg=abc"},
     "Status: 2 copied, 0 skipped"},
    {"ATargetOfASuffixedNameWithTheBytesIsNotCopiedAgain",
     {{"x.jpg", "photo", T0}},
     {{"x-1.jpg", "photo", T0 - Hour}},
     All,
     TOverwriteMode::omOlder,
     true,
     false,
     TRenameMode::rmCounter,
     {"x-1.jpg=photo"},
     "Status: 0 copied, 1 skipped"},
    {"AnOlderIdenticalTargetIsNotRewritten",
     {{"x.jpg", "photo", T0}},
     {{"x.jpg", "photo", T0 - Hour}},
     Recent,
     TOverwriteMode::omOlder,
     true,
     false,
     TRenameMode::rmCounter,
     {"x.jpg=photo"},
     "Status: 0 copied, 1 skipped"},
    {"AlwaysLeavesAnIdenticalTargetAsItIs",
     {{"x.jpg", "photo", T0}},
     {{"x.jpg", "photo", T0 + Hour}},
     Recent,
     TOverwriteMode::omAlways,
     true,
     false,
     TRenameMode::rmCounter,
     {"x.jpg=photo"},
     "Status: 0 copied, 1 skipped"},
    {"AnOlderTargetWithOtherBytesIsReplaced",
     {{"x.jpg", "new photo", T0}},
     {{"x.jpg", "old photo", T0 - Hour}},
     Recent,
     TOverwriteMode::omOlder,
     true,
     false,
     TRenameMode::rmCounter,
     {"x.jpg=new photo"},
     "Status: 1 copied, 0 skipped"},
    {"NeverFindsAnIdenticalTargetOfASuffixedNameToo",
     {{"x.jpg", "photo", T0}},
     {{"x-1.jpg", "photo", T0}},
     Recent,
     TOverwriteMode::omNever,
     true,
     false,
     TRenameMode::rmCounter,
     {"x-1.jpg=photo"},
     "Status: 0 copied, 1 skipped"},
    // Companions
    // A companion is updated beside its own photo: the target's photo is
    // the group's earlier copy (its size and time).
    {"ANewerSidecarBesideItsOwnPhotoIsUpdated",
     {{"IMG_1.jpg", "photo", T0}, {"IMG_1.xmp", "edited side", T0 + Hour}},
     {{"IMG_1.jpg", "photo", T0}, {"IMG_1.xmp", "side", T0}},
     Recent,
     TOverwriteMode::omOlder,
     false,
     true,
     TRenameMode::rmCounter,
     {"IMG_1.jpg=photo", "IMG_1.xmp=edited side"},
     "Status: 1 copied, 1 skipped"},
    // Another card's photo of the same number: no sidecar goes beside it.
    {"AGroupMeetingAnotherPhotoInTheTargetIsSkippedWhole",
     {{"IMG_0002.JPG", "B photo", T0 + Hour}, {"IMG_0002.xmp", "B side", T0 + Hour}},
     {{"IMG_0002.JPG", "A photo", T0}},
     Recent,
     TOverwriteMode::omOlder,
     false,
     true,
     TRenameMode::rmCounter,
     {"IMG_0002.JPG=A photo"},
     "Status: 0 copied, 2 skipped"},
    {"AlwaysReplacesAGroupWhole",
     {{"IMG_0002.JPG", "B photo", T0 + Hour}, {"IMG_0002.xmp", "B side", T0 + Hour}},
     {{"IMG_0002.JPG", "A photo", T0}},
     Recent,
     TOverwriteMode::omAlways,
     false,
     true,
     TRenameMode::rmCounter,
     {"IMG_0002.JPG=B photo", "IMG_0002.xmp=B side"},
     "Status: 2 copied, 0 skipped"},
    {"DateNamesShareNoNameAndNeverCompete",
     {{"summer/2023.07.15.jpg", "summer", T0}, {"winter/2023.12.24.jpg", "winter", T0 + Hour}},
     {},
     Recent,
     TOverwriteMode::omNever,
     false,
     true,
     TRenameMode::rmCounter,
     {"2023.07.15.jpg=summer", "2023.12.24.jpg=winter"},
     "Status: 2 copied, 0 skipped"},
    {"GroupsOfOneStemThatShareNoNameAreBothKept",
     {{"a/x.jpg", "photo", T0}, {"b/x.png", "drawing", T0 + Hour}},
     {},
     Recent,
     TOverwriteMode::omNever,
     false,
     true,
     TRenameMode::rmCounter,
     {"x.jpg=photo", "x.png=drawing"},
     "Status: 2 copied, 0 skipped"},
    {"ASidecarStaysWithThePhotoOfItsOwnSpelling",
     {{"IMG_1.jpg", "upper", T0}, {"img_1.JPG", "lower", T0}, {"IMG_1.xmp", "upper side", T0}},
     {},
     All,
     TOverwriteMode::omNever,
     false,
     true,
     TRenameMode::rmCounter,
     {"IMG_1.jpg=upper", "IMG_1.xmp=upper side", "img_1-1.JPG=lower"},
     "Status: 3 copied, 0 skipped"},
    {"ATimeSlotTakesAGroupWhole",
     {{"IMG_1.jpg", "photo", T0}, {"IMG_1.xmp", "side", T0 + 8 * Day}, {"IMG_2.jpg", "old", T0}},
     {},
     Recent,
     TOverwriteMode::omNever,
     false,
     true,
     TRenameMode::rmCounter,
     {"IMG_1.jpg=photo", "IMG_1.xmp=side"},
     "Status: 2 copied, 0 skipped",
     "*.*",
     T0 + 7 * Day},
    {"WithoutCompanionsTheTimeSlotTakesEachFile",
     {{"IMG_1.jpg", "photo", T0}, {"IMG_1.xmp", "side", T0 + 8 * Day}},
     {},
     Recent,
     TOverwriteMode::omNever,
     false,
     false,
     TRenameMode::rmCounter,
     {"IMG_1.xmp=side"},
     "Status: 1 copied, 0 skipped",
     "*.*",
     T0 + 7 * Day},
    // The group goes where its first mask puts it: b's, with its sidecar, first.
    {"AGroupTakesThePlaceOfItsEarliestMask",
     {{"a/IMG_1.jpg", "a photo", T0},
      {"b/IMG_1.jpg", "b photo", T0},
      {"b/IMG_1.xmp", "b side", T0}},
     {},
     All,
     TOverwriteMode::omNever,
     false,
     true,
     TRenameMode::rmCounter,
     {"IMG_1-1.jpg=a photo", "IMG_1.jpg=b photo", "IMG_1.xmp=b side"},
     "Status: 3 copied, 0 skipped",
     "*.xmp;*.jpg"},
    {"CompanionsGetTheSuffixOfTheirGroup",
     {{"a/IMG_1.jpg", "a photo", T0},
      {"b/IMG_1.jpg", "b photo", T0 + Hour},
      {"b/IMG_1.xmp", "b side", T0 + Hour}},
     {},
     All,
     TOverwriteMode::omNever,
     false,
     true,
     TRenameMode::rmCounter,
     {"IMG_1-1.jpg=b photo", "IMG_1-1.xmp=b side", "IMG_1.jpg=a photo"},
     "Status: 3 copied, 0 skipped"},
    {"WithoutCompanionsASidecarLandsBesideAnotherPhoto",
     {{"a/IMG_1.jpg", "a photo", T0},
      {"b/IMG_1.jpg", "b photo", T0 + Hour},
      {"b/IMG_1.xmp", "b side", T0 + Hour}},
     {},
     All,
     TOverwriteMode::omNever,
     false,
     false,
     TRenameMode::rmCounter,
     {"IMG_1-1.jpg=b photo", "IMG_1.jpg=a photo", "IMG_1.xmp=b side"},
     "Status: 3 copied, 0 skipped"},
    {"OldestKeepsTheOlderGroupWhole",
     {{"a/IMG_1.jpg", "a photo", T0},
      {"b/IMG_1.jpg", "b photo", T0 + Hour},
      {"b/IMG_1.xmp", "b side", T0 + Hour}},
     {},
     Oldest,
     TOverwriteMode::omNever,
     false,
     true,
     TRenameMode::rmCounter,
     {"IMG_1.jpg=a photo"},
     "Status: 1 copied, 0 skipped"},
    {"RecentKeepsTheNewerGroupWhole",
     {{"a/IMG_1.jpg", "a photo", T0},
      {"a/IMG_1.xmp", "a side", T0},
      {"b/IMG_1.jpg", "b photo", T0 + Hour}},
     {},
     Recent,
     TOverwriteMode::omNever,
     false,
     true,
     TRenameMode::rmCounter,
     {"IMG_1.jpg=b photo"},
     "Status: 1 copied, 0 skipped"},
    {"RecentComparesTheNewestFileOfEachGroup",
     {{"a/IMG_1.jpg", "a photo", T0},
      {"a/IMG_1.xmp", "a side", T0 + 2 * Hour},
      {"b/IMG_1.jpg", "b photo", T0 + Hour}},
     {},
     Recent,
     TOverwriteMode::omNever,
     false,
     true,
     TRenameMode::rmCounter,
     {"IMG_1.jpg=a photo", "IMG_1.xmp=a side"},
     "Status: 2 copied, 0 skipped"},
    {"TheStemEndsAtTheFirstDot",
     {{"a/IMG_1.jpg", "a photo", T0},
      {"b/IMG_1.jpg", "b photo", T0},
      {"b/IMG_1.jpg.xmp", "b side", T0},
      {"b/IMG_1.THM", "b thumb", T0}},
     {},
     All,
     TOverwriteMode::omNever,
     false,
     true,
     TRenameMode::rmCounter,
     {"IMG_1-1.THM=b thumb", "IMG_1-1.jpg=b photo", "IMG_1-1.jpg.xmp=b side", "IMG_1.jpg=a photo"},
     "Status: 4 copied, 0 skipped"},
    {"AnIdenticalGroupIsCopiedOnce",
     {{"a/IMG_1.jpg", "photo", T0},
      {"a/IMG_1.xmp", "side", T0},
      {"b/IMG_1.jpg", "photo", T0},
      {"b/IMG_1.xmp", "side", T0}},
     {},
     All,
     TOverwriteMode::omNever,
     true,
     true,
     TRenameMode::rmCounter,
     {"IMG_1.jpg=photo", "IMG_1.xmp=side"},
     "Status: 2 copied, 2 skipped"},
    // Card B lacks the sidecar of card A: its photos are copies all the same.
    {"AGroupOfCopiesOfSomeOfAKeptGroupsFilesIsSkipped",
     {{"a/IMG_1.JPG", "photo", T0},
      {"a/IMG_1.CR2", "raw", T0},
      {"a/IMG_1.xmp", "side", T0},
      {"b/IMG_1.JPG", "photo", T0},
      {"b/IMG_1.CR2", "raw", T0}},
     {},
     All,
     TOverwriteMode::omNever,
     true,
     true,
     TRenameMode::rmCounter,
     {"IMG_1.CR2=raw", "IMG_1.JPG=photo", "IMG_1.xmp=side"},
     "Status: 3 copied, 2 skipped"},
    {"AGroupWhoseCopiesHaveTheCountersNamesInTheTargetIsSkipped",
     {{"IMG_1.jpg", "photo", T0}, {"IMG_1.xmp", "side", T0}},
     {{"IMG_1.jpg", "a photo", T0},
      {"IMG_1.xmp", "a side", T0},
      {"IMG_1-1.jpg", "photo", T0},
      {"IMG_1-1.xmp", "side", T0}},
     All,
     TOverwriteMode::omNever,
     true,
     true,
     TRenameMode::rmCounter,
     {"IMG_1-1.jpg=photo", "IMG_1-1.xmp=side", "IMG_1.jpg=a photo", "IMG_1.xmp=a side"},
     "Status: 0 copied, 2 skipped"},
    {"AGroupWithOneOtherFileGetsItsOwnSuffix",
     {{"a/IMG_1.jpg", "photo", T0},
      {"a/IMG_1.xmp", "side", T0},
      {"b/IMG_1.jpg", "photo", T0},
      {"b/IMG_1.xmp", "edited side", T0}},
     {},
     All,
     TOverwriteMode::omNever,
     true,
     true,
     TRenameMode::rmCounter,
     {"IMG_1-1.jpg=photo", "IMG_1-1.xmp=edited side", "IMG_1.jpg=photo", "IMG_1.xmp=side"},
     "Status: 4 copied, 0 skipped"},
    // Names by folder
    {"ALaterFileGetsItsFolderBeforeItsName",
     {{"Holiday 2024/IMG_1.jpg", "holiday", T0}, {"Work/IMG_1.jpg", "work", T0}},
     {},
     All,
     TOverwriteMode::omNever,
     false,
     false,
     TRenameMode::rmFolder,
     {"IMG_1.jpg=holiday", "Work - IMG_1.jpg=work"},
     "Status: 2 copied, 0 skipped"},
    {"TheSourceFoldersOwnFileKeepsItsName",
     {{"IMG_1.jpg", "top", T0}, {"Holiday/IMG_1.jpg", "holiday", T0}},
     {},
     All,
     TOverwriteMode::omNever,
     false,
     false,
     TRenameMode::rmFolder,
     {"Holiday - IMG_1.jpg=holiday", "IMG_1.jpg=top"},
     "Status: 2 copied, 0 skipped"},
    {"AFolderNameTakenFallsBackToTheCounter",
     {{"a/Holiday/x.jpg", "a", T0}, {"b/Holiday/x.jpg", "b", T0}, {"c/Holiday/x.jpg", "c", T0}},
     {},
     All,
     TOverwriteMode::omNever,
     false,
     false,
     TRenameMode::rmFolder,
     {"Holiday - x.jpg=b", "x-1.jpg=c", "x.jpg=a"},
     "Status: 3 copied, 0 skipped"},
    {"AGroupGetsItsFolderBeforeEveryName",
     {{"IMG_1.jpg", "top", T0},
      {"Work/IMG_1.jpg", "work", T0},
      {"Work/IMG_1.xmp", "work side", T0}},
     {},
     All,
     TOverwriteMode::omNever,
     false,
     true,
     TRenameMode::rmFolder,
     {"IMG_1.jpg=top", "Work - IMG_1.jpg=work", "Work - IMG_1.xmp=work side"},
     "Status: 3 copied, 0 skipped"},
    {"AnIdenticalFileNeedsNoNameByFolder",
     {{"a/x.jpg", "same", T0}, {"b/x.jpg", "same", T0}},
     {},
     All,
     TOverwriteMode::omNever,
     true,
     false,
     TRenameMode::rmFolder,
     {"x.jpg=same"},
     "Status: 1 copied, 1 skipped"},
};

// Joins the run fixture with one row of the table. GoogleTest builds a new fixture for each row,
// so each starts with an empty tree, fresh options and an empty log.
class DuplicateContentTest : public TRunTest, public testing::WithParamInterface<TDupCase>
{
};

// Builds the row's files, copies its fields into the options, runs once and compares the target
// and the status. The rules themselves stand in the table; this body knows none of them.
TEST_P(DuplicateContentTest, TargetHoldsWhatTheRulesGive)
{
    const TDupCase &c = GetParam();
    for (const TFile &f : c.Sources)
        Tree.MakeFile(u"src/"_qs + QString::fromUtf8(f.Path), f.Content, f.MTime);
    // Written before the run, so these files are what the run finds in the target. A row without
    // any leaves the folder for the run to create.
    for (const TFile &f : c.Targets)
        Tree.MakeFile(u"dst/"_qs + QString::fromUtf8(f.Path), f.Content, f.MTime);
    Options.Duplicates = c.Policy;
    Options.Overwrite = c.Overwrite;
    Options.SkipIdentical = c.SkipIdentical;
    Options.Companions = c.Companions;
    Options.Rename = c.Rename;
    Options.Filter = QString::fromUtf8(c.Filter);
    Options.Sync = c.Sync;
    // With 0 the options' time slot is left as it was, and the times of the files do not limit the
    // selection.
    if (c.NewerThan != 0) {
        Options.TimeSlot.Mode = TTimeMode::tmNewer;
        // Only the date is taken, in local time, and the time of day is dropped. The rows
        // therefore keep whole days between the files and the limit: with T0 + 7 days as the
        // limit, a file of T0 is well before it and one of T0 + 8 days falls on a later day.
        Options.TimeSlot.Dat1 = DateToDateTime(QDateTime::fromSecsSinceEpoch(c.NewerThan).date());
    }
    Run.Start();
    // Added to both messages, since the log tells which rule was applied to which file.
    const QString log = Log.Lines.join(u'\n');
    EXPECT_EQ(TargetContents(Dst), c.Expected) << log.toStdString();
    // The content alone is not enough. In AlwaysLeavesAnIdenticalTargetAsItIs the target reads
    // x.jpg=photo whether or not it was rewritten, and only "0 copied, 1 skipped" shows that it
    // was left alone.
    EXPECT_EQ(Log.LastStatus(), c.Status) << log.toStdString();
}

// The row's name replaces the index in the test's name, so a single rule can be run or found by
// name and keeps its name when rows are inserted before it.
INSTANTIATE_TEST_SUITE_P(Rules, DuplicateContentTest, testing::ValuesIn(DupCases),
                         [](const auto &param) { return std::string(param.param.Name); });

using IdenticalFilesTest = TRunTest;

TEST_F(IdenticalFilesTest, TheLogNamesTheCopyKept)
{
    Tree.MakeFile(u"src/a/x.jpg"_qs, "photo", T0);
    Tree.MakeFile(u"src/b/x.jpg"_qs, "photo", T0);
    // An hour older than its source with the same bytes. The older mode alone would replace it;
    // the comparison of the content makes it a skipped file.
    Tree.MakeFile(u"dst/y.jpg"_qs, "other", T0 - Hour);
    Tree.MakeFile(u"src/y.jpg"_qs, "other", T0);
    Options.Duplicates = All;
    Options.Overwrite = TOverwriteMode::omOlder;
    Options.SkipIdentical = true;
    Run.Start();
    // The first case is a copy within the sources. The skipped file is given with its whole path,
    // as two sources share the name x.jpg, and the kept one by its name in the target.
    EXPECT_TRUE(Log.Lines.contains(u"  * Skipped: "_qs + Src + u"/b/x.jpg, identical to x.jpg"_qs))
        << Log.Lines.join(u'\n').toStdString();
    // The second case is a copy already in the target, reported in the same form.
    EXPECT_TRUE(Log.Lines.contains(u"  * Skipped: "_qs + Src + u"/y.jpg, identical to y.jpg"_qs))
        << Log.Lines.join(u'\n').toStdString();
}

// An identical target the mode would have replaced keeps its own file and
// gets the source's time, so that the next run finds it up to date.
TEST_F(IdenticalFilesTest, AnIdenticalTargetGetsTheSourcesTimeAndStaysTheSameFile)
{
    Tree.MakeFile(u"src/x.jpg"_qs, "photo", T0);
    // One hour behind the source, so the older mode would replace it if the bytes were not
    // compared.
    const QString target = Tree.MakeFile(u"dst/x.jpg"_qs, "photo", T0 - Hour);
    // The word struct is needed here because stat is also the name of the function called below.
    struct stat before {
    };
    ASSERT_EQ(stat(QFile::encodeName(target).constData(), &before), 0);
    Options.Overwrite = TOverwriteMode::omOlder;
    Options.SkipIdentical = true;
    Run.Start();
    struct stat after {
    };
    ASSERT_EQ(stat(QFile::encodeName(target).constData(), &after), 0);
    // The same inode means that no new file was put in the target's place.
    EXPECT_EQ(after.st_ino, before.st_ino) << "rewritten";
    EXPECT_EQ(TempTree::MTime(target), T0);
    TRecordingLog second;
    // A second run with the same options and a log of its own. Both times are now T0, so the mode
    // skips the file by its time, and no line calls it identical.
    TCopyRun again(View, second);
    again.Start();
    EXPECT_EQ(second.LastStatus(), u"Status: 0 copied, 1 skipped"_qs);
    EXPECT_EQ(second.Lines.filter(u"identical"_qs), QStringList());
}

TEST_F(IdenticalFilesTest, AnIdenticalSourceStaysWhereItIsWithDeleteSource)
{
    Tree.MakeFile(u"src/a/x.jpg"_qs, "photo", T0);
    Tree.MakeFile(u"src/b/x.jpg"_qs, "photo", T0);
    Options.Duplicates = All;
    Options.SkipIdentical = true;
    Options.DeleteSource = true;
    Run.Start();
    // The source in a was copied and leaves for the trash. The one in b was only found identical,
    // so it was not copied and stays, although its bytes are in the target.
    EXPECT_FALSE(QFileInfo::exists(Src + u"/a/x.jpg"_qs));
    EXPECT_TRUE(QFileInfo::exists(Src + u"/b/x.jpg"_qs));
}

// Every file of a group belongs to the selection: a second run with the
// sync deletes and copies nothing.
TEST_F(IdenticalFilesTest, TheSyncKeepsEveryFileOfEveryGroup)
{
    // Three groups of the stem IMG_1 with four files in all. One group keeps its names and the
    // other two get their folder's name in front, b's sidecar together with b's photo.
    Tree.MakeFile(u"src/a/IMG_1.jpg"_qs, "a photo", T0);
    Tree.MakeFile(u"src/b/IMG_1.jpg"_qs, "b photo", T0);
    Tree.MakeFile(u"src/b/IMG_1.xmp"_qs, "b side", T0);
    Tree.MakeFile(u"src/Work/IMG_1.jpg"_qs, "work", T0);
    Options.Duplicates = All;
    Options.Overwrite = TOverwriteMode::omOlder;
    Options.Sync = true;
    Options.Companions = true;
    Options.Rename = TRenameMode::rmFolder;
    Run.Start();
    // An ASSERT, since the second run says nothing unless the first one put all four files into
    // the target.
    ASSERT_EQ(Log.LastStatus(), u"Status: 4 copied, 0 deleted, 0 skipped"_qs);
    TRecordingLog second;
    // The second run has to give each group the same name as the first. If one came out
    // differently, the sync would delete the old name and copy the new one, and the status would
    // not be 0 copied, 0 deleted.
    TCopyRun again(View, second);
    again.Start();
    EXPECT_EQ(second.LastStatus(), u"Status: 0 copied, 0 deleted, 4 skipped"_qs)
        << second.Lines.join(u'\n').toStdString();
}

// The copy of a file the mode kept out of the target is said to be
// identical to the file that holds its bytes, not to the kept one's name.
TEST_F(IdenticalFilesTest, AnIdenticalFileIsNamedAfterTheTargetThatHoldsItsBytes)
{
    Tree.MakeFile(u"src/a/x.jpg"_qs, "B", T0);
    Tree.MakeFile(u"src/b/x.jpg"_qs, "B", T0);
    Tree.MakeFile(u"dst/x.jpg"_qs, "A", T0);
    // The only target with the bytes B. a/x.jpg cannot take its plain name, which holds A, so
    // b/x.jpg has to be reported as identical to x-1.jpg. The sync has to leave this file in place
    // too.
    Tree.MakeFile(u"dst/x-1.jpg"_qs, "B", T0);
    Options.Duplicates = All;
    Options.SkipIdentical = true;
    Options.Sync = true;
    Run.Start();
    EXPECT_TRUE(
        Log.Lines.contains(u"  * Skipped: "_qs + Src + u"/b/x.jpg, identical to x-1.jpg"_qs))
        << Log.Lines.join(u'\n').toStdString();
}

using CompanionRunTest = TRunTest;

// A photo that cannot be read keeps its sidecar beside it in the source,
// and no sidecar of it lands in the target; the group beside it goes whole.
TEST_F(CompanionRunTest, AGroupGoesToTheTrashOnlyWhenEveryFileOfItIsCopied)
{
    // Root could read the photo whatever its mode, and the copy would not fail.
    RUN_AS_UNPRIVILEGED_USER();
    const QString photo = Tree.MakeFile(u"src/IMG_1.JPG"_qs, "a large photo", T0);
    Tree.MakeFile(u"src/IMG_1.xmp"_qs, "side", T0 + Hour);
    Tree.MakeFile(u"src/IMG_2.JPG"_qs, "another photo", T0);
    Tree.MakeFile(u"src/IMG_2.xmp"_qs, "side", T0);
    // The photo can still be listed and examined, which depends on its folder. Opening it fails,
    // so the error comes in the copy phase, when the group is already selected.
    chmod(QFile::encodeName(photo).constData(), 0);
    Options.Companions = true;
    Options.DeleteSource = true;
    Run.Start();
    const QString log = Log.Lines.join(u'\n');
    EXPECT_EQ(TempTree::Names(Dst), QStringList({u"IMG_2.JPG"_qs, u"IMG_2.xmp"_qs}))
        << log.toStdString();
    EXPECT_EQ(TempTree::Names(Src), QStringList({u"IMG_1.JPG"_qs, u"IMG_1.xmp"_qs}))
        << log.toStdString();
    // Only the complete group has left the source. The sidecar of IMG_1 could have been copied by
    // itself, but it would then have been parted from its photo.
    EXPECT_EQ(Trashed(), QStringList({u"IMG_2.JPG"_qs, u"IMG_2.xmp"_qs}));
    EXPECT_TRUE(
        Log.Lines.contains(u"  * Skipped: IMG_1.xmp (its companion IMG_1.JPG was not copied)"_qs))
        << log.toStdString();
    // The two files of IMG_2 are copied, the photo of IMG_1 failed and its sidecar is skipped:
    // each of the four files is counted once.
    EXPECT_EQ(Log.LastStatus(), u"Status: 2 copied, 1 failed, 1 skipped"_qs);
}

// A group skipped for another card's photo in the target stays in the
// source whole, and says why in one line.
TEST_F(CompanionRunTest, AGroupThatMeetsAnotherPhotoStaysInTheSource)
{
    Tree.MakeFile(u"src/IMG_0002.JPG"_qs, "card B photo", T0 + Hour);
    Tree.MakeFile(u"src/IMG_0002.xmp"_qs, "card B side", T0 + Hour);
    // Same name and same size as the source photo, but other bytes and a time one hour earlier. By
    // the time alone the older mode would replace it, and card A's photo would be lost.
    Tree.MakeFile(u"dst/IMG_0002.JPG"_qs, "card A photo", T0);
    Options.Companions = true;
    Options.DeleteSource = true;
    Options.Overwrite = TOverwriteMode::omOlder;
    Run.Start();
    EXPECT_EQ(TempTree::Names(Src), QStringList({u"IMG_0002.JPG"_qs, u"IMG_0002.xmp"_qs}));
    // One line covers the whole group: it names both files and the target file they met. No line
    // about the trash follows, as nothing was copied.
    EXPECT_EQ(Log.Lines, QStringList({u"Copy files:"_qs,
                                      u"  * Skipped: IMG_0002.JPG, IMG_0002.xmp (the target holds "
                                      u"another file named IMG_0002.JPG)"_qs}));
}

// What the policy left out: one line after the copy list, each file with
// the one kept instead in a preview, and each in the run's record.
TEST_F(CompanionRunTest, WhatThePolicyLeftOutIsCountedListedAndRecorded)
{
    // For x.jpg the newer file in b wins. For y the group in a wins with its sidecar, so b/y.jpg
    // is left out. Two files are left out and three are to be copied: b/x.jpg, a/y.jpg and
    // a/y.xmp.
    Tree.MakeFile(u"src/a/x.jpg"_qs, "older x", T0);
    Tree.MakeFile(u"src/b/x.jpg"_qs, "newer x", T0 + Hour);
    Tree.MakeFile(u"src/a/y.jpg"_qs, "newer y", T0 + Hour);
    Tree.MakeFile(u"src/a/y.xmp"_qs, "newer y side", T0 + Hour);
    Tree.MakeFile(u"src/b/y.jpg"_qs, "older y", T0);
    Options.Companions = true;
    Options.Preview = true;
    Run.Start();
    const QString reason = u"a newer file of the same name was kept"_qs;
    // Builds the line a preview writes for one file left out: its path, then in brackets the
    // reason and the path of the file kept instead.
    const auto notCopied = [&](const char *left, const char *kept) {
        return u"  * Not copied: "_qs + Src + u'/' + QString::fromUtf8(left) + u" ("_qs + reason +
               u": "_qs + Src + u'/' + QString::fromUtf8(kept) + u')';
    };
    // The filter respects case: with a capital N it finds the lines for single files, and "files
    // not copied" below finds the one that counts them.
    EXPECT_EQ(Log.Lines.filter(u"Not copied"_qs),
              QStringList({notCopied("a/x.jpg", "b/x.jpg"), notCopied("b/y.jpg", "a/y.jpg")}));
    EXPECT_EQ(Log.Lines.filter(u"files not copied"_qs),
              QStringList({u"  2 files not copied: "_qs + reason}));
    EXPECT_EQ(Log.LastStatus(), u"Preview: 3 to copy, 0 skipped"_qs) << "the status keeps its form";

    Options.Preview = false;
    TRecordingLog realLog;
    TCopyRun real(View, realLog);
    real.Start();
    // A real run writes the count alone. The lines for single files belong to the preview, and the
    // run's record takes their place.
    EXPECT_EQ(realLog.Lines.filter(u"not copied"_qs),
              QStringList({u"  2 files not copied: "_qs + reason}));
    TRunRecordReader record;
    // Open returns the text of an error, so an empty string means that the record can be read.
    ASSERT_EQ(record.Open(real.LastResult().Record), QString());
    QStringList leftOut;
    TRecordEntry e;
    int64_t offset = 0;
    bool malformed = false;
    // Reads the record entry by entry and keeps only those of files left out; the entries of other
    // kinds are passed over.
    while (record.Next(e, offset, malformed))
        if (e.Kind == TRecordKind::LeftOut)
            leftOut << e.Source + u" > "_qs + e.Target;
    // The target of such an entry is the path the file would have had. After this run the kept
    // file of the same name stands there.
    EXPECT_EQ(leftOut, QStringList({Src + u"/a/x.jpg > "_qs + Dst + u"/x.jpg"_qs,
                                    Src + u"/b/y.jpg > "_qs + Dst + u"/y.jpg"_qs}));
}

// The groups of one folder, each as its names joined by "+", and the stem
// of its first name.
TEST(CompanionGroupsTest, FilesJoinByTheirNamesAlone)
{
    // The rows show that a stem is not simply cut at the first or the last dot. a.tar.gz and a.tar
    // join under the stem a, while my.photo.jpg and my.notes.txt keep my.photo and my.notes and
    // stay apart. A leading dot starts no extension, so .profile is a stem by itself, and README
    // without an extension joins README.txt.
    const struct {
        std::vector<const char *> Names;
        // A group is written as its names in the order of the input, joined by "+", then a colon
        // and the stem. Names could hold these signs too, but none in the table does, so the text
        // stays unambiguous.
        std::vector<const char *> Groups;
    } cases[] = {
        {{"IMG_1.JPG", "IMG_1.xmp", "IMG_1.CR2", "IMG_1.JPG.xmp", "IMG_2.JPG"},
         {"IMG_1.JPG+IMG_1.xmp+IMG_1.CR2+IMG_1.JPG.xmp:IMG_1", "IMG_2.JPG:IMG_2"}},
        // Date names share a prefix, not a name.
        {{"2023.07.15.jpg", "2023.08.01.jpg", "2023.07.15.xmp"},
         {"2023.07.15.jpg+2023.07.15.xmp:2023.07.15", "2023.08.01.jpg:2023.08.01"}},
        // A sidecar joins the photo of its own spelling, whatever the order.
        {{"IMG_1.xmp", "img_1.JPG", "IMG_1.jpg", "img_1.xmp"},
         {"IMG_1.xmp+IMG_1.jpg:IMG_1", "img_1.JPG+img_1.xmp:img_1"}},
        // Ignoring case where the spelling does not decide.
        {{"IMG_1.JPG", "img_1.xmp"}, {"IMG_1.JPG+img_1.xmp:IMG_1"}},
        {{"README", "README.txt", ".profile", ".bashrc"},
         {"README+README.txt:README", ".profile:.profile", ".bashrc:.bashrc"}},
        {{"my.photo.jpg", "my.notes.txt"}, {"my.photo.jpg:my.photo", "my.notes.txt:my.notes"}},
        {{"a.tar.gz", "a.tar"}, {"a.tar.gz+a.tar:a"}},
    };
    for (const auto &c : cases) {
        std::vector<TCompanion> files;
        for (const char *name : c.Names)
            files.push_back({QString::fromUtf8(name), {}});
        QStringList groups;
        // Each group is a list of indices into files, so the names are looked up there. The groups
        // come in the order of their first file, and the comparison below depends on that.
        for (const std::vector<size_t> &group : GroupCompanions(files)) {
            QStringList names;
            for (const size_t i : group)
                names << files[i].Name;
            const TCompanion &first = files[group.front()];
            // The stem length is read after the grouping, as the entries were built from their
            // names alone. The first file stands for its group: in IMG_1.JPG with img_1.xmp the
            // spelling of the photo gives the stem.
            groups << names.join(u'+') + u':' + first.Name.left(first.StemLength);
        }
        QStringList expected;
        for (const char *group : c.Groups)
            expected << QString::fromUtf8(group);
        EXPECT_EQ(groups, expected);
    }
}

} // namespace
