#pragma once
// Directory search by name pattern and attribute mask. A folder is read once
// into a TDirListing (sorted by name, as an NTFS listing comes); any number
// of searches then run over that listing.

#include "platform/FileMask.h"
#include "platform/FileSystem.h"

#include <QString>
#include <QStringList>
#include <vector>

// One found entry: its name, its attributes and what it leads to.
struct TSearchRec {
    QString Name;
    QString FoldedName; // Name with its case folded, as names are compared
    uint32_t Attr = 0;
    TFileStat Stat;
};

class TDirListing
{
public:
    // Reads Folder; returns 0 or the errno value of opening or reading it, or
    // of examining one of its entries (an entry that vanished is left out).
    int Read(const QString &folder);

    const QString &Folder() const { return FFolder; }
    // Device and inode of the folder read.
    const TFileStat &FolderStat() const { return FFolderStat; }

private:
    friend class TDirSearch;
    struct Entry {
        QString Name;
        QString FoldedName;
        TFileStat Stat;
    };

    QString FFolder;
    TFileStat FFolderStat;
    std::vector<Entry> FEntries;
};

// FindFirst/FindNext/FindClose over a listing.
class TDirSearch
{
public:
    explicit TDirSearch(const TDirListing &listing) : FListing(listing) {}

    // Starts a search for Pattern (Windows wildcard rules) with the attribute
    // mask AttrMask; false when nothing is found.
    bool FindFirst(const QString &pattern, uint32_t attrMask, TSearchRec &rec);
    bool FindNext(TSearchRec &rec);
    void FindClose() { FPos = FListing.FEntries.size(); }

private:
    bool Accept(const TDirListing::Entry &entry, TSearchRec &rec) const;

    const TDirListing &FListing;
    TFileMask FMask{QString()};
    uint32_t FAttrMask = 0;
    size_t FPos = 0;
};

// The names in Folder, "." and ".." left out, in the order the system lists
// them, without examining any entry; 0 or the errno value of opening or
// reading the folder.
int ReadFolderNames(const QString &folder, QStringList &names);

// Windows wildcard rules, case-insensitive: "*" any run, "?" one character; a
// pattern ending in ".*" also matches where the name ends, one ending in "."
// matches names without a dot. A pattern never matches a path. The scan
// compiles its masks once (TFileMask); the tests match through this.
bool MatchesMask(const QString &name, const QString &pattern);
