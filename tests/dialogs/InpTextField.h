#pragma once
// Typing into the text input dialog's field.

#include "ModalScript.h"
#include "dialogs/InpText.h"

#include <QComboBox>

// Replaces the text of the input dialog's field by typing.
inline void Type(TInputTextDialog *dialog, const QString &text)
{
    auto *combo = Control<QComboBox>(dialog, "TextFeld");
    ASSERT_NE(combo, nullptr);
    Retype(combo->lineEdit(), text);
}
