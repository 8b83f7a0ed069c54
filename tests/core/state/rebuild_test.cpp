/*
 * Checks what is built again when a value changes or is invalidated, and who gets told. Changes
 * travel from a provider to the ones that watch it, and stop where a rebuilt value or a selected
 * part compares equal. Builds are counted through log entries or through integers behind shared
 * pointers, which a factory can increment without changing any provider's value. The later tests
 * do the same for families, where an argument picks the member, and for overrides, which replace a
 * factory within one container.
 */
#include "core/state/notifier_provider.h"
#include "core/state/provider.h"
#include "core/state/provider_container.h"
#include "core/state/state_notifier.h"
#include "core/state/state_provider.h"
#include "core/time/fake_clock.h"
#include "state_test_support.h"

#include <QHashFunctions>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

using test::EventLog;

const Provider<std::shared_ptr<EventLog>> rebuildLogProvider{
    [](Ref &) { return std::make_shared<EventLog>(); }};

// A repository, its generation and a notifier built over it.
class CountingRepo {
public:
    CountingRepo(std::shared_ptr<EventLog> log, int generation)
        : m_log(std::move(log))
        , m_generation(generation)
    {
        m_log->add(u"repo%1 built"_s.arg(m_generation));
    }
    // The repository logs its own birth and death, while its provider logs the disposal. The two
    // ends differ in time: disposal belongs to the build, death comes when the last shared owner
    // lets go.
    ~CountingRepo() { m_log->add(u"repo%1 destroyed"_s.arg(m_generation)); }
    [[nodiscard]] int generation() const { return m_generation; }

private:
    std::shared_ptr<EventLog> m_log;
    int m_generation;
};

// Kept apart from the repository so that the count survives its rebuilds. It starts at 0, so the
// first repository is generation 1.
const Provider<std::shared_ptr<int>> rebuildGenerationProvider{
    [](Ref &) { return std::make_shared<int>(0); }};

const Provider<std::shared_ptr<CountingRepo>> rebuildRepoProvider{[](Ref &ref) {
    auto log = ref.read(rebuildLogProvider);
    const int generation = ++*ref.read(rebuildGenerationProvider);
    // The number is captured by value, so the entry names the build being disposed even after the
    // counter has moved on.
    ref.onDispose([log, generation] { log->add(u"repo%1 disposed"_s.arg(generation)); });
    return std::make_shared<CountingRepo>(log, generation);
}};

// Equality decides whether listeners are told: setState with an equal state stays silent.
struct RepoState {
    int generation = 0;
    int taps = 0;
    bool operator==(const RepoState &) const = default;
};

class RepoNotifier final : public StateNotifier<RepoState> {
public:
    // The base is initialised before the members, so repo can still be read for the first state.
    // Once m_repo is set the parameter is moved-from, which is why the body asks m_repo.
    RepoNotifier(std::shared_ptr<EventLog> log, std::shared_ptr<CountingRepo> repo)
        : StateNotifier(RepoState{repo->generation(), 0})
        , m_log(std::move(log))
        , m_repo(std::move(repo))
    {
        m_log->add(u"notifier%1 built"_s.arg(m_repo->generation()));
    }
    // The body runs before the members are released, so m_repo is still valid here and the
    // notifier's entry comes before that of a repository it was the last to hold.
    ~RepoNotifier() override { m_log->add(u"notifier%1 destroyed"_s.arg(m_repo->generation())); }

    void tap()
    {
        auto next = state();
        ++next.taps;
        setState(std::move(next));
    }
    void touch() { setState(state()); }

private:
    std::shared_ptr<EventLog> m_log;
    std::shared_ptr<CountingRepo> m_repo;
};

const NotifierProvider<RepoNotifier> rebuildNotifierProvider{[](Ref &ref) {
    // The repository is watched, so a new one brings a new notifier. The log is just read.
    return std::make_unique<RepoNotifier>(ref.read(rebuildLogProvider),
                                          ref.watch(rebuildRepoProvider));
}};

class ContainerRebuild : public ::testing::Test {
protected:
    [[nodiscard]] std::shared_ptr<EventLog> log() { return container.read(rebuildLogProvider); }

    FakeClock clock;
    ProviderContainer container{{}, clock};
};

