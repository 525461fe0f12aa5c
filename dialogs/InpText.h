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

    // Shows the dialog modally with its top-left corner at Pos (a negative
    // coordinate centres it), Title as caption (empty keeps "Edit text") and
    // Description above the field, which starts with Text. True when OK closed
    // it; Text then holds the field's text, otherwise it is unchanged.
    bool Execute(QPoint pos, const QString &title, const QString &description, QString &text);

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
bool InputText(QPoint pos, const QString &title, const QString &description, QString &text);
