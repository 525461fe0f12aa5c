#pragma once
// A list of texts for choosing one or several entries and, on request, for
// editing the list: adding, removing and changing entries (typed in the text
// input dialog and checked by an optional callback of the caller), resetting
// them to a default list and reordering them. Created once and reused; each
// call sets everything anew except the window's size and place.

#include "dialogs/MsgDialogs.h"

#include <QDialog>
#include <QFlags>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

enum TSelectOption {
    soPrompt = 0x1, // shows the "Prompt" button, which closes with mrYes
    soEdit = 0x2,   // shows the edit group; the caller's list takes the edited entries
    soOrder = 0x4,  // shows the move group
    soMulti = 0x8,  // several entries can be selected
};
Q_DECLARE_FLAGS(TSelectOptions, TSelectOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TSelectOptions)

// Conversion of every entry when the dialog closes with a result other than Cancel.
enum TTextChange { tcNone, tcLower, tcUpper };

// The text unchanged, or in lower or upper case by the locale's case mapping.
QString ApplyTextChange(const QString &text, TTextChange change);

// Checks an added or changed entry; true accepts it.
using TCheckEntry = std::function<bool(const QString &)>;

class TSelectFromListDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TSelectFromListDialog(QWidget *parent = nullptr);

    // Shows List modally with its top-left corner at Pos (a negative coordinate
    // centres it), Title as caption, Description above the list and Hint below
    // the groups. Columns > 1 lays the list out in that many columns.
    // DefaultList is a delimited list text ("," and '"') for the Default
    // button, empty to hide it. Text names the entry current at the start
    // (letter case ignored).
    // Returns mrCancel (also for the window's close box), mrOk or mrYes. On
    // Cancel List and Text are unchanged; otherwise every entry is converted
    // by Convert, List takes the entries with soEdit, and Text becomes the
    // current entry: empty without one, and with soMulti the selected entries
    // in list order joined by "|". In one column the window is as wide as
    // its longest entry needs, within the screen.
    int Execute(QPoint pos, const QString &title, const QString &description, const QString &hint,
                TSelectOptions options, int columns, TTextChange convert,
                const QString &defaultList, QStringList &list, QString &text, bool showCancel,
                const TCheckEntry &checkEntry = {});

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void CreateEditPanel();
    void ConnectHandlers();
    void LayoutEditPanel(bool showDefault);
    void WidenForEntries(QPoint pos);
    void ApplyColumns();
    void SetEntries(const QStringList &entries);
    void MakeCurrent(int row, bool select);
    QStringList Entries() const;
    QString Answer() const;
    int CurrentRow() const;
    bool Accepted(const QString &text) const;
    // Asks for an entry text at Pos; false when the user cancelled.
    bool InputEntry(QPoint pos, const QString &title, QString &text) const;

    // Handlers of the buttons and the list (SelectFromListDlgEdit.cpp).
    void btnInsertClick();
    void btnDeleteClick();
    void btnEditClick();
    void btnDefaultClick();
    void UpBtnClick();
    void DownBtnClick();
    void btnPromptClick();
    void lbxStringListDblClick();
    void SwapWithRow(int row, int other);

    bool FEdit = false;
    int dist = 10;
    int FCols = 0;
    QString DefDelimitedText;
    TCheckEntry FCheckEntry;

    QWidget *paList;
    QLabel *lbDesc;
    QListWidget *lbxStringList;
    QWidget *paEdit;
    QGroupBox *gbxEdit;
    QPushButton *btnInsert;
    QPushButton *btnDelete;
    QPushButton *btnEdit;
    QPushButton *btnDefault;
    QGroupBox *gbxMove;
    QPushButton *UpBtn;
    QPushButton *DownBtn;
    QLabel *lbHint;
    QPushButton *btnPrompt;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
};
