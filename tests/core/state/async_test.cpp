/*
 * Covers providers whose value arrives later: futures that load through a ScriptedLoader and
 * streams fed through a sink. The container builds a provider when it is needed and keeps its
 * AsyncValue, in which an older value can stand beside a loading state or an error. Tests finish
 * loads by index, in whatever order they need, and read the state after each step. The providers
 * are globals, but loaders, sinks and values belong to a container, so tests do not affect one
 * another.
 */
#include "core/state/async_value.h"
#include "core/state/future_provider.h"
#include "core/state/provider.h"
#include "core/state/provider_container.h"
#include "core/state/state_provider.h"
#include "core/state/stream_provider.h"
#include "core/time/fake_clock.h"
#include "state_test_support.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using test::ScriptedLoader;
using test::testFailure;

// The container holds the loader, so each container has its own, with load indexes starting at 0.
const Provider<std::shared_ptr<ScriptedLoader<int>>> asyncLoaderProvider{
    [](Ref &) { return std::make_shared<ScriptedLoader<int>>(); }};
// Its number is never used; changing it serves to rebuild the provider that watches it.
const StateProvider<int> asyncQueryProvider{[](Ref &) { return 0; }};

// Loads through the scripted loader; rebuilt when the query changes.
const FutureProvider<int> asyncValueProvider{[](Ref ref) -> QCoro::Task<Result<int>> {
    (void)ref.watch(asyncQueryProvider);
    // No copy of the loader in this frame: destroying it ends pending loads.
    co_return co_await ref.read(asyncLoaderProvider)->load();
}};

class AsyncProviders : public ::testing::Test {
protected:
    [[nodiscard]] ScriptedLoader<int> &loader() { return *container.read(asyncLoaderProvider); }
    [[nodiscard]] const AsyncValue<int> &state() { return container.read(asyncValueProvider); }

    FakeClock clock;
    ProviderContainer container{{}, clock};
    std::vector<AsyncValue<int>> heard;
    // Listening starts load 0 while the fixture is being constructed, so a test can complete it
    // without reading the provider first. The subscription is declared last because it needs the
    // container and its callback writes to heard.
    Subscription sub = container.listen(asyncValueProvider,
                                        [this](const AsyncValue<int> &v) { heard.push_back(v); });
};

TEST_F(AsyncProviders, LoadsThenHoldsTheData)
{
    EXPECT_TRUE(state().isLoading());
    EXPECT_FALSE(state().hasValue());
    loader().complete(0, Result<int>::success(4));
    ASSERT_NE(state().value(), nullptr);
    EXPECT_EQ(*state().value(), 4);
    EXPECT_FALSE(state().isLoading());
    // The listener heard the data alone; the loading state that was there when it subscribed was
    // not reported to it.
    EXPECT_EQ(heard, std::vector<AsyncValue<int>>{AsyncValue<int>::data(4)});
}

TEST_F(AsyncProviders, RefreshKeepsThePreviousDataWhileLoading)
{
    loader().complete(0, Result<int>::success(4));
    container.invalidate(asyncValueProvider);
    EXPECT_TRUE(state().isLoading());
    // An invalidation counts as refreshing, while a changed dependency, in the next test, counts
    // as reloading. Both keep the old value readable during the load.
    EXPECT_TRUE(state().isRefreshing());
    EXPECT_FALSE(state().isReloading());
    ASSERT_NE(state().value(), nullptr);
    EXPECT_EQ(*state().value(), 4);

    loader().complete(1, Result<int>::success(5));
    EXPECT_EQ(state(), AsyncValue<int>::data(5));
}

TEST_F(AsyncProviders, DependencyChangeReloadsKeepingThePreviousData)
{
    loader().complete(0, Result<int>::success(4));
    container.read(asyncQueryProvider.notifier()).setState(1);
    EXPECT_TRUE(state().isReloading());
    EXPECT_FALSE(state().isRefreshing());
    EXPECT_EQ(*state().value(), 4);
}

TEST_F(AsyncProviders, ErrorAfterDataKeepsTheData)
{
    loader().complete(0, Result<int>::success(4));
    container.invalidate(asyncValueProvider);
    // The invalidation has already started load 1, with no read in between. Its failure is stored
    // beside the 4 from load 0, so the error and the older value can be read together.
    loader().complete(1, Result<int>(testFailure(u"offline"_s)));
    EXPECT_FALSE(state().isLoading());
    EXPECT_EQ(state().error(), u"offline"_s);
    ASSERT_NE(state().value(), nullptr);
    EXPECT_EQ(*state().value(), 4);
}

