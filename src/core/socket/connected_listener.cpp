/*
 * Ties a callback's registration to the lifetime of a move-only handle, and builds a throttled
 * reconnect callback on top of it. The handle holds a weak reference to the shared listener list
 * plus an id, so it may outlive the list; cancelling erases the entry with that id.
 */
#include "core/socket/connected_listener.h"

#include "core/socket/reverb_service.h"
#include "core/time/clock.h"

#include <algorithm>
#include <chrono>
#include <optional>

namespace tavrin {

namespace {

constexpr std::chrono::seconds kReconnectCallbackSpacing{5};

} // namespace

ConnectedListener::ConnectedListener(std::weak_ptr<socket_detail::ConnectedListeners> listeners,
                                     quint64 id)
    : m_listeners(std::move(listeners))
    , m_id(id)
{
}

// Leaves the source with id 0 and no list, so its destructor removes nothing.
ConnectedListener::ConnectedListener(ConnectedListener &&other) noexcept
    : m_listeners(std::move(other.m_listeners))
    , m_id(std::exchange(other.m_id, 0))
{
}

ConnectedListener &ConnectedListener::operator=(ConnectedListener &&other) noexcept
{
    if (this != &other) {
        // Drops the entry held so far, or the old callback would stay listed with no handle to
        // remove it.
        cancel();
        m_listeners = std::move(other.m_listeners);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

ConnectedListener::~ConnectedListener()
{
    cancel();
}

void ConnectedListener::cancel()
{
    if (auto listeners = m_listeners.lock()) {
        auto &entries = listeners->entries;
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [this](const auto &entry) { return entry.first == m_id; }),
                      entries.end());
    }
    m_listeners.reset();
    m_id = 0;
}

ConnectedListener listenSocketReconnect(ReverbService &service, std::function<void()> callback)
{
    struct ReconnectState {
        bool seenConnection = false;
        std::optional<std::chrono::microseconds> lastCall;
    };
    auto state = std::make_shared<ReconnectState>();
    state->seenConnection = service.isConnected();
    // Captured by reference below, so the clock must outlive the callback.
    Clock &clock = service.clock();
    return service.onConnected([state, &clock, callback = std::move(callback)] {
        if (!state->seenConnection) {
            state->seenConnection = true; // the first connection is not a re-connection
            return;
        }
        const std::chrono::microseconds now = clock.monotonic();
        // With calls at 0 s, 4 s and 5 s, the one at 4 s is dropped and does not restart the wait.
        if (state->lastCall && now - *state->lastCall < kReconnectCallbackSpacing)
            return;
        state->lastCall = now;
        callback();
    });
}

} // namespace tavrin
