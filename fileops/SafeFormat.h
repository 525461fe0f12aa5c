#pragma once
// printf-style formatting that never fails: a format text that does not fit
// its arguments gives "Format error: " and the format text itself.
// Supported: %% and %[-][width][.precision] with s, d, u, x (upper-case hex)
// and n (grouped by the locale, precision decimals, 2 by default).

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <variant>

using FormatArg = std::variant<QString, int64_t, uint64_t>;

QString SafeFormat(const QString &format, std::initializer_list<FormatArg> args);
