#include "core/async/cancel_token.h"

#include <utility>
#include <vector>

namespace tavrin {

class CancelState final {
public:
    bool cancelled = false;
    quint64 nextId = 1;
    std::vector<std::pair<quint64, std::function<void()>>> callbacks;

    void cancel()
    {
        if (cancelled)
            return;
        cancelled = true;
        // One at a time, so that a callback that drops another registration
        // keeps that one from running.
        while (!callbacks.empty()) {
            std::function<void()> callback = std::move(callbacks.front().second);
            callbacks.erase(callbacks.begin());
            if (callback)
                callback();
        }
    }

    void remove(quint64 id)
    {
        std::erase_if(callbacks, [id](const auto &entry) { return entry.first == id; });
    }
};

CancelRegistration::CancelRegistration(std::weak_ptr<CancelState> state, quint64 id)
    : m_state(std::move(state))
    , m_id(id)
{
}

CancelRegistration::CancelRegistration(CancelRegistration &&other) noexcept
    : m_state(std::move(other.m_state))
    , m_id(std::exchange(other.m_id, 0))
{
}

CancelRegistration &CancelRegistration::operator=(CancelRegistration &&other) noexcept
{
    if (this != &other) {
        reset();
        m_state = std::move(other.m_state);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

CancelRegistration::~CancelRegistration()
{
    reset();
}

void CancelRegistration::reset()
{
    if (std::shared_ptr<CancelState> state = m_state.lock())
        state->remove(m_id);
    m_state.reset();
    m_id = 0;
}

CancelToken::CancelToken(std::shared_ptr<CancelState> state)
    : m_state(std::move(state))
{
}

bool CancelToken::isCancelled() const
{
    return m_state && m_state->cancelled;
}

CancelRegistration CancelToken::onCancel(std::function<void()> callback) const
{
    if (!m_state || !callback)
        return {};
    if (m_state->cancelled) {
        callback();
        return {};
    }
    const quint64 id = m_state->nextId++;
    m_state->callbacks.emplace_back(id, std::move(callback));
    return CancelRegistration(m_state, id);
}

CancelSource::CancelSource()
    : m_state(std::make_shared<CancelState>())
{
}

CancelSource::~CancelSource()
{
    m_state->cancel();
}

CancelToken CancelSource::token() const
{
    return CancelToken(m_state);
}

bool CancelSource::isCancelled() const
{
    return m_state->cancelled;
}

void CancelSource::cancel()
{
    // Keep the state alive while its callbacks run, even if one restarts us.
    const std::shared_ptr<CancelState> state = m_state;
    state->cancel();
}

CancelToken CancelSource::restart()
{
    // Hand out the state made here even if a callback restarts us again while
    // the previous token is being cancelled: that later restart supersedes it.
    const auto fresh = std::make_shared<CancelState>();
    const std::shared_ptr<CancelState> previous = std::exchange(m_state, fresh);
    previous->cancel();
    return CancelToken(fresh);
}

} // namespace tavrin