TEST_F(ContainerRebuild, InvalidatingADependencyRebuildsTheDependentAndDisposesTheOldValue)
{
    std::vector<RepoState> heard;
    Subscription sub = container.listen(rebuildNotifierProvider,
                                        [&heard](const RepoState &s) { heard.push_back(s); });
    container.invalidate(rebuildRepoProvider);

    // The new repository is built while the old notifier still holds the old one. Destroying that
    // notifier releases the last pointer to repo1, so repo1 is destroyed after its own disposal
    // and after repo2 is built, and just before notifier2.
    EXPECT_EQ(
        log()->entries,
        (QStringList{u"repo1 built"_s, u"notifier1 built"_s, u"repo1 disposed"_s, u"repo2 built"_s,
                     u"notifier1 destroyed"_s, u"repo1 destroyed"_s, u"notifier2 built"_s}));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].generation, 2);
    EXPECT_EQ(container.read(rebuildNotifierProvider).generation, 2);
}

TEST_F(ContainerRebuild, UnwatchedDependentIsRebuiltOnItsNextRead)
{
    EXPECT_EQ(container.read(rebuildNotifierProvider).generation, 1);
    // Nothing listens, so the container can leave the notifier stale. The next read must still
    // give generation 2, not the cached 1.
    container.invalidate(rebuildRepoProvider);
    EXPECT_EQ(container.read(rebuildNotifierProvider).generation, 2);
}

TEST_F(ContainerRebuild, ListenerRunsOnlyWhenTheStateDiffers)
{
    int heard = 0;
    Subscription sub =
        container.listen(rebuildNotifierProvider, [&heard](const RepoState &) { ++heard; });
    RepoNotifier &notifier = container.read(rebuildNotifierProvider.notifier());
    notifier.touch();
    EXPECT_EQ(heard, 0);
    notifier.tap();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(container.read(rebuildNotifierProvider).taps, 1);
}

TEST_F(ContainerRebuild, FireImmediatelyGivesTheCurrentValueFirst)
{
    std::vector<int> heard;
    Subscription sub = container.listen(
        rebuildNotifierProvider, [&heard](const RepoState &s) { heard.push_back(s.taps); },
        FireImmediately::Yes);
    container.read(rebuildNotifierProvider.notifier()).tap();
    // The 0 is delivered by listen itself, before the tap; without FireImmediately the list would
    // be {1}.
    EXPECT_EQ(heard, (std::vector<int>{0, 1}));
}

TEST_F(ContainerRebuild, NotifierHandleHearsOnlyOfANewNotifier)
{
    int replaced = 0;
    // Listens to the notifier object, not to its state, so a tap counts as no change.
    Subscription sub = container.listen(rebuildNotifierProvider.notifier(),
                                        [&replaced](RepoNotifier &) { ++replaced; });
    container.read(rebuildNotifierProvider.notifier()).tap();
    EXPECT_EQ(replaced, 0);
    container.invalidate(rebuildNotifierProvider);
    EXPECT_EQ(replaced, 1);
}

// The counter is reached through a pointer, so incrementing it inside a factory leaves this
// provider's own value, the pointer, unchanged.
const StateProvider<std::shared_ptr<int>> notifierWatcherBuildsProvider{
    [](Ref &) { return std::make_shared<int>(0); }};
const Provider<int> notifierWatcherProvider{[](Ref &ref) {
    ++*ref.read(notifierWatcherBuildsProvider);
    // state() is a plain call on the watched notifier, so later state changes do not rebuild this
    // value.
    return ref.watch(rebuildNotifierProvider.notifier()).state().generation;
}};

TEST_F(ContainerRebuild, WatchingANotifierRebuildsOnlyForANewNotifier)
{
    Subscription sub = container.listen(notifierWatcherProvider, [](int) {});
    container.read(rebuildNotifierProvider.notifier()).tap();
    EXPECT_EQ(*container.read(notifierWatcherBuildsProvider), 1);
    container.invalidate(rebuildRepoProvider);
    EXPECT_EQ(*container.read(notifierWatcherBuildsProvider), 2);
    EXPECT_EQ(container.read(notifierWatcherProvider), 2);
}

// A value with two parts, and counters of what was built from it.
struct Pair {
    int a = 0;
    int b = 0;
    bool operator==(const Pair &) const = default;
};
const StateProvider<Pair> selectPairProvider{[](Ref &) { return Pair{}; }};
const StateProvider<std::shared_ptr<int>> selectBuildsProvider{
    [](Ref &) { return std::make_shared<int>(0); }};
const Provider<int> selectDoubledAProvider{[](Ref &ref) {
    ++*ref.read(selectBuildsProvider);
    // The dependency is p.a alone. A change to b selects the same a and starts no rebuild.
    return ref.watch(selectPairProvider.select([](const Pair &p) { return p.a; })) * 2;
}};

