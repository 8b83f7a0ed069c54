/*
 * Turns conversation calls into HTTP requests and their answers into typed results. A method
 * builds a query or a JSON body, sends it through the inherited API base, then handles a transport
 * failure first and reads the answer after that. Both conversation lists go through one row
 * reader, archive and unarchive share one sender, and so do the two invitation replies. The clock
 * supplies the instant that conversations are parsed with. It is read after the answer has
 * arrived, so the data source must stay alive until its tasks end.
 */
#include "features/chat/data/conversation_remote_data_source.h"

#include "core/constants/api_constants.h"
#include "core/logging/dev_log.h"
#include "core/network/retry_policy.h"
#include "core/time/clock.h"
#include "features/chat/data/chat_remote_support.h"
#include "features/chat/data/logging.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

using chat_remote::accepted;
using chat_remote::parseBody;
using chat_remote::transportFailure;
using chat_remote::unreadableAnswer;

// Passed to PageMeta::from for archived pages. It is not the page size sent to the service:
// per_page comes from the caller.
constexpr int kConversationPageSize = 30;

// Covers only the company and the AI action. Callers add is_external_enabled themselves, so a new
// request built on this must append it too if the service needs it.
QueryParams scopeQuery(const ConversationRepository::ListScope &scope)
{
    QueryParams query;
    // The client list is keyed by an empty company: the service wants no member then.
    if (!scope.companyId.isEmpty())
        query.append({u"company_id"_s, scope.companyId});
    // Unlike company_id, this key is sent even when the scope has no action; its value is then an
    // empty string.
    query.append({u"ai_action"_s, scope.aiAction.value_or(QString())});
    return query;
}

// Query form of a flag, as text. The creation body goes through chat_remote::flag instead.
QString flagText(bool value)
{
    return value ? u"1"_s : u"0"_s;
}

// A list member "data" of conversation objects. Absent, null or of another
// kind it is no list: read as empty it would empty the device copy.
std::optional<QList<ConversationModel>> conversationRows(JsonNode data, Instant now)
{
    QList<ConversationModel> out;
    if (!data.isArray())
        return std::nullopt;
    // An empty array skips the loop and gives an empty list, which is a valid answer and distinct
    // from nullopt.
    for (const JsonNode &row : data.children()) {
        Result<ConversationModel> read = ConversationModel::fromJson(row, now);
        // One unreadable row rejects the whole list. With 30 rows of which the seventh fails, the
        // caller gets nullopt rather than 29 rows, so a partial list can't pass for a full one.
        if (!read.data())
            return std::nullopt;
        out.append(std::move(*read.data()));
    }
    return out;
}

// The conversation of an object answer, taken from "data" when present.
std::optional<ConversationModel> conversationOfAnswer(const JsonTree &tree, Instant now)
{
    JsonNode node = tree.root();
    if (!node.isObject())
        return std::nullopt;
    // Both {"data": {...}} and a bare {...} are read. When "data" is present but not an object,
    // the root itself is tried as the conversation.
    if (node["data"].isObject())
        node = node["data"];
    Result<ConversationModel> read = ConversationModel::fromJson(node, now);
    if (!read.data())
        return std::nullopt;
    return std::move(*read.data());
}

} // namespace

ConversationRemoteDataSource::ConversationRemoteDataSource(BaseAPIService &service, Clock &clock,
                                                           RandomSource &random)
    : BaseAPIRepo(service)
    , m_clock(clock)
    , m_random(random)
{
}

// Fetches one page and keeps only its rows; the body that getRows returns beside them is dropped
// here.
QCoro::Task<Result<QList<ConversationModel>>>
ConversationRemoteDataSource::getConversations(ListScope scope, int page, int pageSize,
                                               std::optional<QString> search)
{
    QueryParams query = scopeQuery(scope);
    query.append({u"page"_s, page});
    query.append({u"per_page"_s, pageSize});
    query.append({u"is_external_enabled"_s, flagText(scope.isExternal)});
    // An empty search text counts as no search, so the key is left out rather than sent blank.
    if (search && !search->isEmpty())
        query.append({u"search"_s, *search});
    auto fetching = getRows(ApiConstants::kConversationList, std::move(query),
                            u"Failed to fetch conversations"_s);
    Result<ConversationRows> rows = co_await std::move(fetching);
    if (const Failure *failure = rows.failure())
        co_return *failure;
    // The count is logged before the rows are moved into the result below.
    devLog(lcChatRemote(), u"ConversationRemoteDataSource",
           u"list page %1: %2 rows"_s.arg(page).arg(rows.data()->rows.size()));
    co_return Result<QList<ConversationModel>>::success(std::move(rows.data()->rows));
}

