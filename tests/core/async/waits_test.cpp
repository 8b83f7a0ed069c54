/*
 * Checks coroutine waits that can end in more than one way: a signal or its time limit, a delay or
 * its cancellation, and a gate that is opened or reaches its limit. Each wait starts when it is
 * called, so a test first creates the tasks, then emits, cancels or advances the fake clock, and
 * reads the results last. Pending timers are counted at the end of several tests to show that a
 * wait which ended early leaves no timer behind.
 */
#include "core/async/cancellable_delay.h"
#include "core/async/first_frame_gate.h"
#include "core/async/signal_wait.h"

#include "core/time/fake_clock.h"
#include "support/run_task.h"

#include <QList>
#include <QObject>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <tuple>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

// A QObject declared in a source file needs its generated code included there, which is what the
// last line does.
class WaitSignalSender final : public QObject {
    Q_OBJECT
public:
Q_SIGNALS:
    void ready();
    void named(const QString &name);
    void progress(int done, QString label);
};

TEST(WaitForSignal, GivesTheArgumentsOfTheSignal)
{
    FakeClock clock;
    WaitSignalSender sender;
    // The shape of the result follows the signal: one argument gives an optional of its value,
    // several give an optional tuple, and none gives an optional that only tells whether the
    // signal came.
    auto one = waitForSignal(clock, &sender, &WaitSignalSender::named, 100ms);
    auto two = waitForSignal(clock, &sender, &WaitSignalSender::progress, 100ms);
    auto none = waitForSignal(clock, &sender, &WaitSignalSender::ready, 100ms);
    Q_EMIT sender.named(u"alpha"_s);
    Q_EMIT sender.progress(3, u"files"_s);
    Q_EMIT sender.ready();
    EXPECT_EQ(test::runTask(std::move(one)), std::optional<QString>(u"alpha"_s));
    EXPECT_EQ(test::runTask(std::move(two)), std::make_optional(std::make_tuple(3, u"files"_s)));
    EXPECT_TRUE(test::runTask(std::move(none)).has_value());
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST(WaitForSignal, GivesNothingOnTimeOut)
{
    FakeClock clock;
    WaitSignalSender sender;
    auto task = waitForSignal(clock, &sender, &WaitSignalSender::named, 100ms);
    // At 99 ms the wait must still be open and at 100 ms it must be over, so the limit is neither
    // early nor late.
    clock.advance(99ms);
    EXPECT_FALSE(task.isReady());
    clock.advance(1ms);
    ASSERT_TRUE(task.isReady());
    EXPECT_EQ(test::runTask(std::move(task)), std::nullopt);
    // A late signal reaches nobody.
    Q_EMIT sender.named(u"late"_s);
}

TEST(WaitForSignal, GivesNothingWhenTheSenderIsDestroyed)
{
    FakeClock clock;
    auto sender = std::make_unique<WaitSignalSender>();
    auto task = waitForSignal(clock, sender.get(), &WaitSignalSender::ready, 100ms);
    sender.reset();
    // The clock has not moved, so it is the destruction that ends the wait and not the time limit.
    ASSERT_TRUE(task.isReady());
    EXPECT_EQ(test::runTask(std::move(task)), std::nullopt);
    EXPECT_EQ(clock.pendingTimers(), 0);

    // Typed, because the sender's class is deduced from the pointer. A null sender gives nothing
    // without the clock being advanced.
    WaitSignalSender *none = nullptr;
    EXPECT_EQ(test::runTask(waitForSignal(clock, none, &WaitSignalSender::ready, 1ms)),
              std::nullopt);
}

TEST(CancellableDelay, CompletesAfterTheDuration)
{
    FakeClock clock;
    CancelSource source;
    auto task = cancellableDelay(clock, 200ms, source.token());
    clock.advance(199ms);
    EXPECT_FALSE(task.isReady());
    clock.advance(1ms);
    // True means that the whole duration passed; a cancelled delay gives false.
    EXPECT_TRUE(test::runTask(std::move(task)));
}

TEST(CancellableDelay, StopsAtOnceWhenCancelled)
{
    FakeClock clock;
    CancelSource source;
    auto task = cancellableDelay(clock, 200ms, source.token());
    clock.advance(50ms);
    source.cancel();
    // Ready within the cancel() call itself, 150 ms before the timer was due.
    ASSERT_TRUE(task.isReady());
    EXPECT_FALSE(test::runTask(std::move(task)));
    EXPECT_EQ(clock.pendingTimers(), 0);

    // Already cancelled: no timer at all.
    EXPECT_FALSE(test::runTask(cancellableDelay(clock, 200ms, source.token())));
    EXPECT_EQ(clock.pendingTimers(), 0);
}

// The order waiters are resumed in, recorded by each as it goes on.
QCoro::Task<> waitForGate(FirstFrameGate &gate, QList<int> &resumed, int who)
{
    co_await gate.opened();
    resumed.append(who);
}

TEST(FirstFrameGate, IsOpenUntilHeldAndResumesItsWaitersInOrderWhenOpened)
{
    FakeClock clock;
    FirstFrameGate gate;
    QList<int> resumed;
    // Never held (a test, a tool): nothing waits.
    auto unheld = waitForGate(gate, resumed, 0);
    EXPECT_EQ(resumed, QList<int>{0});

    gate.hold(clock, 1s);
    auto first = waitForGate(gate, resumed, 1);
    auto second = waitForGate(gate, resumed, 2);
    EXPECT_EQ(resumed, QList<int>{0});
    // Waiters resume inside this call, in order of arrival; the check below follows without any
    // event processing.
    gate.open();
    EXPECT_EQ(resumed, (QList<int>{0, 1, 2}));
    // Opened, the limit is gone with its timer.
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST(FirstFrameGate, OpensAtItsLimitWhenTheFrameNeverComes)
{
    FakeClock clock;
    FirstFrameGate gate;
    QList<int> resumed;
    gate.hold(clock, 1s);
    auto waiting = waitForGate(gate, resumed, 1);
    // One millisecond short of the limit the gate is still closed and the waiter has not gone on.
    clock.advance(999ms);
    EXPECT_FALSE(gate.isOpen());
    EXPECT_TRUE(resumed.isEmpty());
    clock.advance(1ms);
    EXPECT_TRUE(gate.isOpen());
    EXPECT_EQ(resumed, QList<int>{1});
}

} // namespace
} // namespace tavrin

#include "waits_test.moc"
