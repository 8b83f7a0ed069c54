/*
 * Keeps one element per provider or family argument and rebuilds, notifies and disposes them as
 * their values change. Reads go through `obtain`, which creates a missing element or brings a
 * stale one up to date; what the builder watches becomes an observer edge from dependency to
 * dependent. A change marks direct dependents dirty and indirect ones possibly stale, and each
 * public operation opens a `Batch` whose outermost end runs `settle`, where queued rebuilds come
 * before disposal checks. `Engine`'s state belongs to the thread that made it, and
 * `detachObserver` and `queueCheck` rely on their caller holding a `Batch`.
 */
#include "core/state/engine.h"

#include "core/state/logging.h"
#include "core/state/ref.h"
#include "core/time/clock.h"

#include <QThread>

#include <algorithm>
#include <chrono>
#include <exception>

namespace tavrin::state_detail {

// Work started while the container is busy (notifying, building, disposing) is
// queued and done when the outermost operation ends, so that nothing is
// rebuilt or disposed under a caller's feet.
class Batch final {
public:
    explicit Batch(Engine &engine)
        : m_engine(engine)
    {
        ++m_engine.m_depth;
    }
    Batch(const Batch &) = delete;
    Batch &operator=(const Batch &) = delete;
    ~Batch()
    {
        // Nested batches only count down, so with a depth of 2 the inner one leaves the queues
        // alone and the outer one settles them.
        if (--m_engine.m_depth == 0)
            m_engine.settle();
    }

private:
    Engine &m_engine;
};

namespace {

const char *displayName(const ElementNode &node)
{
    return node.name ? node.name : "(unnamed provider)";
}

const char *exceptionText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return e.what();
    } catch (...) {
        return "an exception of an unknown type";
    }
}

// Listeners, filters and disposers run for a change that has already happened:
// nobody could handle their exception, and letting it unwind through the
// container would leave it half-way. It is logged and the others still run.
template <class F>
void callGuarded(const ElementNode &node, const char *what, F &&call)
{
    try {
        call();
    } catch (...) {
        qCCritical(lcProviderContainer, "%s of provider %s threw: %s", what, displayName(node),
                   exceptionText(std::current_exception()));
    }
}

// Decides whether a change concerns this observer. An `Updated` change, such as a notifier's new
// state, stops at the mask of an observer that asked for `RebuiltOnly`; the filter then has the
// last word.
bool observerPasses(ObserverNode &observer, ElementNode &node, ChangeKind kind)
{
    if (observer.mask == ChangeMask::RebuiltOnly && kind != ChangeKind::Rebuilt)
        return false;
    if (!observer.filter)
        return true;
    // A filter that throws lets the change through: the dependent or listener
    // meets the fault itself instead of missing the change.
    bool passes = true;
    // When the filter throws, the assignment does not happen and `passes` keeps its initial true.
    callGuarded(node, "a selector", [&] { passes = observer.filter(*node.element); });
    return passes;
}

} // namespace

ElementBase::~ElementBase() = default;

bool ElementBase::argEquals(const void *) const
{
    return false;
}

void ElementBase::notifyUpdated()
{
    // The node is attached in `create`, after the element is constructed, so a change reported
    // before that has no one to hear it.
    if (m_node)
        m_node->engine->notifyUpdated(*m_node);
}

ProviderBase::~ProviderBase() = default;

Engine::Engine(ProviderContainer &container, std::vector<Override> overrides, Clock &clock)
    : m_container(container)
    , m_clock(clock)
    , m_thread(QThread::currentThread())
{
    // Keyed by the provider being replaced, so when two overrides name the same one, the later one
    // wins.
    for (Override &o : overrides)
        m_overrides[o.origin()] = o.replacement();
}

Engine::~Engine()
{
    disposeAll();
}

// Stops a debug build on a call from the wrong thread; where assertions are compiled out it logs
// the call and lets it go on.
void Engine::checkThread(const char *operation) const
{
    Q_ASSERT_X(QThread::currentThread() == m_thread, operation,
               "the provider container is used from its own thread only");
    if (Q_UNLIKELY(QThread::currentThread() != m_thread))
        qCCritical(lcProviderContainer, "%s called from another thread", operation);
}