TEST_F(ContainerRebuild, SelectionReactsOnlyToItsPart)
{
    std::vector<int> heard;
    Subscription sub =
        container.listen(selectPairProvider.select([](const Pair &p) { return p.a; }),
                         [&heard](const int &a) { heard.push_back(a); });
    Subscription doubled = container.listen(selectDoubledAProvider, [](int) {});
    auto &pair = container.read(selectPairProvider.notifier());

    // b goes from 0 to 1 while a stays 0, so neither the listener nor the doubled value reacts.
    // The one build counted is from listen.
    pair.update([](Pair p) {
        ++p.b;
        return p;
    });
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(*container.read(selectBuildsProvider), 1);

    // a goes from 0 to 5: the listener hears 5 and the second build gives 5 * 2 = 10.
    pair.update([](Pair p) {
        p.a = 5;
        return p;
    });
    EXPECT_EQ(heard, std::vector<int>{5});
    EXPECT_EQ(*container.read(selectBuildsProvider), 2);
    EXPECT_EQ(container.read(selectDoubledAProvider), 10);
}

// A diamond: left and right both watch the root; the bottom watches both.
const StateProvider<int> diamondRootProvider{[](Ref &) { return 1; }};
const Provider<int> diamondLeftProvider{
    [](Ref &ref) { return ref.watch(diamondRootProvider) * 10; }};
const Provider<int> diamondRightProvider{
    [](Ref &ref) { return ref.watch(diamondRootProvider) + 1; }};
const Provider<int> diamondBottomProvider{[](Ref &ref) {
    ref.read(rebuildLogProvider)->add(u"bottom"_s);
    return ref.watch(diamondLeftProvider) + ref.watch(diamondRightProvider);
}};

TEST_F(ContainerRebuild, DiamondRebuildsTheBottomOnceWithConsistentInputs)
{
    std::vector<int> heard;
    Subscription sub =
        container.listen(diamondBottomProvider, [&heard](int v) { heard.push_back(v); });
    container.read(diamondRootProvider.notifier()).setState(2);
    // The bottom starts at 1 * 10 + (1 + 1) = 12 and ends at 20 + 3 = 23. Rebuilding it before
    // both sides were ready would also report 20 + 2 = 22 or 10 + 3 = 13.
    EXPECT_EQ(heard, std::vector<int>{23});
    EXPECT_EQ(log()->entries, (QStringList{u"bottom"_s, u"bottom"_s}));
}

TEST_F(ContainerRebuild, ListenerOfTheRootReadsDependentsFresh)
{
    Subscription bottom = container.listen(diamondBottomProvider, [](int) {});
    int seen = 0;
    // The read happens inside the root's own notification. It must bring the diamond up to date
    // first: 3 * 10 + (3 + 1) = 34, where the cached value would be 12.
    Subscription root = container.listen(
        diamondRootProvider, [this, &seen](int) { seen = container.read(diamondBottomProvider); });
    container.read(diamondRootProvider.notifier()).setState(3);
    EXPECT_EQ(seen, 34);
}

TEST_F(ContainerRebuild, UnchangedRebuildDoesNotRippleToDependents)
{
    Subscription sub = container.listen(diamondBottomProvider, [](int) {});
    container.invalidate(diamondLeftProvider); // comes back equal
    // Left is computed again as 10, so the bottom keeps the single build from listen.
    EXPECT_EQ(log()->entries, QStringList{u"bottom"_s});
}

TEST_F(ContainerRebuild, ListenerMayCloseItselfWhileOthersStillHear)
{
    int secondHeard = 0;
    // Declared before the call to listen, because the callback refers to it by name and closes it
    // later.
    Subscription first;
    first = container.listen(diamondRootProvider, [&first](int) { first.close(); });
    Subscription second =
        container.listen(diamondRootProvider, [&secondHeard](int) { ++secondHeard; });
    auto &root = container.read(diamondRootProvider.notifier());
    // The first listener closes itself during this call, which must not make the second miss its
    // turn.
    root.setState(2);
    root.setState(3);
    EXPECT_FALSE(first.isActive());
    EXPECT_EQ(secondHeard, 2);
}

// A dependent that watches an auto-dispose source only while told to.
const Provider<int> conditionalSourceProvider{[](Ref &ref) {
                                                  auto log = ref.read(rebuildLogProvider);
                                                  log->add(u"source built"_s);
                                                  ref.onDispose(
                                                      [log] { log->add(u"source disposed"_s); });
                                                  return 5;
                                              },
                                              kAutoDispose};
