/*
 * Turns moments into the fixed texts of the interface and of requests. The display formatters
 * share one path: formatLocal shifts the moment into the given zone, then formatDatePattern
 * applies the pattern. The request formatters take no zone and work on the moment's own fields or
 * on UTC. formatChatTimestamp starts from text instead, and formatGmtOffset needs only a number of
 * seconds. Nothing is stored between calls.
 */
#include "utils/datetime/util_date_time_parser.h"

#include "core/time/instant.h"
#include "utils/datetime/date_pattern.h"

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

QString formatLocal(const QDateTime &moment, const QTimeZone &local, QStringView pattern)
{
    // The shift comes first because the pattern prints the fields of the moment's own zone: 22:30
    // UTC shown for UTC+3 is 01:30 on the next day.
    return formatDatePattern(moment.toTimeZone(local), pattern);
}

} // namespace

QString UtilDateTimeParser::formatEventReminderTime(const QDateTime &moment, const QTimeZone &local)
{
    // The quotes keep "at" as plain text; a bare "a" is the AM/PM letter in other patterns here.
    return formatLocal(moment, local, u"MMM d 'at' HH:mm");
}

QString UtilDateTimeParser::formatDateWithAmPm(const QDateTime &moment, const QTimeZone &local)
{
    // hh runs on the 12-hour clock, so the trailing a is needed to tell 09:05 from 21:05.
    return formatLocal(moment, local, u"dd MMM yyyy hh:mm a");
}

QString UtilDateTimeParser::formatDateShort(const QDateTime &moment, const QTimeZone &local)
{
    return formatLocal(moment, local, u"dd MMM yyyy");
}

QString UtilDateTimeParser::formatDate(const QDateTime &moment, const QTimeZone &local)
{
    return formatLocal(moment, local, u"dd MMM yyyy  HH:mm");
}

QString UtilDateTimeParser::formatClockTimeAmPm(const QDateTime &moment, const QTimeZone &local)
{
    return formatLocal(moment, local, u"h:mm a");
}

QString UtilDateTimeParser::formatClockTime24(const QDateTime &moment, const QTimeZone &local)
{
    return formatLocal(moment, local, u"HH:mm");
}

QString UtilDateTimeParser::formatDateBulletAmPm(const QDateTime &moment, const QTimeZone &local)
{
    return formatLocal(moment, local, u"d MMM yyyy • h:mm a");
}

QString UtilDateTimeParser::formatDateLong(const QDateTime &moment, const QTimeZone &local)
{
    return formatLocal(moment, local, u"d MMMM yyyy");
}

QString UtilDateTimeParser::formatMonthDayYear(const QDateTime &moment, const QTimeZone &local)
{
    return formatLocal(moment, local, u"MMM d, yyyy");
}

QString UtilDateTimeParser::formatDateDotAmPm(const QDateTime &moment, const QTimeZone &local)
{
    return formatLocal(moment, local, u"MMM d, yyyy · h:mm a");
}

QString UtilDateTimeParser::formatDateShortAmPm(const QDateTime &moment, const QTimeZone &local)
{
    return formatLocal(moment, local, u"d MMM yyyy h:mm a");
}

QString UtilDateTimeParser::formatDayShortMonth(const QDateTime &moment, const QTimeZone &local)
{
    return formatLocal(moment, local, u"d MMM");
}

QString UtilDateTimeParser::formatMonthShortYear(const QDateTime &moment, const QTimeZone &local)
{
    return formatLocal(moment, local, u"MMM yyyy");
}

QString UtilDateTimeParser::formatMonthYear(const QDateTime &moment, const QTimeZone &local)
{
    return formatLocal(moment, local, u"MMMM yyyy");
}

QString UtilDateTimeParser::formatWeekdayDayMonth(const QDateTime &moment, const QTimeZone &local)
{
    return formatLocal(moment, local, u"EEEE d MMMM");
}

QString UtilDateTimeParser::formatWeekdayShort(const QDateTime &moment, const QTimeZone &local)
{
    return formatLocal(moment, local, u"EEE");
}

QString UtilDateTimeParser::formatWeekdayShortDay(const QDateTime &moment, const QTimeZone &local)
{
    return formatLocal(moment, local, u"EEE d");
}

QString UtilDateTimeParser::formatDraftTimestamp(const QDateTime &moment, const QTimeZone &local)
{
    return formatLocal(moment, local, u"HH:mm | d MMMM yyyy");
}

QString UtilDateTimeParser::formatDateBarTime(const QDateTime &moment, const QTimeZone &local)
{
    return formatLocal(moment, local, u"d MMM yyyy | HH:mm");
}

QString UtilDateTimeParser::formatDateOnlyForApi(const QDateTime &moment)
{
    // No zone shift: the date is the one the moment carries, which can differ from the device's
    // date around midnight.
    return formatDatePattern(moment, u"yyyy-MM-dd");
}

QString UtilDateTimeParser::formatForApiUtc(const QDateTime &moment)
{
    return moment.toUTC().toString(Qt::ISODateWithMs);
}

// The text names no zone, so the same instant held in UTC and in UTC+3 gives texts three hours
// apart. The caller picks the zone by what it passes in.
QString UtilDateTimeParser::formatForApi(const QDateTime &moment)
{
    return formatDatePattern(moment, u"yyyy-MM-dd HH:mm:ss");
}

QString UtilDateTimeParser::formatForApiAsUtc(const QDateTime &moment)
{
    return formatDatePattern(moment.toUTC(), u"yyyy-MM-dd HH:mm:ss");
}

QString UtilDateTimeParser::formatChatTimestamp(QStringView text, const QDateTime &now,
                                                const QTimeZone &local)
{
    // A text without a zone is the device's wall time.
    const auto moment = Instant::parse(text, local);
    if (!moment)
        return text.toString();
    // Both sides of the day comparison must be in the same zone, or a message near midnight would
    // land on the wrong day.
    const QDateTime localMoment = moment->toDateTime().toTimeZone(local);
    if (localMoment.date() == now.toTimeZone(local).date())
        return formatDatePattern(localMoment, u"h:mm a");
    return formatDatePattern(localMoment, u"MMM d");
}

QString UtilDateTimeParser::formatGmtOffset(std::chrono::seconds offset)
{
    // The cast cuts towards zero, so seconds are dropped: 19830 s is 330 minutes, and -30 s is 0
    // and prints as "GMT+0".
    const auto totalMinutes = std::chrono::duration_cast<std::chrono::minutes>(offset).count();
    // The sign is kept apart from the digits: for -30 minutes a signed division by 60 gives 0 and
    // would lose the minus of "GMT-0:30".
    const auto absoluteMinutes = std::llabs(totalMinutes);
    QString text =
        u"GMT"_s + (totalMinutes < 0 ? u'-' : u'+') + QString::number(absoluteMinutes / 60);
    // Whole hours get no minute part. Minutes are padded to two digits, so 65 becomes "GMT+1:05".
    if (absoluteMinutes % 60 != 0)
        text += u':' + QString::number(absoluteMinutes % 60).rightJustified(2, u'0');
    return text;
}

} // namespace tavrin
