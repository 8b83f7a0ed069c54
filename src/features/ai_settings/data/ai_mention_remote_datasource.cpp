/*
 * Talks to the keyword endpoints: the check and paged sync of one conversation, the full lists,
 * and the search, creation and update of keywords. The methods share one path: await the request,
 * turn a failed one into a Failure through transport, test the answer's shape, then parse it. All
 * but the update also test the status code. A parse that yields no data becomes a Failure, so
 * callers never take a damaged answer for an empty one.
 */
#include "features/ai_settings/data/ai_mention_remote_datasource.h"

#include "core/constants/api_constants.h"
#include "core/logging/dev_log.h"
#include "core/network/exception_handler.h"
#include "core/network/failure_log.h"
#include "features/ai_settings/data/keyword_logging.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kRemoteName = u"AiMentionRemoteDatasource";

void noteRemote(const QString &text)
{
    devLog(lcAiKeywordData(), kRemoteName, text);
}

// The shared handler's text; the log names the operation and the fault only.
Failure transport(const QString &operation, const Failure &failure)
{
    noteRemote(operation + u" failed: "_s + failureLogText(failure));
    // The message is replaced by the handler's text, and the exception travels on for the caller.
    return Failure{ExceptionHandler::handleException(failure), failure.exception};
}

Failure unreadable(const QString &operation)
{
    noteRemote(operation + u" failed: unreadable answer"_s);
    // No network fault exists at this point, so the handler is given an empty failure and supplies
    // its general text.
    return Failure{ExceptionHandler::handleException(Failure{})};
}

QJsonObject keywordBody(const QString &name, const QStringList &words)
{
    return QJsonObject{{u"name"_s, name}, {u"relative_words"_s, QJsonArray::fromStringList(words)}};
}

// The saved keyword: the answer's "data" object, or the answer itself.
Result<AiMention> savedKeyword(const HttpResponse &response, const QString &operation)
{
    const QJsonValue body = response.data;
    // A 204 or an empty body carries no keyword to read. Creation reports that as a failure, while
    // updateKeyword replaces it with what was sent.
    if (response.statusCode == 204 || (body.isNull() || body.isUndefined()))
        return unreadable(operation);
    if (!body.isObject())
        return unreadable(operation);
    const QJsonValue data = body.toObject().value("data"_L1);
    // Both {"data": {"id": "7"}} and a bare {"id": "7"} are accepted. A "data" that is not an
    // object is ignored and the outer object is read instead.
    Result<AiMention> read =
        AiMention::fromJson(data.isObject() ? data.toObject() : body.toObject());
    // The parser's own failure is swapped for the logged one, so each unreadable answer leaves the
    // same trace in the log.
    if (!read.data())
        return unreadable(operation);
    return read;
}

} // namespace

QCoro::Task<Result<MentionableKeywordsCheckResult>>
AiMentionRemoteDatasource::checkMentionableKeywords(QString slug, std::optional<QString> since)
{
    // "since" is sent in every check; without a known time it is kEpoch.
    auto request = get(ApiConstants::mentionableKeywordsCheck(slug),
                       QueryParams{{u"since"_s, since.value_or(kEpoch)}});
    const Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return transport(u"keyword check"_s, *failure);
    // The await reports no failure for some other codes too, such as 204, so the status is tested
    // apart from it.
    if (response.data()->statusCode != 200)
        co_return Failure{u"Failed to check mentionable keywords"_s};
    if (!response.data()->data.isObject())
        co_return Failure{u"Unexpected mentionable-keywords check response"_s};
    Result<MentionableKeywordsCheckResult> read =
        MentionableKeywordsCheckResult::fromJson(response.data()->data.toObject());
    if (!read.data())
        co_return Failure{u"Unexpected mentionable-keywords check response"_s};
    co_return read;
}

QCoro::Task<Result<MentionableKeywordsSyncPage>>
AiMentionRemoteDatasource::syncMentionableKeywords(QString slug, std::optional<QString> since,
                                                   std::optional<QString> sinceId)
{
    QueryParams query{{u"per_page"_s, kSyncPageSize}};
    // The two cursors are independent, and without either one the request carries the page size
    // alone. An empty sinceId is left out, whereas an empty since would be sent as it is.
    if (since)
        query.append({u"since"_s, *since});
    if (sinceId && !sinceId->isEmpty())
        query.append({u"since_id"_s, *sinceId});
    auto request = get(ApiConstants::mentionableKeywordsSync(slug), std::move(query));
    const Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return transport(u"keyword sync"_s, *failure);
    if (response.data()->statusCode != 200)
        co_return Failure{u"Failed to sync mentionable keywords"_s};
    if (!response.data()->data.isObject())
        co_return Failure{u"Unexpected mentionable-keywords sync response"_s};
    Result<MentionableKeywordsSyncPage> read =
        MentionableKeywordsSyncPage::fromJson(response.data()->data.toObject());
    if (!read.data())
        co_return Failure{u"Unexpected mentionable-keywords sync response"_s};
    co_return read;
}

QCoro::Task<Result<QList<MentionableKeywordModel>>>
AiMentionRemoteDatasource::fetchMentionableKeywordModels(QString slug)
{
    auto request = get(ApiConstants::mentionableKeywords(slug));
    const Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return transport(u"keyword list"_s, *failure);
    if (response.data()->statusCode != 200)
        co_return Failure{u"Failed to fetch mentionable keywords"_s};
    // Without its list the answer says nothing of the conversation: read as
    // empty, it would wipe the cache of one that has keywords.
    const QJsonValue &body = response.data()->data;
    if (!(body.isArray() || (body.isObject() && body.toObject().value("data"_L1).isArray())))
        co_return unreadable(u"keyword list"_s);
    // Takes either accepted shape, a bare array or an object with a "data" array. An empty array
    // passes and means the conversation has no keywords; {"data": null} was already refused above.
    Result<QList<MentionableKeywordModel>> rows = readKeywordRows(body);
    if (!rows.data())
        co_return unreadable(u"keyword list"_s);
    noteRemote(
        u"Mentionable keywords fetched: slug=%1 items=%2"_s.arg(slug).arg(rows.data()->size()));
    co_return rows;
}

