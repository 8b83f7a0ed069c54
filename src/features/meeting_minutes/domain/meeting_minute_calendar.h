#pragma once

#include "core/state/state_notifier.h"
#include "features/meeting_minutes/domain/meeting_minute.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QTimeZone>

#include <optional>

namespace tavrin {

enum class MeetingMinuteCalendarView : quint8 { day, week, month };

/// Two days, both inclusive.
struct MeetingMinuteRange {
    QDate start;
    QDate end;

    bool operator==(const MeetingMinuteRange &) const = default;
};

[[nodiscard]] size_t qHash(const MeetingMinuteRange &range, size_t seed = 0) noexcept;

/// What the calendar is about. Dates are local calendar days, so every step
/// is calendar arithmetic and a change of daylight-saving time moves nothing.
struct MeetingMinuteCalendarState {
    QDate selectedDate;
    /// The first day of the month the mini calendar draws.
    QDate visibleMonth;
    MeetingMinuteCalendarView view = MeetingMinuteCalendarView::day;

    /// The Monday of the selected day's week.
    [[nodiscard]] QDate weekStart() const;
    /// The day; Monday to Sunday; or the selected day's whole month (not
    /// the month the mini calendar browses).
    [[nodiscard]] MeetingMinuteRange visibleRange() const;

    bool operator==(const MeetingMinuteCalendarState &) const = default;
};

class MeetingMinuteCalendarNotifier final : public StateNotifier<MeetingMinuteCalendarState> {
public:
    /// Starts at `today` in the day view.
    explicit MeetingMinuteCalendarNotifier(QDate today);

    void selectDate(QDate date);
    void setView(MeetingMinuteCalendarView view);
    void showNextMonth();
    void showPreviousMonth();
    /// The day, week or month before (-1) or after (+1) the selected one.
    void step(int direction);
};

/// The local calendar day of an instant in `zone`.
[[nodiscard]] QDate meetingMinuteLocalDay(Instant instant,
                                          const QTimeZone &zone = QTimeZone::systemTimeZone());

/// Minutes by local day, days ascending.
using MeetingMinuteDays = QMap<QDate, QList<MeetingMinute>>;

/// A range's minutes by local day, days ascending and each day in list order.
/// Minutes without a meeting time have no day and are left out.
[[nodiscard]] MeetingMinuteDays
groupMeetingMinutesByDay(const QList<MeetingMinute> &minutes,
                         const QTimeZone &zone = QTimeZone::systemTimeZone());

/// The edited and the applied filter; the list uses the applied one.
struct MeetingMinuteFilterState {
    MeetingMinuteQuery applied;
    MeetingMinuteQuery draft;

    [[nodiscard]] bool hasFilterChanges() const { return !(draft == applied); }
    [[nodiscard]] bool hasDraftFilters() const { return !draft.isUnfiltered(); }

    bool operator==(const MeetingMinuteFilterState &) const = default;
};

class MeetingMinuteFilterNotifier final : public StateNotifier<MeetingMinuteFilterState> {
public:
    MeetingMinuteFilterNotifier();

    /// A text blank after trimming removes the search; anything else is kept as typed.
    void setDraftSearch(const QString &text);
    /// None (or empty) removes the keyword.
    void setDraftKeywordId(std::optional<QString> id);
    void setDraftParticipantUserIds(QStringList ids);
    /// The sheet opens on what the list shows.
    void beginEdit();
    void apply();
    void reset();
};

} // namespace tavrin
