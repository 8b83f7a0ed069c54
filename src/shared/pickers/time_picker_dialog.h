#pragma once

#include "shared/pickers/calendar_util.h"

#include <QTime>
#include <QWidget>

#include <optional>

QT_BEGIN_NAMESPACE
class QLineEdit;
QT_END_NAMESPACE

namespace tavrin {

class AmPmToggle;
class TimeWheel;

/// The panel of the time picker: the title, hour and minute (turning boxes,
/// or two digit inputs in input mode), AM/PM on a 12-hour display, and
/// "Cancel" / "OK". Its texts are English whatever the app language.
class TimePickerDialog final : public QWidget {
    Q_OBJECT
public:
    TimePickerDialog(QTime initial, TimePickerEntryMode mode, std::optional<QString> helpText,
                     bool use24HourFormat, QWidget *parent = nullptr);
    ~TimePickerDialog() override;

    [[nodiscard]] TimePickerEntryMode entryMode() const { return m_mode; }
    [[nodiscard]] bool uses24HourFormat() const { return m_use24; }
    /// The time the current entries make; none while a typed entry is invalid.
    [[nodiscard]] std::optional<QTime> currentTime() const;
    void setIsAm(bool isAm);
    [[nodiscard]] bool isAm() const { return m_isAm; }

    [[nodiscard]] QSize sizeHint() const override;

signals:
    void finished(std::optional<QTime> result);

private:
    TimePickerEntryMode m_mode;
    bool m_use24;
    bool m_isAm = true;
    TimeWheel *m_hourWheel = nullptr;
    TimeWheel *m_minuteWheel = nullptr;
    QLineEdit *m_hourEdit = nullptr;
    QLineEdit *m_minuteEdit = nullptr;
    AmPmToggle *m_amPm = nullptr;
};

} // namespace tavrin
