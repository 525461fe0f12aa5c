#pragma once
// The file actions of a real run, with each change written to the run's
// record as it is made; with Backup, a target that a copy replaces or the
// sync deletes goes to the trash first, so that the run can be taken back
// whole.

#include "engine/FileActions.h"
#include "engine/RunRecord.h"

#include <memory>

class TRecordedActions : public TFileActions
{
public:
    TRecordedActions(std::unique_ptr<TFileActions> inner, TRunRecordWriter &record, bool backup)
        : FInner(std::move(inner)), FRecord(record), FBackup(backup)
    {
    }

    int ForceDirectories(const QString &folder) override
    {
        return FInner->ForceDirectories(folder);
    }
    int OpenTarget(const QString &folder) override { return FInner->OpenTarget(folder); }
    int CheckTarget() override { return FInner->CheckTarget(); }
    QString TargetFolder() const override { return FInner->TargetFolder(); }
    const TFileSystemTraits &TargetTraits() const override { return FInner->TargetTraits(); }
    QStringList RemoveLeftoverTempFiles(const std::vector<QByteArray> &names) override
    {
        return FInner->RemoveLeftoverTempFiles(names);
    }
    int ForEachTargetName(const std::function<void(const char *name)> &take) override
    {
        return FInner->ForEachTargetName(take);
    }
    TDeleteResult DeleteTargetFile(const QString &name) override;
    TCopyOutcome CopyFileWithTime(const QString &source, const QString &name,
                                  const TCopyFileOptions &options) override;
    int FlushTarget() override { return FInner->FlushTarget(); }
    int RecycleFile(const QString &path, const TFileStat &expected, TTrashedFile *where) override;
    int TrashTargetFile(const QString &name, TTrashedFile *where) override
    {
        return FInner->TrashTargetFile(name, where);
    }
    int StatTarget(const QString &name, bool followLinks, TFileStat &st) override
    {
        return FInner->StatTarget(name, followLinks, st);
    }
    bool TargetHasContentOf(const QString &source, const QString &name) override
    {
        return FInner->TargetHasContentOf(source, name);
    }
    int SetTargetTimes(const QString &name, TimeSpec atime, TimeSpec mtime) override;

private:
    bool KeepsAsBackup(const QString &source, const QString &name, const TFileStat &target,
                       TRecordEntry &entry);

    std::unique_ptr<TFileActions> FInner;
    TRunRecordWriter &FRecord;
    bool FBackup;
};