// An auto-dispose element stays while one of three counts is above zero: attached observers, open
// keep-alive links, or pins of a read in progress.
bool Engine::isHeld(const ElementNode &node)
{
    return node.liveObservers > 0 || node.openLinks > 0 || node.pins > 0;
}

// Looks up by hash, then compares in full, because different targets can share a hash.
ElementNode *Engine::findNode(const Target &target) const
{
    auto [begin, end] = m_elements.equal_range(target.hash);
    for (auto it = begin; it != end; ++it) {
        ElementNode &node = *it->second;
        // The origin is compared first: `argEquals` casts the untyped argument to its own family's
        // argument type, which holds only for elements of that family. A null argument means a
        // plain provider, where the origin alone decides.
        if (node.origin == target.origin && (!target.arg || node.element->argEquals(target.arg)))
            return &node;
    }
    return nullptr;
}

// Returns an element whose value is up to date, or passes on the exception its builder threw. The
// reference is not ownership: an auto-dispose element with no observer, link or pin can go at a
// later check.
ElementBase &Engine::obtain(const Target &target, ObtainMode mode)
{
    checkThread("ProviderContainer::read");
    Q_ASSERT_X(!m_disposed, "ProviderContainer::read", "the container has been disposed");
    std::shared_ptr<ElementNode> node;
    {
        // The pin keeps a bare read's element through the end of the batch.
        Batch batch(*this);
        ElementNode *found = findNode(target);
        if (!found)
            found = &create(target);
        else
            ensureFresh(*found);
        node = found->shared_from_this();
        // Taken inside the batch and released after it, so the settling at the closing brace finds
        // the element held and cannot dispose it before it is returned.
        ++node->pins;
    }
    --node->pins;
    if (Q_UNLIKELY(node->disposed))
        qFatal("Provider %s was read while its container was being disposed", displayName(*node));
    // A caller in `Observe` mode is about to attach an observer, so only a bare read needs the
    // later check.
    if (mode == ObtainMode::Read && node->autoDispose && !isHeld(*node))
        scheduleDeferredCheck(*node);
    return *node->element;
}

// Builds nothing. An element that is dirty but was built before still counts, while one whose last
// build failed does not.
bool Engine::exists(const Target &target) const
{
    const ElementNode *node = findNode(target);
    return node && node->hasValue;
}

// An override only changes who creates the typed element. The node keeps the original provider as
// origin, and its name and auto-dispose option, so lookups by the original provider find it.
ElementNode &Engine::create(const Target &target)
{
    const ProviderBase *source = target.origin;
    if (auto it = m_overrides.find(target.origin); it != m_overrides.end())
        source = it->second.get();
    auto node = std::make_shared<ElementNode>();
    node->engine = this;
    node->origin = target.origin;
    node->hash = target.hash;
    node->autoDispose = target.origin->options().autoDispose;
    node->name = target.origin->options().name;
    node->element = source->createElement(target.arg);
    node->element->m_node = node.get();
    // Registered before it is built: a builder that reads its own provider, directly or through
    // others, then finds this node marked as building and stops in `ensureFresh` instead of
    // recursing without end. If the build throws, the node stays registered without a value.
    m_elements.emplace(target.hash, node);
    build(*node, BuildReason::First);
    return *node;
}

// Rebuilds only what really changed. Say C watches B and B watches A, and A was invalidated: A is
// dirty, B and C are possibly stale. Reading C walks down to A and builds it; if the new A equals
// the old one, no change is notified and neither B nor C is built.
void Engine::ensureFresh(ElementNode &node)
{
    if (Q_UNLIKELY(node.building))
        qFatal("Provider %s depends on itself", displayName(node));
    if (node.maybeStale) {
        node.maybeStale = false;
        if (node.ref) {
            // Bringing a dependency up to date marks this element dirty when
            // the dependency's value changed.
            const auto dependencies = node.ref->dependencies;
            for (const auto &dependency : dependencies) {
                if (dependency->element)
                    ensureFresh(*dependency->element);
            }
        }
    }
    // The dirty flag is read after the walk on purpose, since a dependency that changed during it
    // has just set that flag.
    if (node.dirty || !node.hasValue)
        build(node, node.pendingReason);
}

