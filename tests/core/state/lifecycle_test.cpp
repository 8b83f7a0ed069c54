/*
 * Checks how long a container keeps provider values: when the last listener leaves, after a read
 * without a listener, under a keep-alive link or a timed hold, and when the container itself goes.
 * A fake clock moves only as the tests tell it, so time limits are checked to the millisecond.
 * Several provider factories write to a shared event log, and the tests compare its entries, in
 * order, with what should have happened. Tests that look at the log after the container is
 * destroyed override the log provider with a log of their own.
 */
#include "core/state/keep_alive_link.h"
#include "core/state/notifier_provider.h"
#include "core/state/provider.h"
#include "core/state/provider_container.h"
#include "core/state/state_notifier.h"
#include "core/state/warm_cache_ref.h"
#include "core/time/fake_clock.h"
#include "state_test_support.h"
#include "support/case_name.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

using test::EventLog;

const Provider<std::shared_ptr<EventLog>> lifecycleLogProvider{
    [](Ref &) { return std::make_shared<EventLog>(); }};

// Logs its build and disposal; disposes itself when unused.
const Provider<int> lifecycleAutoProvider{[](Ref &ref) {
                                              auto log = ref.read(lifecycleLogProvider);
                                              log->add(u"build"_s);
                                              ref.onDispose([log] { log->add(u"dispose"_s); });
                                              return 7;
                                          },
                                          {.autoDispose = true, .name = "lifecycleAutoProvider"}};

const Provider<int> lifecycleKeptProvider{[](Ref &ref) {
    auto log = ref.read(lifecycleLogProvider);
    log->add(u"build kept"_s);
    ref.onDispose([log] { log->add(u"dispose kept"_s); });
    return 1;
}};

// A notifier that can take and drop a keep-alive link on request.
class HoldingNotifier final : public StateNotifier<int> {
public:
    explicit HoldingNotifier(Ref ref)
        : StateNotifier(0)
        , m_ref(std::move(ref))
    {
    }
    // The link is stored in the notifier, so the value stays held after this call returns, until
    // release() closes the link or the build ends.
    void hold() { m_link = m_ref.keepAlive(); }
    void release() { m_link.close(); }
    // This hold does not touch m_link, so release() does not end it.
    void warm(std::chrono::milliseconds duration) { WarmCacheRef::keepAliveFor(m_ref, duration); }
    [[nodiscard]] bool holding() const { return m_link.isOpen(); }

private:
    // A copy, because the factory gets its Ref by reference and hold() and warm() need one after
    // it has returned.
    Ref m_ref;
    KeepAliveLink m_link;
};

const NotifierProvider<HoldingNotifier> lifecycleHoldingProvider{
    [](Ref &ref) { return std::make_unique<HoldingNotifier>(ref); }, kAutoDispose};

// Kept warm for the default time from its build, like a search result.
const NotifierProvider<HoldingNotifier> lifecycleWarmProvider{
    [](Ref &ref) {
        // The hold starts with the build, not when the last listener leaves. The cases below
        // expect it to last 30 s.
        WarmCacheRef::keepAliveFor(ref);
        return std::make_unique<HoldingNotifier>(ref);
    },
    kAutoDispose};

class ContainerLifecycle : public ::testing::Test {
protected:
    [[nodiscard]] QStringList log() { return container.read(lifecycleLogProvider)->entries; }

    // Must stay above the container, which is constructed with it: members are built in this order
    // and destroyed in reverse.
    FakeClock clock;
    ProviderContainer container{{}, clock};
};

TEST_F(ContainerLifecycle, AutoDisposeProviderDiesWithItsLastListenerOnly)
{
    Subscription first = container.listen(lifecycleAutoProvider, [](int) {});
    Subscription second = container.listen(lifecycleAutoProvider, [](int) {});
    first.close();
    EXPECT_TRUE(container.exists(lifecycleAutoProvider));
    second.close();
    EXPECT_FALSE(container.exists(lifecycleAutoProvider));
    EXPECT_FALSE(second.isActive());

    // Listening again builds a fresh value.
    Subscription third = container.listen(lifecycleAutoProvider, [](int) {});
    EXPECT_EQ(log(), (QStringList{u"build"_s, u"dispose"_s, u"build"_s}));
}

TEST_F(ContainerLifecycle, MovingASubscriptionOntoTheSameProviderKeepsTheValue)
{
    Subscription sub = container.listen(lifecycleAutoProvider, [](int) {});
    // The new subscription exists before the assignment lets go of the old one, so the listeners
    // go from one to two and back to one. Closing sub first would reach zero and dispose the
    // value.
    sub = container.listen(lifecycleAutoProvider, [](int) {});
    EXPECT_TRUE(sub.isActive());
    EXPECT_EQ(log(), QStringList{u"build"_s});
}

