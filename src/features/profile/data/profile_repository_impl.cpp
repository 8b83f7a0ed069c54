/*
 * Reads and changes the user's profile over HTTP and turns answers into a User or a Failure.
 * Reading first clears out an old plain copy of the user, and updating goes through a retry helper
 * that may send the request more than once. Both end in the same parser, so they accept the same
 * answer shapes. Failures pass through the shared exception handler before they reach the caller.
 */
#include "features/profile/data/profile_repository_impl.h"

#include "core/constants/api_constants.h"
#include "core/logging/dev_log.h"
#include "core/network/exception_handler.h"
#include "core/network/retry_policy.h"
#include "core/prefs/shared_pref_utils.h"
#include "features/profile/domain/logging.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kProfileRepoComponent = u"ProfileRepositoryImpl"_s;

// Replaces the failure's message with the handler's text but keeps the original exception, so
// callers can still inspect the cause.
Failure profileHandled(const Failure &failure)
{
    return Failure{ExceptionHandler::handleException(failure), failure.exception};
}

// The answer's "data" object as a user; a body sent as JSON text is decoded first.
Result<User> readProfileAnswer(const HttpResponse &response)
{
    QJsonValue body = response.data;
    // Text that is not a JSON object decodes to an empty object, which then fails the "data" check
    // below instead of needing its own branch.
    if (body.isString())
        body = QJsonDocument::fromJson(body.toString().toUtf8()).object();
    const QJsonValue data = body.toObject().value(u"data"_s);
    // A missing "data" gives an undefined value, so absent, null and non-object data all end here
    // as an unexpected error.
    if (!data.isObject())
        return Failure{ExceptionHandler::handleException(Failure{u"unexpected_error"_s})};
    std::optional<User> user = User::fromJson(data.toObject());
    if (!user)
        return Failure{ExceptionHandler::handleException(Failure{u"unexpected_error"_s})};
    return Result<User>::success(std::move(*user));
}

} // namespace

ProfileRepositoryImpl::ProfileRepositoryImpl(BaseAPIService &service, SharedPrefUtils &prefs,
                                             Clock &clock, RandomSource &random)
    : BaseAPIRepo(service)
    , m_prefs(prefs)
    , m_clock(clock)
    , m_random(random)
{
}

QCoro::Task<> ProfileRepositoryImpl::dropLegacyUserCopy()
{
    // Older installs left the whole user (e-mail, phone, devices) in plain
    // preferences; nothing reads it, so it goes.
    if (!m_prefs.getString(kLegacyUserCopyKey))
        co_return;
    auto removal = m_prefs.remove(kLegacyUserCopyKey);
    (void)co_await std::move(removal);
}

QCoro::Task<Result<User>> ProfileRepositoryImpl::getProfile()
{
    // Awaited before the request, so the cleanup is attempted even when the service cannot be
    // reached.
    auto dropping = dropLegacyUserCopy();
    co_await std::move(dropping);
    auto request = get(ApiConstants::kUserProfile);
    Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure()) {
        devLog(lcProfile(), kProfileRepoComponent, u"Profile fetch error"_s);
        co_return profileHandled(*failure);
    }
    co_return readProfileAnswer(*response.data());
}

// One attempt at the update, without retries; updateProfile wraps it.
QCoro::Task<Result<User>> ProfileRepositoryImpl::updateOnce(QString name,
                                                            std::optional<QString> uploadId)
{
    QJsonObject body{{u"name"_s, name}};
    // An absent and an empty upload id are treated alike: the key is left out of the body and just
    // the name is sent.
    if (uploadId && !uploadId->isEmpty())
        body.insert(u"upload_id"_s, *uploadId);
    auto request = post(ApiConstants::kUserProfile, QJsonValue(body));
    Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure()) {
        devLog(lcProfile(), kProfileRepoComponent, u"Profile update error"_s);
        co_return profileHandled(*failure);
    }
    co_return readProfileAnswer(*response.data());
}

QCoro::Task<Result<User>> ProfileRepositoryImpl::updateProfile(QString name,
                                                               std::optional<QString> uploadId)
{
    // The lambda copies name and upload id because it may be called again, and each call needs its
    // own values. It also holds this, so the repository must live until the task has finished.
    auto attempts = retryWhileUploadSettling<User>(
        [this, name, uploadId] { return updateOnce(name, uploadId); }, ApiConstants::kUserProfile,
        m_clock, m_random);
    co_return co_await std::move(attempts);
}

// Success carries no user; a caller that shows the device list has to fetch the profile again to
// see the change.
QCoro::Task<VoidResult> ProfileRepositoryImpl::removeDevice(QString deviceId)
{
    auto request = deleteResource(ApiConstants::userDevice(deviceId));
    Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure()) {
        devLog(lcProfile(), kProfileRepoComponent, u"Remove device error"_s);
        co_return profileHandled(*failure);
    }
    co_return VoidResult::success();
}

} // namespace tavrin