// Runs the builder with a fresh `RefState`, so that callbacks, listeners and watches are collected
// anew for each build. The old build's cleanup runs first, while its dependencies stay attached
// until the new value is there.
void Engine::build(ElementNode &node, BuildReason reason)
{
    Batch batch(*this);
    const std::shared_ptr<ElementNode> keep = node.shared_from_this();
    std::shared_ptr<RefState> previous = std::move(node.ref);
    // Does nothing when `markDirty` has already ended that build, because `disposeBuild` clears
    // its node pointer.
    if (previous)
        disposeBuild(*previous);

    auto state = std::make_shared<RefState>();
    state->engine = this;
    state->engineAlive = m_life.token();
    state->node = &node;
    node.ref = state;
    node.building = true;
    // Cleared before the builder runs. An entry for this node still waiting in `m_dirty` is then
    // skipped by `settle`, so the element is not built twice for one change.
    node.dirty = false;
    node.maybeStale = false;
    node.invalidatedWhileBuilding = false;

    Ref ref(state);
    bool changed = false;
    try {
        changed = node.element->build(ref, reason);
    } catch (...) {
        abandonBuild(node, reason, std::move(previous));
        throw;
    }

    node.building = false;
    node.hasValue = true;
    state->building = false;
    // Dropped only now, so a value watched by both the old and the new build stays observed
    // throughout.
    if (previous) {
        for (const auto &dependency : previous->dependencies)
            detachObserver(*dependency);
        previous->dependencies.clear();
    }
    // Numbers follow the order in which builds finish. If B first reads A while building, A
    // finishes first and gets 1, then B gets 2.
    node.sequence = ++m_sequence;
    if (reason != BuildReason::First && changed)
        notify(node, ChangeKind::Rebuilt);
    // An invalidation that came during the build could not restart it; it is replayed here, and
    // the outermost batch builds the element again if something observes it.
    if (node.invalidatedWhileBuilding)
        markDirty(node, BuildReason::Refresh);
}

// A builder threw: the element has no value. It is left unbuilt, to be built
// again on its next read (where the exception reaches the reader) or when
// something the failed build watched changes. Nothing else of the failed build
// stays registered, and whatever was built from a value now lost is built again.
void Engine::abandonBuild(ElementNode &node, BuildReason reason, std::shared_ptr<RefState> previous)
{
    Batch batch(*this);
    const std::shared_ptr<ElementNode> keep = node.shared_from_this();
    const bool lostValue = node.hasValue;
    node.building = false;
    node.hasValue = false;
    node.invalidatedWhileBuilding = false;
    // Kept so that the retry runs for the same reason; a failed first build is again a first
    // build.
    node.pendingReason = reason;
    // Ends the callbacks, listeners and links of the failed build but leaves its dependencies
    // attached, which is how a later change in one of them reaches this element.
    if (node.ref) {
        node.ref->building = false;
        disposeBuild(*node.ref);
    }
    if (previous) {
        for (const auto &dependency : previous->dependencies)
            detachObserver(*dependency);
        previous->dependencies.clear();
    }
    // Not when it had none: a dependent whose own build is failing on this one
    // must not start that build over and over.
    if (lostValue) {
        const auto observers = node.observers;
        for (const auto &observer : observers) {
            if (observer->element && observer->kind == ObserverNode::Kind::Dependency)
                markDirty(*observer->dependent, BuildReason::Reload);
        }
    }
    if (!isHeld(node))
        queueCheck(node);
}

