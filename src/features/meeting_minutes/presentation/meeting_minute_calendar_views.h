#pragma once

#include "features/meeting_minutes/domain/meeting_minute_calendar.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QStaticText>
#include <QWidget>

#include <array>
#include <functional>

namespace tavrin {

/// The mini month: a month's days Monday first, the selected day filled,
/// today ringed and days with minutes dotted. Arrows (and Page Up / Page
/// Down) browse months; a click or the arrow keys pick a day.
class MeetingMinuteMiniMonth final : public QWidget {
    Q_OBJECT
public:
    explicit MeetingMinuteMiniMonth(QWidget *parent = nullptr);

    void setMonth(QDate firstOfMonth, QDate selected, QDate today, QSet<QDate> marked);
    [[nodiscard]] QDate month() const { return m_month; }
    /// The cell of a day drawn now; empty when it is not in the grid.
    [[nodiscard]] QRectF dayRect(QDate day) const;
    [[nodiscard]] QRectF previousRect() const;
    [[nodiscard]] QRectF nextRect() const;

    std::function<void(QDate)> onSelect;
    std::function<void(int direction)> onBrowse;

    [[nodiscard]] QSize sizeHint() const override { return {280, 292}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    [[nodiscard]] QDate gridStart() const;
    /// Shapes the month's title, the weekday captions and the day numbers
    /// when the month, the look or the language changed.
    void prepareTexts();

    QDate m_month;
    QDate m_selected;
    QDate m_today;
    QSet<QDate> m_marked;
    /// A step of the calendar repaints the month: its texts are shaped once
    /// per look, not on every paint. Day numbers by day of the month.
    QStaticText m_title;
    std::array<QStaticText, 7> m_weekdays;
    std::array<QStaticText, 32> m_numbers;
    QString m_textsKey;
};

/// The month as an agenda: each day that has minutes, then its minutes. Its
/// height is its content's; put it in a scroll area.
class MeetingMinuteMonthAgenda final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDayHeaderHeight = 36;
    static constexpr int kRowHeight = 44;

    explicit MeetingMinuteMonthAgenda(QWidget *parent = nullptr);

    void setDays(MeetingMinuteDays days, QDate today);
    /// The day whose header or row is at `y`; invalid between days.
    [[nodiscard]] QDate dayAt(int y) const;

    std::function<void(QDate)> onOpenDay;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    MeetingMinuteDays m_days;
    QDate m_today;
};

/// "HH:mm" of a minute's meeting in local time, or the "No time" text.
[[nodiscard]] QString meetingMinuteClockText(const MeetingMinute &minute, const QString &noTime);

} // namespace tavrin
