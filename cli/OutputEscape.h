#pragma once
// Texts as the command line writes them: a name with control characters
// would break one log line into several, or send a terminal its commands.

#include <QString>

// Text unchanged unless it holds a control character (C0, DEL, C1, or a raw
// byte 0x80..0x9F of a name that is not UTF-8) or a backslash that looks like
// the start of an escape (followed by n, t, x, u or a backslash). Else a
// newline is written as \n, a tab as \t, another C0 control, DEL or raw byte
// as \xHH, a C1 character as \u00HH, and every backslash as \\: a line that
// holds one of these pairs is escaped, one that holds none is as it was.
QString EscapeControls(const QString &text);