// Ends one build: its `onDispose` callbacks, listeners and keep-alive links. Dependencies are left
// to the caller, so an element waiting for its rebuild still observes them and keeps them from
// being disposed. A second call for the same build returns at once.
void Engine::disposeBuild(RefState &ref)
{
    ElementNode *node = ref.node;
    if (!node)
        return;
    Batch batch(*this);
    // Cleared before any callback runs, so a callback that uses its `Ref` meets a finished build:
    // a further `onDispose` runs immediately and `invalidateSelf` does nothing.
    ref.node = nullptr;
    ref.guard.invalidate();
    auto disposers = std::move(ref.disposers);
    // Last registered, first run, so cleanup can rely on what was set up before it.
    for (auto it = disposers.rbegin(); it != disposers.rend(); ++it)
        callGuarded(*node, "an onDispose callback", *it);
    for (const auto &listener : ref.listeners)
        detachObserver(*listener);
    ref.listeners.clear();
    // Emptying the link here makes a later `closeLink` on it return early, so `openLinks` is not
    // lowered twice.
    for (const auto &link : ref.links) {
        if (link->element) {
            link->element = nullptr;
            --node->openLinks;
        }
    }
    ref.links.clear();
    if (!isHeld(*node))
        queueCheck(*node);
}

// Ends the current build at once but leaves the rebuild to the next read or to `settle`. The old
// value object stays in place until then.
void Engine::markDirty(ElementNode &node, BuildReason reason)
{
    if (node.disposed)
        return;
    // The running build cannot be cut short; `build` looks at this flag when it finishes.
    if (node.building) {
        node.invalidatedWhileBuilding = true;
        return;
    }
    // Already queued. Only the reason can change, and a refresh asked for by a caller wins over a
    // reload.
    if (node.dirty) {
        if (reason == BuildReason::Refresh)
            node.pendingReason = BuildReason::Refresh;
        return;
    }
    Batch batch(*this);
    node.dirty = true;
    node.pendingReason = reason;
    if (node.ref)
        disposeBuild(*node.ref);
    m_dirty.emplace(node.sequence, node.shared_from_this());
    markStale(node);
    if (!isHeld(node))
        queueCheck(node);
}

// Flags direct and indirect dependents without making them dirty, because the value they watch may
// come out equal after its rebuild.
void Engine::markStale(ElementNode &node)
{
    for (const auto &observer : node.observers) {
        if (observer->kind != ObserverNode::Kind::Dependency || !observer->element)
            continue;
        ElementNode &dependent = *observer->dependent;
        // Skipping what is already flagged avoids repeated walks: if B and C both watch A and D
        // watches both, D is flagged through B and passed over through C.
        if (dependent.maybeStale || dependent.dirty)
            continue;
        dependent.maybeStale = true;
        markStale(dependent);
    }
}

// Tells observers of a change in two passes. Builders do not run in the first pass; dependents are
// only marked, and are built when a listener reads them or when the batch settles.
void Engine::notify(ElementNode &node, ChangeKind kind)
{
    Batch batch(*this);
    const std::shared_ptr<ElementNode> keep = node.shared_from_this();
    ++node.notifying;
    // Fixed before the first callback, so an observer added by one of them does not hear of the
    // change that was already under way.
    const std::size_t count = node.observers.size();
    // Dependents first, so that a listener reading one of them gets it fresh.
    for (std::size_t i = 0; i < count; ++i) {
        // A copy, because a callback may add observers and move the vector's storage, or close
        // this very observer.
        const std::shared_ptr<ObserverNode> observer = node.observers[i];
        if (observer->element && observer->kind == ObserverNode::Kind::Dependency &&
            observerPasses(*observer, node, kind))
            markDirty(*observer->dependent, BuildReason::Reload);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::shared_ptr<ObserverNode> observer = node.observers[i];
        if (observer->element && observer->kind != ObserverNode::Kind::Dependency &&
            observerPasses(*observer, node, kind))
            callGuarded(node, "a listener", [&] { observer->callback(*node.element); });
    }
    // Closed observers stay in the vector until the outermost notification ends, which keeps the
    // indices of both loops valid.
    if (--node.notifying == 0 && node.needsCompaction)
        compact(node);
}

