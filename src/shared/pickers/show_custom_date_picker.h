#pragma once

#include <QCoroTask>
#include <QDate>
#include <QDateTime>

#include <optional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

/// The range of days the date picker offers: from `minDate`, else 1 January
/// 1920 with back dates allowed, else today; up to 1 January 2101 with front
/// dates allowed, else today. `now` is local.
struct DatePickerRange {
    QDate first;
    QDate last;

    [[nodiscard]] static DatePickerRange of(std::optional<QDateTime> minDate, bool allowBackDate,
                                            bool allowFrontDate, const QDateTime &now);
    /// `date` moved into the range (the day the picker opens on).
    [[nodiscard]] QDate clamp(QDate date) const;
    [[nodiscard]] bool contains(QDate date) const { return date >= first && date <= last; }
    bool operator==(const DatePickerRange &) const = default;
};

/// The one date picker of the client: a calendar dialog opening on `date`
/// (local; today when none), with "No proceed" and "Ok". The chosen day, or
/// none when dismissed.
[[nodiscard]] QCoro::Task<std::optional<QDate>>
showCustomDatePicker(QWidget *context, std::optional<QDateTime> date = std::nullopt,
                     std::optional<QDateTime> minDate = std::nullopt, bool allowBackDate = true,
                     bool allowFrontDate = true);

} // namespace tavrin
