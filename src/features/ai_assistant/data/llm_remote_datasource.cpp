/*
 * Fetches provider chats, their messages and sync state from the service, and deletes sessions
 * there. Each method sends one request, passes a transport failure through transport(), and gives
 * the answer to a reader in llm_remote_detail. The readers check the outer shape first and fail
 * the call when it is wrong, while a single unreadable session or message in a list is logged and
 * left out. Methods that need the current time take it from the clock after the answer has arrived
 * and use it for items without a readable time.
 */
#include "features/ai_assistant/data/llm_remote_datasource.h"

#include "base_repositories/api/base_api_repo.h"
#include "core/constants/api_constants.h"
#include "core/network/exception_handler.h"
#include "features/ai_assistant/data/llm_message_mapper.h"
#include "features/ai_assistant/data/logging.h"
#include "features/chat/domain/chat_json_read.h"
#include "features/chat/domain/json_tree.h"
#include "utils/datetime/util_date_time_parser.h"

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

// Named, not anonymous: coroutine frames call these.
namespace llm_remote_detail {

// Replaces the message with the handler's text but keeps the original exception, so the cause is
// not lost to the caller.
Failure transport(const Failure &failure)
{
    return Failure{ExceptionHandler::handleException(failure), failure.exception};
}

/// An answer that cannot be read shows the generic text and can be retried.
Failure unreadable(const char *what)
{
    // The log names the kind of answer only; its content stays out.
    qCWarning(lcAssistantRemote) << "LlmRemoteDataSource: unreadable answer of" << what;
    return Failure{ExceptionHandler::handleException(Failure{})};
}

void logSkipped(const char *where, const QString &id)
{
    qCWarning(lcAssistantRemote).noquote()
        << "LlmRemoteDataSource:" << where << "left out an unreadable item" << id;
}

std::optional<JsonTree> bodyOf(const HttpResponse &response)
{
    return JsonTree::parse(response.rawBody);
}

/// The answer's "data" object, or the answer itself when "data" is missing or null.
JsonNode objectOrData(JsonNode root)
{
    // Only an object counts as the wrapper. When "data" is a list the root itself comes back,
    // which readSync needs: it still has to find the list and the paging members beside it.
    if (root.isObject() && root["data"].isObject())
        return root["data"];
    return root;
}

// Reads the answer of both checkSessions and checkMessages.
Result<LlmCheckResult> readCheck(const HttpResponse &response)
{
    const std::optional<JsonTree> tree = bodyOf(response);
    // A bare array is the service's list without its wrapper: nothing to read.
    if (tree && tree->root().isArray())
        return Success{LlmCheckResult{}};
    if (!tree || !tree->root().isObject())
        return unreadable("a check");
    const JsonNode body = objectOrData(tree->root());
    try {
        LlmCheckResult result;
        // A time that is text but does not parse leaves latestUpdatedAt without a value; a member
        // of the wrong kind throws and fails the check.
        if (const std::optional<QString> latest = chat_json::optText(body, "latest_updated_at"))
            result.latestUpdatedAt = Instant::parse(*latest);
        // A missing "reset" means false, but a missing "need_to_sync" stays unset, so the caller
        // can tell "no" from "not said".
        result.reset = chat_json::optFlag(body, "reset").value_or(false);
        result.needToSync = chat_json::optFlag(body, "need_to_sync");
        return Success{result};
    } catch (const chat_json::ShapeError &) {
        return unreadable("a check");
    }
}

// Splits one page into changed messages and deleted ids, keeping the order of the rows, and reads
// how to go on from there.
Result<LlmMessageSyncResult> readSync(const HttpResponse &response, const QString &sessionId,
                                      Instant now)
{
    const std::optional<JsonTree> tree = bodyOf(response);
    if (!tree || (!tree->root().isObject() && !tree->root().isArray()))
        return unreadable("a sync page");
    LlmMessageSyncResult result;
    const JsonNode page = objectOrData(tree->root());
    // Three shapes lead to the same rows: a bare list [..], {"data":[..]}, where the page is the
    // root, and {"data":{"data":[..]}}, where the page is the inner object.
    const JsonNode rows = page.isArray() ? page : page["data"];
    // A page without its list is no page (an explicit null is an empty one).
    if (!rows.exists() || (!rows.isArray() && !rows.isNull()))
        return unreadable("a sync page");
    for (const JsonNode &row : rows.isArray() ? rows.children() : std::vector<JsonNode>{}) {
        if (!row.isObject())
            continue;
        const JsonNode id = row["id"];
        // Deletion is tested before the row is mapped, so a deleted row needs nothing but its id.
        // Only the boolean true counts; a text "true" leaves the row an ordinary message.
        if (row["is_deleted"].isBool() && row["is_deleted"].boolean()) {
            // Without a usable id there is nothing to delete, and the row is dropped.
            if (id.isString() && !id.text().isEmpty())
                result.deletedIds.append(id.text());
            continue;
        }
        Result<ChatMessage> message = LlmMessageMapper::toChatMessage(row, sessionId, now);
        if (message.isFailure()) {
            logSkipped("sync", id.scalarText().value_or(QString()));
            continue;
        }
        result.messages.append(std::move(*message.data()));
    }
    // A bare list has no paging members, so the result keeps its initial values for them.
    if (page.isObject()) {
        try {
            result.hasNext = chat_json::optFlag(page, "has_next").value_or(false);
            // The value of "next_since_id" is not kept, but reading it still makes a wrong kind
            // fail the page.
            result.nextSince = chat_json::optText(page, "next_since");
            (void)chat_json::optText(page, "next_since_id");
            result.reset = chat_json::optFlag(page, "reset").value_or(false);
        } catch (const chat_json::ShapeError &) {
            // Unlike a bad row, a bad paging member fails the whole page: without it the caller
            // could not know where to continue.
            return unreadable("a sync page");
        }
    }
    return Success{std::move(result)};
}

// Here "data" must be the list itself, so the root is read directly and not through objectOrData.
// A null list is an empty page; a missing one is an error.
Result<ChatHistoryPage> readHistories(const HttpResponse &response, int page, Instant now)
{
    const std::optional<JsonTree> tree = bodyOf(response);
    if (!tree || !tree->root().isObject())
        return unreadable("a session list");
    const JsonNode rows = tree->root()["data"];
    if (!rows.exists() || (!rows.isArray() && !rows.isNull()))
        return unreadable("a session list");
    ChatHistoryPage out;
    for (const JsonNode &row : rows.isArray() ? rows.children() : std::vector<JsonNode>{}) {
        // Stricter than the message readers: an entry that is no object fails the page, while an
        // object that does not parse as a session is only skipped below.
        if (!row.isObject())
            return unreadable("a session list");
        Result<ChatHistorySession> session =
            ChatHistorySession::fromJson(row.raw().toByteArray(), now);
        if (session.isFailure()) {
            logSkipped("histories", row["id"].scalarText().value_or(QString()));
            continue;
        }
        out.sessions.append(std::move(*session.data()));
    }
    // The count is of the rows the service sent, not of the sessions kept: with 20 rows and one
    // unreadable, 20 is passed on though the page holds 19. Otherwise a skipped row could make a
    // full page look short.
    out.meta = PageMeta::from(response.data, LlmRepository::kSessionPageSize, page,
                              rows.isArray() ? qint64(rows.children().size()) : 0);
    return Success{std::move(out)};
}

// Accepts the session either bare or under "data". Its "messages" must be present, and an explicit
// null reads as a session without messages.
Result<QList<ChatMessage>> readDetail(const HttpResponse &response, const QString &sessionId,
                                      Instant now)
{
    const std::optional<JsonTree> tree = bodyOf(response);
    if (!tree)
        return unreadable("a session");
    const JsonNode detail = objectOrData(tree->root());
    if (!detail.isObject())
        return unreadable("a session");
    const JsonNode items = detail["messages"];
    if (!items.exists() || (!items.isArray() && !items.isNull()))
        return unreadable("a session");
    QList<ChatMessage> messages;
    for (const JsonNode &item : items.isArray() ? items.children() : std::vector<JsonNode>{}) {
        if (!item.isObject())
            continue;
        // The requested session's id fills in for messages that do not name their own.
        Result<ChatMessage> message = LlmMessageMapper::toChatMessage(item, sessionId, now);
        if (message.isFailure()) {
            logSkipped("detail", item["id"].scalarText().value_or(QString()));
            continue;
        }
        messages.append(std::move(*message.data()));
    }
    // Must come before the return, which moves the list away.
    qCInfo(lcAssistantRemote).noquote()
        << "LlmRemoteDataSource: getChatHistoryDetail: messages=" << messages.size();
    return Success{std::move(messages)};
}

// With a single message there is nothing to fall back on, so an unreadable one fails the call
// instead of being skipped. There is no session id to fill in either: a message without
// "session_id" ends with an empty conversation id. A body that is not an object is refused by
// toChatMessage.
Result<ChatMessage> readOneMessage(const HttpResponse &response, Instant now)
{
    const std::optional<JsonTree> tree = bodyOf(response);
    if (!tree)
        return unreadable("a message");
    const JsonNode object = objectOrData(tree->root());
    Result<ChatMessage> message = LlmMessageMapper::toChatMessage(object, std::nullopt, now);
    if (message.isFailure())
        return unreadable("a message");
    return message;
}

// Adds the time in the API's UTC form to the query it was given. With no time the query goes out
// without "since", not with an empty one.
QueryParams sinceQuery(QueryParams query, const std::optional<Instant> &since)
{
    if (since)
        query.append({u"since"_s, UtilDateTimeParser::formatForApiUtc(since->toDateTime())});
    return query;
}

} // namespace llm_remote_detail

