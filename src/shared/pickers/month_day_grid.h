#pragma once

#include "shared/pickers/schedule_calendar.h"

#include <QDate>
#include <QWidget>

#include <functional>
#include <optional>

namespace tavrin {

/// A month's days in seven columns under a Sunday-to-Saturday weekday row:
/// the chosen day filled in the brand blue, days that cannot be chosen
/// dimmed. A click, or the arrow keys and Enter, choose a day; the grid
/// never marks a day by itself (the owner sets the selection).
class MonthDayGrid final : public QWidget {
    Q_OBJECT
public:
    explicit MonthDayGrid(QWidget *parent = nullptr);
    ~MonthDayGrid() override;

    void setMonth(QDate month);
    [[nodiscard]] QDate month() const { return m_month; }
    void setSelected(std::optional<QDate> date);
    [[nodiscard]] std::optional<QDate> selected() const { return m_selected; }
    /// Which days cannot be chosen.
    void setDisabledRule(std::function<bool(QDate)> disabled);
    [[nodiscard]] QList<MonthDayCell> cells() const;
    /// The keyboard's day in the shown month.
    [[nodiscard]] QDate focusDay() const { return m_focus; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

    /// The weekday row's texts, Sunday first ("Sun" .. "Sat").
    [[nodiscard]] static QStringList weekdayLabels();

signals:
    void dayChosen(QDate date);
    /// The arrow keys left the shown month.
    void monthRequested(QDate month);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    [[nodiscard]] QRectF cellRect(int index) const;
    [[nodiscard]] qreal cellWidth() const;
    void choose(QDate date);

    QDate m_month;
    std::optional<QDate> m_selected;
    std::function<bool(QDate)> m_disabled;
    QDate m_focus;
};

} // namespace tavrin
