#pragma once

#include <QCoroTask>
#include <QString>
#include <QTime>

#include <optional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

/// How the time picker takes its value: turning boxes or typed digits.
enum class TimePickerEntryMode : quint8 { Dial, Input };

/// The client's time-picker dialog.
class CalendarUtil final {
public:
    CalendarUtil() = delete;

    /// Opens the time picker in the client's colours, its texts always in
    /// English; `initial` defaults to 00:00. The chosen time, or none when
    /// cancelled.
    [[nodiscard]] static QCoro::Task<std::optional<QTime>>
    showCustomTimePicker(QWidget *context, std::optional<QTime> initial = std::nullopt,
                         TimePickerEntryMode entryMode = TimePickerEntryMode::Dial,
                         std::optional<QString> helpText = std::nullopt,
                         bool use24HourFormat = true);
};

} // namespace tavrin
