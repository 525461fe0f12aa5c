#pragma once
// Companion files: a photo and the files that belong to it in its folder
// are decided as one group, so that a sidecar never ends up beside another
// photo. A companion's name is another member's name without its last
// extension plus an extension of its own ("IMG_1.xmp", "IMG_1.CR2" beside
// "IMG_1.JPG"), or that member's whole name plus one ("IMG_1.JPG.xmp");
// "2023.07.15.jpg" and "2023.08.01.jpg" are two files. The part of the
// names the members share is the group's stem ("IMG_1").
//
// Groups from different folders that share a name compete as files of one
// name do, by the duplicate rules: "recent" keeps the group whose newest
// file is the newest, "oldest" the group whose newest file is the oldest,
// "all" keeps every group and gives a later one one stem of its own for all
// its files ("IMG_1-1.jpg", "IMG_1-1.xmp", or by folder "Holiday - IMG_1.jpg").

#include "engine/DuplicateRules.h"
#include "engine/SelectionList.h"
#include "fileops/ContentCompare.h"

#include <QHash>
#include <QString>
#include <functional>
#include <vector>

// One file of a group: its name in the target, the file itself, how much of
// that name is the group's stem, and whether the file is in the time slot.
struct TCompanion {
    QString Name;
    TFoundFile File;
    qsizetype StemLength = 0;
    bool InTimeSlot = true;
};

// The files of one folder, in the order found, as groups of their indexes,
// each in the order of its first file; sets each file's StemLength. No two
// files of one group share a name ignoring case: where a folder holds
// "IMG_1.jpg" and "img_1.JPG", each is a group of its own, and a companion
// joins the one whose stem it matches exactly. Linear in the files.
std::vector<std::vector<size_t>> GroupCompanions(std::vector<TCompanion> &files);

class TCompanionGroups
{
public:
    // IsSourceFolder tells whether a folder number is the source folder's
    // own; Contents compares the files of groups that may be copies.
    TCompanionGroups(const TSelectionList &folders, const TDuplicateRules &rules,
                     std::function<bool(uint32_t folder)> isSourceFolder,
                     TContentComparer &contents)
        : FFolders(folders), FRules(rules), FIsSourceFolder(std::move(isSourceFolder)),
          FContents(contents)
    {
    }

    // One group: files of one folder, no two of one name.
    void AddGroup(std::vector<TCompanion> members);
    // Enters the files of the groups kept, group after group in the order
    // they were first kept, the largest file of a group first; marks each
    // group of more than one file (TSelectionList::MarkGroup), enters a
    // group of copies of another's files as copies, and what was left out.
    void AppendTo(TSelectionList &selection) const;

private:
    struct TGroup {
        std::vector<TCompanion> Members;
        QString Own; // the stem the members get in the target; empty: their own
        TDateTime Newest = 0;
        qsizetype Place = -1;    // in FOrder
        qsizetype CopyOf = -1;   // the group whose files these are copies of
        qsizetype BeatenBy = -1; // left out for that group
    };

    uint32_t Folder(const TGroup &g) const { return g.Members.front().File.Folder; }
    TContender ContenderOf(const TGroup &g) const;
    static QString StemOf(const TGroup &g);
    static QString NameInTarget(const TGroup &g, const TCompanion &member);
    // The groups kept that hold a name of G's in the target, in the order of G's members.
    std::vector<qsizetype> HoldersOf(const TGroup &g) const;
    void Hold(qsizetype group);
    void Unhold(qsizetype group);
    void Keep(qsizetype group);
    void Compete(qsizetype added, const std::vector<qsizetype> &holders);
    void LeaveOut(qsizetype group, qsizetype winner);
    void GiveOwnStem(qsizetype base, qsizetype group);
    qsizetype IdenticalGroup(const std::vector<qsizetype> &holders, const TGroup &g);
    bool SameFiles(const TGroup &kept, const TGroup &g);
    static QHash<QString, size_t> MembersByName(const TGroup &g);
    static std::vector<size_t> CopyOrder(const TGroup &g);
    qsizetype Winner(qsizetype group) const;

    const TSelectionList &FFolders;
    const TDuplicateRules &FRules;
    std::function<bool(uint32_t)> FIsSourceFolder;
    std::vector<TGroup> FGroups;
    std::vector<qsizetype> FOrder;     // the groups kept, by place
    QHash<QString, qsizetype> FHolder; // name key -> the group that has it in the target
    QHash<QString, int32_t> FCounter;  // stem key -> the counter's last number for it
    QHash<qsizetype, std::vector<qsizetype>> FKeptUnder; // all: the groups kept beside one
    std::vector<qsizetype> FLeftOut;                     // the groups the policy left out
    TContentComparer &FContents;
};
