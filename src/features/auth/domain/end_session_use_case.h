#pragma once

#include "core/types/result.h"

#include <QCoroTask>

#include <memory>

namespace tavrin {

class AuthRepository;
class SessionTeardown;

/// The user's sign-out: revokes the session on the service (within its time
/// budget, failures ignored), then runs the sign-out cleaners in order.
class EndSessionUseCase final {
public:
    EndSessionUseCase(std::shared_ptr<AuthRepository> repository,
                      std::shared_ptr<SessionTeardown> teardown);

    /// Always succeeds.
    [[nodiscard]] QCoro::Task<VoidResult> call();

private:
    std::shared_ptr<AuthRepository> m_repository;
    std::shared_ptr<SessionTeardown> m_teardown;
};

/// The sign-out after the service rejected the token: the forced cleaners
/// (local work survives), then a session-scope reset after the next frame.
class ForcedLogoutUseCase final {
public:
    explicit ForcedLogoutUseCase(std::shared_ptr<SessionTeardown> teardown);

    [[nodiscard]] QCoro::Task<> call();

private:
    std::shared_ptr<SessionTeardown> m_teardown;
};

/// Resets the session scope on the next turn of the event loop, so that no
/// view of the old container is built against a disposed one.
void resetSessionScopeAfterFrame(std::shared_ptr<SessionTeardown> teardown);

} // namespace tavrin
