/*
 * Edits messages, forwards or deletes them in bulk, buzzes users, and handles comments and the
 * edit history. A call builds its JSON body with a fixed member order, suspends on the HTTP
 * request, then judges the answer in order: transport fault, status, shape of the body. The order
 * matters because the response holds data to look at only once a failure is ruled out. Editing a
 * message and creating a comment go through a retry helper around a single-attempt method; the
 * other calls send one request. Nothing is kept between calls, and the clock is read after the
 * answer has arrived.
 */
#include "core/constants/api_constants.h"
#include "core/logging/dev_log.h"
#include "core/network/retry_policy.h"
#include "core/time/clock.h"
#include "features/chat/data/chat_remote_support.h"
#include "features/chat/data/logging.h"
#include "features/chat/data/message_remote_data_source.h"
#include "features/chat/domain/chat_json_read.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

using chat_remote::accepted;
using chat_remote::parseBody;
using chat_remote::transportFailure;
using chat_remote::unreadableAnswer;

// The rows of a list answer: the "data" list of an object, or a bare list.
// Anything else is no list at all: answering it as an empty one would read as
// "no comments" or, for the edit history, as a message never edited.
std::optional<std::vector<JsonNode>> sideCallRows(JsonNode root)
{
    // An empty list and no list stay distinct: {"data":[]} gives an empty vector, which callers
    // report as success, while {"data":null} gives nullopt, which they turn into a failure.
    if (root.isArray())
        return root.children();
    if (root.isObject() && root["data"].isArray())
        return root["data"].children();
    return std::nullopt;
}

// Bulk forward: each created copy's id, empty ones dropped, answer order kept.
QStringList forwardedIds(JsonNode root)
{
    // Lenient where sideCallRows is strict: a missing or wrong "data" gives an empty list, because
    // the caller has already accepted the status and the forward itself is not in doubt.
    QStringList ids;
    const JsonNode data = root["data"];
    if (!data.isArray())
        return ids;
    for (const JsonNode &item : data.children()) {
        if (!item.isObject())
            continue;
        // A missing id becomes an empty string and is dropped by the test below. Three copies of
        // which one lacks an id give two ids, so positions in the result need not match the ids
        // that were asked for.
        const QString id = item["id"].scalarText().value_or(QString());
        if (!id.isEmpty())
            ids.append(id);
    }
    return ids;
}

// Reads one row of the edit history, or gives nullopt, on which getEditLogs fails the whole list.
// A missing id, editor, "from" or time is tolerated; a row or an editor that is present but not an
// object is not.
std::optional<EditLogEntry> readEditLogRow(JsonNode row, Instant now)
{
    if (!row.isObject())
        return std::nullopt;
    EditLogEntry entry;
    entry.id = row["id"].scalarText().value_or(QString());
    // An absent or null editor leaves editedBy at its defaults and the row is kept. A plain string
    // such as "edited_by":"x" refuses the row.
    const JsonNode editor = row["edited_by"];
    if (editor.exists() && !editor.isNull()) {
        if (!editor.isObject())
            return std::nullopt;
        entry.editedBy.id = editor["id"].scalarText().value_or(QString());
        entry.editedBy.name = editor["name"].isString() ? editor["name"].text() : QString();
        // Checked for its kind only and not copied into the entry: a number or an object here
        // refuses the row even when the id and the name were readable.
        const JsonNode profile = editor["profile"];
        if (!profile.isNull() && !profile.isString())
            return std::nullopt;
    }
    if (row["from"].isString())
        entry.from = row["from"].text();
    // A time that is not text and a text that parseTime cannot read both end as nullopt, and so
    // both fall back to `now`.
    const std::optional<Instant> at = row["created_at"].isString()
                                          ? chat_json::parseTime(row["created_at"].text())
                                          : std::nullopt;
    entry.createdAt = at.value_or(now);
    return entry;
}

} // namespace

