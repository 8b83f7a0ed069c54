/*
 * Measures what the provider container costs in its common operations: reading a value already
 * built, looking up a family member, subscribing, notifying listeners and passing a change down a
 * chain of dependent providers. The provider constants are shared, but each case makes its own
 * container and fake clock, so no state carries over between cases. Set-up reads and subscriptions
 * come before the timed loop, which leaves first-time building out of the figures.
 */
#include "core/state/provider.h"
#include "core/state/provider_container.h"
#include "core/state/state_provider.h"
#include "core/time/fake_clock.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace tavrin {
namespace {

const Provider<int> benchPlainProvider{[](Ref &) { return 1; }};
const Provider<int>::family<int> benchFamilyProvider{[](Ref &, const int &arg) { return arg; }};
const StateProvider<int> benchCounterProvider{[](Ref &) { return 0; }};
// The three chain providers each add 1 to the one before, so a counter of 5 gives 6, 7 and 8.
const Provider<int> benchChain1Provider{
    [](Ref &ref) { return ref.watch(benchCounterProvider) + 1; }};
const Provider<int> benchChain2Provider{
    [](Ref &ref) { return ref.watch(benchChain1Provider) + 1; }};
const Provider<int> benchChain3Provider{
    [](Ref &ref) { return ref.watch(benchChain2Provider) + 1; }};

void readBuiltProvider(benchmark::State &state)
{
    FakeClock clock;
    ProviderContainer container({}, clock);
    (void)container.read(benchPlainProvider);
    for (auto _ : state)
        benchmark::DoNotOptimize(container.read(benchPlainProvider));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(readBuiltProvider);

// Builds every member first, then reads them in turn, so the argument shows how lookup cost grows
// with the number of members.
void readFamilyMember(benchmark::State &state)
{
    FakeClock clock;
    ProviderContainer container({}, clock);
    const int members = int(state.range(0));
    for (int i = 0; i < members; ++i)
        (void)container.read(benchFamilyProvider(i));
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(container.read(benchFamilyProvider(i)));
        // Wraps after the last member; with a single member the index stays 0.
        i = (i + 1) % members;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(readFamilyMember)->Arg(1)->Arg(64)->Arg(4096);

void listenAndClose(benchmark::State &state)
{
    FakeClock clock;
    ProviderContainer container({}, clock);
    (void)container.read(benchPlainProvider);
    for (auto _ : state) {
        // The subscription leaves scope at the end of each pass, so its destruction is timed along
        // with the listen call.
        Subscription sub = container.listen(benchPlainProvider, [](int) {});
        benchmark::DoNotOptimize(sub);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(listenAndClose);

void notifyListeners(benchmark::State &state)
{
    FakeClock clock;
    ProviderContainer container({}, clock);
    // Holds the subscriptions through the timed loop.
    std::vector<Subscription> subs;
    int heard = 0;
    for (int i = 0; i < state.range(0); ++i)
        subs.push_back(container.listen(benchCounterProvider, [&heard](int) { ++heard; }));
    auto &counter = container.read(benchCounterProvider.notifier());
    // Each update makes a new value, so no pass sets the counter to what it already holds.
    for (auto _ : state)
        counter.update([](int v) { return v + 1; });
    benchmark::DoNotOptimize(heard);
    // Counts deliveries, not updates: 1000 updates with 16 listeners are 16,000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(notifyListeners)->Arg(1)->Arg(16)->Arg(256);

void rebuildChain(benchmark::State &state)
{
    FakeClock clock;
    ProviderContainer container({}, clock);
    int last = 0;
    // Listening to the end of the chain links the counter to a live listener through all three
    // providers.
    Subscription sub = container.listen(benchChain3Provider, [&last](int v) { last = v; });
    auto &counter = container.read(benchCounterProvider.notifier());
    for (auto _ : state)
        counter.update([](int v) { return v + 1; });
    benchmark::DoNotOptimize(last);
    // One item is one counter update, though it concerns three dependent providers.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(rebuildChain);

} // namespace
} // namespace tavrin

// Expands to main(), so it has to stay outside the namespaces.
BENCHMARK_MAIN();
