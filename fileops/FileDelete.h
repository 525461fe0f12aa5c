#pragma once
// Deleting one file of a folder: the name goes, whatever the file's own
// permissions are, and a link is removed itself, never what it leads to.

#include <QString>

class TFolderHandle;

enum class TDeleteResult {
    Deleted, // this call removed it
    Missing, // there was nothing to remove (it may have vanished just now)
    Failed,
};

// Removes the file Path, read-only or not (its permissions stay as they
// are: a hard link elsewhere keeps its mode). A folder is never removed.
TDeleteResult DeleteTargetFile(const QString &path);
// The same for Name in a folder held open, as the run deletes.
TDeleteResult DeleteTargetFile(const TFolderHandle &folder, const QString &name);

// True when Path is gone afterwards or did not exist (for the tests).
bool ForceDeleteFile(const QString &path);
