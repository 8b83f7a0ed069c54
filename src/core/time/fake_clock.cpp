/*
 * Simulates time with two counters that advance() moves together, a wall clock and a monotonic
 * one; timers fall due by the monotonic one, so setNow() shifts no timer. Scheduling makes an
 * entry shared by the clock's list and the control behind the returned handle. Cancelling a timer
 * or firing a one-shot only marks its entry inactive, and pruning drops it from the list later.
 */
#include "core/time/fake_clock.h"

#include <algorithm>

namespace tavrin {

struct FakeClock::Entry {
    std::chrono::microseconds due{0};
    std::chrono::microseconds interval{0}; // zero for a one-shot timer
    quint64 sequence = 0;
    bool active = true;
    std::function<void()> callback;
};

namespace {

class FakeTimerControl final : public TimerControl {
public:
    explicit FakeTimerControl(std::shared_ptr<FakeClock::Entry> entry)
        : m_entry(std::move(entry))
    {
    }

    void cancel() override
    {
        // The entry stays in the list until the next prune; clearing the callback drops its
        // captures without waiting for that.
        m_entry->active = false;
        m_entry->callback = nullptr;
    }
    bool isActive() const override { return m_entry->active; }

private:
    std::shared_ptr<FakeClock::Entry> m_entry;
};

} // namespace

FakeClock::FakeClock(Instant start)
    : m_now(start)
{
}

FakeClock::~FakeClock() = default;

TimerHandle FakeClock::startTimer(std::chrono::milliseconds delay, std::function<void()> callback)
{
    return schedule(std::max(delay, std::chrono::milliseconds(0)), std::chrono::microseconds(0),
                    std::move(callback));
}

TimerHandle FakeClock::startRepeating(std::chrono::milliseconds interval,
                                      std::function<void()> callback)
{
    // A zero interval marks a one-shot timer, and a zero step would never get past the target in
    // advance().
    const std::chrono::microseconds step = std::max(interval, std::chrono::milliseconds(1));
    return schedule(step, step, std::move(callback));
}

TimerHandle FakeClock::schedule(std::chrono::microseconds delay, std::chrono::microseconds interval,
                                std::function<void()> callback)
{
    prune();
    auto entry = std::make_shared<Entry>();
    entry->due = m_monotonic + delay;
    entry->interval = interval;
    entry->sequence = m_nextSequence++;
    entry->callback = std::move(callback);
    m_entries.push_back(entry);
    return TimerHandle(std::make_shared<FakeTimerControl>(std::move(entry)));
}

std::shared_ptr<FakeClock::Entry> FakeClock::nextDue(std::chrono::microseconds limit) const
{
    std::shared_ptr<Entry> best;
    for (const std::shared_ptr<Entry> &entry : m_entries) {
        if (!entry->active || entry->due > limit)
            continue;
        if (!best || entry->due < best->due ||
            (entry->due == best->due && entry->sequence < best->sequence))
            best = entry;
    }
    return best;
}

void FakeClock::advance(std::chrono::microseconds duration)
{
    const std::chrono::microseconds target =
        m_monotonic + std::max(duration, std::chrono::microseconds(0));
    // Searched afresh each turn, since a callback may start or cancel timers. With a 100 ms
    // repeating timer, advancing 250 ms from its start fires it at 100 and 200; the next due time,
    // 300, lies past the target.
    while (std::shared_ptr<Entry> entry = nextDue(target)) {
        // A nested advance() from a callback may already have moved past it.
        if (entry->due > m_monotonic) {
            // Moved by the same step, not set from the due time, so an offset made by setNow()
            // stays.
            m_now += entry->due - m_monotonic;
            m_monotonic = entry->due;
        }
        std::function<void()> callback;
        if (entry->interval.count() > 0) {
            // Counted from the due time so that the period does not drift, and set before the
            // callback runs so that a nested advance() finds the next firing.
            entry->due += entry->interval;
            // The sequence moves too, so that a repeating timer queues behind
            // timers started at the same due time.
            entry->sequence = m_nextSequence++;
            callback = entry->callback; // a copy: the callback may cancel itself
        } else {
            // Inactive before the callback runs, so pendingTimers() read inside it no longer
            // counts this timer.
            entry->active = false;
            callback = std::move(entry->callback);
            entry->callback = nullptr;
        }
        if (callback)
            callback();
    }
    // A nested advance() may have gone past the target, and monotonic time must not go back.
    if (target > m_monotonic) {
        m_now += target - m_monotonic;
        m_monotonic = target;
    }
    prune();
}

void FakeClock::setNow(Instant now)
{
    m_now = now;
}

int FakeClock::pendingTimers() const
{
    return int(std::count_if(m_entries.cbegin(), m_entries.cend(),
                             [](const std::shared_ptr<Entry> &entry) { return entry->active; }));
}

std::optional<std::chrono::microseconds> FakeClock::nextDueIn() const
{
    const std::shared_ptr<Entry> next = nextDue(std::chrono::microseconds::max());
    if (!next)
        return std::nullopt;
    return next->due - m_monotonic;
}

void FakeClock::prune()
{
    std::erase_if(m_entries, [](const std::shared_ptr<Entry> &entry) { return !entry->active; });
}

} // namespace tavrin
