/*
 * Sends the personal conversation's set-up and clean-up requests to the service and reads the
 * answers. Each call awaits one HTTP answer, hands a transport failure to ExceptionHandler for its
 * text, then judges the status, and reads a body only after that. Clearing by time and setting the
 * retention share postCleanup, which looks at the status alone. No member is touched after an
 * await, so a pending request does not depend on this object.
 */
#include "features/ai_assistant/data/assistant_setup_remote.h"

#include "base_repositories/api/base_api_repo.h"
#include "core/constants/api_constants.h"
#include "core/network/exception_handler.h"
#include "features/ai_assistant/data/logging.h"
#include "features/chat/domain/json_tree.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

namespace setup_remote_detail {

void logScanTypes(const QString &line)
{
    qCInfo(lcAssistantRemote).noquote() << "Ask scan types:" << line;
}

// Strict about the wrapper, lenient about the entries: a body without a "data" array fails the
// whole load, while a single bad entry is only left out. An empty array is a success with no
// types.
Result<QList<AskScanType>> readScanTypes(const QByteArray &body)
{
    const std::optional<JsonTree> tree = JsonTree::parse(body);
    if (!tree || !tree->root().isObject() || !tree->root()["data"].isArray()) {
        logScanTypes(u"unexpected payload shape"_s);
        return Failure{u"Failed to load scan areas"_s};
    }
    QList<AskScanType> types;
    for (const JsonNode &entry : tree->root()["data"].children()) {
        if (!entry.isObject())
            continue;
        // A member of another kind counts as missing, so an entry whose "value" is the number 7 is
        // skipped just like one with an empty value.
        const QString value = entry["value"].isString() ? entry["value"].text() : QString();
        if (value.isEmpty())
            continue;
        const QString label = entry["label"].isString() ? entry["label"].text() : QString();
        const QString url = entry["url"].isString() ? entry["url"].text() : QString();
        // Only "value" is required: {"value":"docs"} gives the label "docs" and no url, and an
        // empty url also becomes none, so callers need to test just one case.
        types.append(AskScanType{value, label.isEmpty() ? value : label,
                                 url.isEmpty() ? std::nullopt : std::optional<QString>(url)});
    }
    // The count has to be logged before the list is moved into the result.
    logScanTypes(u"loaded %1"_s.arg(types.size()));
    return Success{std::move(types)};
}

} // namespace setup_remote_detail

AssistantSetupRemote::AssistantSetupRemote(std::shared_ptr<BaseAPIRepo> api)
    : m_api(std::move(api))
{
}

QCoro::Task<Result<AssistantConversation>>
AssistantSetupRemote::createAskConversation(QString companyId, QString name, QString type)
{
    auto request =
        m_api->post(ApiConstants::kConversationCreateAsk,
                    QJsonObject{{u"type"_s, type}, {u"name"_s, name}, {u"company_id"_s, companyId}},
                    {}, kCreateTimeout);
    Result<HttpResponse> response = co_await std::move(request);
    // The exception travels along with the new text, so the caller can still tell what went wrong.
    if (const Failure *failure = response.failure())
        co_return Failure{ExceptionHandler::handleException(*failure), failure->exception};
    const int status = response.data()->statusCode;
    if (status != 200 && status != 201)
        co_return Failure{u"Failed to create personal chat room"_s};
    Result<AssistantConversation> conversation =
        AssistantConversation::fromJson(response.data()->rawBody);
    // The parse error's own message is dropped here; the caller gets the handler's text for an
    // empty Failure.
    if (conversation.isFailure())
        co_return Failure{ExceptionHandler::handleException(Failure{})};
    co_return conversation;
}

QCoro::Task<Result<QList<AskScanType>>> AssistantSetupRemote::getScanTypes()
{
    auto request = m_api->get(ApiConstants::kMessageAskTypes);
    Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return Failure{ExceptionHandler::handleException(*failure), failure->exception};
    // Reading accepts 200 alone, whereas the posts in this class also accept 201.
    if (response.data()->statusCode != 200)
        co_return Failure{u"Failed to load scan areas"_s};
    co_return setup_remote_detail::readScanTypes(response.data()->rawBody);
}

namespace {

// A free function taking everything by value: the coroutine frame owns the strings and a share of
// the repository, so the request can finish after the AssistantSetupRemote is gone. `what` names
// the request in the log, `failText` is the message for a refused status.
QCoro::Task<Result<bool>> postCleanup(std::shared_ptr<BaseAPIRepo> api, QString path,
                                      QJsonObject body, QString what, QString failText)
{
    auto request = api->post(path, body);
    Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure()) {
        qCInfo(lcAssistantRemote).noquote() << "Cleanup" << what << "failed";
        co_return Failure{ExceptionHandler::handleException(*failure), failure->exception};
    }
    const int status = response.data()->statusCode;
    // Logged before it is judged, so refused statuses show up in the log too.
    qCInfo(lcAssistantRemote).noquote() << "Cleanup" << what << "status" << status;
    if (status != 200 && status != 201)
        co_return Failure{failText};
    co_return Success{true};
}

} // namespace

// Not a coroutine itself: it builds the path and body at once and returns postCleanup's task,
// which holds nothing of this object.
QCoro::Task<Result<bool>> AssistantSetupRemote::clearMessagesByTime(QString slug, Instant from,
                                                                    Instant to)
{
    // Instants go in UTC with "Z": zone-less local text would be read in the
    // service's zone and leave the newest messages behind.
    return postCleanup(
        m_api, u"/conversation/"_s + slug + u"/messages/clear-by-time"_s,
        QJsonObject{{u"from"_s, cleanupInstantText(from)}, {u"to"_s, cleanupInstantText(to)}},
        u"clear-by-time"_s, u"Failed to clear messages"_s);
}

QCoro::Task<Result<bool>> AssistantSetupRemote::setRetention(QString slug, int days)
{
    return postCleanup(m_api, u"/conversation/"_s + slug + u"/retention"_s,
                       QJsonObject{{u"retention_days"_s, days}}, u"retention"_s,
                       u"Failed to set retention"_s);
}

} // namespace tavrin::ai_assistant
