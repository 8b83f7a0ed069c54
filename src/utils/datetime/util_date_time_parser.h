#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTimeZone>

#include <chrono>

namespace tavrin {

/// The fixed date and time formats of the interface and of requests. "Local"
/// routines first convert the moment to `local` (the device's zone unless a caller
/// or test gives another); the API routines format the moment as it comes or in UTC.
class UtilDateTimeParser final {
public:
    UtilDateTimeParser() = delete;

    static QString formatEventReminderTime(const QDateTime &moment,
                                           const QTimeZone &local = QTimeZone::systemTimeZone());
    static QString formatDateOnlyForApi(const QDateTime &moment);
    /// ISO 8601 in UTC with milliseconds ("2024-01-02T03:04:05.123Z").
    static QString formatForApiUtc(const QDateTime &moment);
    static QString formatForApi(const QDateTime &moment);
    static QString formatForApiAsUtc(const QDateTime &moment);
    static QString formatDateWithAmPm(const QDateTime &moment,
                                      const QTimeZone &local = QTimeZone::systemTimeZone());
    static QString formatDateShort(const QDateTime &moment,
                                   const QTimeZone &local = QTimeZone::systemTimeZone());
    static QString formatDate(const QDateTime &moment,
                              const QTimeZone &local = QTimeZone::systemTimeZone());
    static QString formatClockTimeAmPm(const QDateTime &moment,
                                       const QTimeZone &local = QTimeZone::systemTimeZone());
    static QString formatClockTime24(const QDateTime &moment,
                                     const QTimeZone &local = QTimeZone::systemTimeZone());
    static QString formatDateBulletAmPm(const QDateTime &moment,
                                        const QTimeZone &local = QTimeZone::systemTimeZone());
    static QString formatDateLong(const QDateTime &moment,
                                  const QTimeZone &local = QTimeZone::systemTimeZone());
    static QString formatMonthDayYear(const QDateTime &moment,
                                      const QTimeZone &local = QTimeZone::systemTimeZone());
    static QString formatDateDotAmPm(const QDateTime &moment,
                                     const QTimeZone &local = QTimeZone::systemTimeZone());
    static QString formatDateShortAmPm(const QDateTime &moment,
                                       const QTimeZone &local = QTimeZone::systemTimeZone());
    static QString formatDayShortMonth(const QDateTime &moment,
                                       const QTimeZone &local = QTimeZone::systemTimeZone());
    static QString formatMonthShortYear(const QDateTime &moment,
                                        const QTimeZone &local = QTimeZone::systemTimeZone());
    static QString formatMonthYear(const QDateTime &moment,
                                   const QTimeZone &local = QTimeZone::systemTimeZone());
    static QString formatWeekdayDayMonth(const QDateTime &moment,
                                         const QTimeZone &local = QTimeZone::systemTimeZone());
    static QString formatWeekdayShort(const QDateTime &moment,
                                      const QTimeZone &local = QTimeZone::systemTimeZone());
    static QString formatWeekdayShortDay(const QDateTime &moment,
                                         const QTimeZone &local = QTimeZone::systemTimeZone());
    static QString formatDraftTimestamp(const QDateTime &moment,
                                        const QTimeZone &local = QTimeZone::systemTimeZone());
    static QString formatDateBarTime(const QDateTime &moment,
                                     const QTimeZone &local = QTimeZone::systemTimeZone());

    /// An ISO 8601 text: a time ("h:mm a") when it falls on `now`'s local day, else
    /// "MMM d"; text that does not parse is returned unchanged. A text without a
    /// zone is read as local time.
    static QString formatChatTimestamp(QStringView text,
                                       const QDateTime &now = QDateTime::currentDateTimeUtc(),
                                       const QTimeZone &local = QTimeZone::systemTimeZone());

    /// "GMT+6:30", "GMT+7", "GMT-0:30", "GMT+0".
    static QString formatGmtOffset(std::chrono::seconds offset);
};

} // namespace tavrin
