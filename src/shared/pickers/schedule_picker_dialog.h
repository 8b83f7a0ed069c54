#pragma once

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QWidget>

#include <optional>

namespace tavrin {

class AmPmToggle;
class MonthDayGrid;
class MonthSwitcher;
class TimeWheel;

/// The dialog that picks one future moment (day, hour, minute, AM/PM) for a
/// scheduled send. It opens on the given moment, else on the next full or
/// half hour; days before today cannot be chosen; "Set" accepts only a moment
/// after now (else an error toast, with every choice kept). A press outside
/// does not close it.
class SchedulePickerDialog final : public QWidget {
    Q_OBJECT
public:
    explicit SchedulePickerDialog(std::optional<QDateTime> initial, QWidget *parent = nullptr);
    ~SchedulePickerDialog() override;

    /// Shows the dialog modally; the chosen local moment, or none when it is
    /// closed with the cross or "Cancel".
    [[nodiscard]] static QCoro::Task<std::optional<QDateTime>>
    show(QWidget *context, std::optional<QDateTime> initial = std::nullopt);

    [[nodiscard]] QDate visibleMonth() const { return m_visibleMonth; }
    [[nodiscard]] QDate selectedDate() const { return m_selectedDate; }
    [[nodiscard]] int hour12() const { return m_hour12; }
    [[nodiscard]] int minute() const { return m_minute; }
    [[nodiscard]] bool isAm() const { return m_isAm; }
    /// The moment the current choices make.
    [[nodiscard]] QDateTime composeDateTime() const;

    void showPreviousMonth();
    void showNextMonth();
    void selectDay(int day);
    void setIsAm(bool isAm);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

    static constexpr int kMaxWidth = 380;

signals:
    /// "Set" with a future moment, or cancel (none).
    void finished(std::optional<QDateTime> result);

private:
    void onSet();
    void refreshMonth();
    void refreshAmPm();
    [[nodiscard]] static QDateTime now();

    QDate m_visibleMonth;
    QDate m_selectedDate;
    int m_hour12 = 12;
    int m_minute = 0;
    bool m_isAm = true;
    MonthSwitcher *m_switcher = nullptr;
    MonthDayGrid *m_grid = nullptr;
    TimeWheel *m_hourWheel = nullptr;
    TimeWheel *m_minuteWheel = nullptr;
    AmPmToggle *m_amPm = nullptr;
};

} // namespace tavrin
