/*
 * Converts between ISO-8601 text, QDateTime and a signed count of microseconds since the Unix
 * epoch. Parsing has two steps: readIso moves an IsoReader over the text to fill IsoFields, then
 * Instant::parse turns the fields into a UTC count, using the written offset if there is one and
 * the caller's zone otherwise. Formatting goes the other way: the zone's offset is added to the
 * count, and wallTimeText splits the sum into date and time. Moments before 1970 are negative
 * counts, so the splitting relies on floorDiv.
 */
#include "core/time/instant.h"

#include <QDate>
#include <QTime>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr qint64 kMicrosPerSecond = 1000000;
constexpr qint64 kMicrosPerDay = 86400 * kMicrosPerSecond;
// Julian day number of 1970-01-01.
constexpr qint64 kUnixEpochJulianDay = 2440588;

// C++ division truncates toward zero, so the quotient is lowered by one when there is a remainder
// and the signs differ: -1500 / 1000 gives -1, corrected to -2.
qint64 floorDiv(qint64 value, qint64 divisor)
{
    qint64 quotient = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0)))
        --quotient;
    return quotient;
}

// A cursor over the text; each read consumes exactly what it accepts.
class IsoReader {
public:
    explicit IsoReader(QStringView text)
        : m_text(text)
    {
    }

    bool atEnd() const { return m_pos >= m_text.size(); }
    // At the end this gives a null QChar, which is no digit and no separator, so reads there fail
    // without a bounds check of their own.
    QChar peek() const { return atEnd() ? QChar() : m_text[m_pos]; }
    bool take(QChar c)
    {
        if (peek() != c)
            return false;
        ++m_pos;
        return true;
    }
    // Reads exactly `count` digits. On failure `out` keeps its value, but digits already passed
    // stay consumed, so a caller must give up rather than try another form.
    bool takeDigits(int count, int &out)
    {
        int value = 0;
        for (int i = 0; i < count; ++i) {
            const QChar c = peek();
            if (c < u'0' || c > u'9')
                return false;
            value = value * 10 + (c.unicode() - u'0');
            ++m_pos;
        }
        out = value;
        return true;
    }
    bool nextIsDigit() const { return !atEnd() && peek() >= u'0' && peek() <= u'9'; }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

struct IsoFields {
    QDate date;
    qint64 microsOfDay = 0;
    // Empty means that the text named no zone, which differs from 0, an explicit UTC.
    std::optional<qint64> offsetSeconds;
};

std::optional<IsoFields> readIso(QStringView text)
{
    IsoReader in(text);
    int year = 0;
    int month = 0;
    int day = 0;
    if (!in.takeDigits(4, year) || !in.take(u'-') || !in.takeDigits(2, month) || !in.take(u'-') ||
        !in.takeDigits(2, day))
        return std::nullopt;
    IsoFields fields;
    fields.date = QDate(year, month, day);
    // QDate checks month lengths and leap years, so 2023-02-29 stops here.
    if (!fields.date.isValid())
        return std::nullopt;
    if (!in.take(u'T') && !in.take(u't') && !in.take(u' '))
        return std::nullopt;

    int hour = 0;
    int minute = 0;
    int second = 0;
    if (!in.takeDigits(2, hour) || !in.take(u':') || !in.takeDigits(2, minute))
        return std::nullopt;
    // Seconds may be missing, but once the colon is taken two digits must follow.
    if (in.take(u':') && !in.takeDigits(2, second))
        return std::nullopt;
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    qint64 fraction = 0;
    if (in.take(u'.') || in.take(u',')) {
        if (!in.nextIsDigit())
            return std::nullopt;
        int digits = 0;
        while (in.nextIsDigit()) {
            int digit = 0;
            in.takeDigits(1, digit);
            // Precision ends at the microsecond; further digits are dropped.
            if (digits < 6)
                fraction = fraction * 10 + digit;
            ++digits;
        }
        // Scales a short fraction up to microseconds: ".5" leaves 5 with one digit read, and five
        // more steps make it 500000. With six or more digits the loop does not run.
        for (; digits < 6; ++digits)
            fraction *= 10;
    }
    // For 03:04:05.123456 this is 11045 seconds plus the fraction, or 11045123456.
    fields.microsOfDay =
        (qint64(hour) * 3600 + qint64(minute) * 60 + second) * kMicrosPerSecond + fraction;

    if (in.take(u'Z') || in.take(u'z')) {
        fields.offsetSeconds = 0;
    } else if (in.peek() == u'+' || in.peek() == u'-') {
        // The sign is read before the next line consumes it.
        const int sign = in.peek() == u'-' ? -1 : 1;
        in.take(in.peek());
        int offsetHours = 0;
        int offsetMinutes = 0;
        if (!in.takeDigits(2, offsetHours))
            return std::nullopt;
        // After a colon the minutes are required; without one they may be left out, so "+06:30",
        // "+0630" and "+06" pass while "+06:" fails.
        if (in.take(u':')) {
            if (!in.takeDigits(2, offsetMinutes))
                return std::nullopt;
        } else if (in.nextIsDigit() && !in.takeDigits(2, offsetMinutes)) {
            return std::nullopt;
        }
        if (offsetHours > 23 || offsetMinutes > 59)
            return std::nullopt;
        // "-03:30" becomes -12600; the sign covers hours and minutes alike.
        fields.offsetSeconds = sign * (qint64(offsetHours) * 3600 + qint64(offsetMinutes) * 60);
    }
    // Leftover text rejects the whole input, even a single space after "Z".
    if (!in.atEnd())
        return std::nullopt;
    return fields;
}

qint64 dayStartMicros(const QDate &date)
{
    return (date.toJulianDay() - kUnixEpochJulianDay) * kMicrosPerDay;
}

QString twoDigits(qint64 value)
{
    return QString::number(value).rightJustified(2, u'0');
}

// "YYYY-MM-DDThh:mm:ss.ffffff" of a wall time given as micros since the epoch.
QString wallTimeText(qint64 wallMicros)
{
    // Rounding down keeps the time of day non-negative. For -1 the day is -1 and the rest
    // 86399999999, which prints as 1969-12-31T23:59:59.999999.
    const qint64 days = floorDiv(wallMicros, kMicrosPerDay);
    const qint64 ofDay = wallMicros - days * kMicrosPerDay;
    const QDate date = QDate::fromJulianDay(days + kUnixEpochJulianDay);
    const qint64 seconds = ofDay / kMicrosPerSecond;
    const qint64 fraction = ofDay % kMicrosPerSecond;
    return QString::number(date.year()).rightJustified(4, u'0') + u'-' + twoDigits(date.month()) +
           u'-' + twoDigits(date.day()) + u'T' + twoDigits(seconds / 3600) + u':' +
           twoDigits(seconds / 60 % 60) + u':' + twoDigits(seconds % 60) + u'.' +
           QString::number(fraction).rightJustified(6, u'0');
}

} // namespace

