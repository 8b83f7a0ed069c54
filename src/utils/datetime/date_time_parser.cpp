/*
 * Turns moments and durations into short display text, and reads clock-style text back as a
 * duration. The relative forms reduce a moment to whole elapsed seconds and test limits from the
 * smallest up, so a later branch relies on the earlier ones having failed. For older moments,
 * timeAgo and formatMessageTimestamp hand over to UtilDateTimeParser, which receives the local
 * zone. Duration texts drop fractions of a second.
 */
#include "utils/datetime/date_time_parser.h"

#include "utils/datetime/util_date_time_parser.h"

#include <QList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr qint64 kSecondsPerMinute = 60;
constexpr qint64 kSecondsPerHour = 3600;
constexpr qint64 kSecondsPerDay = 86400;

// Whole seconds from moment to now, as the elapsed time of a past moment.
qint64 elapsedSeconds(const QDateTime &moment, const QDateTime &now)
{
    // Division truncates toward zero, so 59,999 ms counts as 59 s. A moment after now gives zero
    // or less, which timeAgo and lastSeenAgo catch with their first limit as "just now".
    return moment.msecsTo(now) / 1000;
}

QString countWithUnit(qint64 count, QStringView unit)
{
    // The count is at least 1 here, since callers handle shorter spans first: 1 gives "1 hour
    // ago", 2 gives "2 hours ago".
    return QString::number(count) + u' ' + unit.toString() + (count >= 2 ? u"s"_s : QString()) +
           u" ago"_s;
}

QString twoDigits(qint64 value)
{
    return QString::number(value).rightJustified(2, u'0');
}

} // namespace

QString timeAgo(const QDateTime &moment, const QDateTime &now, const QTimeZone &local)
{
    const qint64 seconds = elapsedSeconds(moment, now);
    if (seconds < kSecondsPerMinute)
        return u"Just now"_s;
    if (seconds < kSecondsPerHour)
        return QString::number(seconds / kSecondsPerMinute) + u" min ago"_s;
    if (seconds < kSecondsPerDay)
        return countWithUnit(seconds / kSecondsPerHour, u"hour");
    if (seconds < 7 * kSecondsPerDay)
        return countWithUnit(seconds / kSecondsPerDay, u"day");
    return UtilDateTimeParser::formatDateShort(moment, local);
}

QString lastSeenAgo(const QDateTime &moment, const QDateTime &now)
{
    const qint64 seconds = elapsedSeconds(moment, now);
    if (seconds < kSecondsPerMinute)
        return u"just now"_s;
    if (seconds < kSecondsPerHour)
        return QString::number(seconds / kSecondsPerMinute) + u"m ago"_s;
    if (seconds < kSecondsPerDay)
        return QString::number(seconds / kSecondsPerHour) + u"h ago"_s;
    return countWithUnit(seconds / kSecondsPerDay, u"day");
}

QString formatMessageTimestamp(const QDateTime &moment, const QDateTime &now,
                               const QTimeZone &local)
{
    // Tested before timeAgo so that its day counts are not reached: 30 hours gives the full date,
    // not "1 day ago".
    if (elapsedSeconds(moment, now) >= kSecondsPerDay)
        return UtilDateTimeParser::formatDateWithAmPm(moment, local);
    return timeAgo(moment, now, local);
}

std::chrono::seconds parseClockDuration(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::chrono::seconds::zero();
    const QList<QStringView> parts = trimmed.split(u':');
    if (parts.size() != 2 && parts.size() != 3)
        return std::chrono::seconds::zero();
    QList<qint64> values;
    for (const QStringView part : parts) {
        bool ok = false;
        // An empty or non-numeric part fails the conversion and makes the whole result zero, so
        // "5:" is not read as five minutes.
        const qint64 value = part.trimmed().toLongLong(&ok);
        if (!ok)
            return std::chrono::seconds::zero();
        values.append(value);
    }
    // "1:02:03" gives 3600 + 120 + 3 = 3723 s. With two parts the first is minutes, so "90:00"
    // gives 5400 s.
    if (values.size() == 3)
        return std::chrono::seconds(values[0] * kSecondsPerHour + values[1] * kSecondsPerMinute +
                                    values[2]);
    return std::chrono::seconds(values[0] * kSecondsPerMinute + values[1]);
}

QString formatMsDuration(std::chrono::milliseconds duration)
{
    const qint64 totalSeconds = std::chrono::duration_cast<std::chrono::seconds>(duration).count();
    return twoDigits(totalSeconds / kSecondsPerMinute) + u':' +
           twoDigits(totalSeconds % kSecondsPerMinute);
}

QString formatHmsDuration(std::chrono::milliseconds duration)
{
    const qint64 totalSeconds = std::chrono::duration_cast<std::chrono::seconds>(duration).count();
    // The minutes are worked out left to right: 3725 % 3600 leaves 125, and 125 / 60 gives 2, for
    // "01:02:05".
    return twoDigits(totalSeconds / kSecondsPerHour) + u':' +
           twoDigits(totalSeconds % kSecondsPerHour / kSecondsPerMinute) + u':' +
           twoDigits(totalSeconds % kSecondsPerMinute);
}

QString formatElapsedDuration(std::chrono::milliseconds elapsed, std::chrono::milliseconds length)
{
    const qint64 totalSeconds =
        std::max<qint64>(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count(), 0);
    const QString minutesSeconds = twoDigits(totalSeconds % kSecondsPerHour / kSecondsPerMinute) +
                                   u':' + twoDigits(totalSeconds % kSecondsPerMinute);
    // The longer of the two picks the form, so the text keeps its shape during playback: 330 s
    // into a 90-minute recording reads "0:05:30".
    if (std::max(elapsed, length) < std::chrono::hours(1))
        return minutesSeconds;
    return QString::number(totalSeconds / kSecondsPerHour) + u':' + minutesSeconds;
}

} // namespace tavrin
