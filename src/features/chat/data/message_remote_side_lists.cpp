/*
 * Fetches the pinned messages and the users who can be mentioned, each through three calls: a full
 * read, a check for changes since a given point, and a sync that continues from `since` and an
 * optional `since_id`. Answers pass the transport, status and shape tests in that order, and a
 * wrong shape becomes a failure instead of an empty result. The pinned page is parsed on a worker
 * thread and handed back through a future; the other answers are parsed in the coroutine itself.
 */
#include "core/constants/api_constants.h"
#include "core/logging/dev_log.h"
#include "core/time/clock.h"
#include "features/chat/data/chat_remote_support.h"
#include "features/chat/data/logging.h"
#include "features/chat/data/message_remote_data_source.h"
#include "features/chat/domain/chat_json_read.h"

#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {

// Named, not anonymous: a coroutine frame holds it.
namespace pinned_remote_detail {

// Result carried from the worker back to getPinnedMessages. `messages` counts only when `readable`
// is true; after a failure it may still hold the rows read before the bad one.
struct ParsedPinnedPage {
    bool readable = false;
    QList<ChatMessageModel> messages;
};

} // namespace pinned_remote_detail

namespace {

using chat_remote::parseBody;
using chat_remote::transportFailure;
using chat_remote::unreadableAnswer;

// Used by syncPinnedMessages alone; the other requests here pass no options of their own.
constexpr std::chrono::milliseconds kPinnedSyncReceiveTimeout = 20s;

// Pure: the rows of a pinned page, each read as the "data" of an object. A
// page without its list ("data" absent, null or of another kind) is no page:
// read as empty it would empty the cached pinned page.
pinned_remote_detail::ParsedPinnedPage parsePinnedPage(QByteArray body, Instant now)
{
    // Starts as unreadable, so each early return below reports a failure without setting anything.
    pinned_remote_detail::ParsedPinnedPage out;
    const std::optional<JsonTree> tree = JsonTree::parse(std::move(body));
    if (!tree)
        return out;
    // Takes a bare list as well as an object with a "data" list.
    JsonNode rows = tree->root();
    if (rows.isObject())
        rows = rows["data"];
    if (!rows.isArray())
        return out;
    // All or nothing: if the third of 30 rows is bad, two messages are already in `out`, yet the
    // page stays unreadable and the caller drops them.
    for (const JsonNode &item : rows.children()) {
        if (!item.isObject())
            return out;
        // Wraps the row's own text instead of writing it anew, which keeps the message's exact
        // JSON: {"id":1} becomes {"data":{"id":1}}, the form the message reader is given.
        QByteArray wrapped = QByteArrayLiteral("{\"data\":") + item.raw().toByteArray() + '}';
        Result<ChatMessageModel> read = ChatMessageModel::fromJsonText(std::move(wrapped), now);
        if (!read.data())
            return out;
        out.messages.append(std::move(*read.data()));
    }
    // Reached only when every row was read; an empty list gets here too and is a valid page
    // without pins.
    out.readable = true;
    return out;
}

// Sync pages say where to go on in their paging record; without one the
// drain could neither stop nor continue correctly.
bool hasPagingRecord(const JsonTree &tree)
{
    // An empty "meta" object counts as none. One member is enough to pass, whatever its name,
    // since the content is left to the model's reader.
    return tree.root().isObject() && tree.root()["meta"].isObject() &&
           tree.root()["meta"].size() > 0;
}

} // namespace

QCoro::Task<Result<MessageListResponse>> MessageRemoteDataSource::getPinnedMessages(int page,
                                                                                    QString slug)
{
    auto request = get(ApiConstants::kMessagePinnedList,
                       QueryParams{{u"slug"_s, slug}, {u"page"_s, page}, {u"per_page"_s, 30}});
    const Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return transportFailure(*failure);
    if (response.data()->statusCode != 200)
        co_return Failure{u"Failed to fetch pinned messages"_s};
    // QtConcurrent::run copies its arguments, so the worker has its own body and time. The clock
    // is read here, before the hand-over, and parsePinnedPage touches no member of the data
    // source.
    auto parsing = QtConcurrent::run(parsePinnedPage, response.data()->rawBody, m_clock.now());
    pinned_remote_detail::ParsedPinnedPage parsed = co_await std::move(parsing);
    if (!parsed.readable)
        co_return unreadableAnswer();
    MessageListResponse out;
    // Must come before the move on the next line, or the row count would be taken from a
    // moved-from list. The 30 has to match the per_page sent above.
    out.meta = PageMeta::from(response.data()->data, 30, page, parsed.messages.size());
    out.messages = std::move(parsed.messages);
    devLog(lcChatRemote(), u"MessageRemoteDataSource",
           u"pinned page %1: %2 rows"_s.arg(page).arg(out.messages.size()));
    co_return Result<MessageListResponse>::success(std::move(out));
}

QCoro::Task<Result<PinnedMessagesCheckResult>>
MessageRemoteDataSource::checkPinnedMessages(QString slug, std::optional<QString> since)
{
    // Without a `since` the parameter is still sent, with an empty value.
    auto request = get(ApiConstants::kMessagePinnedListCheck,
                       QueryParams{{u"slug"_s, slug}, {u"since"_s, since.value_or(QString())}});
    const Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return transportFailure(*failure);
    if (response.data()->statusCode != 200)
        co_return Failure{u"Failed to check pinned messages"_s};
    const std::optional<JsonTree> tree = parseBody(*response.data());
    // The unwrapped body serves only this test, while the result below is read from the root. Any
    // one of the three members is enough; their presence counts, not their value.
    const JsonNode body =
        tree && tree->root().isObject() ? chat_json::unwrapData(tree->root()) : JsonNode{};
    // Silent on all three, the answer would read as "no change".
    if (!body.isObject() ||
        (!body.has("need_to_sync") && !body.has("latest_updated_at") && !body.has("reset")))
        co_return Failure{u"Unexpected pinned-list check response"_s};
    co_return Result<PinnedMessagesCheckResult>::success(
        PinnedMessagesCheckResult::fromJson(tree->root()));
}