qint64 Instant::millis() const
{
    return floorDiv(m_micros, 1000);
}

qint64 Instant::secs() const
{
    return floorDiv(m_micros, kMicrosPerSecond);
}

std::optional<Instant> Instant::parse(QStringView text)
{
    return parse(text, QTimeZone::utc());
}

std::optional<Instant> Instant::parse(QStringView text, const QTimeZone &zone)
{
    const std::optional<IsoFields> fields = readIso(text);
    if (!fields)
        return std::nullopt;
    const qint64 wallMicros = dayStartMicros(fields->date) + fields->microsOfDay;
    // A wall time ahead of UTC is later than the UTC time, so the offset is subtracted:
    // 09:34:05+06:30 loses 23400 seconds and becomes 03:04:05Z.
    if (fields->offsetSeconds)
        return Instant(wallMicros - *fields->offsetSeconds * kMicrosPerSecond);
    // UTC needs no zone rules, so the count is exact as it stands; the overload without a zone
    // ends up here.
    if (zone == QTimeZone::utc())
        return Instant(wallMicros);
    // QDateTime resolves the zone's rules (daylight saving) at millisecond
    // precision; the microseconds below that are added back afterwards.
    const qint64 subMilli = fields->microsOfDay % 1000;
    // The cast to int fits, since a day has at most 86399999 as its last millisecond.
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(fields->microsOfDay / 1000));
    const QDateTime local(fields->date, time, zone);
    if (!local.isValid())
        return std::nullopt;
    return Instant(local.toMSecsSinceEpoch() * 1000 + subMilli);
}

QString Instant::toIsoString() const
{
    return wallTimeText(m_micros) + u'Z';
}

QString Instant::toIsoString(const QTimeZone &zone) const
{
    // millis() rounds down, so a moment just microseconds before a zone change still gets the
    // offset from before it.
    const qint64 offset =
        zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(millis(), QTimeZone::utc()));
    // Hours and minutes are split from the absolute value and the sign is written separately:
    // -12600 gives "-03:30".
    const qint64 absOffset = offset < 0 ? -offset : offset;
    return wallTimeText(m_micros + offset * kMicrosPerSecond) + (offset < 0 ? u'-' : u'+') +
           twoDigits(absOffset / 3600) + u':' + twoDigits(absOffset / 60 % 60);
}

QString Instant::toLocalIsoString() const
{
    return toIsoString(QTimeZone::systemTimeZone());
}

std::optional<Instant> Instant::fromDateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return std::nullopt;
    // QDateTime holds milliseconds, so the last three digits of the count are zero.
    return Instant::fromMillis(dateTime.toMSecsSinceEpoch());
}

QDateTime Instant::toDateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(millis(), QTimeZone::utc());
}

} // namespace tavrin
