// The entries of TSelectFromListDialog and the handlers that edit them.

#include "dialogs/InpText.h"
#include "dialogs/MsgDialogs.h"
#include "dialogs/Placement.h"
#include "dialogs/SelectFromListDlg.h"
#include "fileops/SafeFormat.h"
#include "platform/DelimitedText.h"
#include "platform/Translation.h"

#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <algorithm>

namespace
{

// Where the dialogs that a button opens appear: below it, shifted to the left.
QPoint BelowButton(const QPushButton *button)
{
    return BottomLeftOf(button, QPoint(-100, 10));
}

QString Tr(const char *text)
{
    return gnugettext::dgettext(gnugettext::DialogsDomain, text);
}

} // namespace

QString ApplyTextChange(const QString &text, TTextChange change)
{
    // A value outside the enumeration falls through to the end and returns the text unchanged.
    switch (change) {
    case tcLower:
        return QLocale().toLower(text);
    case tcUpper:
        return QLocale().toUpper(text);
    case tcNone:
        break;
    }
    return text;
}

// Replaces all rows, for Execute and for the reset to the defaults. Afterwards no row is current,
// so CurrentRow gives -1 until one is chosen.
void TSelectFromListDialog::SetEntries(const QStringList &entries)
{
    lbxStringList->clear();
    lbxStringList->addItems(entries);
    // A current index set by the view itself keeps the list from making its
    // first entry current when it gets the focus.
    lbxStringList->setCurrentIndex(QModelIndex());
}

// With select the row becomes the only selected one; without it just the current row moves and the
// selection stays as it is.
void TSelectFromListDialog::MakeCurrent(int row, bool select)
{
    const QModelIndex index = lbxStringList->model()->index(row, 0);
    lbxStringList->selectionModel()->setCurrentIndex(
        index, select ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate);
}

QStringList TSelectFromListDialog::Entries() const
{
    QStringList entries;
    for (int row = 0; row < lbxStringList->count(); ++row)
        entries.append(lbxStringList->item(row)->text());
    return entries;
}

int TSelectFromListDialog::CurrentRow() const
{
    return lbxStringList->currentRow();
}

QString TSelectFromListDialog::Answer() const
{
    const int row = CurrentRow();
    // Without a current row the answer is empty, and this is tested before the selection is looked
    // at.
    if (row < 0)
        return {};
    if (lbxStringList->selectionMode() != QAbstractItemView::ExtendedSelection)
        return lbxStringList->item(row)->text();
    // Collected from top to bottom, whatever the order of clicking: alpha and gamma selected give
    // "alpha|gamma".
    QStringList selected;
    for (int i = 0; i < lbxStringList->count(); ++i) {
        if (lbxStringList->item(i)->isSelected())
            selected.append(lbxStringList->item(i)->text());
    }
    return selected.join(u'|');
}

bool TSelectFromListDialog::Accepted(const QString &text) const
{
    // The test for an empty callback must come first, because calling an empty std::function
    // throws.
    if (!FCheckEntry || FCheckEntry(text))
        return true;
    ErrorDialog(CursorPosition(QPoint()), SafeFormat(Tr("Invalid entry: \"%s\""), {text}),
                dmActiveForm);
    return false;
}

bool TSelectFromListDialog::InputEntry(QPoint pos, const QString &title, QString &text) const
{
    return InputText(pos, title, lbDesc->text(), text);
}

void TSelectFromListDialog::btnInsertClick()
{
    QString text;
    // A cancelled input is not checked. After a rejected entry the handler ends, and the user has
    // to press Add again.
    if (!InputEntry(BelowButton(btnInsert), Tr("Add item"), text) || !Accepted(text))
        return;
    lbxStringList->addItem(text);
    // The new entry is the last row, row 3 of four, and replaces any earlier selection, with
    // soMulti too.
    MakeCurrent(lbxStringList->count() - 1, true);
}

