#pragma once
// One call of the list dialog with the arguments the main window passes,
// changed per test, and helpers on the dialog's list box.

#include "InpTextField.h"
#include "dialogs/SelectFromListDlg.h"

#include <QListWidget>

struct ListCall {
    QPoint Pos{100, 40};
    QString Title = "Filters";
    QString Description = "File filter:";
    QString Hint;
    TSelectOptions Options = soEdit | soOrder;
    int Cols = 1;
    TTextChange Convert = tcNone;
    QString Default = "*.*";
    QStringList List;
    QString Text;
    bool ShowCancel = true;
    TCheckEntry Check;

    int Run(TSelectFromListDialog &dialog)
    {
        return dialog.Execute(Pos, Title, Description, Hint, Options, Cols, Convert, Default, List,
                              Text, ShowCancel, Check);
    }
};

inline QListWidget *ListBox(QWidget *dialog)
{
    return Control<QListWidget>(dialog, "lbxStringList");
}

inline QStringList Entries(QWidget *dialog)
{
    QStringList entries;
    QListWidget *list = ListBox(dialog);
    for (int row = 0; row < list->count(); ++row)
        entries.append(list->item(row)->text());
    return entries;
}

inline void ClickRow(QWidget *dialog, int row, Qt::KeyboardModifiers modifiers = {})
{
    QListWidget *list = ListBox(dialog);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                      list->visualItemRect(list->item(row)).center());
}

// Answers a confirmation: Enter presses its default button Yes, Escape gives No.
inline void Confirm(QWidget *box, bool yes)
{
    Key(box, yes ? Qt::Key_Return : Qt::Key_Escape);
}
