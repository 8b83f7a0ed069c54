/*
 * Ends a session in one of two ways. The user's sign-out first asks the repository to log out and
 * then runs the sign-out cleaners whatever the answer was; the forced logout makes no repository
 * call, runs its own cleaner list and then schedules a scope reset. Both share runCleaners, which
 * goes on past a cleaner that throws.
 */
#include "features/auth/domain/end_session_use_case.h"

#include "core/logging/dev_log.h"
#include "features/auth/domain/auth_repository.h"
#include "features/auth/domain/logging.h"
#include "features/auth/domain/session_teardown.h"

#include <QCoreApplication>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace tavrin {

// The class only declares its destructor, so the program needs exactly one definition of it.
AuthRepository::~AuthRepository() = default;

EndSessionUseCase::EndSessionUseCase(std::shared_ptr<AuthRepository> repository,
                                     std::shared_ptr<SessionTeardown> teardown)
    : m_repository(std::move(repository))
    , m_teardown(std::move(teardown))
{
}

QCoro::Task<VoidResult> EndSessionUseCase::call()
{
    const QString component = u"EndSessionUseCase"_s;
    // These copies live in the coroutine frame and keep both objects alive across the awaits, even
    // if the use case is destroyed meanwhile. Code after an await should use them, not the
    // members.
    std::shared_ptr<AuthRepository> repository = m_repository;
    std::shared_ptr<SessionTeardown> teardown = m_teardown;
    devLog(lcAuthSession(), component, u"begin"_s);
    auto revoking = repository->logout();
    const VoidResult revoked = co_await std::move(revoking);
    // A failed logout is only logged, so an unreachable service does not keep the user's data on
    // the device.
    if (revoked.isSuccess())
        devLog(lcAuthSession(), component, u"server logout ok"_s);
    else
        devWarn(lcAuthSession(), component,
                u"server logout failed (continuing with local cleanup): "_s + *revoked.error());
    auto cleaning = runCleaners(teardown->signOutCleaners(), component);
    co_await std::move(cleaning);
    devLog(lcAuthSession(), component, u"done"_s);
    co_return VoidResult::success();
}

ForcedLogoutUseCase::ForcedLogoutUseCase(std::shared_ptr<SessionTeardown> teardown)
    : m_teardown(std::move(teardown))
{
}

QCoro::Task<> ForcedLogoutUseCase::call()
{
    const QString component = u"ForcedLogoutUseCase"_s;
    std::shared_ptr<SessionTeardown> teardown = m_teardown;
    devLog(lcAuthSession(), component, u"begin"_s);
    auto cleaning = runCleaners(teardown->forcedLogoutCleaners(), component);
    co_await std::move(cleaning);
    // Comes after the cleaners have finished. The reset is only queued here, so the task can
    // complete before the scope has been reset.
    resetSessionScopeAfterFrame(teardown);
    devLog(lcAuthSession(), component, u"done — scope reset scheduled"_s);
}

void resetSessionScopeAfterFrame(std::shared_ptr<SessionTeardown> teardown)
{
    // A zero timer fires from the event loop, after the current call stack has unwound. The lambda
    // owns the teardown until then, and the application object as context drops the call if that
    // object goes first.
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [teardown = std::move(teardown)] { teardown->resetSessionScope(); });
}

} // namespace tavrin