// The text is written even when empty, while the two id lists are left out when empty. Text "hi"
// with one new upload and nothing removed gives message and upload_ids, with no remove_upload_ids
// member.
QByteArray messageEditBody(const MessageRepository::EditRequest &request)
{
    std::vector<std::pair<QByteArray, QByteArray>> members{
        {"message", json_text::quoted(request.message)}};
    if (!request.uploadIds.isEmpty())
        members.emplace_back("upload_ids", chat_remote::stringArray(request.uploadIds));
    if (!request.removeUploadIds.isEmpty())
        members.emplace_back("remove_upload_ids",
                             chat_remote::stringArray(request.removeUploadIds));
    return chat_remote::orderedObject(members);
}

// Builds the body once, before the first attempt, so that every repeat sends the same bytes. The
// retry helper decides from the result of editOnce whether to go round again.
QCoro::Task<Result<ChatMessageModel>>
MessageRemoteDataSource::editMessage(MessageRepository::EditRequest request)
{
    const QString messageId = request.messageId;
    const QByteArray body = messageEditBody(request);
    // The lambda owns copies of the id and the body and hands a fresh copy to each attempt.
    // editOnce moves from its own parameter, so a later attempt still finds the body whole. It
    // also captures `this`, which must stay alive until the last attempt ends.
    auto attempts = retryWhileUploadSettling<ChatMessageModel>(
        [this, messageId, body] { return editOnce(messageId, body); },
        ApiConstants::messageEdit(messageId), m_clock, m_random);
    co_return co_await std::move(attempts);
}

// One attempt, without repeats. The parameters are taken by value because the coroutine frame must
// own them across the suspension; references could dangle by the time it resumes.
QCoro::Task<Result<ChatMessageModel>> MessageRemoteDataSource::editOnce(QString messageId,
                                                                        QByteArray body)
{
    auto request = postJsonText(ApiConstants::messageEdit(messageId), std::move(body));
    const Result<HttpResponse> response = co_await std::move(request);
    co_return readMessageAnswer(response, {200, 201}, u"Failed to edit message"_s);
}

QCoro::Task<Result<QStringList>>
MessageRemoteDataSource::forwardMessagesBulk(QStringList messageIds, QString targetSlug)
{
    const QByteArray body =
        chat_remote::orderedObject({{"slug", json_text::quoted(targetSlug)},
                                    {"message_ids", chat_remote::stringArray(messageIds)}});
    auto request = postJsonText(ApiConstants::kMessageForwardBulk, body);
    const Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return transportFailure(*failure);
    if (!accepted(*response.data(), {200, 201}))
        co_return Failure{u"Failed to forward messages"_s};
    // Past the status check this call no longer fails: an unreadable body gives success with an
    // empty list. Callers must not take an empty list as proof that nothing was forwarded.
    const std::optional<JsonTree> tree = parseBody(*response.data());
    co_return Result<QStringList>::success(tree ? forwardedIds(tree->root()) : QStringList{});
}

QCoro::Task<Result<QStringList>> MessageRemoteDataSource::deleteMessagesBulk(QStringList messageIds)
{
    const QByteArray body =
        chat_remote::orderedObject({{"message_ids", chat_remote::stringArray(messageIds)}});
    auto request = postJsonText(ApiConstants::kMessageDeleteBulk, body);
    const Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return transportFailure(*failure);
    if (!accepted(*response.data(), {200, 201, 204}))
        co_return Failure{u"Failed to delete messages"_s};
    const std::optional<JsonTree> tree = parseBody(*response.data());
    // A list that is present is believed as it stands, even when short or empty. Asked for a and
    // b, {"deleted_ids":["a"]} returns only a and {"deleted_ids":[]} returns nothing; without the
    // list both a and b are returned. Entries that are not strings are skipped.
    if (tree && tree->root()["deleted_ids"].isArray()) {
        QStringList deleted;
        for (const JsonNode &id : tree->root()["deleted_ids"].children()) {
            if (id.isString())
                deleted.append(id.text());
        }
        co_return Result<QStringList>::success(std::move(deleted));
    }
    // A 204, or an answer that names nothing: every asked message went.
    co_return Result<QStringList>::success(std::move(messageIds));
}

