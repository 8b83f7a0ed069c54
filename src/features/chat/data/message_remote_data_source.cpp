/*
 * Talks to the message endpoints of the service and turns their answers into models or failures.
 * Calls follow one path: build the request, await it, map a transport failure, check the status,
 * then read the body where one is needed. History pages differ in being parsed on a worker thread,
 * because they can be large, while the other answers are read where the coroutine resumes. Sending
 * goes through a retry helper that repeats a single attempt with an unchanged body. The coroutines
 * use the object's clock and service after suspending, so it must outlive its running tasks.
 */
#include "features/chat/data/message_remote_data_source.h"

#include "core/constants/api_constants.h"
#include "core/logging/dev_log.h"
#include "core/network/retry_policy.h"
#include "core/time/clock.h"
#include "features/chat/data/chat_remote_support.h"
#include "features/chat/data/logging.h"

#include <QJsonObject>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {

namespace {

using chat_remote::accepted;
using chat_remote::parseBody;
using chat_remote::transportFailure;
using chat_remote::unreadableAnswer;

// Shared by history pages and sync pages; the other requests here pass no timeout of their own.
constexpr std::chrono::milliseconds kMessagePageReceiveTimeout = 20s;

} // namespace

// Named, not anonymous: a coroutine frame holds it.
namespace message_remote_detail {

// What the page worker hands back: the page, or nothing for a body of the wrong shape.
struct ParsedMessagePage {
    // Stays false until the whole body has been read, so each early return in parseMessagePage
    // reports an unreadable page rather than an empty one.
    bool readable = false;
    MessageListResponse page;
};

} // namespace message_remote_detail

namespace {

using message_remote_detail::ParsedMessagePage;

// Pure: bytes in, records out. Each element is read as the "data" of an
// object, as the service's single-message answers are.
std::optional<QList<ChatMessageModel>> parseMessageRows(JsonNode list, Instant now)
{
    // All or nothing: one element that is not an object, or that the model cannot read, rejects
    // the whole list, so no message goes missing unnoticed. An empty list gives an empty result,
    // not nullopt.
    QList<ChatMessageModel> out;
    for (const JsonNode &item : list.children()) {
        if (!item.isObject())
            return std::nullopt;
        // The element's raw JSON text is wrapped and parsed again, so list rows and single answers
        // share one reader. For example, {"x":1} becomes {"data":{"x":1}}.
        QByteArray wrapped = QByteArrayLiteral("{\"data\":") + item.raw().toByteArray() + '}';
        Result<ChatMessageModel> read = ChatMessageModel::fromJsonText(std::move(wrapped), now);
        if (!read.data())
            return std::nullopt;
        out.append(std::move(*read.data()));
    }
    return out;
}

// Runs on a thread-pool thread, so it takes everything by value and touches no member of the data
// source. Two shapes are accepted: a bare array of messages, or an object whose "data" is an
// array.
ParsedMessagePage parseMessagePage(QByteArray body, QJsonValue envelope, int perPage, int page,
                                   Instant now)
{
    ParsedMessagePage out;
    const std::optional<JsonTree> tree = JsonTree::parse(std::move(body));
    if (!tree)
        return out;
    const JsonNode root = tree->root();
    // A bare array carries no paging record or last-seen value, so those fields keep their
    // defaults.
    if (root.isArray()) {
        std::optional<QList<ChatMessageModel>> rows = parseMessageRows(root, now);
        if (!rows)
            return out;
        out.page.messages = std::move(*rows);
        out.readable = true;
        return out;
    }
    // Only a list is a page: no "data", or one of another kind, read as an
    // empty page would empty the room and its device copy.
    if (!root.isObject() || !root["data"].isArray())
        return out;
    std::optional<QList<ChatMessageModel>> rows = parseMessageRows(root["data"], now);
    if (!rows)
        return out;
    // The row count has to be taken before the rows are moved into the page two lines below.
    out.page.meta = PageMeta::from(envelope, perPage, page, rows->size());
    out.page.lastSeen = LastSeenModel::fromJson(root["last_seen"]);
    out.page.messages = std::move(*rows);
    out.readable = true;
    return out;
}

} // namespace

