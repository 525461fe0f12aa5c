#pragma once
// The file actions of a real run, with each change written to the run's
// record as it is made; with Backup, a target that a copy replaces or the
// sync deletes goes to the trash first, so that the run can be taken back
// whole. A target a copy replaces moves to the trash only once the copy is
// complete, just before the copy takes its name, and the line that says
// where it went is written before it moves: a run killed at any moment
// leaves the old target under its name or a line that finds it.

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
    int TrashTargetFile(const QString &name, TTrashedFile *where,
                        const TBeforeTrashMove &beforeMove = {}) override
    {
        return FInner->TrashTargetFile(name, where, beforeMove);
    }
    int StatTarget(const QString &name, bool followLinks, TFileStat &st) override
    {
        return FInner->StatTarget(name, followLinks, st);
    }
    bool TargetHasContentOf(const QString &source, const QString &name,
                            const TKeepComparing &keepComparing = {}) override
    {
        return FInner->TargetHasContentOf(source, name, keepComparing);
    }
    int SetTargetTimes(const QString &name, TimeSpec atime, TimeSpec mtime) override;

private:
    bool KeepsAsBackup(const QString &source, const TFileStat &target) const;
    // The old target to the trash, its line written before it moves.
    void KeepAsBackup(const QString &name, TRecordEntry &entry);

    std::unique_ptr<TFileActions> FInner;
    TRunRecordWriter &FRecord;
    bool FBackup;
};
