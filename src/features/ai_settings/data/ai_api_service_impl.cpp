/*
 * Turns calls for provider keys and avatars into typed results. Each request is awaited first, and
 * a failed one becomes a Failure through aiCallFailure. Where the answer's body matters, the
 * ai_json readers parse it and throw AiJsonError on a wrong member; that is caught here, so
 * callers get a Failure instead of the exception. The company and individual variants differ in
 * path and operation name and share saveKey or disconnect.
 */
#include "features/ai_settings/data/ai_api_service_impl.h"

#include "core/constants/api_constants.h"
#include "core/logging/dev_log.h"
#include "core/network/exception_handler.h"
#include "core/network/failure_log.h"
#include "features/ai_settings/data/ai_json_readers.h"
#include "features/ai_settings/data/logging.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kLogName = u"AiApiService"_s;

} // namespace

Failure aiCallFailure(const QString &operation, const Failure &failure)
{
    devLog(lcAiApiRemote(), kLogName, operation + u" failed: "_s + failureLogText(failure));
    // The handler's text replaces the message, while the original exception is kept for callers
    // that look at it.
    return Failure{ExceptionHandler::handleException(failure), failure.exception};
}

Failure aiUnreadableAnswer(const QString &operation)
{
    devLog(lcAiApiRemote(), kLogName, operation + u" failed: unreadable answer"_s);
    // The request itself succeeded, so there is no failure to pass on; an empty one yields the
    // handler's general text.
    return Failure{ExceptionHandler::handleException(Failure{})};
}

QCoro::Task<Result<QList<AiProvider>>> AiApiServiceImpl::getLlmConfigs()
{
    const QString operation = u"getLlmConfigs"_s;
    auto request = get(ApiConstants::kLlmConfigs);
    const Result<HttpResponse> answer = co_await std::move(request);
    if (const Failure *failure = answer.failure())
        co_return aiCallFailure(operation, *failure);
    // The rows are read all or nothing: one that throws discards those already appended, and the
    // caller gets a failure rather than a shortened list.
    try {
        QList<AiProvider> configs;
        for (const QJsonObject &row : ai_json::dataList(answer.data()->data))
            configs.append(ai_json::provider(row));
        co_return Result<QList<AiProvider>>::success(std::move(configs));
    } catch (const AiJsonError &) {
        co_return aiUnreadableAnswer(operation);
    }
}

// Takes its strings by value because they must live in the coroutine across the await: operation
// and provider are used again once the answer has arrived.
QCoro::Task<Result<AiProvider>> AiApiServiceImpl::saveKey(QString path, QString operation,
                                                          QString apiKey, QString provider)
{
    // Must come before the key is cleared, since the body is built from it.
    QByteArray body = ai_json::keyTestBody(provider, apiKey);
    // The body, which goes with the request, is the only copy left.
    apiKey.clear();
    auto request = postJsonText(std::move(path), std::move(body));
    const Result<HttpResponse> answer = co_await std::move(request);
    if (const Failure *failure = answer.failure())
        co_return aiCallFailure(operation, *failure);
    try {
        std::optional<AiProvider> saved = ai_json::savedProvider(answer.data()->data, provider);
        // A readable answer without an id is a failure too, with a fixed message instead of the
        // handler's text.
        if (!saved) {
            devLog(lcAiApiRemote(), kLogName, operation + u" failed: no configuration id"_s);
            co_return Failure{u"Failed to save API key"_s};
        }
        co_return Result<AiProvider>::success(std::move(*saved));
    } catch (const AiJsonError &) {
        co_return aiUnreadableAnswer(operation);
    }
}

QCoro::Task<Result<AiProvider>> AiApiServiceImpl::testApiKey(QString apiKey, QString provider)
{
    return saveKey(ApiConstants::kLlmCompanyConfigProvider, u"testApiKey"_s, std::move(apiKey),
                   std::move(provider));
}

QCoro::Task<Result<AiProvider>> AiApiServiceImpl::testIndividualApiKey(QString apiKey,
                                                                       QString provider)
{
    return saveKey(ApiConstants::kLlmIndividualConfigsProvider, u"testIndividualApiKey"_s,
                   std::move(apiKey), std::move(provider));
}

QCoro::Task<Result<bool>> AiApiServiceImpl::disconnect(QString path, QString operation)
{
    auto request = post(std::move(path));
    const Result<HttpResponse> answer = co_await std::move(request);
    if (const Failure *failure = answer.failure())
        co_return aiCallFailure(operation, *failure);
    // The answer's body is not looked at; a request that did not fail counts as disconnected.
    co_return Result<bool>::success(true);
}

QCoro::Task<Result<bool>> AiApiServiceImpl::disconnectProvider(QString id)
{
    return disconnect(ApiConstants::llmCompanyConfigByProvider(id), u"disconnectProvider"_s);
}

QCoro::Task<Result<bool>> AiApiServiceImpl::disconnectIndividualProvider(QString id)
{
    return disconnect(ApiConstants::llmIndividualConfigByProvider(id),
                      u"disconnectIndividualProvider"_s);
}

QCoro::Task<Result<QList<AiAvatar>>> AiApiServiceImpl::getAvatars()
{
    const QString operation = u"getAvatars"_s;
    auto request = get(ApiConstants::kAvatars);
    const Result<HttpResponse> answer = co_await std::move(request);
    if (const Failure *failure = answer.failure())
        co_return aiCallFailure(operation, *failure);
    try {
        // An empty list from the service is a success with no avatars, unlike an answer that can't
        // be read.
        QList<AiAvatar> avatars;
        for (const QJsonObject &row : ai_json::dataList(answer.data()->data))
            avatars.append(ai_json::avatar(row));
        co_return Result<QList<AiAvatar>>::success(std::move(avatars));
    } catch (const AiJsonError &) {
        co_return aiUnreadableAnswer(operation);
    }
}

} // namespace tavrin