const StateProvider<bool> conditionalUseProvider{[](Ref &) { return true; }};
const Provider<int> conditionalUserProvider{[](Ref &ref) {
    // The source is watched just in builds where the flag is true, so the set of dependencies is
    // decided anew each time.
    return ref.watch(conditionalUseProvider) ? ref.watch(conditionalSourceProvider) : 0;
}};

TEST_F(ContainerRebuild, WatchedAutoDisposeValueSurvivesTheWatchersRebuildButNotItsLastWatch)
{
    Subscription sub = container.listen(conditionalUserProvider, [](int) {});
    // The rebuild gives up its old watch and takes a new one. Disposing the source in between
    // would log a disposal and a second build.
    container.invalidate(conditionalUserProvider);
    EXPECT_EQ(log()->entries, QStringList{u"source built"_s});

    container.read(conditionalUseProvider.notifier()).setState(false);
    EXPECT_EQ(container.read(conditionalUserProvider), 0);
    EXPECT_FALSE(container.exists(conditionalSourceProvider));
    EXPECT_EQ(log()->entries, (QStringList{u"source built"_s, u"source disposed"_s}));
}

// Hears the root through ref.listen for as long as its build lives.
const Provider<int> refListenerProvider{[](Ref &ref) {
    auto log = ref.read(rebuildLogProvider);
    ref.listen(diamondRootProvider, [log](int v) { log->add(u"root %1"_s.arg(v)); });
    return 0;
}};

TEST_F(ContainerRebuild, RefListenEndsWithItsBuild)
{
    Subscription sub = container.listen(refListenerProvider, [](int) {});
    auto &root = container.read(diamondRootProvider.notifier());
    root.setState(2);
    // The rebuild registers a new listener. If the old one stayed, the next change would log root
    // 3 twice.
    container.invalidate(refListenerProvider);
    root.setState(3);
    // This provider is not auto-disposed, so closing sub leaves its build and its listener in
    // place until the invalidation.
    sub.close();
    container.invalidate(refListenerProvider); // unlistened: not rebuilt, its listener gone
    root.setState(4);
    EXPECT_EQ(log()->entries, (QStringList{u"root 2"_s, u"root 3"_s}));
}

// Families: one member per argument.
struct RoomKey {
    QString slug;
    int tab = 0;
    bool operator==(const RoomKey &) const = default;
};
// Equal keys must hash alike. A field added to RoomKey joins the defaulted equality by itself but
// reaches the hash only when it is added here.
size_t qHash(const RoomKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.slug, key.tab);
}

const StateProvider<int>::family<RoomKey> familyCountProvider{
    [](Ref &ref, const RoomKey &key) {
        auto log = ref.read(rebuildLogProvider);
        log->add(u"build %1/%2"_s.arg(key.slug).arg(key.tab));
        // key is a reference to the caller's argument, so the callback copies it to have it at
        // disposal time.
        ref.onDispose([log, key] { log->add(u"dispose %1/%2"_s.arg(key.slug).arg(key.tab)); });
        return key.tab;
    },
    kAutoDispose};

TEST_F(ContainerRebuild, FamilyMembersAreIndependent)
{
    int bHeard = 0;
    // The other two keys each differ from a/1 in one field, so both fields have to count in
    // telling members apart.
    Subscription a = container.listen(familyCountProvider({u"a"_s, 1}), [](int) {});
    Subscription b =
        container.listen(familyCountProvider({u"b"_s, 1}), [&bHeard](int) { ++bHeard; });
    Subscription a2 = container.listen(familyCountProvider({u"a"_s, 2}), [](int) {});

    container.read(familyCountProvider({u"a"_s, 1}).notifier()).setState(9);
    EXPECT_EQ(container.read(familyCountProvider({u"a"_s, 1})), 9);
    EXPECT_EQ(container.read(familyCountProvider({u"b"_s, 1})), 1);
    EXPECT_EQ(container.read(familyCountProvider({u"a"_s, 2})), 2);
    EXPECT_EQ(bHeard, 0);

    a.close();
    EXPECT_FALSE(container.exists(familyCountProvider({u"a"_s, 1})));
    EXPECT_TRUE(container.exists(familyCountProvider({u"b"_s, 1})));
    EXPECT_EQ(log()->entries,
              (QStringList{u"build a/1"_s, u"build b/1"_s, u"build a/2"_s, u"dispose a/1"_s}));
}

