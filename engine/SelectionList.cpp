/*
 * Stores the selected files as fixed-size records and finds them by target name. Stored builds a
 * record and puts its name bytes into the arena; the record must be in FEntries before Index runs,
 * because the hash table reads the key's hash back from it. Entries are not removed or reordered,
 * so an entry's number serves as its identity in the table and in the maps of copies and groups.
 */
#include "engine/SelectionList.h"

#include "engine/ScanNames.h"
#include "platform/FileSystem.h"
#include "platform/PathCodec.h"

#include <QHash>
#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace
{
constexpr uint32_t MaxEntries = std::numeric_limits<uint32_t>::max();
constexpr size_t FirstSlotCount = 1024;
constexpr uint16_t FreeSlot = 0;

// The hash's upper half: the lower bits place the key in the table.
uint16_t TagOf(uint32_t hash)
{
    const auto tag = uint16_t(hash >> 16);
    // Tag 0 would mark the slot as free, so it becomes 1. Hashes 0x00001234 and 0x00011234 thus
    // share tag 1, and Find tells them apart by KeyHash.
    return tag == FreeSlot ? 1 : tag;
}

QString DecodeBytes(const char *bytes, qsizetype length)
{
    return DecodePath(QByteArray::fromRawData(bytes, length));
}

uint16_t NameLength(const QByteArray &bytes)
{
    // A file name of the system has at most a few hundred bytes.
    if (bytes.size() > std::numeric_limits<uint16_t>::max())
        throw std::length_error("file name too long for the selection");
    return uint16_t(bytes.size());
}
} // namespace

uint64_t TSelectionList::TArena::Add(const QByteArray &first, const QByteArray &second)
{
    const auto length = uint64_t(first.size() + second.size());
    // A pair that does not fit starts a new block, and the rest of the old one stays unused.
    // NameLength caps each part at 65535 bytes, so a pair (131070 at most) fits a block of
    // 1048576.
    if (FUsed + length > BlockSize) {
        FBlocks.push_back(std::make_unique_for_overwrite<char[]>(BlockSize));
        FUsed = 0;
    }
    char *to = FBlocks.back().get() + FUsed;
    std::memcpy(to, first.constData(), size_t(first.size()));
    std::memcpy(to + first.size(), second.constData(), size_t(second.size()));
    // At undoes this by division and remainder: position 100 in the third block is 2 * 1048576 +
    // 100 = 2097252.
    const uint64_t offset = (FBlocks.size() - 1) * BlockSize + FUsed;
    FUsed += length;
    return offset;
}

uint32_t TSelectionList::AddFolder(const QString &folder)
{
    FFolders.push_back(folder);
    return uint32_t(FFolders.size() - 1);
}

uint32_t TSelectionList::HashOf(const QString &key)
{
    const size_t hash = qHash(key);
    // Folds a 64-bit hash into 32 bits; widening before the shift keeps it defined where size_t
    // has only 32.
    return uint32_t(hash ^ (uint64_t(hash) >> 32));
}

TSelectionList::TEntry TSelectionList::Stored(const QString &name, const TFoundFile &file,
                                              uint32_t keyHash)
{
    if (FEntries.size() >= MaxEntries)
        throw std::length_error("too many files for the selection");
    const QByteArray nameBytes = EncodePath(name);
    const QByteArray sourceBytes = file.Name == name ? QByteArray() : EncodePath(file.Name);
    TEntry e{};
    e.NameLength = NameLength(nameBytes);
    e.SourceLength = NameLength(sourceBytes);
    e.NameAt = FNames.Add(nameBytes, sourceBytes);
    e.Folder = file.Folder;
    e.KeyHash = keyHash;
    e.Ts = file.Ts;
    e.FileTime = file.FileTime;
    e.Size = file.Size;
    return e;
}

void TSelectionList::Append(const QString &name, const TFoundFile &file)
{
    const QString key = KeyOf(name);
    const uint32_t hash = HashOf(key);
    // A later entry with the same key stays out of the table, so Find keeps returning the first.
    const bool indexed = Find(key, hash) >= 0;
    FEntries.push_back(Stored(name, file, hash));
    if (!indexed)
        Index(uint32_t(Count() - 1));
}

qsizetype TSelectionList::FindOrAppend(const QString &name, const QString &key,
                                       const TFoundFile &file)
{
    const uint32_t hash = HashOf(key);
    if (const qsizetype found = Find(key, hash); found >= 0)
        return found;
    FEntries.push_back(Stored(name, file, hash));
    Index(uint32_t(Count() - 1));
    return -1;
}

void TSelectionList::Replace(qsizetype i, const TFoundFile &file)
{
    TEntry &e = FEntries[size_t(i)];
    // Stored starts Dup at 0, so the old value is carried over. Name and hash are unchanged, so
    // the table needs no update; the old name bytes stay in the arena.
    const int32_t dup = e.Dup;
    e = Stored(Name(i), file, e.KeyHash);
    e.Dup = dup;
}

