#pragma once

#include <memory>

namespace tavrin {

/// Says whether the owner of an AliveGuard still exists. Coroutines take one
/// before their first suspension and test it after every co_await. A
/// default-constructed token is never alive. Cheap to copy; UI thread.
class AliveToken final {
public:
    AliveToken() = default;

    [[nodiscard]] bool isAlive() const noexcept { return !m_flag.expired(); }
    explicit operator bool() const noexcept { return isAlive(); }

private:
    friend class AliveGuard;
    explicit AliveToken(std::weak_ptr<const int> flag)
        : m_flag(std::move(flag))
    {
    }

    std::weak_ptr<const int> m_flag;
};

/// A member of an owner (a notifier, a service...); its tokens turn false when
/// it is destroyed. Copying or moving the owner gives the copy its own, new
/// guard: tokens always follow the object they were taken from.
class AliveGuard final {
public:
    AliveGuard()
        : m_flag(std::make_shared<const int>(0))
    {
    }
    AliveGuard(const AliveGuard &)
        : AliveGuard()
    {
    }
    AliveGuard(AliveGuard &&) noexcept
        : AliveGuard()
    {
    }
    AliveGuard &operator=(const AliveGuard &) { return *this; }
    AliveGuard &operator=(AliveGuard &&) noexcept { return *this; }
    ~AliveGuard() = default;

    [[nodiscard]] AliveToken token() const { return AliveToken(m_flag); }

    /// Ends every token taken so far (for an owner that is disposed before it
    /// is destroyed); later tokens are alive again.
    void invalidate() { m_flag = std::make_shared<const int>(0); }

private:
    std::shared_ptr<const int> m_flag;
};

} // namespace tavrin
