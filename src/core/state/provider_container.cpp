/*
 * Forwards the container's non-template calls to the engine it owns; the shorter constructor
 * delegates to the other with the system clock.
 */
#include "core/state/provider_container.h"

#include "core/state/engine.h"
#include "core/time/clock.h"

#include <utility>

namespace tavrin {

ProviderContainer::ProviderContainer(std::vector<Override> overrides)
    : ProviderContainer(std::move(overrides), systemClock())
{
}

ProviderContainer::ProviderContainer(std::vector<Override> overrides, Clock &clock)
    : m_engine(std::make_unique<state_detail::Engine>(*this, std::move(overrides), clock))
{
}

// Defaulted here, where engine.h is included, since deleting through the unique_ptr needs the
// complete Engine type.
ProviderContainer::~ProviderContainer() = default;

void ProviderContainer::dispose()
{
    m_engine->requestDispose();
}

bool ProviderContainer::isDisposed() const
{
    return m_engine->isDisposed();
}

AliveToken ProviderContainer::aliveToken() const
{
    return m_engine->lifeToken();
}

Clock &ProviderContainer::clock() const
{
    return m_engine->clock();
}

} // namespace tavrin
