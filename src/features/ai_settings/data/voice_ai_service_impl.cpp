/*
 * Lists the voice providers, tests and saves a provider's API key, and disconnects a provider.
 * Each call awaits one request and maps a failed one through aiCallFailure. The ai_json readers
 * signal an unreadable body by throwing AiJsonError, which is caught here and returned as a
 * failure.
 */
#include "features/ai_settings/data/voice_ai_service_impl.h"

#include "core/constants/api_constants.h"
#include "core/logging/dev_log.h"
#include "core/network/exception_handler.h"
#include "core/network/failure_log.h"
#include "features/ai_settings/data/ai_api_service_impl.h"
#include "features/ai_settings/data/ai_json_readers.h"
#include "features/ai_settings/data/logging.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin {

QCoro::Task<Result<QList<VoiceProvider>>> VoiceAiServiceImpl::getVoiceConfigs()
{
    const QString operation = u"getVoiceConfigs"_s;
    auto request = get(ApiConstants::kVoicesConfigs);
    const Result<HttpResponse> answer = co_await std::move(request);
    if (const Failure *failure = answer.failure())
        co_return aiCallFailure(operation, *failure);
    try {
        QList<VoiceProvider> configs;
        // A throw on one row discards the providers gathered so far, so the list is complete or
        // the call fails.
        for (const QJsonObject &row : ai_json::dataList(answer.data()->data))
            configs.append(ai_json::voiceProvider(row));
        co_return Result<QList<VoiceProvider>>::success(std::move(configs));
    } catch (const AiJsonError &) {
        co_return aiUnreadableAnswer(operation);
    }
}

QCoro::Task<Result<VoiceProvider>> VoiceAiServiceImpl::testAndSaveApiKey(QString apiKey,
                                                                         QString provider)
{
    const QString operation = u"testVoiceApiKey"_s;
    // The body and the masked form must both be made before apiKey is cleared. Clearing it then
    // drops this frame's own copy before the coroutine waits on the network.
    QByteArray body = ai_json::keyTestBody(provider, apiKey);
    const QString tail = maskProviderKey(apiKey);
    apiKey.clear();
    auto request = postJsonText(ApiConstants::kVoicesCompanyConfigProvider, std::move(body));
    const Result<HttpResponse> answer = co_await std::move(request);
    if (const Failure *failure = answer.failure())
        co_return aiCallFailure(operation, *failure);
    try {
        // The masked key, not the full one, goes into the saved provider. An empty result means no
        // provider was read and has its own text, apart from a body that throws.
        std::optional<VoiceProvider> saved =
            ai_json::savedVoiceProvider(answer.data()->data, provider, tail);
        if (!saved)
            co_return Failure{u"Failed to save API key"_s};
        co_return Result<VoiceProvider>::success(std::move(*saved));
    } catch (const AiJsonError &) {
        co_return aiUnreadableAnswer(operation);
    }
}

QCoro::Task<Result<bool>> VoiceAiServiceImpl::disconnectProvider(QString id)
{
    auto request = post(ApiConstants::voiceCompanyConfigByProvider(id));
    const Result<HttpResponse> answer = co_await std::move(request);
    if (const Failure *failure = answer.failure())
        co_return aiCallFailure(u"disconnectVoiceProvider"_s, *failure);
    // The body isn't read; a request that didn't fail is enough.
    co_return Result<bool>::success(true);
}

} // namespace tavrin
