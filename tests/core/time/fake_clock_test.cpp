/*
 * Pins down how the fake clock fires timers as a test moves time forward. Callbacks write their
 * name and the elapsed time into a shared list, so one comparison checks both order and timing.
 * Timers run inside advance(), with the clock standing at each timer's due time, and a timer lives
 * no longer than its handle, which is why each test keeps its handles in variables.
 */
#include "core/time/fake_clock.h"

#include "support/run_task.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

class FakeClockTest : public ::testing::Test {
protected:
    // Elapsed milliseconds since the test started, as seen by a callback.
    qint64 elapsedMs() const { return (clock.now() - start).count() / 1000; }
    // Writes entries such as "early@10": the name, then wall time since the start in whole
    // milliseconds.
    void record(const QString &what) { fired << u"%1@%2"_s.arg(what).arg(elapsedMs()); }

    FakeClock clock;
    // Must stay declared after `clock`, since members are initialised in declaration order.
    const Instant start = clock.now();
    QStringList fired;
};

TEST_F(FakeClockTest, FiresDueTimersInTimeOrderThenStartOrder)
{
    TimerHandle late = clock.startTimer(30ms, [this] { record(u"late"_s); });
    TimerHandle early = clock.startTimer(10ms, [this] { record(u"early"_s); });
    TimerHandle tieA = clock.startTimer(20ms, [this] { record(u"tieA"_s); });
    TimerHandle tieB = clock.startTimer(20ms, [this] { record(u"tieB"_s); });
    TimerHandle outside = clock.startTimer(31ms, [this] { record(u"outside"_s); });

    // The end of the step is included: the timer at 30 ms fires, while the one at 31 ms stays
    // pending with 1 ms to go.
    clock.advance(30ms);

    EXPECT_EQ(fired, (QStringList{u"early@10"_s, u"tieA@20"_s, u"tieB@20"_s, u"late@30"_s}));
    EXPECT_EQ(elapsedMs(), 30);
    EXPECT_TRUE(outside.isActive());
    EXPECT_FALSE(early.isActive());
    EXPECT_EQ(clock.nextDueIn(), std::optional<std::chrono::microseconds>(1ms));
}

TEST_F(FakeClockTest, TimersStartedByCallbacksFireWithinTheSameAdvance)
{
    // These handles live outside the callback because a handle local to it would cancel its timer
    // on return.
    TimerHandle inner;
    TimerHandle immediate;
    TimerHandle beyond;
    TimerHandle outer = clock.startTimer(10ms, [&] {
        record(u"outer"_s);
        inner = clock.startTimer(5ms, [&] { record(u"inner"_s); });
        immediate = clock.startTimer(0ms, [&] { record(u"immediate"_s); });
        beyond = clock.startTimer(30ms, [&] { record(u"beyond"_s); });
    });
    TimerHandle between = clock.startTimer(12ms, [&] { record(u"between"_s); });

    clock.advance(20ms);
    EXPECT_EQ(fired,
              (QStringList{u"outer@10"_s, u"immediate@10"_s, u"between@12"_s, u"inner@15"_s}));

    // `beyond` was started at 10 ms for 30 ms later, so it is due at 40, exactly where this step
    // ends.
    clock.advance(20ms);
    EXPECT_EQ(fired.last(), u"beyond@40"_s);
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(FakeClockTest, RepeatingTimerFiresEveryIntervalUntilCancelled)
{
    int ticks = 0;
    // Declared before it is assigned so that the callback can capture it and cancel it later.
    TimerHandle tick;
    tick = clock.startRepeating(10ms, [&] {
        record(u"tick"_s);
        if (++ticks == 4)
            tick.cancel(); // from inside its own callback
    });
    TimerHandle other = clock.startTimer(20ms, [&] { record(u"other"_s); });

    clock.advance(35ms);
    // Having fired once, the repeating timer queues behind the timer due at
    // the same time.
    EXPECT_EQ(fired, (QStringList{u"tick@10"_s, u"other@20"_s, u"tick@20"_s, u"tick@30"_s}));
    clock.advance(100ms);
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(fired.last(), u"tick@40"_s);
    EXPECT_FALSE(tick.isActive());
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(FakeClockTest, DroppingOrReplacingTheHandleCancels)
{
    std::optional<TimerHandle> dropped(clock.startTimer(5ms, [&] { record(u"dropped"_s); }));
    dropped.reset();

    TimerHandle replaced = clock.startTimer(5ms, [&] { record(u"first"_s); });
    // Assigning over the handle cancels the timer it held, so "first" is not recorded.
    replaced = clock.startTimer(6ms, [&] { record(u"second"_s); });

    // A callback that destroys its own handle (by replacing it) is safe.
    TimerHandle self;
    self = clock.startTimer(7ms, [&] {
        record(u"self"_s);
        self = clock.startTimer(1ms, [&] { record(u"again"_s); });
    });

    clock.advance(10ms);
    EXPECT_EQ(fired, (QStringList{u"second@6"_s, u"self@7"_s, u"again@8"_s}));
}

TEST_F(FakeClockTest, SetNowMovesWallTimeOnly)
{
    TimerHandle timer = clock.startTimer(10ms, [&] { record(u"timer"_s); });
    const auto monotonicBefore = clock.monotonic();
    // The timer keeps its 10 ms to wait. It later records 18000010 because elapsedMs() reads wall
    // time: five hours are 18,000,000 ms, plus the 10 advanced.
    clock.setNow(start + std::chrono::hours(5));
    EXPECT_TRUE(fired.isEmpty());
    EXPECT_EQ(clock.monotonic(), monotonicBefore);

    clock.advance(0ms);
    EXPECT_TRUE(fired.isEmpty());
    clock.advance(10ms);
    EXPECT_EQ(fired, QStringList{u"timer@18000010"_s});
    EXPECT_EQ(clock.monotonic() - monotonicBefore, 10ms);
}

TEST_F(FakeClockTest, DelayCompletesWhenTimeReachesIt)
{
    auto waiter = [](Clock &c, QStringList &log) -> QCoro::Task<int> {
        co_await c.delay(100ms);
        log << u"woke"_s;
        co_return 7;
    };
    // A QCoro task starts running at once, so the delay is already counting before the first
    // advance.
    QCoro::Task<int> task = waiter(clock, fired);
    clock.advance(99ms);
    EXPECT_TRUE(fired.isEmpty());
    EXPECT_FALSE(task.isReady());
    clock.advance(1ms);
    EXPECT_EQ(fired, QStringList{u"woke"_s});
    EXPECT_EQ(test::runTask(std::move(task)), 7);
}

} // namespace
} // namespace tavrin
