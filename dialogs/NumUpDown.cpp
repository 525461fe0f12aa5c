/*
 * Turns clicks on two stacked arrow halves, or the plus and minus keys, into steps of an
 * associated numeric edit. A press only records which half is down, painting shows that half
 * sunken, and the release decides whether Step runs. Painting and hit tests share rUp and rDown,
 * which UpdateHalves derives from the current size. SetAssociate picks the edit and
 * AlignToAssociate puts the control beside it.
 */
#include "dialogs/NumUpDown.h"

#include "dialogs/NumberEd.h"
#include "fileops/SafeFormat.h"
#include "platform/Translation.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

TNumUpDown::TNumUpDown(QWidget *parent) : QWidget(parent)
{
    // Neither a click nor Tab moves the focus here, so using the arrows does not trigger the
    // edit's handling of a lost focus.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    resize(16, 21);
    // A hidden widget gets its resize event only when it is shown, so the halves are computed here
    // once.
    UpdateHalves();
}

QWidget *TNumUpDown::Associate() const
{
    return FAssociate;
}

void TNumUpDown::SetAssociate(QWidget *control)
{
    if (control && parentWidget()) {
        // Only direct children of the same parent are searched; without a parent there is nothing
        // to compare with.
        for (const TNumUpDown *other :
             parentWidget()->findChildren<TNumUpDown *>(Qt::FindDirectChildrenOnly)) {
            if (other != this && other->FAssociate == control) {
                // Cleared before the throw, so a refused call also drops the association held
                // until then.
                FAssociate = nullptr;
                throw EInvalidOperation(
                    SafeFormat(gnugettext::LoadResString(R_("%s is already associated with %s")),
                               {control->objectName(), other->objectName()}));
            }
        }
    }
    FAssociate = nullptr;
    auto *edit = qobject_cast<TCustomNumEdit *>(control);
    // The parent must match because AlignToAssociate uses the edit's geometry, which is in its
    // parent's coordinates, for this control too.
    if (edit && edit->parentWidget() == parentWidget()) {
        FAssociate = edit;
        AlignToAssociate();
        update();
    }
}

void TNumUpDown::SetAlignButton(TUDAlignButton align)
{
    FAlignButton = align;
    AlignToAssociate();
}

void TNumUpDown::AlignToAssociate()
{
    if (!FAssociate)
        return;
    const QRect edit = FAssociate->geometry();
    // For an edit at x = 40 and 80 wide, the control starts at 120 on the right or at 24 on the
    // left.
    const int left = FAlignButton == udRight ? edit.x() + edit.width() : edit.x() - 16;
    setGeometry(left, edit.y(), 16, edit.height());
}

QSize TNumUpDown::sizeHint() const
{
    return {16, FAssociate ? FAssociate->sizeHint().height() : 21};
}

void TNumUpDown::UpdateHalves()
{
    // Each half is grown by one pixel on each side, so they overlap. At height 21, half is 10: rUp
    // covers rows -1 to 11 and rDown rows 9 to 21. The mouse handlers test rUp first, so the
    // shared rows count as upper.
    const int half = height() / 2;
    rUp = QRect(0, 0, width(), half + 1).adjusted(-1, -1, 1, 1);
    rDown = QRect(0, half, width(), height() - half).adjusted(-1, -1, 1, 1);
}

void TNumUpDown::resizeEvent(QResizeEvent *event)
{
    UpdateHalves();
    QWidget::resizeEvent(event);
}

void TNumUpDown::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(event);
}

void TNumUpDown::paintEvent(QPaintEvent *)
{
    UpdateHalves();
    QPainter painter(this);
    const bool enabled = isEnabled();
    const struct {
        QRect Rect;
        bool Pressed;
        QStyle::PrimitiveElement Arrow;
    } halves[] = {{rUp, FUpState, QStyle::PE_IndicatorSpinUp},
                  {rDown, FDownState, QStyle::PE_IndicatorSpinDown}};
    for (const auto &h : halves) {
        QStyleOption option;
        option.initFrom(this);
        // Cuts off the extra pixel by which the halves reach beyond the widget.
        option.rect = h.Rect.intersected(rect());
        // initFrom describes the whole widget; without this, hovering or focus would highlight
        // both halves at once.
        option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
        option.state |= h.Pressed ? QStyle::State_Sunken : QStyle::State_Raised;
        if (!enabled)
            option.state &= ~QStyle::State_Enabled;
        style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, this);
        style()->drawPrimitive(h.Arrow, &option, &painter, this);
        painter.setPen(palette().color(enabled ? QPalette::Active : QPalette::Disabled,
                                       enabled ? QPalette::Dark : QPalette::Mid));
        // A one-pixel outline extends one pixel past the rectangle's width and height, hence the
        // reduction.
        painter.drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

// The edit is changed before the signal goes out, so a handler reads the new value. Without an
// associated edit the signal is still sent.
void TNumUpDown::Step(bool up)
{
    if (FAssociate)
        FAssociate->IncrementValue(up ? FIncrement : -FIncrement);
    if (up)
        emit UpClick(this);
    else
        emit DownClick(this);
}

void TNumUpDown::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isEnabled())
        return QWidget::mousePressEvent(event);
    if (rUp.contains(event->position().toPoint()))
        FUpState = true;
    else
        FDownState = true;
    update();
}

void TNumUpDown::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isEnabled())
        return QWidget::mouseReleaseEvent(event);
    // Qt delivers the release to the widget that took the press, wherever the pointer is now.
    // Pressing one half and releasing over the other therefore steps nothing.
    const bool upper = rUp.contains(event->position().toPoint());
    const bool stepUp = upper && FUpState;
    const bool stepDown = !upper && FDownState;
    // Both halves look released again, also when the pointer left the
    // pressed half before the button came up.
    FUpState = false;
    FDownState = false;
    update();
    // Runs last, so handlers of UpClick and DownClick already find both halves released.
    if (stepUp || stepDown)
        Step(stepUp);
}

void TNumUpDown::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Minus)
        Step(event->key() == Qt::Key_Plus);
    QWidget::keyPressEvent(event);
}
