#pragma once
// The path field of the folder picker: an editable combo box whose drop-down
// list is the folder history. It opens only when the history has entries,
// and it reports each closing of the list once the choice has been taken.

#include <QComboBox>
#include <QTimer>
#include <functional>

class THistoryCombo : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    std::function<void()> OnCloseUp;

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
        if (OnCloseUp)
            QTimer::singleShot(0, this, [this] { OnCloseUp(); });
    }

private:
    bool FOpen = false;
};
