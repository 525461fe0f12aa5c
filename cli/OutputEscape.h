#pragma once
// Texts as the command line writes them: a name with control characters
// would break one log line into several, or send a terminal its commands.

#include <QString>

// Text unchanged when it holds no control character (C0 or DEL); else with
// a newline as \n, a tab as \t, every other control character as \xHH and
// a backslash as \\, so the original can be read back from the output.
QString EscapeControls(const QString &text);
