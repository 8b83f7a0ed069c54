#pragma once

#include "core/state/detail/provider_core.h"

#include <coroutine>
#include <functional>
#include <memory>

namespace tavrin {

class ProviderContainer;
class Clock;

namespace state_detail {

class Engine;
struct ObserverNode;
struct RefState;

/// How a lookup will use the element: a bare read of an auto-dispose element
/// that nobody observes schedules a later disposal check.
enum class ObtainMode : quint8 { Read, Observe };

/// What a listener hears: `filter` (optional) says whether a change matters,
/// `callback` runs for the changes that do.
struct ObserverSpec {
    ChangeMask mask = ChangeMask::Any;
    std::function<bool(ElementBase &)> filter;
    std::function<void(ElementBase &)> callback;
};

// Container side.
[[nodiscard]] ElementBase &obtain(Engine &engine, const Target &target, ObtainMode mode);
[[nodiscard]] bool exists(const Engine &engine, const Target &target);
void invalidate(Engine &engine, const Target &target);
void invalidateFamily(Engine &engine, const ProviderBase *family);
[[nodiscard]] std::shared_ptr<ObserverNode> addListener(ElementBase &element, ObserverSpec spec);

// Subscriptions.
/// Runs a listener's callback now (for FireImmediately), as a change would.
void fireNow(ObserverNode &node, ElementBase &element);
void closeObserver(const std::shared_ptr<ObserverNode> &node);
[[nodiscard]] bool isObserverActive(const ObserverNode &node);

// Ref side: only while the element is being built (watch) or alive (the rest).
[[nodiscard]] ElementBase &obtainForWatch(RefState &ref, const Target &target);
void addDependency(RefState &ref, ElementBase &dependency, ChangeMask mask,
                   std::function<bool(ElementBase &)> filter);
ObserverNode *addRefListener(RefState &ref, ElementBase &element, ObserverSpec spec);
[[nodiscard]] Engine &engineOf(const RefState &ref);

/// Suspends a coroutine until the element changes; resumes with false when the
/// element or its container is disposed first.
class ChangeAwaiter final {
public:
    explicit ChangeAwaiter(ElementBase &element);
    // Movable before it is awaited (the coroutine machinery may move it).
    ChangeAwaiter(ChangeAwaiter &&other) noexcept;
    ChangeAwaiter(const ChangeAwaiter &) = delete;
    ChangeAwaiter &operator=(const ChangeAwaiter &) = delete;
    ChangeAwaiter &operator=(ChangeAwaiter &&) = delete;
    ~ChangeAwaiter();

    [[nodiscard]] bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle);
    [[nodiscard]] bool await_resume() const noexcept { return m_changed; }

private:
    ElementBase *m_element;
    std::shared_ptr<ObserverNode> m_node;
    bool m_changed = false;
};

} // namespace state_detail
} // namespace tavrin