void TSelectFromListDialog::btnDeleteClick()
{
    if (lbxStringList->selectionMode() == QAbstractItemView::ExtendedSelection) {
        if (!ConfirmDialog(BelowButton(btnDelete), Tr("Remove all selected items?"), mbYes,
                           dmActiveForm))
            return;
        // Runs from the bottom because taking a row moves the later ones up: going down with rows
        // 1 and 2 selected, the old row 2 would become row 1 and be skipped.
        for (int row = lbxStringList->count() - 1; row >= 0; --row) {
            if (lbxStringList->item(row)->isSelected())
                delete lbxStringList->takeItem(row);
        }
        return;
    }
    const int row = CurrentRow();
    if (row < 0)
        return;
    const QString entry = lbxStringList->item(row)->text();
    if (!ConfirmDialog(BelowButton(btnDelete), SafeFormat(Tr("Remove item: \"%s\"?"), {entry}),
                       mbYes, dmActiveForm))
        return;
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete lbxStringList->takeItem(row);
    // The entry that moved up becomes current, or the new last one: deleting row 4 of five gives
    // min(4, 3) = 3. An emptied list has no row to choose.
    if (lbxStringList->count() > 0)
        MakeCurrent(std::min(row, lbxStringList->count() - 1), true);
}

void TSelectFromListDialog::btnEditClick()
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    // Works on a copy, so a cancelled or rejected text leaves the entry as it was. With soMulti
    // the current entry is edited, not the selected ones.
    QString text = lbxStringList->item(row)->text();
    if (InputEntry(BelowButton(btnEdit), Tr("Edit item"), text) && Accepted(text))
        lbxStringList->item(row)->setText(text);
}

// Edits in place without the callback, or chooses the entry when the list is
// not editable.
void TSelectFromListDialog::lbxStringListDblClick()
{
    if (!FEdit) {
        done(mrOk);
        return;
    }
    // The first press of the double click has already made the clicked entry current.
    const int row = CurrentRow();
    if (row < 0)
        return;
    QString text = lbxStringList->item(row)->text();
    if (InputEntry(CursorPosition(QPoint(-20, 20)), Tr("Edit item"), text))
        lbxStringList->item(row)->setText(text);
}

// After the reset no entry is current, so closing with OK gives an empty answer unless the user
// picks one first.
void TSelectFromListDialog::btnDefaultClick()
{
    if (ConfirmDialog(BelowButton(btnDefault), Tr("Reset to default values") + u'?', mbYes,
                      dmActiveForm))
        SetEntries(ReadDelimitedText(DefDelimitedText, u',', u'"'));
}

void TSelectFromListDialog::UpBtnClick()
{
    const int row = CurrentRow();
    // row > 0 excludes both the first row and the -1 for no current row.
    if (lbxStringList->count() > 0 && row > 0)
        SwapWithRow(row, row - 1);
}

void TSelectFromListDialog::DownBtnClick()
{
    const int row = CurrentRow();
    // The lower bound is needed as well: with three rows, -1 would pass the test against 2.
    if (row >= 0 && row < lbxStringList->count() - 1)
        SwapWithRow(row, row + 1);
}

// Swaps the texts and selection states of two rows; Other becomes current.
void TSelectFromListDialog::SwapWithRow(int row, int other)
{
    // The items stay where they are and only text and selection change places; other data set on
    // an item would not move along.
    QListWidgetItem *a = lbxStringList->item(row);
    QListWidgetItem *b = lbxStringList->item(other);
    const QString text = a->text();
    a->setText(b->text());
    b->setText(text);
    const bool selected = a->isSelected();
    a->setSelected(b->isSelected());
    b->setSelected(selected);
    // The moved entry stays current, so repeated clicks carry it further. With soMulti the
    // selection swapped above must not be cleared, hence no selecting there.
    MakeCurrent(other, lbxStringList->selectionMode() != QAbstractItemView::ExtendedSelection);
}

void TSelectFromListDialog::btnPromptClick()
{
    done(mrYes);
}
