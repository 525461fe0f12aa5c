#pragma once
// The group "Overwrite files" of the main window, beside its pages: whether a
// run replaces a file of the target, never, only by a newer one, or always.

#include "engine/CopyOptions.h"

#include <QGroupBox>
#include <QList>
#include <optional>

class QButtonGroup;
class QRadioButton;
class TIniFile;

class TOverwriteBox : public QGroupBox
{
    Q_OBJECT

public:
    // What the box's items hold, and how the settings file keeps it.
    struct TValues {
        // None: no item is checked, as a negative number in the settings file
        // leaves the box; it is written back as -1, and a run takes it as never.
        std::optional<TOverwriteMode> Mode = TOverwriteMode::omNever;

        // The value of the settings file: a number above the highest is the
        // highest, a missing key or no number never.
        void Read(const TIniFile &ini);
        void Write(TIniFile &ini) const;
        void ApplyTo(TCopyOptionValues &options) const;
        // The mode a run takes.
        TOverwriteMode RunMode() const { return Mode.value_or(TOverwriteMode::omNever); }
        bool operator==(const TValues &) const = default;
    };

    explicit TOverwriteBox(QWidget *parent);

    TValues Values() const;
    void SetValues(const TValues &values);
    // The items in the order Tab visits them.
    QList<QWidget *> TabOrder() const;

signals:
    // The user checked an item.
    void Clicked();

private:
    QRadioButton *rbNever;
    QRadioButton *rbOlder;
    QRadioButton *rbAlways;
    // Each item's id is its mode's number in the settings file.
    QButtonGroup *FItems;
};
