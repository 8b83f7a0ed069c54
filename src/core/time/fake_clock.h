#pragma once

#include "core/time/clock.h"

#include <QtGlobal>

#include <memory>
#include <optional>
#include <vector>

namespace tavrin {

/// A clock for tests: time stands still until advance() moves it, firing due
/// timers in time order on the way (timers started by callbacks included, when
/// they fall due within the same advance).
class FakeClock final : public Clock {
public:
    /// Starts at `start` (2023-11-14T22:13:20Z by default).
    explicit FakeClock(Instant start = Instant::fromSecs(1700000000));
    ~FakeClock() override;

    [[nodiscard]] Instant now() const override { return m_now; }
    [[nodiscard]] std::chrono::microseconds monotonic() const override { return m_monotonic; }
    [[nodiscard]] TimerHandle startTimer(std::chrono::milliseconds delay,
                                         std::function<void()> callback) override;
    [[nodiscard]] TimerHandle startRepeating(std::chrono::milliseconds interval,
                                             std::function<void()> callback) override;

    /// Moves time forward by `duration`, firing every timer that falls due, in
    /// order of due time (then of start); now() reads each timer's due time
    /// while its callback runs. advance(0) fires timers due now.
    void advance(std::chrono::microseconds duration);

    /// Sets the wall-clock time without firing timers (a system clock change).
    void setNow(Instant now);

    /// Number of scheduled timers.
    [[nodiscard]] int pendingTimers() const;

    /// Time until the next timer falls due, or nullopt when none is scheduled.
    [[nodiscard]] std::optional<std::chrono::microseconds> nextDueIn() const;

    struct Entry;

private:
    TimerHandle schedule(std::chrono::microseconds delay, std::chrono::microseconds interval,
                         std::function<void()> callback);
    [[nodiscard]] std::shared_ptr<Entry> nextDue(std::chrono::microseconds limit) const;
    void prune();

    Instant m_now;
    std::chrono::microseconds m_monotonic{0};
    quint64 m_nextSequence = 0;
    std::vector<std::shared_ptr<Entry>> m_entries;
};

} // namespace tavrin
