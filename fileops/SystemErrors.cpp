/*
 * Turns an errno value into the system's message, trimmed at its end so that more text can follow,
 * and adds the code in hex where asked.
 */
#include "fileops/SystemErrors.h"

#include "fileops/SafeFormat.h"

#include <cstring>

QString SystemMessageText(int code)
{
    char buffer[256];
    // The GNU strerror_r returns its text, which need not be in the buffer.
    QString text = QString::fromLocal8Bit(strerror_r(code, buffer, sizeof buffer));
    if (text.startsWith(u"Unknown error"))
        return {};
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1] <= u' ' || text[end - 1] == u'.'))
        --end;
    text.truncate(end);
    return text;
}

QString SystemErrorText(int code)
{
    // In an English locale code 2 gives "No such file or directory (0x00000002)".
    return SystemMessageText(code) + SafeFormat(QStringLiteral(" (0x%.8x)"), {int64_t(code)});
}

bool IsSuccessCode(int32_t result)
{
    return (uint32_t(result) & 0xFFFF) == 0;
}