// Builds the body as JSON text from name and value pairs whose values are already encoded, which
// is why the number below goes in without quotes. The first four members are present in each body,
// even with no uploads; the others are added only when set. A plain text message without a client
// id therefore has just slug, type, message and upload_ids.
QByteArray messageSendBody(const MessageRepository::SendRequest &request, const QString &clientId)
{
    using json_text::quoted;
    std::vector<std::pair<QByteArray, QByteArray>> members{
        {"slug", quoted(request.slug)},
        {"type", quoted(messageTypeName(request.messageType))},
        {"message", quoted(request.message)},
        {"upload_ids", chat_remote::stringArray(request.uploadIds)}};
    if (!request.spotlightUploadIds.isEmpty())
        members.emplace_back("spotlight_upload_ids",
                             chat_remote::stringArray(request.spotlightUploadIds));
    if (request.replyToId)
        members.emplace_back("reply_to_id", quoted(*request.replyToId));
    if (request.autoDeleteSeconds)
        members.emplace_back("auto_delete_seconds", QByteArray::number(*request.autoDeleteSeconds));
    // The service may ignore it; when it keeps it, a resend is answered with the
    // message already made and the real-time echo names the bubble it replaces.
    if (!clientId.isEmpty())
        members.emplace_back("client_id", quoted(clientId));
    return chat_remote::orderedObject(members);
}

MessageRemoteDataSource::MessageRemoteDataSource(BaseAPIService &service, Clock &clock,
                                                 RandomSource &random)
    : BaseAPIRepo(service)
    , m_clock(clock)
    , m_random(random)
{
}

QCoro::Task<Result<MessageListResponse>>
MessageRemoteDataSource::getMessageList(MessageRepository::HistoryQuery query)
{
    QueryParams params;
    if (!query.slug.isEmpty())
        params.append({u"slug"_s, query.slug});
    // A message to centre on takes precedence over a page number: when both are given, only
    // message_id is sent.
    if (query.around)
        params.append({u"message_id"_s, *query.around});
    else if (query.page)
        params.append({u"page"_s, *query.page});
    // The size sent is also the one handed to the parser for the paging record, so the default has
    // to be settled once, here.
    const int perPage = query.perPage.value_or(kDefaultPageSize);
    params.append({u"per_page"_s, perPage});
    if (query.content && !query.content->isEmpty())
        params.append({u"content"_s, *query.content});
    if (!query.type.isEmpty())
        params.append({u"type"_s, query.type});
    if (query.fileName && !query.fileName->isEmpty())
        params.append({u"file_name"_s, *query.fileName});
    // An empty link filter still goes out: it asks for messages with any link.
    if (query.link)
        params.append({u"link"_s, *query.link});
    // Search and plain history share the parameters and the parser and differ only in the
    // endpoint.
    auto request = get(query.search ? ApiConstants::kMessageSearch : ApiConstants::kMessageList,
                       std::move(params), GetOptions{kMessagePageReceiveTimeout, true});
    Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return transportFailure(*failure);
    if (response.data()->statusCode != 200)
        co_return Failure{u"Failed to fetch messages"_s};
    // A query without a page number, including one centred on a message, is counted as page 1 in
    // the paging record and the log.
    const int page = query.page.value_or(1);
    // The arguments are copied into the job, so the worker does not depend on this response. The
    // clock is read here, before the job starts, and only the instant crosses to the other thread.
    auto parsing = QtConcurrent::run(parseMessagePage, response.data()->rawBody,
                                     response.data()->data, perPage, page, m_clock.now());
    // Suspends until the worker is done, leaving the calling thread free in the meantime.
    message_remote_detail::ParsedMessagePage parsed = co_await std::move(parsing);
    if (!parsed.readable)
        co_return unreadableAnswer();
    devLog(lcChatRemote(), u"MessageRemoteDataSource",
           u"page %1: %2 rows"_s.arg(page).arg(parsed.page.messages.size()));
    co_return Result<MessageListResponse>::success(std::move(parsed.page));
}

QCoro::Task<Result<ChatMessageModel>>
MessageRemoteDataSource::sendMessage(MessageRepository::SendRequest request, QString clientId)
{
    // Built once, outside the attempts, so that each resend carries the same client id and the
    // service can recognise the repeat.
    const QByteArray body = messageSendBody(request, clientId);
    // The lambda copies the body but holds only a pointer to this object, which must stay alive
    // until the last attempt has ended.
    auto attempts = retryWhileUploadSettling<ChatMessageModel>(
        [this, body] { return sendOnce(body); }, ApiConstants::kMessageSend, m_clock, m_random);
    co_return co_await std::move(attempts);
}

