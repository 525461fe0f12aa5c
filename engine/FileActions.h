#pragma once
// Every change a copy run makes to the file system goes through here: the
// real operations, or a preview that works out what each would do and
// changes nothing. The run's decisions take no other road, so a preview
// reports exactly what the run would do. Target files are named by their
// names in the target folder, which the real operations hold open from
// OpenTarget on: a folder renamed or swapped for a link mid-run cannot
// redirect them.

#include "fileops/ContentCompare.h"
#include "fileops/FileCopy.h"
#include "fileops/FileDelete.h"
#include "platform/FileSystem.h"
#include "platform/FolderHandle.h"
#include "platform/Mounts.h"
#include "platform/Trash.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TFileActions
{
public:
    virtual ~TFileActions() = default;

    // Creates Folder with its missing parents; 0 or an errno value.
    virtual int ForceDirectories(const QString &folder) = 0;
    // Takes Folder as the target of every later call; 0 or an errno value.
    virtual int OpenTarget(const QString &folder) = 0;
    // 0 while the target's path still leads to the folder taken; ENOENT
    // when it is gone, ESTALE when the path leads elsewhere now.
    virtual int CheckTarget() = 0;
    // The target folder with a trailing delimiter, for messages.
    virtual QString TargetFolder() const = 0;
    // What the target's file system can keep, from OpenTarget on. The real
    // copy sets no permission bits where it keeps none.
    virtual const TFileSystemTraits &TargetTraits() const = 0;

    // Removes those of Names, the temporary files a listing of the target
    // showed, that ended programs left there; their paths.
    virtual QStringList RemoveLeftoverTempFiles(const std::vector<QByteArray> &names) = 0;
    // The names in the target folder, each as the system's bytes, none kept
    // and no entry examined.
    virtual int ForEachTargetName(const std::function<void(const char *name)> &take) = 0;
    virtual TDeleteResult DeleteTargetFile(const QString &name) = 0;
    // As the file layer's copy; raises ECopyError.
    virtual TCopyOutcome CopyFileWithTime(const QString &source, const QString &name,
                                          const TCopyFileOptions &options) = 0;
    // Puts what was written into the target on the disk: 0 or an errno value.
    virtual int FlushTarget() = 0;
    // Moves Path to the trash only while it is Expected, unchanged: 0 or an
    // errno value (TrashFileChanged when it is not). Where, when given, is
    // told where it went.
    virtual int RecycleFile(const QString &path, const TFileStat &expected,
                            TTrashedFile *where) = 0;
    // Moves the target Name to the trash (a file kept instead of replaced or
    // deleted): 0 or an errno value. BeforeMove is told where it will go
    // just before it moves.
    virtual int TrashTargetFile(const QString &name, TTrashedFile *where,
                                const TBeforeTrashMove &beforeMove = {}) = 0;
    // What the target Name is now, after the run's own changes: 0 or an errno value.
    virtual int StatTarget(const QString &name, bool followLinks, TFileStat &st) = 0;
    // True when the target Name is (or, in a preview, would be) a regular
    // file with the bytes of Source. KeepComparing is asked between the
    // pieces of the comparison; when it stops it, the answer is false.
    virtual bool TargetHasContentOf(const QString &source, const QString &name,
                                    const TKeepComparing &keepComparing = {}) = 0;
    // Sets the access and modification times of the target Name, a link
    // itself: 0 or an errno value.
    virtual int SetTargetTimes(const QString &name, TimeSpec atime, TimeSpec mtime) = 0;
};

// The operations themselves.
std::unique_ptr<TFileActions> MakeRealFileActions();

// Changes nothing: keeps a ledger of what it would have created and deleted,
// so that later decisions of the same run see the folder as the real run
// would see it.
class TPreviewActions : public TFileActions
{
public:
    int ForceDirectories(const QString &folder) override;
    int OpenTarget(const QString &folder) override;
    int CheckTarget() override { return 0; }
    QString TargetFolder() const override { return FFolder; }
    const TFileSystemTraits &TargetTraits() const override { return FTraits; }
    QStringList RemoveLeftoverTempFiles(const std::vector<QByteArray> &names) override;
    int ForEachTargetName(const std::function<void(const char *name)> &take) override;
    TDeleteResult DeleteTargetFile(const QString &name) override;
    TCopyOutcome CopyFileWithTime(const QString &source, const QString &name,
                                  const TCopyFileOptions &options) override;
    int FlushTarget() override { return 0; }
    int RecycleFile(const QString &path, const TFileStat &expected, TTrashedFile *where) override;
    int TrashTargetFile(const QString &name, TTrashedFile *where,
                        const TBeforeTrashMove &beforeMove = {}) override;
    int StatTarget(const QString &name, bool followLinks, TFileStat &st) override;
    bool TargetHasContentOf(const QString &source, const QString &name,
                            const TKeepComparing &keepComparing = {}) override;
    int SetTargetTimes(const QString &, TimeSpec, TimeSpec) override { return 0; }

private:
    int StatUnchanged(const QString &name, bool followLinks, TFileStat &st) const;

    QString FFolder;
    // The target held open where it exists, so that a look at a name costs
    // no walk along the whole path.
    TFolderHandle FTarget;
    int FTargetError = ENOENT; // why it is not held open
    TFileSystemTraits FTraits;
    QHash<QString, QString> FCreated; // target name -> the source it would be a copy of
    QSet<QString> FDeleted;
};
