#include "core/state/async_value.h"
#include "core/state/future_provider.h"
#include "core/state/notifier_provider.h"
#include "core/state/provider.h"
#include "core/state/provider_container.h"
#include "core/state/state_notifier.h"
#include "core/state/state_provider.h"
#include "core/state/stream_provider.h"
#include "core/time/fake_clock.h"
#include "support/case_name.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// How many builds are still to throw; each test sets it through an override.
const Provider<std::shared_ptr<int>> throwingBudgetProvider{
    [](Ref &) { return std::make_shared<int>(0); }};

void spendThrowingBudget(Ref &ref)
{
    const std::shared_ptr<int> left = ref.read(throwingBudgetProvider);
    if (*left > 0) {
        --*left;
        throw std::runtime_error("the repository is not configured");
    }
}

const Provider<int> throwingPlainProvider{[](Ref &ref) {
    spendThrowingBudget(ref);
    return 7;
}};

class ThrowingCounter final : public StateNotifier<int> {
public:
    ThrowingCounter()
        : StateNotifier(7)
    {
    }
};

const NotifierProvider<ThrowingCounter> throwingNotifierProvider{[](Ref &ref) {
    spendThrowingBudget(ref);
    return std::make_unique<ThrowingCounter>();
}};

const StateProvider<int> throwingStateProvider{[](Ref &ref) {
    spendThrowingBudget(ref);
    return 7;
}};

// Watches one that throws: the exception passes through its own build.
const Provider<int> throwingDependentProvider{
    [](Ref &ref) { return ref.watch(throwingPlainProvider) + 1; }};

struct ThrowingKindCase {
    const char *name;
    std::function<int(ProviderContainer &)> read;
    std::function<bool(ProviderContainer &)> exists;
    int expected;
};

class ThrowingBuilder : public ::testing::TestWithParam<ThrowingKindCase> {};

// The first read meets the exception; the provider is left unbuilt, and the
// next read builds it again instead of taking it for a cycle.
TEST_P(ThrowingBuilder, LeavesTheProviderUnbuiltForTheNextRead)
{
    FakeClock clock;
    ProviderContainer container(
        {throwingBudgetProvider.overrideWith([](Ref &) { return std::make_shared<int>(1); })},
        clock);
    EXPECT_THROW(GetParam().read(container), std::runtime_error);
    EXPECT_FALSE(GetParam().exists(container));
    EXPECT_EQ(GetParam().read(container), GetParam().expected);
    EXPECT_TRUE(GetParam().exists(container));
    EXPECT_EQ(*container.read(throwingBudgetProvider), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ThrowingBuilder,
    ::testing::Values(
        ThrowingKindCase{"plain",
                         [](ProviderContainer &c) { return c.read(throwingPlainProvider); },
                         [](ProviderContainer &c) { return c.exists(throwingPlainProvider); }, 7},
        ThrowingKindCase{
            "notifier", [](ProviderContainer &c) { return c.read(throwingNotifierProvider); },
            [](ProviderContainer &c) { return c.exists(throwingNotifierProvider); }, 7},
        ThrowingKindCase{"state",
                         [](ProviderContainer &c) { return c.read(throwingStateProvider); },
                         [](ProviderContainer &c) { return c.exists(throwingStateProvider); }, 7},
        ThrowingKindCase{
            "dependent", [](ProviderContainer &c) { return c.read(throwingDependentProvider); },
            [](ProviderContainer &c) { return c.exists(throwingDependentProvider); }, 8}),
    test::CaseName{});

// Builders that throw before they hand back their task or sink.
const FutureProvider<int> throwingFutureProvider{
    [](Ref) -> QCoro::Task<Result<int>> { throw std::runtime_error("no loader"); }};

const StreamProvider<int> throwingStreamProvider{[](Ref &, StreamSink<int> sink) {
    sink.add(3);
    throw std::runtime_error("no source");
}};

// An asynchronous provider has an error value to hold the exception instead.
TEST(ThrowingAsyncBuilder, SettlesAsAnErrorKeepingWhatItHad)
{
    FakeClock clock;
    ProviderContainer container({}, clock);
    const AsyncValue<int> *future = nullptr;
    ASSERT_NO_THROW(future = &container.read(throwingFutureProvider));
    EXPECT_FALSE(future->isLoading());
    EXPECT_EQ(future->error(), u"no loader"_s);

    const AsyncValue<int> *stream = nullptr;
    ASSERT_NO_THROW(stream = &container.read(throwingStreamProvider));
    EXPECT_EQ(stream->error(), u"no source"_s);
    ASSERT_NE(stream->value(), nullptr);
    EXPECT_EQ(*stream->value(), 3);
    // Built, not half-built: reading again is no cycle.
    EXPECT_EQ(container.read(throwingFutureProvider).error(), u"no loader"_s);
}

const StateProvider<int> throwingInputProvider{[](Ref &) { return 1; }};

// Throws for one input only, like a parser meeting a value it cannot take.
const Provider<int> throwingOnThirteenProvider{[](Ref &ref) {
    const int input = ref.watch(throwingInputProvider);
    if (input == 13)
        throw std::runtime_error("thirteen");
    return input * 2;
}};

// A rebuild after a change has nobody to hand the exception to: the change
// goes through, the provider waits unbuilt, and recovers with its input.
TEST(ThrowingRebuild, ChangeGoesThroughAndTheProviderRecoversWithItsInput)
{
    FakeClock clock;
    ProviderContainer container({}, clock);
    std::vector<int> heard;
    Subscription sub = container.listen(throwingOnThirteenProvider,
                                        [&](const int &value) { heard.push_back(value); });
    ASSERT_NO_THROW(container.read(throwingInputProvider.notifier()).setState(13));
    EXPECT_TRUE(heard.empty());
    EXPECT_THROW((void)container.read(throwingOnThirteenProvider), std::runtime_error);

    container.read(throwingInputProvider.notifier()).setState(4);
    EXPECT_EQ(heard, std::vector<int>{8});
    EXPECT_EQ(container.read(throwingOnThirteenProvider), 8);
}

const StateProvider<int> throwingCallbacksProvider{[](Ref &ref) {
    ref.onDispose([] { throw std::runtime_error("disposer"); });
    return 0;
}};

// A listener or disposer that throws is contained: the others still run and
// the container keeps working.
TEST(ThrowingCallbacks, AreContainedAndTheOthersStillRun)
{
    FakeClock clock;
    ProviderContainer container({}, clock);
    QStringList heard;
    Subscription first = container.listen(throwingCallbacksProvider, [&](const int &value) {
        heard.append(u"first %1"_s.arg(value));
        throw std::runtime_error("listener");
    });
    Subscription second = container.listen(throwingCallbacksProvider, [&](const int &value) {
        heard.append(u"second %1"_s.arg(value));
    });
    ASSERT_NO_THROW(container.read(throwingCallbacksProvider.notifier()).setState(1));
    ASSERT_NO_THROW(container.read(throwingCallbacksProvider.notifier()).setState(2));
    EXPECT_EQ(heard, (QStringList{u"first 1"_s, u"second 1"_s, u"first 2"_s, u"second 2"_s}));

    ASSERT_NO_THROW(container.invalidate(throwingCallbacksProvider));
    EXPECT_EQ(container.read(throwingCallbacksProvider), 0);
    EXPECT_EQ(heard.last(), u"second 0"_s);
}

} // namespace
} // namespace tavrin
