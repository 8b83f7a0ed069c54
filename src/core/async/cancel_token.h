#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

namespace tavrin {

class CancelState;

/// Keeps a CancelToken::onCancel callback registered; destroying or resetting
/// it unregisters the callback. Move-only.
class [[nodiscard]] CancelRegistration final {
public:
    CancelRegistration() = default;
    CancelRegistration(std::weak_ptr<CancelState> state, quint64 id);
    CancelRegistration(CancelRegistration &&other) noexcept;
    CancelRegistration &operator=(CancelRegistration &&other) noexcept;
    CancelRegistration(const CancelRegistration &) = delete;
    CancelRegistration &operator=(const CancelRegistration &) = delete;
    ~CancelRegistration();

    void reset();

private:
    std::weak_ptr<CancelState> m_state;
    quint64 m_id = 0;
};

/// The receiving end of a cancellation. Cheap to copy; pass it by value into
/// coroutines. A default-constructed token is never cancelled. UI thread.
class CancelToken final {
public:
    CancelToken() = default;
    explicit CancelToken(std::shared_ptr<CancelState> state);

    [[nodiscard]] bool isCancelled() const;

    /// Runs `callback` when the token is cancelled (at once when it already is),
    /// unless the registration was dropped first. Callbacks run in order of
    /// registration.
    [[nodiscard]] CancelRegistration onCancel(std::function<void()> callback) const;

private:
    std::shared_ptr<CancelState> m_state;
};

/// The sending end: cancels the tokens it handed out. Destroying the source
/// cancels its current token (its owner is gone, so is the reason to go on).
class CancelSource final {
public:
    CancelSource();
    CancelSource(const CancelSource &) = delete;
    CancelSource &operator=(const CancelSource &) = delete;
    ~CancelSource();

    [[nodiscard]] CancelToken token() const;
    [[nodiscard]] bool isCancelled() const;

    void cancel();

    /// Cancels the current token and returns a fresh one: the latest request
    /// wins.
    [[nodiscard]] CancelToken restart();

private:
    std::shared_ptr<CancelState> m_state;
};

} // namespace tavrin
