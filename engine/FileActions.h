#pragma once
// Every change a copy run makes to the file system goes through here: the
// real operations, or a preview that works out what each would do and
// changes nothing. The run's decisions take no other road, so a preview
// reports exactly what the run would do.

#include "fileops/FileCopy.h"
#include "platform/FileSystem.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>

enum class TDeleteResult {
    Deleted, // this call removed it
    Missing, // there was nothing to remove (it may have vanished just now)
    Failed,
};

class TFileActions
{
public:
    virtual ~TFileActions() = default;

    // Creates Folder with its missing parents; 0 or an errno value.
    virtual int ForceDirectories(const QString &folder) = 0;
    // Removes the temporary files that ended programs left in Folder; their paths.
    virtual QStringList RemoveLeftoverTempFiles(const QString &folder) = 0;
    virtual TDeleteResult DeleteTargetFile(const QString &path) = 0;
    // As the file layer's copy; raises ECopyError.
    virtual TCopyOutcome CopyFileWithTime(const QString &source, const QString &target,
                                          const TCopyFileOptions &options) = 0;
    // A shell result code, as the file layer's trash.
    virtual int32_t RecycleFile(const QString &path) = 0;
    // What Path is now, after the run's own changes: 0 or an errno value.
    virtual int StatTarget(const QString &path, bool followLinks, TFileStat &st) = 0;
};

// The operations themselves.
TFileActions &RealFileActions();

// Changes nothing: keeps a ledger of what it would have created and deleted,
// so that later decisions of the same run see the folder as the real run
// would see it.
class TPreviewActions : public TFileActions
{
public:
    int ForceDirectories(const QString &folder) override;
    QStringList RemoveLeftoverTempFiles(const QString &folder) override;
    TDeleteResult DeleteTargetFile(const QString &path) override;
    TCopyOutcome CopyFileWithTime(const QString &source, const QString &target,
                                  const TCopyFileOptions &options) override;
    int32_t RecycleFile(const QString &path) override;
    int StatTarget(const QString &path, bool followLinks, TFileStat &st) override;

private:
    QHash<QString, QString> FCreated; // target path -> the source it would be a copy of
    QSet<QString> FDeleted;
};
