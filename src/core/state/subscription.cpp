#include "core/state/subscription.h"

#include "core/state/engine.h"

#include <utility>

namespace tavrin {

Subscription::Subscription(std::shared_ptr<state_detail::ObserverNode> node)
    : m_node(std::move(node))
{
}

Subscription::Subscription(Subscription &&other) noexcept
    : m_node(std::move(other.m_node))
{
}

Subscription &Subscription::operator=(Subscription &&other) noexcept
{
    if (this != &other) {
        // The new listener is attached already, so listening again to the same
        // auto-dispose provider keeps it alive.
        auto previous = std::exchange(m_node, std::move(other.m_node));
        state_detail::closeObserver(previous);
    }
    return *this;
}

Subscription::~Subscription()
{
    close();
}

void Subscription::close()
{
    state_detail::closeObserver(std::exchange(m_node, nullptr));
}

bool Subscription::isActive() const
{
    return m_node && state_detail::isObserverActive(*m_node);
}

} // namespace tavrin
