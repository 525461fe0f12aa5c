#pragma once
// Companion files: the files of one folder whose names share a stem (the
// name up to its first dot: "IMG_1.jpg", "IMG_1.xmp", "IMG_1.jpg.xmp") are
// decided as one group, so that a photo's sidecar never ends up beside
// another photo. Groups of the same stem from different folders compete as
// files of the same name do: "recent" keeps the group whose newest file is
// the newest, "oldest" the group whose newest file is the oldest, "all"
// keeps every group and gives a later one one name of its own for all its
// files ("IMG_1-1.jpg", "IMG_1-1.xmp", or by folder "Holiday - IMG_1.jpg").

#include "engine/CopyOptions.h"
#include "engine/SelectionList.h"
#include "fileops/ContentCompare.h"

#include <QHash>
#include <QString>
#include <functional>
#include <vector>

// The stem of a name: up to its first dot; a leading dot does not count.
QString StemOf(const QString &name);
// Suffix put after the stem: "IMG_1.jpg.xmp", "-1" gives "IMG_1-1.jpg.xmp".
QString InsertStemSuffix(const QString &name, const QString &suffix);

// One file of a group: its name in the target and the file itself.
struct TCompanion {
    QString Name;
    TFoundFile File;
};

// The files of one folder, in the order found, as groups of their indexes:
// by stem, no two of one name in a group.
std::vector<std::vector<size_t>> GroupByStem(const std::vector<TCompanion> &files);

class TCompanionGroups
{
public:
    struct TChoice {
        TDuplicatePolicy Policy = TDuplicatePolicy::dpRetainRecent;
        TRenameMode Rename = rmCounter;
        bool SkipIdentical = false;
        bool StorableNames = false; // names made storable on a target of Windows' rules
    };
    // IsSourceFolder tells whether a folder number is the source folder's own.
    TCompanionGroups(const TSelectionList &folders, TChoice choice,
                     std::function<bool(uint32_t folder)> isSourceFolder)
        : FFolders(folders), FChoice(choice), FIsSourceFolder(std::move(isSourceFolder))
    {
    }

    // One group: files of one folder sharing a stem, no two of one name.
    void AddGroup(std::vector<TCompanion> members);
    // Enters the files of the groups kept, group after group in the order
    // they were first kept; a group of copies of another's files goes in
    // as copies (TSelectionList::AppendIdentical).
    void AppendTo(TSelectionList &selection) const;

private:
    struct TGroup {
        std::vector<TCompanion> Members;
        QString Stem; // the stem the members' names have
        QString Own;  // the stem they get in the target; empty: their own
        TDateTime Newest = 0;
        qsizetype Place = -1;  // in FOrder
        qsizetype CopyOf = -1; // the group whose files these are copies of
    };

    uint32_t Folder(const TGroup &g) const { return g.Members.front().File.Folder; }
    bool InSourceFolder(const TGroup &g) const { return FIsSourceFolder(Folder(g)); }
    QString NameInTarget(const TGroup &g, const TCompanion &member) const;
    void Keep(qsizetype group);
    void KeepUnderOwnStem(qsizetype base, qsizetype group);
    QString FolderPrefixedStem(const TGroup &g) const;
    qsizetype IdenticalGroup(qsizetype base, const TGroup &g);
    bool SameFiles(const TGroup &kept, const TGroup &g);

    const TSelectionList &FFolders;
    TChoice FChoice;
    std::function<bool(uint32_t)> FIsSourceFolder;
    std::vector<TGroup> FGroups;
    std::vector<qsizetype> FOrder;     // the groups kept, by place
    QHash<QString, qsizetype> FHolder; // stem key -> the group that has it in the target
    QHash<QString, int32_t> FCounter;  // stem key -> the counter's last number for it
    QHash<qsizetype, std::vector<qsizetype>> FKeptUnder; // keep-all: the groups of a stem
    TContentComparer FContents;
};