// One attempt with no retry of its own; sendMessage decides whether to call it again. The stored
// message comes from the answer, so a 200 or 201 with an unreadable body still counts as a
// failure.
QCoro::Task<Result<ChatMessageModel>> MessageRemoteDataSource::sendOnce(QByteArray body)
{
    auto request = postJsonText(ApiConstants::kMessageSend, std::move(body));
    Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return transportFailure(*failure);
    if (!accepted(*response.data(), {200, 201}))
        co_return Failure{u"Failed to send message"_s};
    Result<ChatMessageModel> stored =
        ChatMessageModel::fromJsonText(response.data()->rawBody, m_clock.now());
    if (!stored.data())
        co_return unreadableAnswer();
    co_return stored;
}

QCoro::Task<Result<MessageCheckResponseModel>>
MessageRemoteDataSource::checkMessages(QString slug, std::optional<QString> since)
{
    // A missing `since` is sent as an empty value rather than left out, unlike `since_id` in
    // syncMessages.
    auto request = get(ApiConstants::kMessageCheck,
                       QueryParams{{u"slug"_s, slug}, {u"since"_s, since.value_or(QString())}});
    const Result<HttpResponse> response = co_await std::move(request);
    co_return chat_remote::readOkAnswer<MessageCheckResponseModel>(
        response, u"Failed to check messages"_s,
        [](const HttpResponse &ok) { return MessageCheckResponseModel::fromJsonText(ok.rawBody); });
}

QCoro::Task<Result<MessageSyncResponseModel>>
MessageRemoteDataSource::syncMessages(QString slug, QString since, std::optional<QString> sinceId)
{
    // A sync page asks for at most 15 messages. `since` is sent in each call, while `since_id`
    // joins it only when it has a value.
    QueryParams params{{u"slug"_s, slug}, {u"limit"_s, 15}, {u"since"_s, since}};
    if (sinceId && !sinceId->isEmpty())
        params.append({u"since_id"_s, *sinceId});
    auto request = get(ApiConstants::kMessageSync, std::move(params),
                       GetOptions{kMessagePageReceiveTimeout, false});
    Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return transportFailure(*failure);
    if (response.data()->statusCode != 200)
        co_return Failure{u"Failed to sync messages"_s};
    // Parsed on the resuming thread, not on a worker as history is. The check below refuses an
    // empty "meta" object as well as a missing one.
    const std::optional<JsonTree> tree = parseBody(*response.data());
    // Without its paging record a sync page cannot say where to go on.
    if (!tree || !tree->root().isObject() || !tree->root()["meta"].isObject() ||
        tree->root()["meta"].size() == 0)
        co_return Failure{u"Unexpected message sync response"_s};
    Result<MessageSyncResponseModel> read =
        MessageSyncResponseModel::fromJson(tree->root(), m_clock.now());
    if (!read.data())
        co_return unreadableAnswer();
    co_return read;
}

// Success rests on the status alone; the body is not read.
QCoro::Task<Result<bool>> MessageRemoteDataSource::seenMessage(QString messageId)
{
    auto request = post(ApiConstants::messageSeen(messageId));
    Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return transportFailure(*failure);
    if (!accepted(*response.data(), {200, 201}))
        co_return Failure{u"Failed to mark message as seen"_s};
    co_return Result<bool>::success(true);
}

QCoro::Task<Result<bool>> MessageRemoteDataSource::deleteMessage(QString messageId)
{
    auto request = deleteResource(ApiConstants::messageDetail(messageId));
    Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return transportFailure(*failure);
    // 204 can be accepted because nothing is read from the body, which that status does not carry.
    if (!accepted(*response.data(), {200, 201, 204}))
        co_return Failure{u"Failed to delete message"_s};
    co_return Result<bool>::success(true);
}

// The shared ending of the calls that answer with one message. The order matters: the response is
// dereferenced only after the transport failure is ruled out, and the body is parsed only after
// the status is accepted. `statuses` must not be kept beyond the call, since the array behind the
// caller's braces ends with that expression.
Result<ChatMessageModel>
MessageRemoteDataSource::readMessageAnswer(const Result<HttpResponse> &response,
                                           std::initializer_list<int> statuses,
                                           const QString &failureText) const
{
    if (const Failure *failure = response.failure())
        return transportFailure(*failure);
    if (!accepted(*response.data(), statuses))
        return Failure{failureText};
    Result<ChatMessageModel> message =
        ChatMessageModel::fromJsonText(response.data()->rawBody, m_clock.now());
    if (!message.data())
        return unreadableAnswer();
    return message;
}