TEST_F(ContainerLifecycle, BareReadOfAutoDisposeProviderIsDisposedOnTheNextTurn)
{
    EXPECT_EQ(container.read(lifecycleAutoProvider), 7);
    EXPECT_EQ(container.read(lifecycleAutoProvider), 7);
    EXPECT_TRUE(container.exists(lifecycleAutoProvider));
    // Advancing by zero moves no time but runs what is already due, which is where the unlistened
    // value goes.
    clock.advance(0ms);
    EXPECT_FALSE(container.exists(lifecycleAutoProvider));
    EXPECT_EQ(log(), (QStringList{u"build"_s, u"dispose"_s}));
}

TEST_F(ContainerLifecycle, PlainProviderOutlivesItsListeners)
{
    {
        Subscription sub = container.listen(lifecycleKeptProvider, [](int) {});
    }
    clock.advance(1s);
    EXPECT_TRUE(container.exists(lifecycleKeptProvider));
}

TEST_F(ContainerLifecycle, KeepAliveLinkHoldsUntilClosed)
{
    Subscription sub = container.listen(lifecycleHoldingProvider, [](int) {});
    container.read(lifecycleHoldingProvider.notifier()).hold();
    sub.close();
    EXPECT_TRUE(container.exists(lifecycleHoldingProvider));
    container.read(lifecycleHoldingProvider.notifier()).release();
    clock.advance(0ms); // the bare read above
    EXPECT_FALSE(container.exists(lifecycleHoldingProvider));
}

TEST_F(ContainerLifecycle, InvalidationClosesTheLinksOfTheOldBuild)
{
    Subscription sub = container.listen(lifecycleHoldingProvider, [](int) {});
    HoldingNotifier &first = container.read(lifecycleHoldingProvider.notifier());
    first.hold();
    sub.close();
    // With no listener the value is not rebuilt, so nothing exists afterwards even though the link
    // was still open. The reference first is dangling from here on.
    container.invalidate(lifecycleHoldingProvider);
    EXPECT_FALSE(container.exists(lifecycleHoldingProvider));
}

// One row of the warm-hold table. disposedAt is the later of leaveAt and the end of the 30 s hold,
// so it must not be below leaveAt.
struct WarmCase {
    const char *name;
    std::chrono::milliseconds leaveAt;    // the last listener leaves, from the build
    std::chrono::milliseconds disposedAt; // from the build
};

class WarmCacheKeepAlive
    : public ContainerLifecycle
    , public ::testing::WithParamInterface<WarmCase> {};

TEST_P(WarmCacheKeepAlive, DisposedWhenTheHoldEndsOrTheLastListenerLeavesWhicheverIsLater)
{
    const WarmCase &row = GetParam();
    Subscription sub = container.listen(lifecycleWarmProvider, [](int) {});
    clock.advance(row.leaveAt);
    sub.close();
    // The hold has already run out, so closing the listener disposes the value without another
    // turn of the clock.
    if (row.disposedAt == row.leaveAt) {
        EXPECT_FALSE(container.exists(lifecycleWarmProvider));
        return;
    }
    // Stops 1 ms short of the end. For 5 s and 30 s it advances 24,999 ms, to 29,999 ms from the
    // build.
    clock.advance(row.disposedAt - row.leaveAt - 1ms);
    EXPECT_TRUE(container.exists(lifecycleWarmProvider));
    clock.advance(1ms);
    EXPECT_FALSE(container.exists(lifecycleWarmProvider));
}

// The last row is the boundary: the timer due at 30 s fires inside the advance to 30 s, before the
// listener closes.
INSTANTIATE_TEST_SUITE_P(Edges, WarmCacheKeepAlive,
                         ::testing::Values(WarmCase{"left_after_5s_disposed_at_30s", 5s, 30s},
                                           WarmCase{"left_after_40s_disposed_at_once", 40s, 40s},
                                           WarmCase{"left_at_once_disposed_at_30s", 0s, 30s},
                                           WarmCase{"left_exactly_at_30s_disposed_at_once", 30s,
                                                    30s}),
                         test::CaseName{});

TEST_F(ContainerLifecycle, EachWarmHoldCountsOnItsOwn)
{
    Subscription sub = container.listen(lifecycleWarmProvider, [](int) {});
    clock.advance(20s);
    container.read(lifecycleWarmProvider.notifier()).warm(30s); // renewed: until 50 s
    sub.close();
    // 20 s plus 29 s is 49 s, well past the first hold's end at 30 s, so the renewed hold is what
    // keeps the value.
    clock.advance(29s);
    EXPECT_TRUE(container.exists(lifecycleWarmProvider));
    clock.advance(1s);
    EXPECT_FALSE(container.exists(lifecycleWarmProvider));
}

