#include "features/auth/data/auth_repository_impl.h"

#include "core/constants/api_constants.h"
#include "core/device/device_repository.h"
#include "core/logging/dev_log.h"
#include "core/network/exception_handler.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/time/clock.h"
#include "features/auth/data/logging.h"
#include "features/auth/domain/auth_error_text.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kAuthRepoComponent = u"AuthRepositoryImpl"_s;
QString authRepoGenericFailure()
{
    return authErrorEnglish(AuthErrorText::somethingWentWrong);
}

void repoLog(const QString &text)
{
    devLog(lcAuthRepo(), kAuthRepoComponent, text);
}

Failure handled(const Failure &failure)
{
    return Failure{ExceptionHandler::handleException(failure), failure.exception};
}

Result<LoginResponse> readLoginAnswer(const HttpResponse &response)
{
    if (!response.data.isObject())
        return Failure{authRepoGenericFailure()};
    std::optional<LoginResponse> answer = LoginResponse::fromJson(response.data.toObject());
    if (!answer)
        return Failure{authRepoGenericFailure()};
    return Result<LoginResponse>::success(std::move(*answer));
}

QJsonValue tokenOrNull(const std::optional<QString> &token)
{
    return token ? QJsonValue(*token) : QJsonValue(QJsonValue::Null);
}

} // namespace

AuthRepositoryImpl::AuthRepositoryImpl(BaseAPIService &service,
                                       std::shared_ptr<DeviceRepository> device,
                                       SharedPrefUtils &prefs, Clock &clock)
    : BaseAPIRepo(service)
    , m_device(std::move(device))
    , m_prefs(prefs)
    , m_clock(clock)
{
}

QCoro::Task<Result<QJsonValue>> AuthRepositoryImpl::requestOtp(AuthIdentifier identifier,
                                                               OtpType type)
{
    const QString typeName = otpTypeWireName(type);
    repoLog(u"Requesting OTP for "_s + identifier.kind + u": "_s + identifier.redacted() +
            u", type: "_s + typeName);
    auto request = get(ApiConstants::kRequestOtp,
                       QueryParams{{identifier.kind, identifier.value}, {u"type"_s, typeName}});
    Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return handled(*failure);
    repoLog(u"OTP request status: %1"_s.arg(response.data()->statusCode));
    co_return Result<QJsonValue>::success(response.data()->data);
}

QCoro::Task<Result<LoginResponse>>
AuthRepositoryImpl::loginWithOtp(AuthIdentifier identifier, QString otp,
                                 std::optional<QString> deviceToken)
{
    repoLog(u"Logging in with OTP for "_s + identifier.kind + u": "_s + identifier.redacted());
    repoLog(u"device_token present: "_s + (deviceToken ? u"true"_s : u"false"_s));
    std::shared_ptr<DeviceRepository> device = m_device;
    auto reading = device->getDeviceInfo();
    Result<DeviceInfo> info = co_await std::move(reading);
    if (const Failure *failure = info.failure())
        co_return Failure{authRepoGenericFailure(), failure->exception};
    QJsonObject body = identifier.wireFields();
    body.insert(u"otp"_s, otp);
    body.insert(u"device_id"_s, info.data()->deviceId);
    body.insert(u"platform"_s, devicePlatformName(info.data()->platform));
    body.insert(u"device"_s, info.data()->device);
    body.insert(u"device_token"_s, tokenOrNull(deviceToken));
    auto request = post(ApiConstants::kLogin, QJsonValue(body));
    Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return handled(*failure);
    co_return readLoginAnswer(*response.data());
}

QCoro::Task<Result<LoginResponse>>
AuthRepositoryImpl::registerWithOtp(QString name, AuthIdentifier identifier, QString otp,
                                    std::optional<QString> deviceToken)
{
    std::shared_ptr<DeviceRepository> device = m_device;
    auto reading = device->getDeviceId();
    Result<QString> deviceId = co_await std::move(reading);
    if (const Failure *failure = deviceId.failure())
        co_return Failure{authRepoGenericFailure(), failure->exception};
    QJsonObject body = identifier.wireFields();
    body.insert(u"name"_s, name);
    body.insert(u"otp"_s, otp);
    body.insert(u"device_id"_s, *deviceId.data());
    body.insert(u"device_token"_s, tokenOrNull(deviceToken));
    repoLog(u"Registering with "_s + identifier.kind + u": "_s + identifier.redacted());
    auto request = post(ApiConstants::kRegister, QJsonValue(body));
    Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return handled(*failure);
    Result<LoginResponse> answer = readLoginAnswer(*response.data());
    if (const LoginResponse *read = answer.data()) {
        repoLog(u"Registration response: "_s + read->summary());
    }
    co_return answer;
}

QCoro::Task<VoidResult> AuthRepositoryImpl::logout()
{
    SharedPrefUtils &prefs = m_prefs;
    CancelSource budget;
    const CancelToken cancel = budget.token();
    TimerHandle timer = m_clock.startTimer(kLogoutBudget, [&budget] {
        repoLog(u"logout revoke exceeded time budget"_s);
        budget.cancel();
    });
    auto request = post(ApiConstants::kLogout, std::nullopt, cancel);
    Result<HttpResponse> response = co_await std::move(request);
    timer.cancel();
    if (response.isSuccess())
        repoLog(u"server session revoked"_s);
    auto removal = prefs.remove(u"current_user"_s);
    co_await std::move(removal);
    auto marker = prefs.saveBool(u"is_logged_in"_s, false);
    co_await std::move(marker);
    if (const Failure *failure = response.failure())
        co_return Failure{failure->isCancelled() ? u"logout revoke exceeded time budget"_s
                                                 : ExceptionHandler::handleException(*failure),
                          failure->exception};
    co_return VoidResult::success();
}

} // namespace tavrin
