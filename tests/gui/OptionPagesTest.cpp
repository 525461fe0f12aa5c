// The values of the main window's pages: through a real settings file and
// back without any widget, the numbers the file keeps, what a number this
// version does not know or a missing key gives; and through each page's
// controls and back.

#include "TempTree.h"
#include "gui/DuplicatesPage.h"
#include "gui/OptionsPage.h"
#include "gui/OverwriteBox.h"
#include "gui/TimePage.h"
#include "platform/IniFile.h"

#include <QRadioButton>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <tuple>
#include <vector>

namespace
{

// The values of every page, as the window keeps them.
struct TPageValues {
    TOverwriteBox::TValues Overwrite;
    TOptionsPage::TValues Options;
    TDuplicatesPage::TValues Duplicates;
    TTimePage::TValues Time;

    void Read(const TIniFile &ini)
    {
        Overwrite.Read(ini);
        Options.Read(ini);
        Duplicates.Read(ini);
        Time.Read(ini);
    }
    void Write(TIniFile &ini) const
    {
        Overwrite.Write(ini);
        Options.Write(ini);
        Duplicates.Write(ini);
        Time.Write(ini);
    }
    TCopyOptionValues Run() const
    {
        TCopyOptionValues run;
        Overwrite.ApplyTo(run);
        Options.ApplyTo(run);
        Duplicates.ApplyTo(run);
        Time.ApplyTo(run);
        return run;
    }
    bool operator==(const TPageValues &) const = default;
};

void PrintTo(const TPageValues &v, std::ostream *out)
{
    *out << "{overwrite "
         << (v.Overwrite.Mode ? WordOf(OverwriteModeWords, *v.Overwrite.Mode) : "none")
         << ", recurse " << v.Options.Recurse << ", sync " << v.Options.Sync << ", delete source "
         << v.Options.DeleteSource << ", backup " << v.Options.Backup << ", duplicates "
         << WordOf(DuplicatePolicyWords, v.Duplicates.Policy) << ", rename "
         << WordOf(RenameModeWords, v.Duplicates.Rename) << ", companions "
         << v.Duplicates.Companions << ", skip identical " << v.Duplicates.SkipIdentical
         << ", tolerance " << v.Time.Tolerance << ", ignore dst " << v.Time.IgnoreDst << '}';
}

// The options the pages set, comparable: the run's values of the pages' fields.
auto PageFields(const TCopyOptionValues &run)
{
    return std::tuple(WordOf(OverwriteModeWords, run.Overwrite), run.Recurse, run.Sync,
                      run.DeleteSource, run.Backup, WordOf(DuplicatePolicyWords, run.Duplicates),
                      WordOf(RenameModeWords, run.Rename), run.Companions, run.SkipIdentical,
                      run.Tolerance, run.IgnoreDst);
}

// Sets of values apart from the defaults: each entry of the enum tables
// with the number the settings file keeps for it (as earlier versions wrote
// them), no overwrite item, the tolerance's ends, and each boolean on in
// another pattern of the sets, so that no two of them can be mistaken. A
// set's values: {overwrite}, {recurse, sync, delete source, backup},
// {policy, rename, companions, skip identical}, {tolerance, ignore dst}.
struct TValueSet {
    // The numbers of the enum tables' keys, as "Overwrite=1 Duplicates=1 Rename=0".
    const char *Stored;
    TPageValues Values;
};

std::vector<TValueSet> ValueSets()
{
    using enum TOverwriteMode;
    using enum TDuplicatePolicy;
    using enum TRenameMode;
    return {
        {"Overwrite=0 Duplicates=0 Rename=1",
         {{omNever},
          {false, true, false, false},
          {dpRetainRecent, rmFolder, true, false},
          {1, false}}},
        {"Overwrite=1 Duplicates=1 Rename=0",
         {{omOlder},
          {true, false, true, false},
          {dpRetainOldest, rmCounter, false, false},
          {7200, true}}},
        {"Overwrite=2 Duplicates=2 Rename=1",
         {{omAlways},
          {false, false, true, true},
          {dpRetainAll, rmFolder, false, true},
          {30, false}}},
        {"Overwrite=-1 Duplicates=1 Rename=1",
         {{std::nullopt},
          {true, true, false, true},
          {dpRetainOldest, rmFolder, false, false},
          {17, false}}},
    };
}

class OptionPagesSettingsTest : public testing::Test
{
protected:
    QString IniPath() const { return Tree.Path(QStringLiteral("tessary.ini")); }
    void WriteFile(const QByteArray &text) { Tree.MakeFile(QStringLiteral("tessary.ini"), text); }
    TPageValues ReadFile() const
    {
        TPageValues values;
        values.Read(TIniFile(IniPath()));
        return values;
    }
    QString Stored(const char *key) const
    {
        return TIniFile(IniPath()).ReadString(QStringLiteral("Config"), QString::fromLatin1(key),
                                              QStringLiteral("<missing>"));
    }

    TempTree Tree;
};

} // namespace

TEST_F(OptionPagesSettingsTest, EveryValueIsWrittenAsItsNumberAndReadsBack)
{
    for (const auto &[stored, values] : ValueSets()) {
        SCOPED_TRACE(testing::PrintToString(values));
        {
            TIniFile ini(IniPath());
            values.Write(ini);
            ASSERT_EQ(ini.UpdateFile(), 0);
        }
        TPageValues expected = values;
        expected.Options.Sync = false; // never kept
        EXPECT_EQ(ReadFile(), expected);
        QStringList numbers;
        for (const char *key : {"Overwrite", "Duplicates", "Rename"})
            numbers << QString::fromLatin1(key) + u'=' + Stored(key);
        EXPECT_EQ(numbers.join(u' '), stored);
        EXPECT_EQ(Stored("TimeMargin"), QString::number(values.Time.Tolerance));
        EXPECT_EQ(Stored("Subdirectories"), values.Options.Recurse ? "1" : "0");
        EXPECT_EQ(Stored("Sync"), "<missing>");
    }
}