QCoro::Task<Result<BuzzResult>> MessageRemoteDataSource::buzzMessage(QString messageId,
                                                                     QStringList userIds)
{
    const QByteArray body =
        chat_remote::orderedObject({{"user_ids", chat_remote::stringArray(userIds)}});
    auto request = postJsonText(ApiConstants::messageBuzz(messageId), body);
    const Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return transportFailure(*failure);
    if (!accepted(*response.data(), {200, 201}))
        co_return Failure{u"Failed to buzz message"_s};
    const std::optional<JsonTree> tree = parseBody(*response.data());
    // Payload for an accepted answer that carries nothing usable, such as no readable body or a
    // "data" that is a list. BuzzResult::fromJson then gets an object in every case.
    std::optional<JsonTree> empty = JsonTree::parse(QByteArrayLiteral("{}"));
    JsonNode payload = empty->root();
    if (tree && tree->root().isObject()) {
        const JsonNode data = tree->root()["data"];
        // Without a "data" member the fields are looked for at the top level. With one, only an
        // object replaces the empty payload; the top level is not tried as a second choice.
        if (!data.exists())
            payload = tree->root();
        else if (data.isObject())
            payload = data;
    }
    // The asked message id goes in beside the payload. When no result comes out, the reader's own
    // failure is replaced by the generic unreadable text.
    Result<BuzzResult> read = BuzzResult::fromJson(payload, messageId);
    if (!read.data())
        co_return unreadableAnswer();
    co_return read;
}

// Shared end of the calls answered with one comment. The caller supplies the statuses it accepts
// and the text for any other status, which is tested before the body is parsed, so an error page
// with odd content still gets the caller's text. The whole root object goes to the comment reader,
// with the current time.
Result<CommentResponse>
MessageRemoteDataSource::readCommentAnswer(const Result<HttpResponse> &response,
                                           std::initializer_list<int> statuses,
                                           const QString &failureText) const
{
    if (const Failure *failure = response.failure())
        return transportFailure(*failure);
    if (!accepted(*response.data(), statuses))
        return Failure{failureText};
    const std::optional<JsonTree> tree = parseBody(*response.data());
    if (!tree || !tree->root().isObject())
        return unreadableAnswer();
    Result<CommentResponse> comment = CommentResponse::fromJson(tree->root(), m_clock.now());
    if (!comment.data())
        return unreadableAnswer();
    return comment;
}

QCoro::Task<Result<QList<CommentResponse>>> MessageRemoteDataSource::getComments(QString messageId,
                                                                                 QString slug)
{
    auto request = get(ApiConstants::messageComments(messageId), QueryParams{{u"slug"_s, slug}});
    const Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return transportFailure(*failure);
    // Only 200 passes here, where the posting calls also take 201.
    if (response.data()->statusCode != 200)
        co_return Failure{u"Failed to fetch comments"_s};
    const std::optional<JsonTree> tree = parseBody(*response.data());
    const std::optional<std::vector<JsonNode>> rows =
        tree ? sideCallRows(tree->root()) : std::nullopt;
    if (!rows)
        co_return unreadableAnswer();
    QList<CommentResponse> comments;
    // Read once, so all rows of one answer are given the same instant.
    const Instant now = m_clock.now();
    // A row that is no object is passed over, but an object that cannot be read as a comment fails
    // the whole call. [null, {valid}] gives one comment; [{valid}, {unreadable}] gives a failure
    // rather than a shortened list.
    for (const JsonNode &row : *rows) {
        if (!row.isObject())
            continue;
        Result<CommentResponse> comment = CommentResponse::fromJson(row, now);
        if (!comment.data())
            co_return unreadableAnswer();
        comments.append(std::move(*comment.data()));
    }
    co_return Result<QList<CommentResponse>>::success(std::move(comments));
}

QCoro::Task<Result<CommentResponse>>
MessageRemoteDataSource::createComment(QString messageId, QString slug, QString content)
{
    const QByteArray body = chat_remote::orderedObject(
        {{"slug", json_text::quoted(slug)}, {"content", json_text::quoted(content)}});
    // Works as in editMessage: one body for all attempts, copied for each, with the comments path
    // given to the retry helper.
    auto attempts = retryWhileUploadSettling<CommentResponse>(
        [this, messageId, body] { return createCommentOnce(messageId, body); },
        ApiConstants::messageComments(messageId), m_clock, m_random);
    co_return co_await std::move(attempts);
}

