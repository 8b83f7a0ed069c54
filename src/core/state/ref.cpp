/*
 * Carries out a Ref's calls by reaching the engine through the shared build state; copies of a Ref
 * share that one state, so they go dead together.
 */
#include "core/state/ref.h"

#include "core/state/engine.h"

#include <utility>

namespace tavrin {

Ref::Ref(std::shared_ptr<state_detail::RefState> state)
    : m_state(std::move(state))
{
}

void Ref::invalidateSelf()
{
    state_detail::engineOf(*m_state).invalidateSelf(*m_state);
}

void Ref::onDispose(std::function<void()> callback)
{
    state_detail::engineOf(*m_state).onDispose(*m_state, std::move(callback));
}

KeepAliveLink Ref::keepAlive()
{
    return KeepAliveLink(state_detail::engineOf(*m_state).keepAlive(*m_state));
}

AliveToken Ref::aliveToken() const
{
    return m_state->guard.token();
}

bool Ref::isAlive() const
{
    // Both must hold: a build that still has its node is not alive once the engine is gone.
    return m_state->node != nullptr && m_state->engineAlive;
}

ProviderContainer &Ref::container() const
{
    return state_detail::engineOf(*m_state).container();
}

Clock &Ref::clock() const
{
    return state_detail::engineOf(*m_state).clock();
}

} // namespace tavrin
