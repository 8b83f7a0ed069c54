#include "features/ai_assistant/data/ask_message_remote_datasource.h"

#include "base_repositories/api/base_api_repo.h"
#include "core/constants/api_constants.h"
#include "core/network/exception_handler.h"
#include "core/types/api_envelope.h"
#include "features/ai_assistant/data/logging.h"
#include "features/chat/domain/chat_json_read.h"
#include "features/chat/domain/json_tree.h"
#include "utils/datetime/util_date_time_parser.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

namespace {

Failure transport(const Failure &failure)
{
    return Failure{ExceptionHandler::handleException(failure), failure.exception};
}

Failure unreadable()
{
    return Failure{ExceptionHandler::handleException(Failure{})};
}

std::optional<JsonTree> bodyOf(const HttpResponse &response)
{
    return JsonTree::parse(response.rawBody);
}

std::optional<QString> cursorField(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (number == double(qint64(number)))
            return QString::number(qint64(number));
        return QString::number(number, 'g', 17);
    }
    if (value.isBool())
        return value.toBool() ? u"true"_s : u"false"_s;
    return std::nullopt;
}

void logSkipped(const QString &where, const QString &why)
{
    qCWarning(lcAssistantRemote) << where << "left out a message:" << why;
}

Result<QList<ChatMessage>> readListBody(const HttpResponse &response)
{
    const std::optional<JsonTree> tree = bodyOf(response);
    if (!tree)
        return unreadable();
    const JsonNode root = tree->root();
    std::vector<JsonNode> elements;
    if (root.isArray()) {
        elements = root.children();
    } else if (root.isObject() && root["data"].isArray()) {
        elements = root["data"].children();
    } else if (root.isObject() && root["data"].isObject()) {
        Result<ChatMessage> one = ChatMessage::fromObject(root["data"]);
        if (one.isFailure())
            return unreadable();
        return Success{QList<ChatMessage>{*one.data()}};
    } else if (root.isObject() && root.has("data") && root["data"].isNull()) {
        return Success{QList<ChatMessage>{}};
    } else {
        // A body of another shape is no empty conversation.
        return unreadable();
    }
    QList<ChatMessage> messages;
    for (const JsonNode &element : elements) {
        Result<ChatMessage> message = ChatMessage::fromObject(element);
        if (message.isFailure()) {
            logSkipped(u"list"_s, message.failure()->message);
            continue;
        }
        messages.append(*message.data());
    }
    return Success{std::move(messages)};
}

Result<AskMessageSyncResult> readSyncBody(const HttpResponse &response)
{
    const std::optional<JsonTree> tree = bodyOf(response);
    if (!tree || !tree->root().isObject())
        return Failure{u"Failed to sync messages"_s};
    const QJsonObject meta = ApiEnvelope::meta(response.data);
    if (meta.isEmpty())
        return Failure{u"Unexpected message sync response"_s};
    const JsonNode body = chat_json::unwrapData(tree->root());
    AskMessageSyncResult result;
    if (const JsonNode rows = body["data"]; rows.isArray()) {
        for (const JsonNode &row : rows.children()) {
            if (!row.isObject() || !row["is_deleted"].isBool() || !row["is_deleted"].boolean())
                continue;
            if (const std::optional<QString> id = row["id"].scalarText())
                result.deletedIds.append(*id);
        }
    }
    result.hasMore = meta.value(u"has_more"_s).toBool(false);
    result.nextSince = cursorField(meta.value(u"next_since"_s));
    result.nextSinceId = cursorField(meta.value(u"next_since_id"_s));
    result.reset = body["reset"].isBool() && body["reset"].boolean();
    return Success{std::move(result)};
}

Result<MessageCheckResult> readCheckBody(const HttpResponse &response)
{
    const std::optional<JsonTree> tree = bodyOf(response);
    if (!tree || !tree->root().isObject())
        return Failure{u"Failed to check messages"_s};
    const JsonNode body = chat_json::unwrapData(tree->root());
    MessageCheckResult result;
    result.latestUpdatedAt = chat_json::lenientTime(body["latest_updated_at"]);
    result.reset = body["reset"].isBool() && body["reset"].boolean();
    if (body["need_to_sync"].isBool())
        result.needToSync = body["need_to_sync"].boolean();
    return Success{std::move(result)};
}

Result<ChatMessage> readOneMessage(const HttpResponse &response)
{
    Result<ChatMessage> message = ChatMessage::fromJson(response.rawBody);
    if (message.isFailure())
        return unreadable();
    return message;
}

template <class T, class Read>
Result<T> readOk(const Result<HttpResponse> &response, const QString &failureText, Read read)
{
    if (const Failure *failure = response.failure())
        return transport(*failure);
    if (response.data()->statusCode != 200)
        return Failure{failureText};
    return read(*response.data());
}

} // namespace

AskMessageRemoteDataSource::AskMessageRemoteDataSource(std::shared_ptr<BaseAPIRepo> api)
    : m_api(std::move(api))
{
}

QCoro::Task<Result<QList<ChatMessage>>>
AskMessageRemoteDataSource::getMessageList(std::optional<int> page, int perPage, QString slug)
{
    QueryParams query;
    if (!slug.isEmpty())
        query.append({u"slug"_s, slug});
    if (page)
        query.append({u"page"_s, *page});
    query.append({u"per_page"_s, perPage});
    query.append({u"with_trash"_s, u"false"_s});
    auto request = m_api->get(ApiConstants::kMessageList, std::move(query));
    Result<HttpResponse> response = co_await std::move(request);
    co_return readOk<QList<ChatMessage>>(response, u"Failed to fetch messages"_s, readListBody);
}

QCoro::Task<Result<AskMessageSyncResult>>
AskMessageRemoteDataSource::syncMessages(std::optional<QString> sinceId, QString slug,
                                         QString since)
{
    QueryParams query{{u"slug"_s, slug}, {u"limit"_s, 15}, {u"since"_s, since}};
    if (sinceId && !sinceId->isEmpty())
        query.append({u"since_id"_s, *sinceId});
    auto request = m_api->get(ApiConstants::kMessageSync, std::move(query));
    Result<HttpResponse> response = co_await std::move(request);
    co_return readOk<AskMessageSyncResult>(response, u"Failed to sync messages"_s, readSyncBody);
}

QCoro::Task<Result<MessageCheckResult>>
AskMessageRemoteDataSource::checkMessages(std::optional<Instant> since, QString slug)
{
    QueryParams query{{u"slug"_s, slug}};
    if (since)
        query.append({u"since"_s, UtilDateTimeParser::formatForApiUtc(since->toDateTime())});
    auto request = m_api->get(ApiConstants::kMessageCheck, std::move(query));
    Result<HttpResponse> response = co_await std::move(request);
    co_return readOk<MessageCheckResult>(response, u"Failed to check messages"_s, readCheckBody);
}

QCoro::Task<Result<ChatMessage>> AskMessageRemoteDataSource::seeMoreMessage(QString messageId)
{
    auto request = m_api->get(ApiConstants::messageSeeMore(messageId));
    Result<HttpResponse> response = co_await std::move(request);
    co_return readOk<ChatMessage>(response, u"Failed to fetch full message"_s, readOneMessage);
}

QCoro::Task<Result<ChatMessage>> AskMessageRemoteDataSource::getMessageById(QString messageId)
{
    auto request = m_api->get(ApiConstants::messageDetail(messageId));
    Result<HttpResponse> response = co_await std::move(request);
    co_return readOk<ChatMessage>(response, u"Failed to fetch message"_s, readOneMessage);
}

} // namespace tavrin::ai_assistant
