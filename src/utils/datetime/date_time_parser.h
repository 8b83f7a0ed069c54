#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTimeZone>

#include <chrono>

namespace tavrin {

/// "Just now", "5 min ago", "2 hours ago", "3 days ago", then the short date.
QString timeAgo(const QDateTime &moment, const QDateTime &now = QDateTime::currentDateTimeUtc(),
                const QTimeZone &local = QTimeZone::systemTimeZone());

/// Presence labels: "just now", "5m ago", "3h ago", "4 days ago" (no upper limit).
QString lastSeenAgo(const QDateTime &moment,
                    const QDateTime &now = QDateTime::currentDateTimeUtc());

/// `timeAgo` within a day, the full date with AM/PM after.
QString formatMessageTimestamp(const QDateTime &moment,
                               const QDateTime &now = QDateTime::currentDateTimeUtc(),
                               const QTimeZone &local = QTimeZone::systemTimeZone());

/// "m:ss" or "h:m:s" (parts added without range checks); zero for anything else.
std::chrono::seconds parseClockDuration(QStringView text);

/// Total minutes (two digits at least) and seconds: "75:03".
QString formatMsDuration(std::chrono::milliseconds duration);

/// Total hours (two digits at least), minutes and seconds: "26:00:00".
QString formatHmsDuration(std::chrono::milliseconds duration);

/// A playing recording's elapsed time: "05:30" (minutes and seconds), and
/// "1:05:30" (hours without padding) once the elapsed time or the whole
/// recording's `length` reaches an hour, so the hours are never dropped.
QString formatElapsedDuration(std::chrono::milliseconds elapsed, std::chrono::milliseconds length);

} // namespace tavrin