namespace remote_detail = llm_remote_detail;

// The repository is shared, the clock only borrowed: it must outlive this source and also its
// pending requests, which read it after their answer arrives.
LlmRemoteDataSource::LlmRemoteDataSource(std::shared_ptr<BaseAPIRepo> api, Clock &clock)
    : m_api(std::move(api))
    , m_clock(clock)
{
}

// `page` is used twice, in the query and again when the page's meta data is built from the answer.
QCoro::Task<Result<ChatHistoryPage>> LlmRemoteDataSource::getChatHistories(int page,
                                                                           QString provider)
{
    Clock &clock = m_clock; // the source may be gone when the answer comes
    auto request = m_api->get(ApiConstants::kLlmChatHistories,
                              {{u"provider"_s, provider},
                               {u"page"_s, page},
                               {u"per_page"_s, LlmRepository::kSessionPageSize}});
    const Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return remote_detail::transport(*failure);
    co_return remote_detail::readHistories(*response.data(), page, clock.now());
}

// Needs no clock, since a check holds no messages or sessions whose time could be missing.
QCoro::Task<Result<LlmCheckResult>> LlmRemoteDataSource::checkSessions(QString provider,
                                                                       std::optional<Instant> since)
{
    auto request = m_api->get(ApiConstants::kLlmChatHistoriesCheck,
                              remote_detail::sinceQuery({{u"provider"_s, provider}}, since));
    const Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return remote_detail::transport(*failure);
    co_return remote_detail::readCheck(*response.data());
}