void Engine::notifyUpdated(ElementNode &node)
{
    checkThread("StateNotifier::setState");
    // While the element builds, a change in place is part of the value being made, and `build`
    // reports the result itself.
    if (node.disposed || node.building)
        return;
    notify(node, ChangeKind::Updated);
}

// Shared by dependencies, listeners and waiters. `liveObservers` counts the attached ones, while
// the vector may also hold closed ones until `compact` runs.
std::shared_ptr<ObserverNode> Engine::addObserver(ElementNode &node, ObserverNode::Kind kind,
                                                  ObserverSpec spec)
{
    checkThread("ProviderContainer::listen");
    auto observer = std::make_shared<ObserverNode>();
    observer->kind = kind;
    observer->element = &node;
    observer->mask = spec.mask;
    observer->filter = std::move(spec.filter);
    observer->callback = std::move(spec.callback);
    node.observers.push_back(observer);
    ++node.liveObservers;
    return observer;
}

// A null `element` is the mark of a closed observer, so detaching twice lowers the count once. The
// element is only queued for disposal here, which is why the caller needs an open batch.
void Engine::detachObserver(ObserverNode &observer)
{
    ElementNode *node = observer.element;
    if (!node)
        return;
    observer.element = nullptr;
    --node->liveObservers;
    if (node->notifying > 0)
        node->needsCompaction = true;
    else
        compact(*node);
    if (!isHeld(*node))
        queueCheck(*node);
}

void Engine::compact(ElementNode &node)
{
    node.needsCompaction = false;
    std::erase_if(node.observers, [](const auto &observer) { return !observer->element; });
}

void Engine::closeObserver(ObserverNode &observer)
{
    if (!observer.element)
        return;
    checkThread("Subscription::close");
    Batch batch(*this);
    detachObserver(observer);
}

void Engine::closeLink(LinkNode &link)
{
    ElementNode *node = link.element;
    if (!node)
        return;
    checkThread("KeepAliveLink::close");
    Batch batch(*this);
    link.element = nullptr;
    --node->openLinks;
    if (!isHeld(*node))
        queueCheck(*node);
}

// Queues a check, not a disposal: `settle` tests again, so an element that gains an observer in
// the meantime survives. The flag keeps it from being queued twice, and during `disposeAll` there
// is no need to queue, as everything goes anyway.
void Engine::queueCheck(ElementNode &node)
{
    if (!node.autoDispose || node.disposed || node.checkQueued || m_disposing)
        return;
    node.checkQueued = true;
    m_checks.push_back(node.shared_from_this());
}

// Gives the caller of a bare read time to attach a listener before the element is checked. Weak
// pointers let an element disposed earlier drop out, and one zero-delay timer serves the reads
// made before it fires.
void Engine::scheduleDeferredCheck(ElementNode &node)
{
    if (node.deferredCheck || m_disposing)
        return;
    node.deferredCheck = true;
    m_deferred.push_back(node.weak_from_this());
    if (!m_deferredTimer.isActive())
        m_deferredTimer =
            m_clock.startTimer(std::chrono::milliseconds(0), [this] { runDeferredChecks(); });
}

void Engine::runDeferredChecks()
{
    Batch batch(*this);
    const auto deferred = std::move(m_deferred);
    m_deferred.clear();
    for (const auto &weak : deferred) {
        if (const auto node = weak.lock()) {
            node->deferredCheck = false;
            if (!isHeld(*node))
                queueCheck(*node);
        }
    }
}