QCoro::Task<Result<QList<MentionableKeyword>>>
AiMentionRemoteDatasource::getCompanyMentionableKeywords()
{
    auto request = get(ApiConstants::kMentionableKeywords);
    const Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return transport(u"Company mentionable keywords"_s, *failure);
    if (response.data()->statusCode != 200)
        co_return Failure{u"Failed to fetch mentionable keywords"_s};
    const QJsonValue &body = response.data()->data;
    // The same strict shape test as for one conversation: a missing or null list is unreadable,
    // not empty.
    if (!(body.isArray() || (body.isObject() && body.toObject().value("data"_L1).isArray())))
        co_return unreadable(u"Company mentionable keywords"_s);
    Result<QList<MentionableKeywordModel>> rows = readKeywordRows(body);
    if (!rows.data())
        co_return unreadable(u"Company mentionable keywords"_s);
    QList<MentionableKeyword> out;
    out.reserve(rows.data()->size());
    // The const view keeps the loop from detaching the list, which would copy its rows if they
    // were shared.
    for (const MentionableKeywordModel &row : std::as_const(*rows.data()))
        out.append(row.toEntity());
    noteRemote(u"Company mentionable keywords fetched: items=%1"_s.arg(out.size()));
    co_return Result<QList<MentionableKeyword>>::success(std::move(out));
}

QCoro::Task<Result<KeywordPage>>
AiMentionRemoteDatasource::getKeywords(int page, std::optional<QString> search)
{
    QueryParams query{
        {u"page"_s, page}, {u"per_page"_s, kKeywordPageSize}, {u"status"_s, u"active"_s}};
    // An empty search is left out of the query, so it asks for the same page as no search at all.
    if (search && !search->isEmpty())
        query.append({u"search"_s, *search});
    auto request = get(ApiConstants::kKeywords, std::move(query));
    const Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return transport(u"keyword page"_s, *failure);
    if (response.data()->statusCode != 200)
        co_return Failure{u"Failed to fetch keywords"_s};
    const QJsonValue &body = response.data()->data;
    const QJsonValue rows = body.isObject() ? body.toObject().value("data"_L1) : QJsonValue();
    // More lenient than the full lists: {"data": null} is an empty page. A missing "data" is
    // undefined rather than null in Qt, so {} is still refused.
    if (!body.isObject() || !(rows.isArray() || rows.isNull()))
        co_return unreadable(u"keyword page"_s);
    KeywordPage out;
    for (const QJsonValue &row : rows.toArray()) {
        // A row that is not an object is given an empty failure, so it meets the same test as one
        // that can't be parsed. Either fails the whole page, since a page silently short of rows
        // would not match its count.
        Result<AiMention> keyword =
            row.isObject() ? AiMention::fromJson(row.toObject()) : Result<AiMention>(Failure{});
        if (!keyword.data())
            co_return unreadable(u"keyword page"_s);
        out.keywords.append(std::move(*keyword.data()));
    }
    // Runs after the loop because it needs the number of rows read, along with the page size and
    // page that were asked for.
    out.meta = PageMeta::from(body, kKeywordPageSize, page, out.keywords.size());
    noteRemote(u"Keywords fetched: page=%1/%2 items=%3 total=%4"_s.arg(out.meta.currentPage)
                   .arg(out.meta.lastPage)
                   .arg(out.keywords.size())
                   .arg(out.meta.total));
    co_return Result<KeywordPage>::success(std::move(out));
}

QCoro::Task<Result<AiMention>> AiMentionRemoteDatasource::createKeyword(QString name,
                                                                        QStringList words)
{
    auto request = post(ApiConstants::kKeywords, keywordBody(name, words));
    const Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return transport(u"keyword create"_s, *failure);
    // Creation may answer 200 or 201; another code is a failure even when the request itself
    // succeeded.
    if (response.data()->statusCode != 200 && response.data()->statusCode != 201)
        co_return Failure{u"Failed to create keyword"_s};
    // The caller gets the keyword from the answer and not from the arguments, as its id is known
    // from there alone. An answer without a readable keyword is therefore returned as a failure.
    Result<AiMention> saved = savedKeyword(*response.data(), u"keyword create"_s);
    if (saved.data())
        noteRemote(u"Keyword created: "_s + saved.data()->id);
    co_return saved;
}

QCoro::Task<Result<AiMention>> AiMentionRemoteDatasource::updateKeyword(QString id, QString name,
                                                                        QStringList words)
{
    // The id, name and words are copied into the request, not moved, because they are needed again
    // after the await.
    auto request = post(ApiConstants::updateKeyword(id), keywordBody(name, words));
    const Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return transport(u"keyword update"_s, *failure);
    // The change is stored on any 2xx; an answer without the keyword then
    // stands for what was sent.
    Result<AiMention> saved = savedKeyword(*response.data(), u"keyword update"_s);
    // Unlike creation, the id is already known here, so a 204 for id "7" still succeeds with the
    // name and words sent. savedKeyword has by then logged an unreadable answer, so that line can
    // stand just before "Keyword updated".
    if (!saved.data())
        saved = Result<AiMention>::success(AiMention{id, name, words});
    noteRemote(u"Keyword updated: "_s + id);
    co_return saved;
}

} // namespace tavrin