TEST_F(ContainerRebuild, InvalidatingAFamilyResetsEveryMember)
{
    Subscription a = container.listen(familyCountProvider({u"a"_s, 1}), [](int) {});
    Subscription b = container.listen(familyCountProvider({u"b"_s, 2}), [](int) {});
    // Both states are moved away from their starting values, 1 and 2, so that the reset can be
    // seen.
    container.read(familyCountProvider({u"a"_s, 1}).notifier()).setState(5);
    container.read(familyCountProvider({u"b"_s, 2}).notifier()).setState(6);
    container.invalidate(familyCountProvider);
    EXPECT_EQ(container.read(familyCountProvider({u"a"_s, 1})), 1);
    EXPECT_EQ(container.read(familyCountProvider({u"b"_s, 2})), 2);
}

// Overrides: the dependent is wired to a fake without knowing it.
class Greeter {
public:
    virtual ~Greeter() = default;
    [[nodiscard]] virtual QString greet(const QString &name) const = 0;
};
class RealGreeter final : public Greeter {
public:
    [[nodiscard]] QString greet(const QString &name) const override { return u"Hello "_s + name; }
};
class FakeGreeter final : public Greeter {
public:
    [[nodiscard]] QString greet(const QString &name) const override { return u"fake "_s + name; }
};

const Provider<std::shared_ptr<const Greeter>> overrideGreeterProvider{
    [](Ref &) { return std::make_shared<const RealGreeter>(); }};
const Provider<QString>::family<QString> overrideGreetingProvider{
    [](Ref &ref, const QString &name) { return ref.watch(overrideGreeterProvider)->greet(name); }};

class CountNotifier : public StateNotifier<int> {
public:
    CountNotifier()
        : StateNotifier(0)
    {
    }
    virtual void bump() { setState(state() + 1); }
};
// Steps by 100 instead of 1, so the total tells which class ran.
class FakeCountNotifier final : public CountNotifier {
public:
    void bump() override { setState(state() + 100); }
};
const NotifierProvider<CountNotifier> overrideCountProvider{
    [](Ref &) { return std::make_unique<CountNotifier>(); }};

TEST(ContainerOverrides, DependentsUseTheOverriddenProvider)
{
    FakeClock clock;
    ProviderContainer real({}, clock);
    // Overrides belong to one container: the same providers still use the real greeter in the
    // other.
    ProviderContainer faked(
        {overrideGreeterProvider.overrideWithValue(std::make_shared<const FakeGreeter>()),
         overrideCountProvider.overrideWith(
             [](Ref &) { return std::make_unique<FakeCountNotifier>(); })},
        clock);

    EXPECT_EQ(real.read(overrideGreetingProvider(u"Ann"_s)), u"Hello Ann"_s);
    EXPECT_EQ(faked.read(overrideGreetingProvider(u"Ann"_s)), u"fake Ann"_s);
    faked.read(overrideCountProvider.notifier()).bump();
    EXPECT_EQ(faked.read(overrideCountProvider), 100);
}

const NotifierProvider<CountNotifier>::family<QString> overrideCountFamilyProvider{
    [](Ref &, const QString &) { return std::make_unique<CountNotifier>(); }};

TEST(ContainerOverrides, NotifierFamilyOverrideBuildsTheFake)
{
    FakeClock clock;
    ProviderContainer container(
        {overrideCountFamilyProvider.overrideWith(
            [](Ref &, const QString &) { return std::make_unique<FakeCountNotifier>(); })},
        clock);
    int heard = 0;
    // The selection turns true at 100 and stays true at 200, so two bumps are heard once.
    Subscription sub =
        container.listen(overrideCountFamilyProvider(u"a"_s).select([](int v) { return v > 50; }),
                         [&heard](const bool &) { ++heard; });
    container.read(overrideCountFamilyProvider(u"a"_s).notifier()).bump();
    container.read(overrideCountFamilyProvider(u"a"_s).notifier()).bump();
    EXPECT_EQ(container.read(overrideCountFamilyProvider(u"a"_s)), 200);
    EXPECT_EQ(container.read(overrideCountFamilyProvider(u"b"_s)), 0);
    EXPECT_EQ(heard, 1);
}

TEST(ContainerOverrides, FamilyOverrideServesEveryMember)
{
    FakeClock clock;
    // The override gets the member's argument and replaces the whole factory, so the greeter is
    // not asked and no Hello appears.
    ProviderContainer container({overrideGreetingProvider.overrideWith(
                                    [](Ref &, const QString &name) { return name.toUpper(); })},
                                clock);
    EXPECT_EQ(container.read(overrideGreetingProvider(u"ann"_s)), u"ANN"_s);
    EXPECT_EQ(container.read(overrideGreetingProvider(u"bo"_s)), u"BO"_s);
}

} // namespace
} // namespace tavrin