// Works until both queues are empty, going back to the dirty queue after each step, since a
// rebuild can queue checks and a disposal callback can invalidate elements.
void Engine::settle()
{
    if (m_settling)
        return;
    m_settling = true;
    // Held at 1 so that batches opened by the work below end above zero and add to the queues of
    // this loop.
    m_depth = 1;
    for (;;) {
        // Rebuilds go first because a new build may watch an element whose check is waiting, and
        // so keep it.
        if (!m_dirty.empty()) {
            const std::shared_ptr<ElementNode> node = m_dirty.top().second;
            m_dirty.pop();
            // An unobserved element waits for its next read.
            if (!node->disposed && node->dirty && node->liveObservers > 0) {
                try {
                    build(*node, node->pendingReason);
                } catch (...) {
                    // Nobody asked for this value: it stays unbuilt, and the
                    // next read builds it again and meets the exception.
                    qCWarning(lcProviderContainer, "rebuilding provider %s threw: %s",
                              displayName(*node), exceptionText(std::current_exception()));
                }
            }
            continue;
        }
        if (!m_checks.empty()) {
            const std::shared_ptr<ElementNode> node = m_checks.front();
            m_checks.pop_front();
            node->checkQueued = false;
            // An element with a deferred check pending is left to that check, so a recent bare
            // read still gets its delay.
            if (!node->disposed && node->autoDispose && !isHeld(*node) && !node->deferredCheck)
                disposeElement(*node);
            continue;
        }
        break;
    }
    m_depth = 0;
    m_settling = false;
    // Wakeups not yet run stay in `m_wakeups`, and `disposeAll` runs them.
    if (m_disposeRequested) {
        disposeAll();
        return;
    }
    // Resumed with the depth back at zero, so a coroutine can start operations of its own that
    // settle normally. The local list is not disturbed by wakeups queued meanwhile.
    auto wakeups = std::move(m_wakeups);
    m_wakeups.clear();
    for (auto &wakeup : wakeups)
        wakeup();
}

void Engine::requestDispose()
{
    // From inside a callback the container is still on the stack: finish the
    // current operation first.
    if (m_depth > 0) {
        m_disposeRequested = true;
        return;
    }
    disposeAll();
}

// Removes one element and releases what it watched. Disposal moves on through the queue: if C
// watches B and B watches A, all auto-dispose, losing C's last listener disposes C, whose
// detaching queues B, and B's then queues A.
void Engine::disposeElement(ElementNode &node)
{
    Batch batch(*this);
    const std::shared_ptr<ElementNode> keep = node.shared_from_this();
    // Set before any callback runs, so that `markDirty`, `queueCheck` and `notifyUpdated` ignore
    // the element from here on.
    node.disposed = true;
    auto [begin, end] = m_elements.equal_range(node.hash);
    // Taken out of the map before the `onDispose` callbacks, so one that reads this provider does
    // not find the dying element.
    for (auto it = begin; it != end; ++it) {
        if (it->second.get() == &node) {
            m_elements.erase(it);
            break;
        }
    }
    if (node.ref) {
        disposeBuild(*node.ref);
        for (const auto &dependency : node.ref->dependencies)
            detachObserver(*dependency);
        node.ref->dependencies.clear();
    }
    // Clearing `element` turns a later close of these observers into a no-op. Waiting coroutines
    // are queued, not resumed here, because they could call back into a half-removed element.
    for (const auto &observer : node.observers) {
        if (!observer->element)
            continue;
        observer->element = nullptr;
        if (observer->onDetached)
            m_wakeups.push_back(std::move(observer->onDetached));
    }
    node.observers.clear();
    node.liveObservers = 0;
    node.element.reset();
    qCDebug(lcProviderContainer, "disposed %s", displayName(node));
}

void Engine::disposeWithDependents(ElementNode &node)
{
    if (node.disposed)
        return;
    // A copy, because disposing a dependent detaches it and compacts the original vector.
    const auto observers = node.observers;
    for (const auto &observer : observers) {
        if (observer->element && observer->kind == ObserverNode::Kind::Dependency)
            disposeWithDependents(*observer->dependent);
    }
    disposeElement(node);
}

