#pragma once
// Deletes a folder tree definitively. A folder link is never entered: the link
// itself is removed and counted as a folder. A folder that still holds a file
// it could not delete is kept, and so are the folders above it.

#include <QString>

struct TDeleteCounts {
    unsigned Dirs = 0;   // folders (and folder links) removed
    unsigned Files = 0;  // files removed
    unsigned Errors = 0; // entries that could not be removed
};

// Deletes the folder Base (Sub empty) or Base + "/" + Sub with everything in
// it. The top folder itself is removed only when DelRoot; its subfolders
// always. A path that is not a folder is left alone.
void DeleteDirTree(const QString &base, const QString &sub, bool delRoot, TDeleteCounts &counts);