// A first start, or a file of a version before a key: every value is the
// default, whatever the values held before, and a run takes the command
// line's defaults.
TEST_F(OptionPagesSettingsTest, MissingKeysGiveTheDefaults)
{
    for (const QByteArray &text : {QByteArray(), QByteArray("[Config]\nOther=1\n[Source]\n"
                                                            "History0=/data\n")}) {
        WriteFile(text);
        for (TValueSet set : ValueSets()) {
            TPageValues &values = set.Values;
            values.Read(TIniFile(IniPath()));
            EXPECT_EQ(values, TPageValues{}) << text.toStdString();
            EXPECT_EQ(PageFields(values.Run()), PageFields(TCopyOptionValues{}));
        }
    }
}

struct UnknownCase {
    std::string Name;
    QByteArray Line;
    const char *Key;
    QString WrittenBack;
    // The defaults changed into what the line gives.
    std::function<void(TPageValues &)> Expect;
};
PRINT_CASE_BY_NAME(UnknownCase)

class OptionPagesUnknownTest : public OptionPagesSettingsTest,
                               public testing::WithParamInterface<UnknownCase>
{
};

TEST_P(OptionPagesUnknownTest, ANumberThisVersionDoesNotKnowIsTakenByTheRuleOfItsKey)
{
    WriteFile("[Config]\n" + GetParam().Line + '\n');
    TPageValues expected;
    GetParam().Expect(expected);
    const TPageValues values = ReadFile();
    EXPECT_EQ(values, expected);
    {
        TIniFile ini(IniPath());
        values.Write(ini);
        ASSERT_EQ(ini.UpdateFile(), 0);
    }
    EXPECT_EQ(Stored(GetParam().Key), GetParam().WrittenBack);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, OptionPagesUnknownTest,
    testing::Values(
        UnknownCase{"NegativeOverwriteChecksNoItemAndRunsAsNever", "Overwrite=-1", "Overwrite",
                    "-1",
                    [](TPageValues &v) {
                        v.Overwrite.Mode.reset();
                        EXPECT_EQ(v.Run().Overwrite, TOverwriteMode::omNever);
                    }},
        UnknownCase{"AnyNegativeOverwriteIsWrittenAsMinusOne", "Overwrite=-7", "Overwrite", "-1",
                    [](TPageValues &v) { v.Overwrite.Mode.reset(); }},
        UnknownCase{"OverwriteAboveTheHighestIsAlways", "Overwrite=5", "Overwrite", "2",
                    [](TPageValues &v) { v.Overwrite.Mode = TOverwriteMode::omAlways; }},
        UnknownCase{"OverwriteNoNumberIsNever", "Overwrite=older", "Overwrite", "0",
                    [](TPageValues &) {}},
        UnknownCase{"Duplicates7KeepsAll", "Duplicates=7", "Duplicates", "2",
                    [](TPageValues &v) { v.Duplicates.Policy = TDuplicatePolicy::dpRetainAll; }},
        UnknownCase{"NegativeDuplicatesKeepsAll", "Duplicates=-1", "Duplicates", "2",
                    [](TPageValues &v) { v.Duplicates.Policy = TDuplicatePolicy::dpRetainAll; }},
        UnknownCase{"Rename5NamesByTheCounter", "Rename=5", "Rename", "0", [](TPageValues &) {}},
        UnknownCase{"ToleranceBelowItsRange", "TimeMargin=0", "TimeMargin", "1",
                    [](TPageValues &v) { v.Time.Tolerance = 1; }},
        UnknownCase{"ToleranceAboveItsRange", "TimeMargin=9000", "TimeMargin", "7200",
                    [](TPageValues &v) { v.Time.Tolerance = 7200; }},
        UnknownCase{"AnyNumberButZeroIsOn", "Companions=7", "Companions", "1",
                    [](TPageValues &v) { v.Duplicates.Companions = true; }},
        UnknownCase{"SynchronisationIsNeverRead", "Sync=1", "Sync", "1", [](TPageValues &) {}}),
    ByName());

// What each page's controls show is what it was given, and what it gives
// back: no value lands in another's control.
TEST(OptionPagesTest, EachPageShowsTheValuesItIsGivenAndGivesThemBack)
{
    QWidget window;
    auto *overwrite = new TOverwriteBox(&window);
    auto *options = new TOptionsPage(&window);
    auto *duplicates = new TDuplicatesPage(&window);
    auto *time = new TTimePage(&window);
    const auto shown = [&] {
        return TPageValues{overwrite->Values(), options->Values(), duplicates->Values(),
                           time->Values()};
    };
    EXPECT_EQ(shown(), TPageValues{}) << "a page starts with the defaults";
    // Twice, so that an overwrite item is checked again after none was.
    const std::vector<TValueSet> sets = ValueSets();
    for (size_t i = 0; i < 2 * sets.size(); ++i) {
        const TPageValues &values = sets[i % sets.size()].Values;
        SCOPED_TRACE(testing::PrintToString(values));
        overwrite->SetValues(values.Overwrite);
        options->SetValues(values.Options);
        duplicates->SetValues(values.Duplicates);
        time->SetValues(values.Time);
        EXPECT_EQ(shown(), values);
        int checked = 0;
        for (const QRadioButton *item : overwrite->findChildren<QRadioButton *>())
            checked += item->isChecked();
        EXPECT_EQ(checked, values.Overwrite.Mode ? 1 : 0);
    }
}
