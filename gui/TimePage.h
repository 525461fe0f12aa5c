#pragma once
// The page "Time comparison" of the main window, shown while only older
// files are overwritten: the tolerance within which two file times count as
// the same, and the hour of daylight saving time.

#include "engine/CopyOptions.h"
#include "platform/Translation.h"

#include <QList>
#include <QWidget>
#include <cstdint>

class QCheckBox;
class QLabel;
class TIniFile;
class TNumUpDown;
class TRangeEdit;

class TTimePage : public QWidget
{
    Q_OBJECT

public:
    // What the page's controls hold, and how the settings file keeps it.
    struct TValues {
        // The range of the tolerance, in seconds.
        static constexpr int64_t MinTolerance = 1;
        static constexpr int64_t MaxTolerance = 7200;

        // As the edit holds it: outside the range while the user types.
        int64_t Tolerance = 2;
        bool IgnoreDst = false;

        // The values of the settings file, the defaults for missing keys; a
        // tolerance outside the range is taken to its nearer end.
        void Read(const TIniFile &ini);
        // The file never keeps a tolerance outside its range, however the
        // program ends.
        void Write(TIniFile &ini) const;
        void ApplyTo(TCopyOptionValues &options) const;
        bool operator==(const TValues &) const = default;
    };

    static constexpr const char *Caption = N_("Time &comparison");

    explicit TTimePage(QWidget *parent);

    TValues Values() const;
    void SetValues(const TValues &values);
    // The page's controls in the order Tab visits them.
    QList<QWidget *> TabOrder() const;

    // Whether the tolerance as typed lies in its range.
    bool ToleranceInRange() const;
    // Takes a tolerance outside the range to its nearer end, without a word.
    void ClampTolerance();
    // With a tolerance outside the range: beeps, puts the focus in its edit,
    // shows the range error and gives false (the page must be shown).
    bool CheckTolerance();

private:
    QLabel *lbTimeDiff;
    TRangeEdit *reTimeDiff;
    TNumUpDown *udTimeDiff;
    QCheckBox *cbDstIgnore;
};