// Disposes everything and resumes the remaining waiters; a second call, such as from the
// destructor, returns at once.
void Engine::disposeAll()
{
    if (m_disposed)
        return;
    checkThread("ProviderContainer::dispose");
    Q_ASSERT_X(m_depth == 0, "~ProviderContainer",
               "a container is destroyed from outside its own callbacks");
    m_disposeRequested = false;
    m_disposing = true;
    // Keeps batches opened during disposal from settling, which would start rebuilds.
    ++m_depth;
    m_deferredTimer.cancel();
    // Newest first; whatever watches a value goes before it.
    while (!m_elements.empty()) {
        std::vector<std::shared_ptr<ElementNode>> nodes;
        nodes.reserve(m_elements.size());
        for (const auto &entry : m_elements)
            nodes.push_back(entry.second);
        // The snapshot may list an element already disposed as a dependent of an earlier one;
        // `disposeWithDependents` skips it. The outer loop repeats because an `onDispose` callback
        // can create further elements.
        std::sort(nodes.begin(), nodes.end(),
                  [](const auto &a, const auto &b) { return a->sequence > b->sequence; });
        for (const auto &node : nodes)
            disposeWithDependents(*node);
    }
    m_dirty = {};
    m_checks.clear();
    m_deferred.clear();
    m_depth = 0;
    m_disposed = true;
    // From here `engineOf` refuses a `Ref` that outlived the container. It comes before the
    // wakeups, so resumed coroutines already see the container as gone.
    m_life.invalidate();
    auto wakeups = std::move(m_wakeups);
    m_wakeups.clear();
    for (auto &wakeup : wakeups)
        wakeup();
}

void Engine::invalidate(const Target &target)
{
    checkThread("ProviderContainer::invalidate");
    Batch batch(*this);
    if (ElementNode *node = findNode(target))
        markDirty(*node, BuildReason::Refresh);
}

void Engine::invalidateFamily(const ProviderBase *family)
{
    checkThread("ProviderContainer::invalidate");
    Batch batch(*this);
    // Collected first, because `markDirty` runs `onDispose` callbacks that may add elements to the
    // map being walked.
    std::vector<std::shared_ptr<ElementNode>> members;
    for (const auto &entry : m_elements) {
        if (entry.second->origin == family)
            members.push_back(entry.second);
    }
    for (const auto &member : members)
        markDirty(*member, BuildReason::Refresh);
}

ElementBase &Engine::obtainForWatch(RefState &ref, const Target &target)
{
    Q_ASSERT_X(ref.building && ref.node, "Ref::watch", "watch only while the provider builds");
    if (Q_UNLIKELY(!ref.building || !ref.node))
        qCWarning(lcProviderContainer, "Ref::watch outside a build: read without a dependency");
    return obtain(target, ObtainMode::Observe);
}

void Engine::addDependency(RefState &ref, ElementNode &dependency, ChangeMask mask,
                           std::function<bool(ElementBase &)> filter)
{
    if (!ref.building || !ref.node)
        return;
    // Watching the same value twice in one build gives one edge. Filters cannot be compared, so
    // two selections of one provider keep an edge each.
    if (!filter) {
        for (const auto &existing : ref.dependencies) {
            if (existing->element == &dependency && existing->mask == mask && !existing->filter)
                return;
        }
    }
    ObserverSpec spec;
    spec.mask = mask;
    spec.filter = std::move(filter);
    auto observer = addObserver(dependency, ObserverNode::Kind::Dependency, std::move(spec));
    // A plain pointer is enough: `disposeElement` detaches a dependent's edges before its node
    // goes.
    observer->dependent = ref.node;
    ref.dependencies.push_back(std::move(observer));
}

// A `Ref` left over from an earlier build has no node, so a task still holding it cannot
// invalidate the newer value.
void Engine::invalidateSelf(RefState &ref)
{
    if (!ref.node)
        return;
    Batch batch(*this);
    markDirty(*ref.node, BuildReason::Refresh);
}

// When the build has already ended, the callback runs right away, so a resource acquired late is
// still released.
void Engine::onDispose(RefState &ref, std::function<void()> callback)
{
    if (!ref.node) {
        callback();
        return;
    }
    ref.disposers.push_back(std::move(callback));
}

// For a build that has ended, the link comes back already closed and holds nothing.
std::shared_ptr<LinkNode> Engine::keepAlive(RefState &ref)
{
    auto link = std::make_shared<LinkNode>();
    if (!ref.node)
        return link;
    link->element = ref.node;
    ++ref.node->openLinks;
    ref.links.push_back(link);
    return link;
}

