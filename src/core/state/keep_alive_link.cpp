/*
 * Hands a link node from one owner to the next and asks the engine to close it when its holder
 * lets go. A null element marks a node that is already closed, so the engine is reached only
 * through a live one.
 */
#include "core/state/keep_alive_link.h"

#include "core/state/engine.h"

#include <utility>

namespace tavrin {

KeepAliveLink::KeepAliveLink(std::shared_ptr<state_detail::LinkNode> node)
    : m_node(std::move(node))
{
}

KeepAliveLink::KeepAliveLink(KeepAliveLink &&other) noexcept
    : m_node(std::move(other.m_node))
{
}

KeepAliveLink &KeepAliveLink::operator=(KeepAliveLink &&other) noexcept
{
    if (this != &other) {
        // Takes the new node before closing the old one, so this handle is already consistent
        // while the engine runs.
        auto previous = std::exchange(m_node, std::move(other.m_node));
        if (previous && previous->element)
            previous->element->engine->closeLink(*previous);
    }
    return *this;
}

KeepAliveLink::~KeepAliveLink()
{
    close();
}

void KeepAliveLink::close()
{
    const auto node = std::exchange(m_node, nullptr);
    if (node && node->element)
        node->element->engine->closeLink(*node);
}

void KeepAliveLink::detach()
{
    // Skips closeLink, so the destructor later finds nothing to close.
    m_node.reset();
}

bool KeepAliveLink::isOpen() const
{
    return m_node && m_node->element;
}

} // namespace tavrin