// Shared by the plain and the archived list. The parameters are taken by value because failureText
// is still needed after the suspension, when a reference to a caller's temporary would be
// dangling.
QCoro::Task<Result<ConversationRemoteDataSource::ConversationRows>>
ConversationRemoteDataSource::getRows(QString path, QueryParams query, QString failureText)
{
    auto request = get(std::move(path), std::move(query));
    Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return transportFailure(*failure);
    // The status is checked before the body, so an error answer that happens to hold JSON is
    // reported with the operation's text and is not read as rows.
    if (response.data()->statusCode != 200)
        co_return Failure{failureText};
    const std::optional<JsonTree> tree = parseBody(*response.data());
    if (!tree || !tree->root().isObject())
        co_return unreadableAnswer();
    // A root without a usable "data" array ends as an unreadable answer, not as zero rows.
    std::optional<QList<ConversationModel>> rows =
        conversationRows(tree->root()["data"], m_clock.now());
    if (!rows)
        co_return unreadableAnswer();
    // The parsed body travels with the rows because the archived list derives its page details
    // from it.
    co_return Result<ConversationRows>::success(
        ConversationRows{std::move(*rows), response.data()->data});
}

// Asks with the same scope as the list. The answer is read from its raw text by the lambda, which
// readOkAnswer receives together with the text for a refused request.
QCoro::Task<Result<ConversationCheckResult>>
ConversationRemoteDataSource::checkConversations(ListScope scope, std::optional<QString> since)
{
    QueryParams query = scopeQuery(scope);
    query.append({u"is_external_enabled"_s, flagText(scope.isExternal)});
    // Absent, the key still goes out bare: the service reads it as "from the start".
    query.append({u"since"_s, since.value_or(QString())});
    auto request = get(ApiConstants::kConversationCheck, std::move(query));
    const Result<HttpResponse> response = co_await std::move(request);
    co_return chat_remote::readOkAnswer<ConversationCheckResult>(
        response, u"Failed to check conversations"_s,
        [](const HttpResponse &ok) { return ConversationCheckResult::fromJsonText(ok.rawBody); });
}

QCoro::Task<Result<ConversationSyncResult>>
ConversationRemoteDataSource::syncConversations(ListScope scope, int pageSize,
                                                std::optional<QString> sinceId,
                                                std::optional<QString> updatedSince)
{
    QueryParams query = scopeQuery(scope);
    query.append({u"is_external_enabled"_s, flagText(scope.isExternal)});
    query.append({u"per_page"_s, pageSize});
    // Here an absent cursor part leaves its key out, unlike the bare "since" of
    // checkConversations. The two parts are independent: either, both or neither may be sent. An
    // empty string that is set still goes out.
    if (updatedSince)
        query.append({u"since"_s, *updatedSince});
    if (sinceId)
        query.append({u"since_id"_s, *sinceId});
    auto request = get(ApiConstants::kConversationSync, std::move(query));
    const Result<HttpResponse> response = co_await std::move(request);
    // Taken after the wait, so a slow request is stamped with the time its answer came, not the
    // time it was sent. The lambda copies it, which gives the whole answer one instant.
    const Instant now = m_clock.now();
    co_return chat_remote::readOkAnswer<ConversationSyncResult>(
        response, u"Failed to sync conversations"_s, [now](const HttpResponse &ok) {
            return ConversationSyncResult::fromJsonText(ok.rawBody, now);
        });
}