// The counterpart of readMessageAnswer for calls where the status is the whole answer. It returns
// true or a failure, never a successful false.
Result<bool> MessageRemoteDataSource::readDone(const Result<HttpResponse> &response,
                                               std::initializer_list<int> statuses,
                                               const QString &failureText)
{
    if (const Failure *failure = response.failure())
        return transportFailure(*failure);
    if (!accepted(*response.data(), statuses))
        return Failure{failureText};
    return Result<bool>::success(true);
}

// Reads accept only 200, whereas the calls below that change something also accept 201.
QCoro::Task<Result<ChatMessageModel>> MessageRemoteDataSource::getMessageDetail(QString messageId)
{
    auto request = get(ApiConstants::messageDetail(messageId));
    const Result<HttpResponse> response = co_await std::move(request);
    co_return readMessageAnswer(response, {200}, u"Failed to fetch message detail"_s);
}

QCoro::Task<Result<ChatMessageModel>> MessageRemoteDataSource::seeMoreMessage(QString messageId)
{
    auto request = get(ApiConstants::messageSeeMore(messageId));
    const Result<HttpResponse> response = co_await std::move(request);
    co_return readMessageAnswer(response, {200}, u"Failed to fetch full message"_s);
}

// The conversation's slug goes in the body and the message id in the path. The answer is read as a
// full message, so a status of success without one is reported as a failure.
QCoro::Task<Result<ChatMessageModel>> MessageRemoteDataSource::pinMessage(QString messageId,
                                                                          QString slug)
{
    auto request = post(ApiConstants::messagePin(messageId), QJsonObject{{u"slug"_s, slug}});
    const Result<HttpResponse> response = co_await std::move(request);
    co_return readMessageAnswer(response, {200, 201}, u"Failed to pin message"_s);
}

QCoro::Task<Result<ChatMessageModel>> MessageRemoteDataSource::unpinMessage(QString messageId,
                                                                            QString slug)
{
    auto request = post(ApiConstants::messageUnpin(messageId), QJsonObject{{u"slug"_s, slug}});
    const Result<HttpResponse> response = co_await std::move(request);
    co_return readMessageAnswer(response, {200, 201}, u"Failed to unpin message"_s);
}

QCoro::Task<Result<ChatMessageModel>> MessageRemoteDataSource::reactMessage(QString messageId,
                                                                            QString kind)
{
    auto request = post(ApiConstants::messageReact(messageId), QJsonObject{{u"type"_s, kind}});
    const Result<HttpResponse> response = co_await std::move(request);
    co_return readMessageAnswer(response, {200, 201}, u"Failed to react to message"_s);
}

QCoro::Task<Result<ChatMessageModel>> MessageRemoteDataSource::removeReaction(QString messageId,
                                                                              QString reactionId)
{
    // Although this is a delete, 204 is not accepted as in deleteMessage: the caller is given the
    // message from the answer, so a body is required.
    auto request = deleteResource(ApiConstants::messageReactRemove(messageId, reactionId));
    const Result<HttpResponse> response = co_await std::move(request);
    co_return readMessageAnswer(response, {200, 201}, u"Failed to remove reaction"_s);
}

QCoro::Task<Result<ChatMessageModel>> MessageRemoteDataSource::forwardMessage(QString messageId,
                                                                              QString targetSlug)
{
    // The slug names the conversation that receives the message, not the one it comes from.
    auto request =
        post(ApiConstants::messageForward(messageId), QJsonObject{{u"slug"_s, targetSlug}});
    const Result<HttpResponse> response = co_await std::move(request);
    co_return readMessageAnswer(response, {200, 201}, u"Failed to forward message"_s);
}

// Starting the clock and the deletion itself are separate requests; this one does not wait for the
// time to run out or call autoDelete.
QCoro::Task<Result<bool>> MessageRemoteDataSource::startAutoDelete(QString messageId)
{
    auto request = post(ApiConstants::messageAutoDeleteStart(messageId));
    const Result<HttpResponse> response = co_await std::move(request);
    co_return readDone(response, {200, 201}, u"Failed to start the auto-delete clock"_s);
}

QCoro::Task<Result<bool>> MessageRemoteDataSource::autoDelete(QString messageId)
{
    auto request = deleteResource(ApiConstants::messageAutoDelete(messageId));
    const Result<HttpResponse> response = co_await std::move(request);
    co_return readDone(response, {200, 201}, u"Failed to auto-delete the message"_s);
}

} // namespace tavrin
