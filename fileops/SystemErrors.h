#pragma once
// Readable texts for system error codes (errno values).

#include <QString>
#include <cstdint>

// The system's message for Code, without trailing blanks, control characters
// and dots; empty when the system has none.
QString SystemMessageText(int code);

// SystemMessageText followed by " (0x%.8x)" with the code.
QString SystemErrorText(int code);

// True when the low 16 bits of a result are zero.
bool IsSuccessCode(int32_t result);
