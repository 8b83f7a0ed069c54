#pragma once

// The container's bookkeeping; private to core_state.

#include "core/async/alive_guard.h"
#include "core/state/detail/engine_api.h"
#include "core/state/override.h"
#include "core/time/timer_handle.h"

#include <QThread>

#include <deque>
#include <functional>
#include <memory>
#include <queue>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tavrin {

class Clock;
class ProviderContainer;

namespace state_detail {

struct ObserverNode {
    enum class Kind : quint8 { Listener, Dependency, Waiter };

    Kind kind = Kind::Listener;
    ElementNode *element = nullptr; // the observed element; null once detached
    ChangeMask mask = ChangeMask::Any;
    std::function<bool(ElementBase &)> filter;
    std::function<void(ElementBase &)> callback;
    std::function<void()> onDetached; // waiters: resumed when the element goes
    ElementNode *dependent = nullptr; // dependencies: the element that watches
};

struct LinkNode {
    ElementNode *element = nullptr; // null once closed
};

struct RefState {
    Engine *engine = nullptr;
    AliveToken engineAlive;
    ElementNode *node = nullptr; // null once this build is disposed
    AliveGuard guard;
    bool building = true;
    std::vector<std::function<void()>> disposers;
    std::vector<std::shared_ptr<ObserverNode>> listeners;
    // Kept until the next build has made its own, so that a value watched only
    // by this element survives the rebuild.
    std::vector<std::shared_ptr<ObserverNode>> dependencies;
    std::vector<std::shared_ptr<LinkNode>> links;
};

class ElementNode : public std::enable_shared_from_this<ElementNode> {
public:
    Engine *engine = nullptr;
    const ProviderBase *origin = nullptr;
    std::size_t hash = 0;
    bool autoDispose = false;
    const char *name = nullptr;
    std::unique_ptr<ElementBase> element;
    std::shared_ptr<RefState> ref;
    std::vector<std::shared_ptr<ObserverNode>> observers; // in subscription order
    int liveObservers = 0;
    int openLinks = 0;
    int pins = 0;
    int notifying = 0;
    quint64 sequence = 0; // when the current value was built
    BuildReason pendingReason = BuildReason::Reload;
    bool hasValue = false;   // false until built, and again after a builder threw
    bool dirty = false;      // must be built again before use
    bool maybeStale = false; // something it watches may have changed
    bool building = false;
    bool disposed = false;
    bool invalidatedWhileBuilding = false;
    bool checkQueued = false;
    bool deferredCheck = false; // a bare read: checked on the next timer turn
    bool needsCompaction = false;
};

class Engine final {
public:
    Engine(ProviderContainer &container, std::vector<Override> overrides, Clock &clock);
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;
    ~Engine();

    ElementBase &obtain(const Target &target, ObtainMode mode);
    [[nodiscard]] bool exists(const Target &target) const;
    void invalidate(const Target &target);
    void invalidateFamily(const ProviderBase *family);
    std::shared_ptr<ObserverNode> addObserver(ElementNode &node, ObserverNode::Kind kind,
                                              ObserverSpec spec);
    void closeObserver(ObserverNode &observer);
    void closeLink(LinkNode &link);
    void notifyUpdated(ElementNode &node);

    ElementBase &obtainForWatch(RefState &ref, const Target &target);
    void addDependency(RefState &ref, ElementNode &dependency, ChangeMask mask,
                       std::function<bool(ElementBase &)> filter);
    void invalidateSelf(RefState &ref);
    void onDispose(RefState &ref, std::function<void()> callback);
    std::shared_ptr<LinkNode> keepAlive(RefState &ref);

    void disposeAll();
    void requestDispose();
    [[nodiscard]] bool isDisposed() const { return m_disposed; }
    [[nodiscard]] AliveToken lifeToken() const { return m_life.token(); }
    [[nodiscard]] ProviderContainer &container() const { return m_container; }
    [[nodiscard]] Clock &clock() const { return m_clock; }

    static ElementNode *nodeOf(const ElementBase &element) { return element.m_node; }

private:
    friend class Batch;

    [[nodiscard]] ElementNode *findNode(const Target &target) const;
    ElementNode &create(const Target &target);
    void ensureFresh(ElementNode &node);
    void build(ElementNode &node, BuildReason reason);
    void abandonBuild(ElementNode &node, BuildReason reason, std::shared_ptr<RefState> previous);
    void disposeBuild(RefState &ref);
    void markDirty(ElementNode &node, BuildReason reason);
    void markStale(ElementNode &node);
    void notify(ElementNode &node, ChangeKind kind);
    void detachObserver(ObserverNode &observer);
    void compact(ElementNode &node);
    void queueCheck(ElementNode &node);
    void scheduleDeferredCheck(ElementNode &node);
    void runDeferredChecks();
    void disposeElement(ElementNode &node);
    void disposeWithDependents(ElementNode &node);
    void settle();
    void checkThread(const char *operation) const;
    [[nodiscard]] static bool isHeld(const ElementNode &node);

    // Oldest first: what a value watches was built before it. The sequence is
    // taken when queued, as a lazy rebuild may change the node's own.
    using DirtyEntry = std::pair<quint64, std::shared_ptr<ElementNode>>;
    struct DirtyOrder {
        bool operator()(const DirtyEntry &a, const DirtyEntry &b) const
        {
            return a.first > b.first;
        }
    };

    ProviderContainer &m_container;
    Clock &m_clock;
    QThread *m_thread;
    AliveGuard m_life;
    std::unordered_map<const ProviderBase *, std::shared_ptr<const ProviderBase>> m_overrides;
    std::unordered_multimap<std::size_t, std::shared_ptr<ElementNode>> m_elements;
    std::priority_queue<DirtyEntry, std::vector<DirtyEntry>, DirtyOrder> m_dirty;
    std::deque<std::shared_ptr<ElementNode>> m_checks;
    std::vector<std::weak_ptr<ElementNode>> m_deferred;
    std::vector<std::function<void()>> m_wakeups;
    TimerHandle m_deferredTimer;
    quint64 m_sequence = 0;
    int m_depth = 0;
    bool m_settling = false;
    bool m_disposing = false;
    bool m_disposeRequested = false;
    bool m_disposed = false;
};

} // namespace state_detail
} // namespace tavrin
