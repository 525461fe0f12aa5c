#pragma once
// The page "Duplicates" of the main window: which of the files of one name
// a run keeps, how kept duplicates are named, companion files kept together,
// and identical files skipped.

#include "engine/CopyOptions.h"
#include "platform/Translation.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QRadioButton;
class TIniFile;

class TDuplicatesPage : public QWidget
{
    Q_OBJECT

public:
    // What the page's controls hold, and how the settings file keeps it.
    struct TValues {
        TDuplicatePolicy Policy = TDuplicatePolicy::dpRetainRecent;
        // Used only with dpRetainAll; kept for it with the others.
        TRenameMode Rename = TRenameMode::rmCounter;
        bool Companions = false;
        bool SkipIdentical = false;

        // The values of the settings file, the defaults for missing keys. A
        // policy this version does not know keeps all, a naming it does not
        // know names by the counter.
        void Read(const TIniFile &ini);
        void Write(TIniFile &ini) const;
        void ApplyTo(TCopyOptionValues &options) const;
        bool operator==(const TValues &) const = default;
    };

    static constexpr const char *Caption = N_("D&uplicates");

    explicit TDuplicatesPage(QWidget *parent);

    TValues Values() const;
    void SetValues(const TValues &values);
    // The page's controls in the order Tab visits them.
    QList<QWidget *> TabOrder() const;

private:
    QHBoxLayout *BuildRenameRow();

    QRadioButton *rbRetainRecent;
    QRadioButton *rbRetainOldest;
    QRadioButton *rbRetainAll;
    QLabel *lbRename;
    QComboBox *cbxRename;
    QCheckBox *cbCompanions;
    QCheckBox *cbSkipIdentical;
};
