/*
 * Sends the three calendar link requests and turns each answer into a Result. A request that fails
 * below this layer is logged and passed on with display text; otherwise the status code and the
 * JSON body are checked here. Parsing of the status answer is a static step of its own, so it
 * needs no service and no coroutine.
 */
#include "features/calendar/data/google_calendar_repository_impl.h"

#include "core/constants/api_constants.h"
#include "core/logging/dev_log.h"
#include "core/network/exception_handler.h"
#include "core/network/http_response.h"
#include "features/calendar/domain/logging.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kGoogleCalendarRepoComponent = u"GoogleCalendarRepository"_s;

Failure googleCalendarUnexpected()
{
    return Failure{u"Something went wrong. Please try again."_s};
}

// Replaces the message with display text but carries the exception along, so a caller can still
// tell failures apart by their cause.
Failure googleCalendarHandled(const Failure &failure)
{
    return Failure{ExceptionHandler::handleException(failure), failure.exception};
}

} // namespace

GoogleCalendarRepositoryImpl::GoogleCalendarRepositoryImpl(BaseAPIService &service)
    : BaseAPIRepo(service)
{
}

Result<GoogleCalendarConnection>
GoogleCalendarRepositoryImpl::readStatus(const HttpResponse &response)
{
    // A 204, for example, gives a connection with connected false and no email, not an error.
    if (response.statusCode != 200)
        return Result<GoogleCalendarConnection>::success(GoogleCalendarConnection{});
    if (!response.data.isObject())
        return googleCalendarUnexpected();
    const QJsonValue data = response.data.toObject().value(u"data"_s);
    // A missing "data" counts as no link, which is milder than the failure given for a body that
    // is not an object.
    if (!data.isArray())
        return Result<GoogleCalendarConnection>::success(GoogleCalendarConnection{});
    for (const QJsonValue &entry : data.toArray()) {
        // Other providers and malformed entries are skipped. The first Google entry decides, since
        // each path after this check returns.
        if (!entry.isObject() || entry.toObject().value(u"provider"_s) != u"google"_s)
            continue;
        const QJsonObject google = entry.toObject();
        const QJsonValue email = google.value(u"email"_s);
        // A null or absent email is accepted and leaves the field empty; a number such as 5 fails
        // the whole read, even when "connected" is true.
        if (!email.isString() && !email.isNull() && !email.isUndefined())
            return googleCalendarUnexpected();
        GoogleCalendarConnection connection;
        // Compared as a JSON value without conversion, so the number 1 or the text "true" leaves
        // the link unconnected.
        connection.connected = google.value(u"connected"_s) == QJsonValue(true);
        if (email.isString())
            connection.email = email.toString();
        return Result<GoogleCalendarConnection>::success(std::move(connection));
    }
    return Result<GoogleCalendarConnection>::success(GoogleCalendarConnection{});
}

QCoro::Task<Result<GoogleCalendarConnection>> GoogleCalendarRepositoryImpl::getStatus()
{
    auto asking = get(ApiConstants::kCalendarIntegrationsStatus);
    Result<HttpResponse> answer = co_await std::move(asking);
    if (const Failure *failure = answer.failure()) {
        devLog(lcGoogleCalendar(), kGoogleCalendarRepoComponent, u"status read failed"_s);
        co_return googleCalendarHandled(*failure);
    }
    co_return readStatus(*answer.data());
}

QCoro::Task<Result<QString>> GoogleCalendarRepositoryImpl::getConnectUrl()
{
    auto asking = get(ApiConstants::kCalendarGoogleConnect);
    Result<HttpResponse> answer = co_await std::move(asking);
    if (const Failure *failure = answer.failure()) {
        devLog(lcGoogleCalendar(), kGoogleCalendarRepoComponent, u"sign-in address failed"_s);
        co_return googleCalendarHandled(*failure);
    }
    const HttpResponse &response = *answer.data();
    // Reading before the checks is harmless: toObject() on another kind of body gives an empty
    // object, and the missing value then fails isString().
    const QJsonValue address = response.data.toObject().value(u"auth_url"_s);
    if (response.statusCode != 200 || !response.data.isObject() || !address.isString() ||
        address.toString().isEmpty())
        co_return googleCalendarUnexpected();
    co_return Result<QString>::success(address.toString());
}

QCoro::Task<VoidResult> GoogleCalendarRepositoryImpl::disconnect()
{
    auto sending = post(ApiConstants::kCalendarGoogleDisconnect);
    Result<HttpResponse> answer = co_await std::move(sending);
    if (const Failure *failure = answer.failure()) {
        devLog(lcGoogleCalendar(), kGoogleCalendarRepoComponent, u"disconnect failed"_s);
        co_return googleCalendarHandled(*failure);
    }
    // The body is not looked at; the status code alone decides whether the link was removed.
    if (answer.data()->statusCode != 200)
        co_return googleCalendarUnexpected();
    co_return VoidResult::success();
}

} // namespace tavrin
