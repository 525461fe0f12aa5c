/*
 * Turns the raw counters of a copy run into short readable text. The format helpers build the
 * pieces, and ProgressLine and SummaryLine fit them into translated patterns in the order of their
 * placeholders.
 */
#include "engine/ProgressText.h"

#include "fileops/SafeFormat.h"

#include <algorithm>

using gnugettext::gettext;

// Two limits guard against rounding: 9.97 would print as 10.0, so from 9.95 on the decimal is
// dropped, and 1023.7 is capped so that it does not read 1024.
QString FormatByteSize(uint64_t bytes)
{
    static const char *const units[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    double value = double(bytes);
    int unit = -1;
    // The unit starts at -1, so the first division lands on KiB: 1536 bytes become 1.5 with unit
    // 0.
    do {
        value /= 1024.0;
        ++unit;
    } while (value >= 1024.0 && unit < 5);
    // One decimal below ten, none above: "4.1 GiB", "95 MiB".
    QString number = value < 9.95 ? QString::number(value, 'f', 1)
                                  : QString::number(std::min(value, 1023.0), 'f', 0);
    return number + u' ' + QLatin1StringView(units[unit]);
}

QString FormatCount(uint64_t count)
{
    const QString digits = QString::number(count);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // Counts the digits still to come: in 20000 three remain at index 2, giving "20 000". No
        // space goes before the first digit.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += u' ';
        grouped += digits[i];
    }
    return grouped;
}

QString FormatDuration(int64_t seconds)
{
    seconds = std::max<int64_t>(seconds, 0);
    // 3723 seconds split into 1 hour, 62 % 60 = 2 minutes and 3 seconds: "1:02:03".
    const int64_t hours = seconds / 3600;
    const int64_t minutes = seconds / 60 % 60;
    const QString secs = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (hours == 0)
        return QString::number(minutes) + u':' + secs;
    return QString::number(hours) + u':' +
           QStringLiteral("%1").arg(minutes, 2, 10, QLatin1Char('0')) + u':' + secs;
}

namespace
{
// Bytes a second, or 0 while too little time has passed to tell.
uint64_t Rate(uint64_t bytes, int64_t elapsedMs)
{
    constexpr int64_t MinimumMs = 500;
    if (elapsedMs < MinimumMs)
        return 0;
    // Multiplying as double avoids overflow of the 64-bit product.
    return uint64_t(double(bytes) * 1000.0 / double(elapsedMs));
}
} // namespace

QString ProgressLine(const TProgressState &state)
{
    const QString files = FormatCount(state.Done);
    const QString total = FormatCount(state.Total);
    const QString bytes = FormatByteSize(state.BytesDone);
    const QString bytesTotal = FormatByteSize(state.BytesTotal);
    const uint64_t rate = Rate(state.BytesDone, state.ElapsedMs);
    // Also taken when no bytes are done yet, which keeps the division below from dividing by zero.
    if (rate == 0)
        return SafeFormat(gettext(ProgressTexts::ProgressStart), {files, total, bytes, bytesTotal});
    // More bytes done than expected would wrap the unsigned difference around.
    const uint64_t rest =
        state.BytesTotal > state.BytesDone ? state.BytesTotal - state.BytesDone : 0;
    // Rounds up: 1001 bytes at 1000 a second leave 2 seconds.
    const auto left = int64_t((rest + rate - 1) / rate);
    return SafeFormat(
        gettext(ProgressTexts::ProgressLine),
        {files, total, bytes, bytesTotal, FormatByteSize(rate), FormatDuration(left)});
}

QString SummaryLine(unsigned copied, uint64_t bytes, int64_t elapsedMs)
{
    // With no measurable time, the byte count itself serves as the rate.
    const uint64_t rate =
        elapsedMs > 0 ? uint64_t(double(bytes) * 1000.0 / double(elapsedMs)) : bytes;
    // Adding 500 rounds to the nearest second: 1499 ms gives 1, 1500 ms gives 2.
    return SafeFormat(gettext(ProgressTexts::Summary),
                      {FormatCount(copied), FormatByteSize(bytes),
                       FormatDuration((elapsedMs + 500) / 1000), FormatByteSize(rate)});
}
