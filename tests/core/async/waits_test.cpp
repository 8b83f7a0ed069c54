#include "core/async/cancellable_delay.h"
#include "core/async/signal_wait.h"

#include "core/time/fake_clock.h"
#include "support/run_task.h"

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
    ASSERT_TRUE(task.isReady());
    EXPECT_EQ(test::runTask(std::move(task)), std::nullopt);
    EXPECT_EQ(clock.pendingTimers(), 0);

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
    EXPECT_TRUE(test::runTask(std::move(task)));
}

TEST(CancellableDelay, StopsAtOnceWhenCancelled)
{
    FakeClock clock;
    CancelSource source;
    auto task = cancellableDelay(clock, 200ms, source.token());
    clock.advance(50ms);
    source.cancel();
    ASSERT_TRUE(task.isReady());
    EXPECT_FALSE(test::runTask(std::move(task)));
    EXPECT_EQ(clock.pendingTimers(), 0);

    // Already cancelled: no timer at all.
    EXPECT_FALSE(test::runTask(cancellableDelay(clock, 200ms, source.token())));
    EXPECT_EQ(clock.pendingTimers(), 0);
}

} // namespace
} // namespace tavrin

#include "waits_test.moc"
