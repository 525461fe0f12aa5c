#pragma once
// A small dialog that asks for one line of text: a description line, an
// editable field, OK and Cancel. Created for one call and released after it.

#include <QDialog>
#include <QPoint>
#include <QString>

class QComboBox;
class QLabel;
class QPushButton;

class TInputTextDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TInputTextDialog(QWidget *parent = nullptr);

    // Shows the dialog modally with its top-left corner at APos (a negative
    // coordinate centres it), Titel as caption (empty keeps "Edit text") and Desc
    // above the field, which starts with AText. True when OK closed it; AText then
    // holds the field's text, otherwise it is unchanged.
    bool Execute(QPoint APos, const QString &Titel, const QString &Desc, QString &AText);

protected:
    // Enter in the field closes with OK, Escape with Cancel.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *Descriptor;
    QComboBox *TextFeld;
    QPushButton *CharTabBtn;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
};

// Runs a TInputTextDialog of its own once; the dialog is deleted when the event
// loop next handles deferred deletions.
bool InputText(QPoint APos, const QString &Titel, const QString &Desc, QString &AText);
