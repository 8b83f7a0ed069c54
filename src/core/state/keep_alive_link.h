#pragma once

#include <memory>

namespace tavrin {

namespace state_detail {
struct LinkNode;
}

/// Keeps an auto-dispose provider alive while open, even with nobody
/// listening. It belongs to the build that took it: rebuilding or disposing the
/// provider closes it. Destroying the link closes it. Move-only; UI thread.
class [[nodiscard]] KeepAliveLink final {
public:
    KeepAliveLink() = default;
    explicit KeepAliveLink(std::shared_ptr<state_detail::LinkNode> node);
    KeepAliveLink(KeepAliveLink &&other) noexcept;
    KeepAliveLink &operator=(KeepAliveLink &&other) noexcept;
    KeepAliveLink(const KeepAliveLink &) = delete;
    KeepAliveLink &operator=(const KeepAliveLink &) = delete;
    ~KeepAliveLink();

    /// Lets the provider be disposed (at once if nothing else holds it).
    void close();

    /// Leaves the link open until the provider is rebuilt or disposed, for a
    /// value that stays cached from now on.
    void detach();

    [[nodiscard]] bool isOpen() const;

private:
    std::shared_ptr<state_detail::LinkNode> m_node;
};

} // namespace tavrin
