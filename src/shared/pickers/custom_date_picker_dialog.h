#pragma once

#include "shared/pickers/show_custom_date_picker.h"

#include <QDate>
#include <QWidget>

#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

namespace tavrin {

class MonthDayGrid;
class MonthSwitcher;

/// The panel of the date picker dialog: "Select date", the chosen day in
/// large type, the month with its switcher, the grid of the range's days,
/// and "No proceed" / "Ok".
class CustomDatePickerDialog final : public QWidget {
    Q_OBJECT
public:
    CustomDatePickerDialog(QDate initial, DatePickerRange range, int height,
                           QWidget *parent = nullptr);
    ~CustomDatePickerDialog() override;

    [[nodiscard]] QDate selectedDate() const { return m_selected; }
    [[nodiscard]] QDate visibleMonth() const { return m_month; }
    [[nodiscard]] const DatePickerRange &range() const { return m_range; }
    void selectDate(QDate date);
    void showMonth(QDate month);

    [[nodiscard]] QSize sizeHint() const override { return {kWidth, m_height}; }

    static constexpr int kWidth = 450;
    static constexpr int kMaxHeight = 500;

signals:
    void finished(std::optional<QDate> result);

private:
    DatePickerRange m_range;
    QDate m_selected;
    QDate m_month;
    int m_height;
    QLabel *m_headline;
    MonthSwitcher *m_switcher;
    MonthDayGrid *m_grid;
};

} // namespace tavrin
