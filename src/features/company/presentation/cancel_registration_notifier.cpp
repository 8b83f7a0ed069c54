/*
 * Cancels a pending registration and signs the user out once the service has confirmed it. The
 * notifier marks the cancel as running, holds a keep-alive link and calls the use case, which
 * checks the id and asks the repository. A failure ends in the state as an error, while a success
 * is followed by the sign-out. Either step can end the notifier's life, so its members are used
 * after a wait only if the alive token still holds.
 */
#include "features/company/presentation/cancel_registration_notifier.h"

#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "features/company/domain/company_providers.h"
#include "features/company/presentation/company_sign_out.h"
#include "features/company/presentation/logging.h"

using namespace Qt::StringLiterals;

namespace tavrin {

CancelRegistrationState CancelRegistrationState::copyWith(std::optional<QString> nextCancellingId,
                                                          std::optional<QString> nextError,
                                                          std::optional<bool> nextIsSuccess) const
{
    // Only the success flag falls back to its old value. Calling with no id and an error therefore
    // ends the running cancel and leaves isSuccess as it was.
    return CancelRegistrationState{std::move(nextCancellingId), std::move(nextError),
                                   nextIsSuccess.value_or(isSuccess)};
}

CancelRegistrationUseCase::CancelRegistrationUseCase(std::shared_ptr<CompanyRepository> repository)
    : m_repository(std::move(repository))
{
}

QCoro::Task<Result<QJsonValue>> CancelRegistrationUseCase::call(QString companyId)
{
    if (companyId.isEmpty()) {
        devLog(lcCompanyView(), u"CancelRegistrationUseCase", u"aborted: company id is empty"_s);
        co_return Failure{u"Invalid company"_s};
    }
    std::shared_ptr<CompanyRepository> repository = m_repository;
    auto cancelling = repository->cancelRegistration(companyId);
    Result<QJsonValue> result = co_await std::move(cancelling);
    if (const Failure *failure = result.failure())
        devLog(lcCompanyView(), u"CancelRegistrationUseCase",
               u"cancel registration failed: "_s + failureLogText(*failure));
    co_return result;
}

CancelRegistrationNotifier::CancelRegistrationNotifier(Ref ref)
    : StateNotifier(CancelRegistrationState{})
    , m_ref(std::move(ref))
{
}

CancelRegistrationNotifier::~CancelRegistrationNotifier() = default;

QCoro::Task<bool> CancelRegistrationNotifier::cancelRegistration(QString companyId)
{
    // The id doubles as the busy flag. It is set below before the first wait, so a second call on
    // the same thread finds it and is turned away.
    if (state().cancellingId)
        co_return false;
    const AliveToken alive = m_alive.token();
    setState(state().copyWith(companyId, std::nullopt, false));
    // The link must be taken before the wait, since the provider disposes itself once nobody
    // watches it.
    m_running = m_ref.keepAlive();
    std::shared_ptr<CancelRegistrationUseCase> useCase =
        m_ref.read(cancelRegistrationUseCaseProvider);
    auto cancelling = useCase->call(companyId);
    const Result<QJsonValue> result = co_await std::move(cancelling);
    if (!alive)
        co_return false;
    if (const Failure *failure = result.failure()) {
        // Clearing the id lets the next cancel start; isSuccess keeps the false set at the start.
        setState(state().copyWith(std::nullopt, failure->message));
        // The link moves into the coroutine's frame first, because m_running would be destroyed
        // with the notifier while close() is still at work.
        KeepAliveLink running = std::move(*m_running);
        m_running.reset();
        // Closing may dispose this notifier: nothing of it is touched after.
        running.close();
        co_return false;
    }
    // The id stays set during the sign-out, so another cancel is still refused.
    setState(state().copyWith(state().cancellingId, std::nullopt, true));
    // Kept in a local until the sign-out ends, so whatever the callable holds outlives the wait.
    const CompanyLogout logout = m_ref.read(companyLogoutProvider);
    // The sign-out replaces the session container, and this notifier with it.
    auto signingOut = logout();
    co_await std::move(signingOut);
    if (alive) {
        KeepAliveLink running = std::move(*m_running);
        m_running.reset();
        running.close();
    }
    // The registration is withdrawn by now, so the answer is true even if the notifier is gone.
    co_return true;
}

const Provider<std::shared_ptr<CancelRegistrationUseCase>> cancelRegistrationUseCaseProvider{
    [](Ref &ref) {
        return std::make_shared<CancelRegistrationUseCase>(ref.read(companyRepositoryProvider));
    }};

const NotifierProvider<CancelRegistrationNotifier> cancelRegistrationProvider{
    [](Ref &ref) { return std::make_unique<CancelRegistrationNotifier>(ref); },
    {.autoDispose = true, .name = "cancelRegistrationProvider"}};

} // namespace tavrin
