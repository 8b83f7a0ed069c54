#pragma once

#include <memory>

namespace tavrin {

namespace state_detail {
struct ObserverNode;
}

/// A listener on a provider. Closing it (or destroying it) removes the
/// listener; an auto-dispose provider whose last listener leaves is disposed.
/// Declare it after the members its callback touches, so that it goes first.
/// Move-only; outliving its container is harmless. UI thread only.
class [[nodiscard]] Subscription final {
public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<state_detail::ObserverNode> node);
    Subscription(Subscription &&other) noexcept;
    Subscription &operator=(Subscription &&other) noexcept;
    Subscription(const Subscription &) = delete;
    Subscription &operator=(const Subscription &) = delete;
    ~Subscription();

    void close();

    /// False once closed, or once its provider or container has been disposed.
    [[nodiscard]] bool isActive() const;

private:
    std::shared_ptr<state_detail::ObserverNode> m_node;
};

} // namespace tavrin
