#pragma once
// The run's selection: target names with their source files, in the order
// the names were first found, which is the order of copying.
//
// A run may select millions of files, so an entry is a fixed record of
// numbers: its names lie as bytes in one arena, its folder is a number into
// a table of folders that its siblings share, and the index by name holds
// entry numbers. Names and paths become text only when asked for.

#include "engine/FileData.h"
#include "platform/FileSystem.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

// The selection's view of one entry, built on demand: the tests' way to
// read the selection whole (the run asks for the parts it needs).
struct TSelectionEntry {
    QString Name; // the target file's name
    TFileData Data;
};

// A file the scan found: its folder (a number from TSelectionList::AddFolder),
// its name there, its times and size.
struct TFoundFile {
    uint32_t Folder = 0;
    QString Name;
    TDateTime Ts = 0;
    FILETIME FileTime = 0;
    int64_t Size = 0;
};

class TSelectionList
{
public:
    // The key under which a name is looked up: names equal case-insensitively share it.
    static QString KeyOf(const QString &name) { return name.toCaseFolded(); }

    // Enters a source folder (with its trailing delimiter, as JoinPath takes
    // it) and returns its number for TFoundFile::Folder.
    uint32_t AddFolder(const QString &folder);

    // Appends File under Name; a name not yet indexed is indexed at this entry.
    void Append(const QString &name, const TFoundFile &file);
    // True when an entry's name has the key Key (KeyOf of a name).
    bool Contains(const QString &key) const { return Find(key) >= 0; }
    // The first entry under Key (KeyOf of Name); when there is none, File is
    // appended under Name and -1 returned. One look-up for both.
    qsizetype FindOrAppend(const QString &name, const QString &key, const TFoundFile &file);
    // Gives entry I another source file; its name and duplicate counter stay.
    void Replace(qsizetype i, const TFoundFile &file);
    // The counter's last number given for entry I's name.
    int32_t Dup(qsizetype i) const { return FEntries[size_t(i)].Dup; }
    void SetDup(qsizetype i, int32_t dup) { FEntries[size_t(i)].Dup = dup; }
    // Appends File as a copy of entry Same's file: it shares that entry's
    // name and is not copied (the content is there already).
    void AppendIdentical(qsizetype same, const TFoundFile &file);
    // The entry whose file entry I's is a copy of, or -1.
    qsizetype IdenticalTo(qsizetype i) const;
    // The entries that were copies of entry From's file are copies of entry To's now.
    void MoveIdentical(qsizetype from, qsizetype to);

    // Entries First.. are the members of one companion group, decided and
    // copied as one; StemLengths holds how many characters of each
    // member's name its stem has, in the order of the members.
    void MarkGroup(qsizetype first, std::vector<uint16_t> stemLengths);
    // The members of the group that begins at entry I; 1 for an entry of its own.
    qsizetype GroupSize(qsizetype i) const;
    // The length of the stem of member M of the group that begins at entry First.
    qsizetype StemLength(qsizetype first, qsizetype m) const;

    // A file the duplicate policy left out, with the entry kept instead.
    struct TLeftOut {
        TFoundFile File;
        qsizetype Kept = -1;
    };
    void AddLeftOut(const TFoundFile &file, qsizetype kept) { FLeftOut.push_back({file, kept}); }
    const std::vector<TLeftOut> &LeftOut() const { return FLeftOut; }

    QString Name(qsizetype i) const;
    QString SourcePath(qsizetype i) const;
    TDateTime Ts(qsizetype i) const { return FEntries[size_t(i)].Ts; }
    FILETIME FileTime(qsizetype i) const { return FEntries[size_t(i)].FileTime; }
    int64_t Size(qsizetype i) const { return FEntries[size_t(i)].Size; }
    uint32_t Folder(qsizetype i) const { return FEntries[size_t(i)].Folder; }
    // A folder as AddFolder entered it.
    const QString &FolderPath(uint32_t folder) const { return FFolders[folder]; }
    // Entry I's source file as the scan found it.
    TFoundFile Found(qsizetype i) const;
    // The path of a file the scan found, entered or not.
    QString SourcePathOf(const TFoundFile &file) const
    {
        return JoinPath(FFolders[file.Folder], file.Name);
    }
    TSelectionEntry operator[](qsizetype i) const;
    qsizetype Count() const { return qsizetype(FEntries.size()); }

    class const_iterator
    {
    public:
        const_iterator(const TSelectionList &list, qsizetype i) : FList(&list), FI(i) {}
        TSelectionEntry operator*() const { return (*FList)[FI]; }
        const_iterator &operator++()
        {
            ++FI;
            return *this;
        }
        bool operator!=(const const_iterator &other) const { return FI != other.FI; }

    private:
        const TSelectionList *FList;
        qsizetype FI;
    };
    const_iterator begin() const { return {*this, 0}; }
    const_iterator end() const { return {*this, Count()}; }

private:
    struct TEntry {
        uint64_t NameAt;       // the target name's bytes, then the source name's if it differs
        uint16_t NameLength;   // bytes
        uint16_t SourceLength; // bytes; 0: the source file has the target's name
        uint32_t Folder;
        uint32_t KeyHash;  // of KeyOf(Name)
        int32_t Dup;       // suffixed duplicates made for this entry's name
        TDateTime Ts;      // last-write time, local
        FILETIME FileTime; // last-write time as stored (UTC), when the scan found the file
        int64_t Size;      // bytes, when the scan found the file
    };

    // Names' bytes in blocks that never move; a name never spans two.
    class TArena
    {
    public:
        uint64_t Add(const QByteArray &first, const QByteArray &second);
        const char *At(uint64_t offset) const
        {
            return FBlocks[size_t(offset / BlockSize)].get() + offset % BlockSize;
        }

    private:
        static constexpr uint64_t BlockSize = uint64_t(1) << 20;
        std::vector<std::unique_ptr<char[]>> FBlocks;
        uint64_t FUsed = BlockSize; // in the last block; full when there is none
    };

    static uint32_t HashOf(const QString &key);
    TEntry Stored(const QString &name, const TFoundFile &file, uint32_t keyHash);
    QString SourceName(const TEntry &e) const;
    // The first entry under Key, or -1.
    qsizetype Find(const QString &key) const { return Find(key, HashOf(key)); }
    qsizetype Find(const QString &key, uint32_t hash) const;
    void Index(uint32_t entry);
    void Place(uint32_t entry);
    void Grow();

    // A deque: appending never moves the entries, so a large selection needs
    // no second copy of itself while it grows.
    std::deque<TEntry> FEntries;
    TArena FNames;
    std::vector<QString> FFolders;
    // Few entries are copies of others: a map beside the records.
    QHash<uint32_t, uint32_t> FIdentical;
    // The groups of companions, by their first entry: the stem length of each member.
    QHash<uint32_t, std::vector<uint16_t>> FGroups;
    std::vector<TLeftOut> FLeftOut;
    // Open addressing with linear probing: the first entry of each key, by
    // the key's hash; a size of a power of two, at most half full.
    std::vector<uint32_t> FSlots;
    // Beside each slot, 16 bits of its key's hash (0 for a free slot): a look-up
    // passes other keys without reading their entries, each a miss of the
    // processor's cache in a large selection.
    std::vector<uint16_t> FTags;
    qsizetype FIndexed = 0;
};
