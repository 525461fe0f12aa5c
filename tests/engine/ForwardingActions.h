/*
 * Passes each file action on to one inner object and returns its answer unchanged, so a derived
 * class alters a run only where it overrides. The wrapper keeps no state of its own: the target
 * that OpenTarget opens belongs to Real, so an override that swallows that call leaves Real
 * without one. Calls that Real makes to its own methods don't come back through the overrides.
 */
#pragma once
// The real file actions behind a decorator of the tests: each case
// overrides only the step it changes and hands every other to Real.

#include "engine/FileActions.h"

#include <memory>

class TForwardingActions : public TFileActions
{
public:
    // Owned here and dereferenced without a check by the forwarders, so a replacement must not be
    // null.
    std::unique_ptr<TFileActions> Real = MakeRealFileActions();

    int ForceDirectories(const QString &f) override { return Real->ForceDirectories(f); }
    int OpenTarget(const QString &f) override { return Real->OpenTarget(f); }
    int CheckTarget() override { return Real->CheckTarget(); }
    QString TargetFolder() const override { return Real->TargetFolder(); }
    const TFileSystemTraits &TargetTraits() const override { return Real->TargetTraits(); }
    QStringList RemoveLeftoverTempFiles(const std::vector<QByteArray> &names) override
    {
        return Real->RemoveLeftoverTempFiles(names);
    }
    int ForEachTargetName(const std::function<void(const char *name)> &take) override
    {
        return Real->ForEachTargetName(take);
    }
    TDeleteResult DeleteTargetFile(const QString &n) override { return Real->DeleteTargetFile(n); }
    TCopyOutcome CopyFileWithTime(const QString &source, const QString &name,
                                  const TCopyFileOptions &options) override
    {
        return Real->CopyFileWithTime(source, name, options);
    }
    int FlushTarget() override { return Real->FlushTarget(); }
    int RecycleFile(const QString &p, const TFileStat &e, TTrashedFile *w) override
    {
        return Real->RecycleFile(p, e, w);
    }
    int TrashTargetFile(const QString &n, TTrashedFile *w, const TBeforeTrashMove &b) override
    {
        return Real->TrashTargetFile(n, w, b);
    }
    int StatTarget(const QString &n, bool f, TFileStat &st) override
    {
        return Real->StatTarget(n, f, st);
    }
    // The stop check k has to travel along, or a comparison in Real could not be cut short.
    bool TargetHasContentOf(const QString &s, const QString &n, const TKeepComparing &k) override
    {
        return Real->TargetHasContentOf(s, n, k);
    }
    int SetTargetTimes(const QString &n, TimeSpec a, TimeSpec m) override
    {
        return Real->SetTargetTimes(n, a, m);
    }
};