QCoro::Task<Result<MessageSyncResponseModel>>
MessageRemoteDataSource::syncPinnedMessages(QString slug, QString since,
                                            std::optional<QString> sinceId)
{
    // `since` is always sent, but `since_id` is added only when it has text, so a missing and an
    // empty id make the same request.
    QueryParams params{{u"slug"_s, slug}, {u"limit"_s, 15}, {u"since"_s, since}};
    if (sinceId && !sinceId->isEmpty())
        params.append({u"since_id"_s, *sinceId});
    auto request = get(ApiConstants::kMessagePinnedListSync, std::move(params),
                       GetOptions{kPinnedSyncReceiveTimeout, false});
    const Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return transportFailure(*failure);
    if (response.data()->statusCode != 200)
        co_return Failure{u"Failed to sync pinned messages"_s};
    const std::optional<JsonTree> tree = parseBody(*response.data());
    // Tested before the model is read, so an answer without paging gets its own text rather than
    // the generic one.
    if (!tree || !hasPagingRecord(*tree))
        co_return Failure{u"Unexpected pinned-list sync response"_s};
    Result<MessageSyncResponseModel> read =
        MessageSyncResponseModel::fromJson(tree->root(), m_clock.now());
    if (!read.data())
        co_return unreadableAnswer();
    co_return read;
}

QCoro::Task<Result<QList<MentionableUserModel>>>
MessageRemoteDataSource::getMentionableUsers(QString slug)
{
    auto request = get(ApiConstants::mentionableUsers(slug));
    const Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return transportFailure(*failure);
    if (response.data()->statusCode != 200)
        co_return Failure{u"Failed to fetch mentionable users"_s};
    const std::optional<JsonTree> tree = parseBody(*response.data());
    // A body that did not parse leaves a default node, which is no list and so ends in the same
    // failure as a wrong shape. An empty list passes and does mean that there is nobody to
    // mention.
    JsonNode rows = tree ? tree->root() : JsonNode{};
    if (rows.isObject())
        rows = rows["data"];
    // The answer replaces the cached candidates: one of the wrong shape must
    // not read as "nobody" and wipe them.
    if (!rows.isArray())
        co_return unreadableAnswer();
    QList<MentionableUserModel> users;
    // Looser than the pinned page: rows that are no objects are skipped. An object that cannot be
    // read as a user still fails the call, since a partial list would replace the cached one.
    for (const JsonNode &row : rows.children()) {
        if (!row.isObject())
            continue;
        Result<MentionableUserModel> user = MentionableUserModel::fromJson(row);
        if (!user.data())
            co_return unreadableAnswer();
        users.append(std::move(*user.data()));
    }
    co_return Result<QList<MentionableUserModel>>::success(std::move(users));
}

QCoro::Task<Result<MentionableUsersCheckResult>>
MessageRemoteDataSource::checkMentionableUsers(QString slug, QString since)
{
    auto request = get(ApiConstants::mentionableUsersCheck(slug), QueryParams{{u"since"_s, since}});
    const Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return transportFailure(*failure);
    if (response.data()->statusCode != 200)
        co_return Failure{u"Failed to check mentionable users"_s};
    const std::optional<JsonTree> tree = parseBody(*response.data());
    if (!tree || !tree->root().isObject())
        co_return Failure{u"Unexpected mentionable-users check response"_s};
    // Members are not checked for presence here, unlike in checkPinnedMessages; the result's own
    // reader decides whether the object will do.
    Result<MentionableUsersCheckResult> read = MentionableUsersCheckResult::fromJson(tree->root());
    if (!read.data())
        co_return unreadableAnswer();
    co_return read;
}

QCoro::Task<Result<MentionableUsersSyncResult>>
MessageRemoteDataSource::syncMentionableUsers(QString slug, std::optional<QString> since,
                                              std::optional<QString> sinceId)
{
    // With neither `since` nor `sinceId` the request carries per_page alone. A `since` that is
    // present but empty is still sent, whereas an empty `sinceId` is left out.
    QueryParams params{{u"per_page"_s, 30}};
    if (since)
        params.append({u"since"_s, *since});
    if (sinceId && !sinceId->isEmpty())
        params.append({u"since_id"_s, *sinceId});
    auto request = get(ApiConstants::mentionableUsersSync(slug), std::move(params));
    const Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return transportFailure(*failure);
    if (response.data()->statusCode != 200)
        co_return Failure{u"Failed to sync mentionable users"_s};
    const std::optional<JsonTree> tree = parseBody(*response.data());
    if (!tree || !tree->root().isObject())
        co_return Failure{u"Unexpected mentionable-users sync response"_s};
    // Reads from the raw bytes again; the tree above serves only to show that the root is an
    // object.
    Result<MentionableUsersSyncResult> read =
        MentionableUsersSyncResult::fromJsonText(response.data()->rawBody);
    if (!read.data())
        co_return unreadableAnswer();
    co_return read;
}

} // namespace tavrin