// Returns the body bytes unparsed. Only a transport failure becomes a Failure here; the status
// code isn't examined, so the caller has to judge the content.
QCoro::Task<Result<QByteArray>> ConversationRemoteDataSource::createConversation(
    ListScope scope, bool includeCompanyOwner, QString name,
    std::optional<QStringList> participants, ConversationType type)
{
    using json_text::quoted;
    // Every type other than Group is sent as "private", so a new ConversationType needs its own
    // case here.
    const QString typeName = type == ConversationType::Group ? u"group"_s : u"private"_s;
    // The creation body always names the company, even the empty one.
    std::vector<std::pair<QByteArray, QByteArray>> members{
        {"type", quoted(typeName)},
        {"company_id", quoted(scope.companyId)},
        {"ai_action", quoted(scope.aiAction.value_or(QString()))},
        {"is_external_enabled", chat_remote::flag(scope.isExternal)},
        {"include_company_owner", chat_remote::flag(includeCompanyOwner)}};
    // An empty name or an empty participant list is left out of the body instead of being sent
    // blank.
    if (!name.isEmpty())
        members.emplace_back("name", quoted(name));
    if (participants && !participants->isEmpty())
        members.emplace_back("participants", chat_remote::stringArray(*participants));
    // The member values are already JSON text, so a new member must pass through quoted, flag or
    // stringArray before it is added. A vector of pairs keeps them in the order written above.
    auto request =
        postJsonText(ApiConstants::kConversationCreate, chat_remote::orderedObject(members));
    Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return transportFailure(*failure);
    co_return Result<QByteArray>::success(response.data()->rawBody);
}

// Takes no list scope: the query holds just the page and its size.
QCoro::Task<Result<PaginatedConversations>>
ConversationRemoteDataSource::getArchivedConversations(int page, int pageSize)
{
    auto fetching = getRows(ApiConstants::kConversationArchived,
                            QueryParams{{u"page"_s, page}, {u"per_page"_s, pageSize}},
                            u"Failed to fetch archived conversations"_s);
    Result<ConversationRows> rows = co_await std::move(fetching);
    if (const Failure *failure = rows.failure())
        co_return *failure;
    PaginatedConversations out;
    // PageMeta::from gets the body along with the default size of 30, the page asked for and the
    // number of rows received.
    out.meta =
        PageMeta::from(rows.data()->body, kConversationPageSize, page, rows.data()->rows.size());
    // Only the Conversation part of each model is moved out; what ConversationModel adds is left
    // behind.
    for (ConversationModel &row : rows.data()->rows)
        out.conversations.append(std::move(static_cast<Conversation &>(row)));
    co_return Result<PaginatedConversations>::success(std::move(out));
}

QCoro::Task<Result<Conversation>>
ConversationRemoteDataSource::updateConversation(QString slug, std::optional<QString> name,
                                                 std::optional<QString> uploadId)
{
    std::vector<std::pair<QByteArray, QByteArray>> members;
    // An absent field is omitted from the body, while a set but empty one is sent as an empty
    // string.
    if (name)
        members.emplace_back("name", json_text::quoted(*name));
    if (uploadId)
        members.emplace_back("upload_id", json_text::quoted(*uploadId));
    const QString path = ApiConstants::updateConversationInfo(slug);
    const QByteArray body = chat_remote::orderedObject(members);
    // Path and body are built once and captured by value. Each attempt passes copies to
    // updateOnce, so the captures stay intact and a repeat sends exactly the same request. The
    // lambda also holds this pointer, so the data source must outlive all attempts.
    auto attempts = retryWhileUploadSettling<Conversation>(
        [this, path, body] { return updateOnce(path, body); }, path, m_clock, m_random);
    co_return co_await std::move(attempts);
}

// A single attempt; updateConversation wraps it in the retry helper. Success is decided by whether
// the body holds a readable conversation, as the status code isn't compared here.
QCoro::Task<Result<Conversation>> ConversationRemoteDataSource::updateOnce(QString path,
                                                                           QByteArray body)
{
    auto request = postJsonText(std::move(path), std::move(body));
    Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return transportFailure(*failure);
    const std::optional<JsonTree> tree = parseBody(*response.data());
    std::optional<ConversationModel> conversation =
        tree ? conversationOfAnswer(*tree, m_clock.now()) : std::nullopt;
    if (!conversation)
        co_return Failure{u"Unexpected updateConversation response"_s};
    co_return Result<Conversation>::success(std::move(static_cast<Conversation &>(*conversation)));
}

