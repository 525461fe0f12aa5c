#pragma once
// The page "Options" of the main window: the subfolders, the
// synchronisation of the target, the source files' removal and the trash
// for what a run replaces or deletes.

#include "engine/CopyOptions.h"
#include "platform/Translation.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class TIniFile;

class TOptionsPage : public QWidget
{
    Q_OBJECT

public:
    // What the page's controls hold, and how the settings file keeps it.
    struct TValues {
        bool Recurse = true;
        // Not kept: off at every start, so that no run deletes in the
        // target unless it was asked for just now.
        bool Sync = false;
        bool DeleteSource = false;
        bool Backup = false;

        // The values of the settings file, the defaults for missing keys.
        void Read(const TIniFile &ini);
        void Write(TIniFile &ini) const;
        void ApplyTo(TCopyOptionValues &options) const;
        bool operator==(const TValues &) const = default;
    };

    static constexpr const char *Caption = N_("&Options");

    explicit TOptionsPage(QWidget *parent);

    TValues Values() const;
    void SetValues(const TValues &values);
    // The page's controls in the order Tab visits them.
    QList<QWidget *> TabOrder() const;

private:
    QCheckBox *cbSubDir;
    QCheckBox *cbSync;
    QCheckBox *cbSourceDelete;
    QCheckBox *cbBackup;
};
