#include "fileops/DeleteDirTree.h"

#include "fileops/PathUtils.h"
#include "platform/DirSearch.h"
#include "platform/FileSystem.h"

namespace
{

void Count(int err, unsigned &success, TDeleteCounts &counts)
{
    ++(err == 0 ? success : counts.Errors);
}

// Removes the links to folders and deletes the files of Folder; false when a
// file stays. Real subfolders are handed to Recurse.
template <class Recurse>
bool DeleteEntries(const TDirListing &listing, TDeleteCounts &counts, Recurse recurse)
{
    const QString folder = AddPathDelimiter(listing.Folder());
    TDirSearch search(listing);
    TSearchRec rec;
    for (bool found = search.FindFirst(QStringLiteral("*"), faAnyFile, rec); found;
         found = search.FindNext(rec)) {
        if (!NotSpecialDir(rec.Name) || !(rec.Attr & faDirectory))
            continue;
        if (rec.Attr & faSymLink)
            Count(DeleteFilePath(folder + rec.Name), counts.Dirs, counts);
        else
            recurse(rec.Name);
    }
    // On Linux a file's own permissions do not guard it against deletion, so
    // nothing is changed on it first (a link would pass the change on).
    bool allDeleted = true;
    for (bool found = search.FindFirst(QStringLiteral("*"), FilesOnlyAttributes, rec); found;
         found = search.FindNext(rec)) {
        if (!NotSpecialDir(rec.Name))
            continue;
        const int err = DeleteFilePath(folder + rec.Name);
        Count(err, counts.Files, counts);
        allDeleted = allDeleted && err == 0;
    }
    return allDeleted;
}

} // namespace

void DeleteDirTree(const QString &base, const QString &sub, bool delRoot, TDeleteCounts &counts)
{
    const QString folder = JoinPath(base, sub);
    const bool removeFolder = delRoot || !sub.isEmpty();
    TFileStat st;
    if (StatPath(folder, true, st) != 0 || !st.IsDir())
        return;
    if (st.IsLink) {
        // A link given as the top folder: the link goes, never what it leads to.
        if (removeFolder)
            Count(DeleteFilePath(folder), counts.Dirs, counts);
        return;
    }
    TDirListing listing;
    if (listing.Read(folder) != 0) {
        ++counts.Errors;
        return;
    }
    const bool allDeleted = DeleteEntries(listing, counts, [&](const QString &name) {
        DeleteDirTree(base, JoinPath(sub, name), delRoot, counts);
    });
    if (allDeleted && removeFolder)
        Count(RemoveFolder(folder), counts.Dirs, counts);
}