QCoro::Task<Result<QList<ForwardTarget>>> ConversationRemoteDataSource::getForwardTargets()
{
    auto request = get(ApiConstants::kConversationForwardTargets);
    Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return transportFailure(*failure);
    if (response.data()->statusCode != 200)
        co_return Failure{u"Failed to fetch forward targets"_s};
    const std::optional<JsonTree> tree = parseBody(*response.data());
    if (!tree || !tree->root().isObject())
        co_return unreadableAnswer();
    const JsonNode data = tree->root()["data"];
    // A null "data" is let through here, whereas conversationRows refuses it. Any other kind that
    // isn't an array is unreadable.
    if (!data.isNull() && !data.isArray())
        co_return unreadableAnswer();
    QList<ForwardTarget> out;
    for (const JsonNode &row : data.children()) {
        // Slug and name may each be null or text. A number such as 7 in either one rejects the
        // whole answer, not just that row.
        if (!row.isObject() || (!row["slug"].isNull() && !row["slug"].isString()) ||
            (!row["name"].isNull() && !row["name"].isString()))
            co_return unreadableAnswer();
        ForwardTarget target{row["slug"].text(), row["name"].text(), std::nullopt};
        // The profile is treated more leniently: a value that isn't text leaves it unset and the
        // row is kept.
        if (row["profile"].isString())
            target.profile = row["profile"].text();
        out.append(std::move(target));
    }
    co_return Result<QList<ForwardTarget>>::success(std::move(out));
}

// Not a coroutine itself: it hands on the task of postArchiveState. The path is built from the
// slug before returning, so nothing refers to the slug afterwards.
QCoro::Task<Result<Conversation>> ConversationRemoteDataSource::archiveConversation(QString slug)
{
    return postArchiveState(ApiConstants::conversationArchive(slug),
                            u"Failed to archive conversation"_s);
}

QCoro::Task<Result<Conversation>> ConversationRemoteDataSource::unarchiveConversation(QString slug)
{
    return postArchiveState(ApiConstants::conversationUnarchive(slug),
                            u"Failed to unarchive conversation"_s);
}

QCoro::Task<Result<Conversation>>
ConversationRemoteDataSource::postArchiveState(QString path, QString failureText)
{
    auto request = post(std::move(path));
    Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return transportFailure(*failure);
    // Both 200 and 201 count as done. Other statuses give the caller's text, which tells archive
    // from unarchive.
    if (!accepted(*response.data(), {200, 201}))
        co_return Failure{failureText};
    const std::optional<JsonTree> tree = parseBody(*response.data());
    std::optional<ConversationModel> conversation =
        tree ? conversationOfAnswer(*tree, m_clock.now()) : std::nullopt;
    if (!conversation)
        co_return unreadableAnswer();
    co_return Result<Conversation>::success(std::move(static_cast<Conversation &>(*conversation)));
}

QCoro::Task<Result<QByteArray>> ConversationRemoteDataSource::acceptInvitation(QString invitationId)
{
    return postInvitation(ApiConstants::acceptInvitation(invitationId));
}

QCoro::Task<Result<QByteArray>>
ConversationRemoteDataSource::declineInvitation(QString invitationId)
{
    return postInvitation(ApiConstants::declineInvitation(invitationId));
}

// Sends a POST without a body and returns the answer's bytes as they came, without comparing the
// status code.
QCoro::Task<Result<QByteArray>> ConversationRemoteDataSource::postInvitation(QString path)
{
    auto request = post(std::move(path));
    Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return transportFailure(*failure);
    co_return Result<QByteArray>::success(response.data()->rawBody);
}

// Works in one direction only: the body is fixed to enabled 1, and there is no parameter for
// turning the setting off.
QCoro::Task<VoidResult> ConversationRemoteDataSource::setConfidential(QString slug)
{
    auto request = postJsonText(ApiConstants::conversationConfidential(slug),
                                QByteArrayLiteral("{\"enabled\":1}"));
    Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return transportFailure(*failure);
    if (!accepted(*response.data(), {200, 201}))
        co_return Failure{u"Failed to activate confidentiality"_s};
    co_return VoidResult::success();
}

} // namespace tavrin