// The id is a by-value parameter, so it lives in the coroutine frame and can still be given to the
// reader after the await.
QCoro::Task<Result<QList<ChatMessage>>> LlmRemoteDataSource::getChatHistoryDetail(QString sessionId)
{
    Clock &clock = m_clock; // the source may be gone when the answer comes
    auto request = m_api->get(ApiConstants::llmChatHistoryDetail(sessionId));
    const Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return remote_detail::transport(*failure);
    co_return remote_detail::readDetail(*response.data(), sessionId, clock.now());
}

QCoro::Task<Result<LlmCheckResult>> LlmRemoteDataSource::checkMessages(QString sessionId,
                                                                       std::optional<Instant> since)
{
    auto request = m_api->get(ApiConstants::llmChatHistoryMessagesCheck(sessionId),
                              remote_detail::sinceQuery({}, since));
    const Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return remote_detail::transport(*failure);
    co_return remote_detail::readCheck(*response.data());
}

// `since` is text, unlike in the checks, and is sent unchanged. That lets a page's nextSince go
// back exactly as the service wrote it, with no rounding or reformatting through Instant.
QCoro::Task<Result<LlmMessageSyncResult>>
LlmRemoteDataSource::syncMessages(std::optional<QString> since, QString sessionId)
{
    Clock &clock = m_clock; // the source may be gone when the answer comes
    QueryParams query;
    // Without a cursor the parameter is left out altogether.
    if (since)
        query.append({u"since"_s, *since});
    auto request =
        m_api->get(ApiConstants::llmChatHistoryMessagesSync(sessionId), std::move(query));
    const Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return remote_detail::transport(*failure);
    co_return remote_detail::readSync(*response.data(), sessionId, clock.now());
}

QCoro::Task<Result<ChatMessage>> LlmRemoteDataSource::getChatMessage(QString messageId)
{
    Clock &clock = m_clock; // the source may be gone when the answer comes
    auto request = m_api->get(ApiConstants::llmChatMessage(messageId));
    const Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return remote_detail::transport(*failure);
    co_return remote_detail::readOneMessage(*response.data(), clock.now());
}

// The answer's body and status are not looked at: success means that the request came back without
// a Failure. The device's cached copy is not touched here.
QCoro::Task<VoidResult> LlmRemoteDataSource::deleteSession(QString sessionId)
{
    auto request = m_api->deleteResource(ApiConstants::llmDeleteSession(sessionId));
    const Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return remote_detail::transport(*failure);
    co_return VoidResult::success();
}

// The provider travels as a query parameter, not as part of the path, and the result is decided as
// in deleteSession.
QCoro::Task<VoidResult> LlmRemoteDataSource::deleteSessionsByProvider(QString provider)
{
    auto request =
        m_api->deleteResource(ApiConstants::kLlmSessionsByProvider, {{u"provider"_s, provider}});
    const Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return remote_detail::transport(*failure);
    co_return VoidResult::success();
}

} // namespace tavrin::ai_assistant