// Entry points used by the templates in the public headers.

ElementBase &obtain(Engine &engine, const Target &target, ObtainMode mode)
{
    return engine.obtain(target, mode);
}

bool exists(const Engine &engine, const Target &target)
{
    return engine.exists(target);
}

void invalidate(Engine &engine, const Target &target)
{
    engine.invalidate(target);
}

void invalidateFamily(Engine &engine, const ProviderBase *family)
{
    engine.invalidateFamily(family);
}

std::shared_ptr<ObserverNode> addListener(ElementBase &element, ObserverSpec spec)
{
    ElementNode *node = Engine::nodeOf(element);
    return node->engine->addObserver(*node, ObserverNode::Kind::Listener, std::move(spec));
}

void fireNow(ObserverNode &observer, ElementBase &element)
{
    if (observer.element && observer.callback)
        callGuarded(*observer.element, "a listener", [&] { observer.callback(element); });
}

// Accepts null and closed observers, so a subscription may be closed after its element or
// container is gone.
void closeObserver(const std::shared_ptr<ObserverNode> &observer)
{
    if (observer && observer->element)
        observer->element->engine->closeObserver(*observer);
}

bool isObserverActive(const ObserverNode &observer)
{
    return observer.element != nullptr;
}

// The life token is tested before the engine pointer is used, since a `Ref` can outlive the engine
// it points to.
Engine &engineOf(const RefState &ref)
{
    if (Q_UNLIKELY(!ref.engineAlive))
        qFatal("A provider's Ref was used after its container was disposed");
    return *ref.engine;
}

ElementBase &obtainForWatch(RefState &ref, const Target &target)
{
    return engineOf(ref).obtainForWatch(ref, target);
}

void addDependency(RefState &ref, ElementBase &dependency, ChangeMask mask,
                   std::function<bool(ElementBase &)> filter)
{
    engineOf(ref).addDependency(ref, *Engine::nodeOf(dependency), mask, std::move(filter));
}

// The returned pointer is owned by `ref.listeners` and goes when the build ends, unless someone
// else shares it; null means the build had already ended.
ObserverNode *addRefListener(RefState &ref, ElementBase &element, ObserverSpec spec)
{
    if (!ref.node)
        return nullptr;
    ElementNode *node = Engine::nodeOf(element);
    ref.listeners.push_back(
        node->engine->addObserver(*node, ObserverNode::Kind::Listener, std::move(spec)));
    return ref.listeners.back().get();
}

ChangeAwaiter::ChangeAwaiter(ElementBase &element)
    : m_element(&element)
{
}

ChangeAwaiter::ChangeAwaiter(ChangeAwaiter &&other) noexcept
    : m_element(other.m_element)
    , m_node(std::move(other.m_node))
    , m_changed(other.m_changed)
{
    Q_ASSERT_X(!m_node, "ChangeAwaiter", "moved while awaited");
}

// A coroutine destroyed while it waits closes its observer here, so a later change does not resume
// a dead handle.
ChangeAwaiter::~ChangeAwaiter()
{
    closeObserver(m_node);
}

// Registers a one-shot observer. Its callback captures `this`, so the awaiter must stay where it
// is from here until it is resumed.
void ChangeAwaiter::await_suspend(std::coroutine_handle<> handle)
{
    ElementNode *node = Engine::nodeOf(*m_element);
    ObserverSpec spec;
    spec.callback = [this, handle](ElementBase &) {
        m_changed = true;
        // Closed before resuming, because the coroutine may run on and destroy this awaiter;
        // nothing here touches it after `resume`.
        closeObserver(m_node);
        handle.resume();
    };
    m_node = node->engine->addObserver(*node, ObserverNode::Kind::Waiter, std::move(spec));
    // Runs when the element is disposed first. It leaves `m_changed` false, which is what the
    // `co_await` then yields.
    m_node->onDetached = [handle] { handle.resume(); };
}

} // namespace tavrin::state_detail