void TSelectionList::AppendIdentical(qsizetype same, const TFoundFile &file)
{
    Append(Name(same), file);
    FIdentical.insert(uint32_t(Count() - 1), uint32_t(same));
}

qsizetype TSelectionList::IdenticalTo(qsizetype i) const
{
    const auto found = FIdentical.constFind(uint32_t(i));
    return found == FIdentical.cend() ? -1 : qsizetype(*found);
}

void TSelectionList::MoveIdentical(qsizetype from, qsizetype to)
{
    // The map's keys are the copies, so its values must be walked: MoveIdentical(1, 7) turns 3 ->
    // 1 into 3 -> 7.
    for (uint32_t &same : FIdentical)
        if (same == uint32_t(from))
            same = uint32_t(to);
}

void TSelectionList::MarkGroup(qsizetype first, std::vector<uint16_t> stemLengths)
{
    FGroups.emplace(uint32_t(first), std::move(stemLengths));
}

qsizetype TSelectionList::GroupSize(qsizetype i) const
{
    // Only a group's first entry is a key here, so a later member also gives 1.
    const auto group = FGroups.constFind(uint32_t(i));
    return group == FGroups.cend() ? 1 : qsizetype(group->size());
}

qsizetype TSelectionList::StemLength(qsizetype first, qsizetype m) const
{
    const auto group = FGroups.constFind(uint32_t(first));
    return group == FGroups.cend() ? 0 : qsizetype(group->at(size_t(m)));
}

TFoundFile TSelectionList::Found(qsizetype i) const
{
    const TEntry &e = FEntries[size_t(i)];
    return {e.Folder, SourceName(e), e.Ts, e.FileTime, e.Size};
}

QString TSelectionList::Name(qsizetype i) const
{
    const TEntry &e = FEntries[size_t(i)];
    return DecodeBytes(FNames.At(e.NameAt), e.NameLength);
}

QString TSelectionList::SourceName(const TEntry &e) const
{
    if (e.SourceLength == 0)
        return DecodeBytes(FNames.At(e.NameAt), e.NameLength);
    return DecodeBytes(FNames.At(e.NameAt) + e.NameLength, e.SourceLength);
}

QString TSelectionList::SourcePath(qsizetype i) const
{
    const TEntry &e = FEntries[size_t(i)];
    return JoinPath(FFolders[e.Folder], SourceName(e));
}

TSelectionEntry TSelectionList::operator[](qsizetype i) const
{
    const TEntry &e = FEntries[size_t(i)];
    TSelectionEntry entry{Name(i), TFileData(SourcePath(i), e.Ts, e.FileTime, e.Size)};
    entry.Data.Dup = e.Dup;
    return entry;
}

qsizetype TSelectionList::Find(const QString &key, uint32_t hash) const
{
    if (FSlots.empty())
        return -1;
    const size_t mask = FSlots.size() - 1;
    const uint16_t tag = TagOf(hash);
    // Probing wraps at the end (with 1024 slots, from 1023 to 0) and terminates because Index
    // keeps at least half of the slots free.
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        if (FTags[slot] == FreeSlot)
            return -1;
        if (FTags[slot] != tag)
            continue;
        // Another key of the same hash is told apart by the name itself.
        const uint32_t entry = FSlots[slot];
        if (FEntries[entry].KeyHash == hash && KeyOf(Name(entry)) == key)
            return entry;
    }
}

void TSelectionList::Index(uint32_t entry)
{
    // Checked before placing, because Place needs a free slot. The first key creates 1024 slots;
    // the 513th, with 513 * 2 = 1026 > 1024, doubles them.
    if (size_t(FIndexed + 1) * 2 > FSlots.size())
        Grow();
    Place(entry);
    ++FIndexed;
}

void TSelectionList::Place(uint32_t entry)
{
    const size_t mask = FSlots.size() - 1;
    const uint32_t hash = FEntries[entry].KeyHash;
    size_t slot = hash & mask;
    while (FTags[slot] != FreeSlot)
        slot = (slot + 1) & mask;
    FSlots[slot] = entry;
    FTags[slot] = TagOf(hash);
}

void TSelectionList::Grow()
{
    const size_t count = std::max(FirstSlotCount, FSlots.size() * 2);
    std::vector<uint32_t> oldSlots(count);
    std::vector<uint16_t> oldTags(count, FreeSlot);
    // Until the swaps, these two vectors are the new, empty table. Both are allocated first, so a
    // failed allocation leaves the current table in use. The swaps must come before Place, which
    // takes its mask from the size of FSlots.
    oldSlots.swap(FSlots);
    oldTags.swap(FTags);
    for (size_t slot = 0; slot < oldSlots.size(); ++slot)
        if (oldTags[slot] != FreeSlot)
            Place(oldSlots[slot]);
}