TEST_F(AsyncProviders, ResultOfASupersededBuildIsDropped)
{
    container.invalidate(asyncValueProvider);
    ASSERT_EQ(loader().calls(), 2u);
    // Load 0 belongs to the build that the invalidation replaced, so its 1 is dropped and the
    // state goes on loading until load 1 delivers 2.
    loader().complete(0, Result<int>::success(1));
    EXPECT_TRUE(state().isLoading());
    loader().complete(1, Result<int>::success(2));
    EXPECT_EQ(state(), AsyncValue<int>::data(2));
}

TEST_F(AsyncProviders, FutureWaitsForTheCurrentLoad)
{
    std::optional<Result<int>> got;
    // The task is kept in a local while it is pending; it writes to got once the future settles.
    QCoro::Task<> waiting = test::storeResult(container.future(asyncValueProvider), &got);
    EXPECT_FALSE(got.has_value());
    loader().complete(0, Result<int>::success(8));
    // complete() resumes the waiting coroutine before it returns, so the result is here without
    // running an event loop.
    ASSERT_TRUE(got.has_value());
    ASSERT_NE(got->data(), nullptr);
    EXPECT_EQ(*got->data(), 8);

    // After an invalidation the future gives the new value, not the old one.
    container.invalidate(asyncValueProvider);
    std::optional<Result<int>> again;
    QCoro::Task<> waitingAgain = test::storeResult(container.future(asyncValueProvider), &again);
    EXPECT_FALSE(again.has_value());
    // The state still held 8 from the first load, yet the waiter receives the failure of the load
    // it waited for.
    loader().complete(1, Result<int>(testFailure(u"gone"_s)));
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->error(), u"gone"_s);
}

TEST(AsyncFuture, DisposingTheContainerEndsAWaitAsCancelled)
{
    FakeClock clock;
    std::optional<Result<int>> got;
    // Declared outside the block, like got, so that both outlive the container whose destruction
    // ends the wait.
    QCoro::Task<> waiting;
    {
        ProviderContainer container({}, clock);
        waiting = test::storeResult(container.future(asyncValueProvider), &got);
        EXPECT_FALSE(got.has_value());
    }
    ASSERT_TRUE(got.has_value());
    ASSERT_NE(got->failure(), nullptr);
    EXPECT_TRUE(got->failure()->isCancelled());
}

// Waits for another future provider inside its own load.
const FutureProvider<int> asyncDoubledProvider{[](Ref ref) -> QCoro::Task<Result<int>> {
    // Taken before the await, because the container or this build may be gone when the coroutine
    // resumes. The check after it returns a cancelled failure in that case.
    const AliveToken alive = ref.aliveToken();
    Result<int> base = co_await ref.future(asyncValueProvider);
    if (!alive)
        co_return Failure::cancelled();
    // A failure passes through unchanged and a value is doubled, so 21 from the base load becomes
    // 42.
    co_return base.fold([](const Failure &f) { return Result<int>(f); },
                        [](int v) { return Result<int>::success(v * 2); });
}};

TEST_F(AsyncProviders, FutureProviderMayAwaitAnother)
{
    Subscription doubled = container.listen(asyncDoubledProvider, [](const AsyncValue<int> &) {});
    EXPECT_TRUE(container.read(asyncDoubledProvider).isLoading());
    // One load settles both providers: the doubled one waits for the load that the fixture's
    // subscription has already started.
    loader().complete(0, Result<int>::success(21));
    EXPECT_EQ(container.read(asyncDoubledProvider), AsyncValue<int>::data(42));
}

TEST(AsyncOverrides, OverrideWithValueSettlesAtOnce)
{
    FakeClock clock;
    ProviderContainer container({asyncValueProvider.overrideWithValue(42)}, clock);
    EXPECT_EQ(container.read(asyncValueProvider), AsyncValue<int>::data(42));
}

// One load per member; each settles on its own.
const FutureProvider<int>::family<int> asyncMemberProvider{
    [](Ref ref, int id) -> QCoro::Task<Result<int>> {
        auto result = co_await ref.read(asyncLoaderProvider)->load();
        if (!ref.aliveToken())
            co_return result;
        // Adding id * 100 shows which member produced a value: member 2 with a loaded 5 gives 205.
        co_return result.fold([](const Failure &f) { return Result<int>(f); },
                              [id](int v) { return Result<int>::success(v + id * 100); });
    },
    kAutoDispose};