QCoro::Task<Result<CommentResponse>> MessageRemoteDataSource::createCommentOnce(QString messageId,
                                                                                QByteArray body)
{
    auto request = postJsonText(ApiConstants::messageComments(messageId), std::move(body));
    const Result<HttpResponse> response = co_await std::move(request);
    co_return readCommentAnswer(response, {200, 201}, u"Failed to create comment"_s);
}

// Sent once, without the upload retry of createComment. Only the new content is in the body; both
// ids travel in the path.
QCoro::Task<Result<CommentResponse>>
MessageRemoteDataSource::editComment(QString messageId, QString commentId, QString content)
{
    auto request =
        postJsonText(ApiConstants::messageComment(messageId, commentId),
                     chat_remote::orderedObject({{"content", json_text::quoted(content)}}));
    const Result<HttpResponse> response = co_await std::move(request);
    co_return readCommentAnswer(response, {200, 201}, u"Failed to edit comment"_s);
}

QCoro::Task<Result<CommentResponse>>
MessageRemoteDataSource::reactComment(QString messageId, QString commentId, QString kind)
{
    // The reaction's kind is sent under the name "type"; taking it back needs the reaction's own
    // id instead, see removeCommentReact.
    auto request = postJsonText(ApiConstants::messageCommentReact(messageId, commentId),
                                chat_remote::orderedObject({{"type", json_text::quoted(kind)}}));
    const Result<HttpResponse> response = co_await std::move(request);
    co_return readCommentAnswer(response, {200, 201}, u"Failed to react to comment"_s);
}

QCoro::Task<Result<CommentResponse>> MessageRemoteDataSource::removeCommentReact(QString messageId,
                                                                                 QString commentId,
                                                                                 QString reactionId)
{
    auto request =
        deleteResource(ApiConstants::messageCommentReactRemove(messageId, commentId, reactionId));
    const Result<HttpResponse> response = co_await std::move(request);
    co_return readCommentAnswer(response, {200, 201, 204}, u"Failed to remove comment reaction"_s);
}

QCoro::Task<Result<bool>> MessageRemoteDataSource::deleteComment(QString messageId,
                                                                 QString commentId)
{
    // Same path as editComment, so the HTTP method alone tells a deletion from an edit.
    auto request = deleteResource(ApiConstants::messageComment(messageId, commentId));
    const Result<HttpResponse> response = co_await std::move(request);
    co_return readDone(response, {200, 201, 204}, u"Failed to delete comment"_s);
}

QCoro::Task<Result<QList<EditLogEntry>>> MessageRemoteDataSource::getEditLogs(QString messageId)
{
    auto request = get(ApiConstants::messageEditLogs(messageId));
    const Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return transportFailure(*failure);
    if (response.data()->statusCode != 200)
        co_return Failure{u"Failed to fetch edit logs"_s};
    const std::optional<JsonTree> tree = parseBody(*response.data());
    const std::optional<std::vector<JsonNode>> rows =
        tree ? sideCallRows(tree->root()) : std::nullopt;
    if (!rows)
        co_return unreadableAnswer();
    QList<EditLogEntry> entries;
    // Also the fallback time for rows without a readable one: two such rows get equal times, so
    // sorting by time cannot tell their order.
    const Instant now = m_clock.now();
    // Stricter than getComments: a row that is no object fails the history instead of being
    // skipped, so no edit goes missing unnoticed.
    for (const JsonNode &row : *rows) {
        std::optional<EditLogEntry> entry = readEditLogRow(row, now);
        if (!entry)
            co_return unreadableAnswer();
        entries.append(std::move(*entry));
    }
    devLog(lcChatRemote(), u"MessageRemoteDataSource",
           u"edit logs of %1: %2 entries"_s.arg(messageId).arg(entries.size()));
    co_return Result<QList<EditLogEntry>>::success(std::move(entries));
}

} // namespace tavrin
