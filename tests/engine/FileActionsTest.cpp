// Whether a target holds the bytes of a source, as each kind of file actions
// answers it: the run's stop check reaches the comparison in all of them,
// and a comparison it stops answers no.

#include "engine/FileActions.h"

#include "TempTree.h"
#include "engine/RecordedActions.h"
#include "engine/RunRecord.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace
{
TEST(FileActionsTest, TheStopCheckReachesTheContentComparison)
{
    TempTree tree;
    const QByteArray bytes(3 << 20, 'v'); // more than one piece of the comparison
    const QString source = tree.MakeFile(QStringLiteral("src/clip.mp4"), bytes);
    const QString twin = tree.MakeFile(QStringLiteral("src/twin.mp4"), bytes);
    tree.MakeFile(QStringLiteral("dst/clip.mp4"), bytes);
    const QString target = tree.Path(QStringLiteral("dst"));
    int asked = 0;
    const TKeepComparing stop = [&] {
        ++asked;
        return false;
    };
    TRunRecordWriter record; // never opened: the comparison writes nothing
    const struct {
        const char *Name;
        std::function<std::unique_ptr<TFileActions>()> Make;
    } kinds[] = {
        {"real", [] { return MakeRealFileActions(); }},
        {"preview", [] { return std::make_unique<TPreviewActions>(); }},
        {"recorded",
         [&] { return std::make_unique<TRecordedActions>(MakeRealFileActions(), record, false); }},
    };
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.Name);
        const std::unique_ptr<TFileActions> actions = kind.Make();
        ASSERT_EQ(actions->OpenTarget(target), 0);
        EXPECT_TRUE(actions->TargetHasContentOf(source, QStringLiteral("clip.mp4")));
        asked = 0;
        EXPECT_FALSE(actions->TargetHasContentOf(source, QStringLiteral("clip.mp4"), stop));
        EXPECT_EQ(asked, 1);
    }

    // A copy the preview would make holds the bytes of its source.
    TPreviewActions preview;
    ASSERT_EQ(preview.OpenTarget(target), 0);
    ASSERT_EQ(preview.CopyFileWithTime(twin, QStringLiteral("new.mp4"), {}), TCopyOutcome::Copied);
    EXPECT_TRUE(preview.TargetHasContentOf(source, QStringLiteral("new.mp4")));
    asked = 0;
    EXPECT_FALSE(preview.TargetHasContentOf(source, QStringLiteral("new.mp4"), stop));
    EXPECT_EQ(asked, 1);
}
} // namespace
