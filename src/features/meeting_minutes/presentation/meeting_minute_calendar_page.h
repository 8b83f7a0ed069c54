#pragma once

#include "core/state/subscription.h"
#include "features/meeting_minutes/domain/meeting_minute_calendar.h"
#include "shared/states/view_binding.h"

#include <QHash>
#include <QWidget>

#include <optional>

class QGridLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;

namespace tavrin {

class CommonButton;
class ViewToggle;
class DayTimelineView;
class MeetingMinuteListPage;
class MeetingMinuteMiniMonth;
class MeetingMinuteMonthAgenda;
class MeetingMinuteWeekGrid;
class MeetingMinuteWeekView;
class ProviderContainer;

/// The meeting-minutes tab: the mini month in its raised panel beside the
/// day timeline, the Monday-to-Sunday week grid or the month agenda, each
/// over the range its view covers; picking a day opens that day's list.
/// Narrow windows leave out the mini month and step with the bar's arrows.
class MeetingMinuteCalendarPage final : public QWidget {
    Q_OBJECT
public:
    MeetingMinuteCalendarPage(ProviderContainer &container, QWidget *parent = nullptr);
    ~MeetingMinuteCalendarPage() override;

    /// Opens the list of `day` (the calendar selects it) with `minuteId`
    /// picked, or none.
    void openDay(QDate day, std::optional<QString> minuteId = std::nullopt);
    /// Back to the calendar; the list goes with its state.
    void showCalendar();
    [[nodiscard]] bool showsList() const;

    [[nodiscard]] MeetingMinuteMiniMonth *miniMonth() const { return m_mini; }
    [[nodiscard]] DayTimelineView *timeline() const { return m_timeline; }
    [[nodiscard]] MeetingMinuteWeekView *weekView() const { return m_week; }
    [[nodiscard]] MeetingMinuteWeekGrid *weekGrid() const;
    [[nodiscard]] MeetingMinuteMonthAgenda *agenda() const { return m_agenda; }
    /// The open day's list; nullptr while the calendar shows.
    [[nodiscard]] MeetingMinuteListPage *listPage() const { return m_list; }
    /// Opens the template library (the bar's template action).
    [[nodiscard]] CommonButton *templateAction() const { return m_templates; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    /// The bar on one line on the desktop, on three in a narrow window.
    void arrangeBar(bool desktop);
    void followRange(const MeetingMinuteRange &range);
    /// `minutes` of `range` by local day, grouped again only when the range
    /// loaded anew or the device's zone changed.
    const MeetingMinuteDays &daysOf(const MeetingMinuteRange &range,
                                    const QList<MeetingMinute> &minutes);

    ProviderContainer &m_container;
    QStackedWidget *m_pages;
    QWidget *m_calendar;
    QWidget *m_miniPanel;
    MeetingMinuteMiniMonth *m_mini;
    QGridLayout *m_bar;
    QWidget *m_steps;
    std::optional<bool> m_barDesktop;
    QLabel *m_rangeLabel;
    QLabel *m_zoneLabel;
    CommonButton *m_previous;
    CommonButton *m_today;
    CommonButton *m_next;
    ViewToggle *m_viewToggle;
    CommonButton *m_templates;
    CommonButton *m_openDay;
    QStackedWidget *m_views;
    QScrollArea *m_timelineScroll;
    DayTimelineView *m_timeline;
    MeetingMinuteWeekView *m_week;
    QScrollArea *m_agendaScroll;
    MeetingMinuteMonthAgenda *m_agenda;
    QWidget *m_rangeState;
    QLabel *m_rangeStateText;
    CommonButton *m_rangeRetry;
    MeetingMinuteListPage *m_list = nullptr;
    std::optional<MeetingMinuteRange> m_followed;
    /// The weeks and months the calendar stepped through lately, grouped:
    /// a step back to one of them does not group it again. The list is held
    /// so that its data stays the one the grouping was made of.
    struct GroupedRange {
        QList<MeetingMinute> minutes;
        QByteArray zone;
        MeetingMinuteDays days;
    };
    QHash<MeetingMinuteRange, GroupedRange> m_grouped;
    std::optional<QDate> m_scrolledDay;
    std::optional<Subscription> m_rangeWatch;
    std::optional<Subscription> m_calendarHold;
    ViewBinding m_binding;
};

} // namespace tavrin
