#include "features/auth/domain/auth_use_case_providers.h"

#include "core/state/ref.h"
#include "features/auth/domain/logging.h"
#include "features/auth/domain/session_environment.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// What a container without the service-backed repository answers.
class UnsetAuthRepository final : public AuthRepository {
public:
    QCoro::Task<Result<QJsonValue>> requestOtp(AuthIdentifier, OtpType) override
    {
        co_return unset();
    }
    QCoro::Task<Result<LoginResponse>> loginWithOtp(AuthIdentifier, QString,
                                                    std::optional<QString>) override
    {
        co_return unset();
    }
    QCoro::Task<Result<LoginResponse>> registerWithOtp(QString, AuthIdentifier, QString,
                                                       std::optional<QString>) override
    {
        co_return unset();
    }
    QCoro::Task<VoidResult> logout() override { co_return unset(); }

private:
    static Failure unset()
    {
        qCWarning(lcAuthFlow) << "authRepositoryProvider is not set; the request fails";
        return Failure{u"unexpected_error"_s};
    }
};

} // namespace

const Provider<std::shared_ptr<AuthRepository>> authRepositoryProvider{
    [](Ref &) -> std::shared_ptr<AuthRepository> {
        return std::make_shared<UnsetAuthRepository>();
    },
    {.name = "authRepositoryProvider"}};

const Provider<std::shared_ptr<EndSessionUseCase>> endSessionUseCaseProvider{
    [](Ref &ref) {
        return std::make_shared<EndSessionUseCase>(ref.watch(authRepositoryProvider),
                                                   ref.watch(sessionTeardownProvider));
    },
    {.name = "endSessionUseCaseProvider"}};

const Provider<std::shared_ptr<ForcedLogoutUseCase>> forcedLogoutUseCaseProvider{
    [](Ref &ref) {
        return std::make_shared<ForcedLogoutUseCase>(ref.watch(sessionTeardownProvider));
    },
    {.name = "forcedLogoutUseCaseProvider"}};

} // namespace tavrin
