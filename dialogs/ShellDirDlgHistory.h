#pragma once
// The path field of the folder picker: an editable combo box whose drop-down
// list is the folder history. It opens only when the history has entries,
// and it reports each closing of the list once the choice has been taken.

#include <QComboBox>
#include <QTimer>

class THistoryCombo : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    void showPopup() override
    {
        if (count() == 0)
            return;
        FOpen = true;
        QComboBox::showPopup();
    }
    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (!FOpen)
            return;
        FOpen = false;
        QTimer::singleShot(0, this, [this] { emit CloseUp(); });
    }

signals:
    // The list has closed and the combo shows the chosen entry.
    void CloseUp();

private:
    bool FOpen = false;
};
