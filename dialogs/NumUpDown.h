#pragma once
// A pair of small arrow buttons beside a numeric edit that step the edit's
// value: a click on the upper half (or the plus key while the control has the
// focus) adds Increment through the edit's IncrementValue, the lower half (or
// minus) subtracts it. Painted as the spin arrows of the current style, with
// pressed and disabled looks.

#include <QRect>
#include <QWidget>
#include <stdexcept>

class TCustomNumEdit;

// An operation the control's state does not allow.
class EInvalidOperation : public std::runtime_error
{
public:
    explicit EInvalidOperation(const QString &message) : std::runtime_error(message.toStdString())
    {
    }
    QString Message() const { return QString::fromUtf8(what()); }
};

enum TUDAlignButton { udLeft, udRight };

class TNumUpDown : public QWidget
{
    Q_OBJECT

public:
    explicit TNumUpDown(QWidget *parent = nullptr);

    // Serves a numeric edit with the same parent and stands beside it (it does
    // not follow later moves of the edit); any other control leaves it
    // unassociated. Raises EInvalidOperation when another up/down of the same
    // parent already serves the control; this one then serves none. The
    // windows only set it; the tests read it back.
    QWidget *Associate() const;
    void SetAssociate(QWidget *control);
    int32_t Increment() const { return FIncrement; }
    void SetIncrement(int32_t step) { FIncrement = step; }
    TUDAlignButton AlignButton() const { return FAlignButton; }
    // The windows keep the default (right of the edit); the tests set both.
    void SetAlignButton(TUDAlignButton align);

    bool UpPressed() const { return FUpState; }
    bool DownPressed() const { return FDownState; }

    QSize sizeHint() const override;

signals:
    // After each up or down step, with this control.
    void UpClick(TNumUpDown *sender);
    void DownClick(TNumUpDown *sender);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void UpdateHalves();
    void AlignToAssociate();
    void Step(bool up);

    TCustomNumEdit *FAssociate = nullptr;
    int32_t FIncrement = 1;
    bool FUpState = false;
    bool FDownState = false;
    QRect rUp;
    QRect rDown;
    TUDAlignButton FAlignButton = udRight;
};