TEST(AsyncFamily, MembersLoadIndependently)
{
    FakeClock clock;
    ProviderContainer container({}, clock);
    // The subscriptions keep these auto-disposed members alive and fix the load order: member 1
    // owns load 0 and member 2 owns load 1. The test then finishes them in reverse.
    Subscription one = container.listen(asyncMemberProvider(1), [](const AsyncValue<int> &) {});
    Subscription two = container.listen(asyncMemberProvider(2), [](const AsyncValue<int> &) {});
    auto &loader = *container.read(asyncLoaderProvider);
    loader.complete(1, Result<int>::success(5));
    EXPECT_TRUE(container.read(asyncMemberProvider(1)).isLoading());
    EXPECT_EQ(container.read(asyncMemberProvider(2)), AsyncValue<int>::data(205));
    loader.complete(0, Result<int>(testFailure(u"no"_s)));
    EXPECT_EQ(container.read(asyncMemberProvider(1)).error(), u"no"_s);
}

// A stream fed by the test through the sink its builder was given.
struct SinkBox {
    // One sink for each build of the stream, in order: index 0 from the first build, index 1 from
    // the rebuild after an invalidation.
    std::vector<StreamSink<int>> sinks;
};
const Provider<std::shared_ptr<SinkBox>> asyncSinkBoxProvider{
    [](Ref &) { return std::make_shared<SinkBox>(); }};
const StreamProvider<int> asyncStreamProvider{
    [](Ref &ref, StreamSink<int> sink) { ref.read(asyncSinkBoxProvider)->sinks.push_back(sink); }};

// Adds its value while the builder runs, so the first read already finds data and no loading
// state.
const StreamProvider<QString>::family<int> asyncStreamMemberProvider{
    [](Ref &, StreamSink<QString> sink, const int &id) { sink.add(QString::number(id)); }};

TEST(AsyncStream, FamilyMemberSeesItsArgument)
{
    FakeClock clock;
    ProviderContainer container({}, clock);
    EXPECT_EQ(container.read(asyncStreamMemberProvider(3)), AsyncValue<QString>::data(u"3"_s));
    // Overriding the family replaces the builder its members use; this one ignores the argument,
    // so member 3 gives "x" instead of "3".
    ProviderContainer faked(
        {asyncStreamMemberProvider.overrideWith(
            [](Ref &, StreamSink<QString> sink, const int &) { sink.add(u"x"_s); })},
        clock);
    EXPECT_EQ(faked.read(asyncStreamMemberProvider(3)), AsyncValue<QString>::data(u"x"_s));
}

TEST(AsyncStream, EmitsValuesAndKeepsTheLastOneBesideAnError)
{
    FakeClock clock;
    ProviderContainer container({}, clock);
    int heard = 0;
    Subscription sub =
        container.listen(asyncStreamProvider, [&heard](const AsyncValue<int> &) { ++heard; });
    // The container owns the box, so this reference holds while the container lives. The sinks are
    // indexed anew each time because a rebuild appends to the vector, which may move its elements.
    SinkBox &box = *container.read(asyncSinkBoxProvider);
    EXPECT_TRUE(container.read(asyncStreamProvider).isLoading());

    box.sinks[0].add(1);
    box.sinks[0].add(1); // equal: nobody hears
    box.sinks[0].add(2);
    EXPECT_EQ(container.read(asyncStreamProvider), AsyncValue<int>::data(2));
    box.sinks[0].addError(testFailure(u"dropped"_s));
    EXPECT_EQ(container.read(asyncStreamProvider).error(), u"dropped"_s);
    EXPECT_EQ(*container.read(asyncStreamProvider).value(), 2);
    // The three calls are the first 1, the 2 and the error; the repeated 1 changed nothing.
    EXPECT_EQ(heard, 3);

    // A rebuilt stream ignores the old sink.
    container.invalidate(asyncStreamProvider);
    ASSERT_EQ(box.sinks.size(), 2u);
    EXPECT_FALSE(box.sinks[0].isActive());
    // The 9 goes into the replaced build's sink and is ignored, so the stream is still refreshing
    // until the new sink delivers 3.
    box.sinks[0].add(9);
    EXPECT_TRUE(container.read(asyncStreamProvider).isRefreshing());
    box.sinks[1].add(3);
    EXPECT_EQ(container.read(asyncStreamProvider), AsyncValue<int>::data(3));
}

} // namespace
} // namespace tavrin
