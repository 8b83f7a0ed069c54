/*
 * Exercises the real clock: its time against Qt's, and its timers and delay on a live Qt event
 * loop. Timer callbacks run only while that loop is turned, so the tests spin it until a counter
 * reaches its target.
 */
#include "core/time/system_clock.h"

#include "support/run_task.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace std::chrono_literals;

namespace tavrin {
namespace {

// Runs the real event loop until `done` holds (or a guard passes).
bool spinUntil(const std::function<bool()> &done)
{
    QDeadlineTimer guard(5s);
    while (!done() && !guard.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

TEST(SystemClock, TellsTheSystemTimeWithMicroseconds)
{
    SystemClock clock;
    const qint64 qtMillis = QDateTime::currentMSecsSinceEpoch();
    const Instant now = clock.now();
    // The two readings are taken one after the other, hence the allowance of a second.
    EXPECT_LE(std::abs(now.millis() - qtMillis), 1000);
    const auto before = clock.monotonic();
    EXPECT_GE(clock.monotonic(), before);
}

TEST(SystemClock, RunsTimersOnTheEventLoopAndHonoursCancel)
{
    SystemClock clock;
    int fired = 0;
    int cancelledFired = 0;
    TimerHandle cancelled = clock.startTimer(0ms, [&] { ++cancelledFired; });
    TimerHandle timer = clock.startTimer(0ms, [&] { ++fired; });
    EXPECT_TRUE(timer.isActive());
    // This timer was started first with the same delay, so without the cancel it would be due by
    // the time the other fires.
    cancelled.cancel();
    EXPECT_EQ(fired, 0); // never synchronously
    ASSERT_TRUE(spinUntil([&] { return fired == 1; }));
    EXPECT_FALSE(timer.isActive());
    QCoreApplication::processEvents();
    EXPECT_EQ(cancelledFired, 0);
}

TEST(SystemClock, RepeatingTimerCanStopItself)
{
    SystemClock clock;
    int ticks = 0;
    TimerHandle repeating;
    // The callback replaces the handle that owns it, so the timer must survive losing its handle
    // in the middle of a tick.
    repeating = clock.startRepeating(1ms, [&] {
        if (++ticks == 3)
            repeating = TimerHandle();
    });
    ASSERT_TRUE(spinUntil([&] { return ticks == 3; }));
    EXPECT_FALSE(repeating.isActive());
    // Further turns give a timer that had not really stopped the chance to tick a fourth time.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(ticks, 3);
}

TEST(SystemClock, DelayResumesTheCoroutine)
{
    auto wait = [](Clock &c) -> QCoro::Task<bool> {
        co_await c.delay(1ms);
        co_return true;
    };
    EXPECT_TRUE(test::runTask(wait(systemClock())));
}

} // namespace
} // namespace tavrin
