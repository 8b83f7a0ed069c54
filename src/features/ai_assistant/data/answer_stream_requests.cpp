#include "features/ai_assistant/data/answer_stream_requests.h"

#include "base_repositories/api/base_api_repo.h"
#include "core/constants/api_constants.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

namespace {

SseResponseReader::Open postTo(std::shared_ptr<BaseAPIRepo> api, QString path, QJsonObject body)
{
    return [api = std::move(api), path = std::move(path), body = std::move(body)](
               CancelToken cancel) { return api->postStream(path, std::move(cancel), body); };
}

} // namespace

AnswerStreamRequests::AnswerStreamRequests(std::shared_ptr<BaseAPIRepo> api)
    : m_api(std::move(api))
{
}

std::shared_ptr<AskAnswerStream> AnswerStreamRequests::ask(AskQuestion question) const
{
    if (question.slug.isEmpty())
        return AskAnswerStream::failed(SseStreamFailure{u"Slug cannot be empty"_s, false});
    QJsonObject body{
        {u"slug"_s, question.slug}, {u"type"_s, question.type}, {u"message"_s, question.message}};
    if (!question.uploadIds.isEmpty())
        body.insert(u"upload_ids"_s, QJsonArray::fromStringList(question.uploadIds));
    if (!question.askTypes.isEmpty())
        body.insert(u"ask_types"_s, QJsonArray::fromStringList(question.askTypes));
    return std::make_shared<AskAnswerStream>(std::make_shared<SseResponseReader>(
        postTo(m_api, ApiConstants::kMessageAsk, std::move(body))));
}

std::shared_ptr<LlmAnswerStream> AnswerStreamRequests::askLlm(LlmQuestion question) const
{
    QJsonObject body{{u"llm_config_id"_s, question.llmConfigId},
                     {u"prompt"_s, question.prompt},
                     {u"upload_ids"_s, QJsonArray::fromStringList(question.uploadIds)}};
    if (question.sessionId && !question.sessionId->isEmpty())
        body.insert(u"session_id"_s, *question.sessionId);
    if (question.model && !question.model->isEmpty())
        body.insert(u"model"_s, *question.model);
    return std::make_shared<LlmAnswerStream>(
        std::make_shared<SseResponseReader>(postTo(m_api, ApiConstants::kLlmAsk, std::move(body))));
}

} // namespace tavrin::ai_assistant
