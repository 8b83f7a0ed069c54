// The behaviour and persona operations of the AI service client.
#include "features/ai_settings/data/ai_api_service_impl.h"

#include "core/constants/api_constants.h"
#include "features/ai_settings/data/behaviours/ai_behavior_answers.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace answers = ai_behavior_answers;

QCoro::Task<Result<AiBehaviorsPage>> AiApiServiceImpl::getAiBehaviors(int page,
                                                                      AiBehaviorStatus status)
{
    auto request =
        get(ApiConstants::kGems, QueryParams{{u"page"_s, page},
                                             {u"per_page"_s, 15},
                                             {u"status"_s, aiBehaviorStatusValue(status)}});
    const Result<HttpResponse> answer = co_await std::move(request);
    co_return answers::page(answer, page);
}

QCoro::Task<Result<QList<AiBehaviorOption>>> AiApiServiceImpl::getAiBehaviorOptions()
{
    auto request = get(ApiConstants::kGemsOptions, QueryParams{{u"status"_s, u"active"_s}});
    const Result<HttpResponse> answer = co_await std::move(request);
    co_return answers::options(answer);
}

QCoro::Task<Result<bool>> AiApiServiceImpl::deleteAiBehavior(QString id)
{
    auto request = deleteResource(ApiConstants::aiBehaviorDetail(id));
    const Result<HttpResponse> answer = co_await std::move(request);
    co_return answers::done(u"deleteAiBehavior"_s, answer);
}

QCoro::Task<Result<bool>> AiApiServiceImpl::assignAiBehaviorUsers(QString id, QStringList userIds)
{
    QJsonArray ids;
    for (const QString &userId : userIds)
        ids.append(userId);
    auto request = post(ApiConstants::aiBehaviorAttachUsers(id), QJsonObject{{u"user_ids"_s, ids}});
    const Result<HttpResponse> answer = co_await std::move(request);
    co_return answers::done(u"assignAiBehaviorUsers"_s, answer);
}

QCoro::Task<Result<bool>> AiApiServiceImpl::detachAiBehaviorUser(QString id, QString userId)
{
    auto request = deleteResource(ApiConstants::aiBehaviorDetachUser(id, userId));
    const Result<HttpResponse> answer = co_await std::move(request);
    co_return answers::done(u"detachAiBehaviorUser"_s, answer);
}

QCoro::Task<Result<CompanyAiBehavior>> AiApiServiceImpl::getAiBehaviorDetail(QString id)
{
    auto request = get(ApiConstants::aiBehaviorDetail(id));
    const Result<HttpResponse> answer = co_await std::move(request);
    co_return answers::behavior(u"getAiBehaviorDetail"_s, answer);
}

QCoro::Task<Result<QList<QuotaOption>>> AiApiServiceImpl::getQuotaOptions()
{
    auto request = get(ApiConstants::kLlmQuotaOptions);
    const Result<HttpResponse> answer = co_await std::move(request);
    co_return answers::quotaOptions(answer);
}

QCoro::Task<Result<QStringList>> AiApiServiceImpl::getLlmModels(QString provider)
{
    auto request = get(ApiConstants::kLlmModels, QueryParams{{u"provider"_s, provider}});
    const Result<HttpResponse> answer = co_await std::move(request);
    co_return answers::models(answer);
}

QCoro::Task<Result<CompanyAiBehavior>> AiApiServiceImpl::createAiBehavior(AiBehaviorWrite write)
{
    auto request = postJsonText(ApiConstants::kGems, write.toJsonText());
    const Result<HttpResponse> answer = co_await std::move(request);
    co_return answers::behavior(u"createAiBehavior"_s, answer);
}

QCoro::Task<Result<CompanyAiBehavior>> AiApiServiceImpl::updateAiBehavior(QString id,
                                                                          AiBehaviorWrite write)
{
    auto request = postJsonText(ApiConstants::aiBehaviorDetail(id), write.toJsonText());
    const Result<HttpResponse> answer = co_await std::move(request);
    co_return answers::behavior(u"updateAiBehavior"_s, answer);
}

QCoro::Task<Result<BotBehaviorResponse>> AiApiServiceImpl::getBotBehavior()
{
    auto request = get(ApiConstants::kBotBehaviors);
    const Result<HttpResponse> answer = co_await std::move(request);
    co_return answers::persona(answer);
}

QCoro::Task<Result<BotBehavior>> AiApiServiceImpl::saveBotBehavior(BotBehaviorSave save)
{
    auto request = postMultipart(ApiConstants::kBotBehaviors, answers::personaFields(save));
    const Result<HttpResponse> answer = co_await std::move(request);
    co_return answers::savedPersona(answer);
}

QCoro::Task<Result<BotBehaviorOptionsResponse>> AiApiServiceImpl::getBotBehaviorOptions()
{
    auto request = get(ApiConstants::kLlmBotBehaviorOptions);
    const Result<HttpResponse> answer = co_await std::move(request);
    co_return answers::personaOptions(answer);
}

} // namespace tavrin