TEST_F(ContainerLifecycle, WarmTimerIsCancelledWhenDisposedEarlier)
{
    Subscription sub = container.listen(lifecycleWarmProvider, [](int) {});
    EXPECT_EQ(clock.pendingTimers(), 1);
    container.invalidate(lifecycleWarmProvider); // rebuilt at once: a new hold
    // Two timers here would mean that the old build's timer outlived it.
    EXPECT_EQ(clock.pendingTimers(), 1);
    container.dispose();
    EXPECT_EQ(clock.pendingTimers(), 0);
}

// A chain whose disposal order the test reads back.
const Provider<int> orderBaseProvider{[](Ref &ref) {
    auto log = ref.read(lifecycleLogProvider);
    ref.onDispose([log] { log->add(u"base"_s); });
    return 1;
}};
const Provider<int> orderMiddleProvider{[](Ref &ref) {
    auto log = ref.read(lifecycleLogProvider);
    ref.onDispose([log] { log->add(u"middle"_s); });
    return ref.watch(orderBaseProvider) > 0 ? 1 : 0;
}};
const Provider<int> orderTopProvider{[](Ref &ref) {
    auto log = ref.read(lifecycleLogProvider);
    ref.onDispose([log] { log->add(u"top"_s); });
    return ref.watch(orderMiddleProvider) + 1;
}};
const Provider<int> orderOtherProvider{[](Ref &ref) {
    auto log = ref.read(lifecycleLogProvider);
    ref.onDispose([log] { log->add(u"other"_s); });
    return 0;
}};

TEST(ContainerDisposal, DestroysValuesInReverseCreationOrder)
{
    auto log = std::make_shared<EventLog>();
    {
        ProviderContainer container({lifecycleLogProvider.overrideWithValue(log)});
        (void)container.read(orderOtherProvider);
        (void)container.read(orderTopProvider);
    }
    // Values finish building as other, base, middle, top, since a watched value is built inside
    // its watcher's factory. The log is that order reversed.
    EXPECT_EQ(log->entries, (QStringList{u"top"_s, u"middle"_s, u"base"_s, u"other"_s}));
}

TEST(ContainerDisposal, DisposesWhatWatchesAValueBeforeItEvenWhenRebuiltLater)
{
    auto log = std::make_shared<EventLog>();
    {
        ProviderContainer container({lifecycleLogProvider.overrideWithValue(log)});
        Subscription sub = container.listen(orderTopProvider, [](int) {});
        (void)container.read(orderOtherProvider);
        // The base comes back equal, so the middle and the top are not rebuilt
        // and are now older than the base.
        container.invalidate(orderBaseProvider);
        // Drops the entry the old base wrote when it was invalidated, leaving just the teardown.
        log->entries.clear();
    }
    // By age alone the rebuilt base would go first and other second. Watchers come before what
    // they watch, so top and middle go ahead of the base.
    EXPECT_EQ(log->entries, (QStringList{u"top"_s, u"middle"_s, u"base"_s, u"other"_s}));
}

TEST(ContainerDisposal, DisposeFromACallbackWaitsForTheOperationToEnd)
{
    FakeClock clock;
    auto log = std::make_shared<EventLog>();
    ProviderContainer container({lifecycleLogProvider.overrideWithValue(log)}, clock);
    Subscription top = container.listen(orderTopProvider, [](int) {});
    // Registered before later, so dispose() is called while later is still waiting to hear of the
    // rebuild.
    Subscription sub =
        container.listen(lifecycleHoldingProvider, [&container](int) { container.dispose(); });
    int laterHeard = 0;
    Subscription later =
        container.listen(lifecycleHoldingProvider, [&laterHeard](int) { ++laterHeard; });
    container.invalidate(lifecycleHoldingProvider);
    // The new notifier starts at 0 like the old one, yet listeners are told: a replaced notifier
    // counts as a change.
    EXPECT_EQ(laterHeard, 1);
    EXPECT_TRUE(container.isDisposed());
    EXPECT_FALSE(later.isActive());
    EXPECT_EQ(log->entries, (QStringList{u"top"_s, u"middle"_s, u"base"_s}));
}

TEST(ContainerDisposal, HandlesOutliveTheirContainerHarmlessly)
{
    FakeClock clock;
    std::optional<ProviderContainer> container(std::in_place, std::vector<Override>{}, clock);
    Subscription sub = container->listen(lifecycleHoldingProvider, [](int) {});
    container->read(lifecycleHoldingProvider.notifier()).hold();
    container.reset();
    EXPECT_FALSE(sub.isActive());
    // Closing must do nothing once the container is gone.
    sub.close();
}

} // namespace
} // namespace tavrin
