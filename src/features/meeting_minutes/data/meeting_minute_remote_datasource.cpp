/*
 * Sends the meeting minute requests and turns each answer into a typed Result. A method posts or
 * gets, has a shared helper judge the transport failure and the status, and, when it reads, checks
 * the shape of the payload before building a model. Writes accept any 2xx status, reads need
 * exactly 200. The first step that fails is logged and ends the call, and the text in its Failure
 * depends on that step. getById looks at a 404 ahead of the shared helper, so that a missing
 * minute can be told from other failures.
 */
#include "features/meeting_minutes/data/meeting_minute_remote_datasource.h"

#include "core/constants/api_constants.h"
#include "core/logging/dev_log.h"
#include "core/network/exception_handler.h"
#include "core/network/failure_log.h"
#include "core/network/http_fault.h"
#include "core/sync/delta_cursor.h"
#include "features/meeting_minutes/data/minute_remote_log.h"
#include "features/meeting_minutes/domain/meeting_minute_repository.h"
#include "features/meeting_minutes/domain/minute_json.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kRemoteLogName = u"MeetingMinuteRemoteDatasource"_s;
// Given when an answer arrived with a good status but its content could not be read, as opposed to
// the operation's own text for a bad status.
const QString kUnreadable = u"Something went wrong. Please try again."_s;
const QString kLoadFailed = u"Failed to load meeting minutes"_s;
const QString kNotFound = u"Meeting minute not found"_s;

void log(const QString &line)
{
    minuteRemoteLog(kRemoteLogName, line);
}

Failure transportFailure(const QString &operation, const Failure &failure)
{
    return minuteTransportFailure(kRemoteLogName, operation, failure);
}

/// The body of an exact 200, or the failure to give: the transport's own
/// text for a raised error, `text` for any other status.
Result<QJsonValue> bodyOf200(const QString &operation, const QString &text,
                             const Result<HttpResponse> &answer)
{
    if (const Failure *failure = answer.failure())
        return transportFailure(operation, *failure);
    // Other success codes fail here as well: a 204, for example, has no body to read.
    if (answer.data()->statusCode != 200) {
        log(operation + u": non-200 status %1"_s.arg(answer.data()->statusCode));
        return Failure{text};
    }
    return Result<QJsonValue>::success(answer.data()->data);
}

/// Success for any 2xx; `text` for another status; the transport's own
/// text for a raised error.
VoidResult okOf2xx(const QString &operation, const QString &text,
                   const Result<HttpResponse> &answer, const QString &okLine)
{
    if (const Failure *failure = answer.failure())
        return transportFailure(operation, *failure);
    const int status = answer.data()->statusCode;
    if (status < 200 || status > 299) {
        log(operation + u": non-2xx status %1"_s.arg(status));
        return Failure{text};
    }
    // The caller builds this line before the outcome is known; it is written only once the status
    // has passed.
    log(okLine);
    return VoidResult::success();
}

} // namespace

// Success means only that the service took the request. The summary itself is not part of the
// result.
QCoro::Task<VoidResult> MeetingMinuteRemoteDatasource::summarize(QString id,
                                                                 std::optional<QString> templateId)
{
    QJsonObject body;
    // An empty id counts as no template: the key is then left out and an empty object is posted,
    // rather than an empty "template_id".
    const bool withTemplate = templateId && !templateId->isEmpty();
    if (withTemplate)
        body.insert(u"template_id"_s, *templateId);
    auto request = post(ApiConstants::meetingMinuteSummarize(id), body);
    const Result<HttpResponse> answer = co_await std::move(request);
    // Stays 0 when the transport failed. That value does not reach the log, because okOf2xx
    // returns the failure before it writes the success line.
    const int status = answer.data() ? answer.data()->statusCode : 0;
    co_return okOf2xx(u"summarize"_s, u"Failed to summarize meeting minute"_s, answer,
                      u"summarize: accepted %1 (status %2, template %3)"_s.arg(
                          id, QString::number(status), withTemplate ? *templateId : u"-"_s));
}

QCoro::Task<VoidResult> MeetingMinuteRemoteDatasource::saveSummary(QString id, QString summary)
{
    // Only the length is logged, which keeps the text of the summary out of the log.
    const qsizetype length = summary.size();
    auto request =
        post(ApiConstants::meetingMinuteSummary(id), QJsonObject{{u"summary"_s, summary}});
    const Result<HttpResponse> answer = co_await std::move(request);
    co_return okOf2xx(u"saveSummary"_s, u"Failed to save summary"_s, answer,
                      u"saveSummary: ok %1 (len %2)"_s.arg(id).arg(length));
}

// Differs from saveSummary in the route and the log name. The failure text for a bad status is the
// same, so only the log tells the two apart.
QCoro::Task<VoidResult> MeetingMinuteRemoteDatasource::editSummary(QString id, QString summary)
{
    const qsizetype length = summary.size();
    auto request =
        post(ApiConstants::meetingMinuteSummaryEdit(id), QJsonObject{{u"summary"_s, summary}});
    const Result<HttpResponse> answer = co_await std::move(request);
    co_return okOf2xx(u"editSummary"_s, u"Failed to save summary"_s, answer,
                      u"editSummary: ok %1 (len %2)"_s.arg(id).arg(length));
}

// Posts to the path that getById reads, with the transcript and the recording time in one request,
// so neither is sent without the other.
QCoro::Task<VoidResult> MeetingMinuteRemoteDatasource::saveTranscript(QString id,
                                                                      qint64 recordingSeconds,
                                                                      QString transcript)
{
    const qsizetype length = transcript.size();
    auto request =
        post(ApiConstants::meetingMinuteDetail(id),
             QJsonObject{{u"transcript"_s, transcript}, {u"recording_time"_s, recordingSeconds}});
    const Result<HttpResponse> answer = co_await std::move(request);
    co_return okOf2xx(
        u"saveTranscript"_s, u"Failed to save transcript"_s, answer,
        u"saveTranscript: ok %1 (len %2, %3s)"_s.arg(id).arg(length).arg(recordingSeconds));
}

// Reads the note from either of two shapes: {"data": {"key_note": "a"}} and {"key_note": "a"} both
// give "a". A member without a note gets an empty text and a success, not a failure.
QCoro::Task<Result<QString>> MeetingMinuteRemoteDatasource::getMemberNote(QString minuteId,
                                                                          QString userId)
{
    auto request = get(ApiConstants::meetingMinuteMemberNote(minuteId, userId));
    const Result<HttpResponse> answer = co_await std::move(request);
    const Result<QJsonValue> body =
        bodyOf200(u"getMemberNote"_s, u"Failed to load key note"_s, answer);
    if (const Failure *failure = body.failure())
        co_return *failure;
    const QJsonObject object = body.data()->toObject();
    const QJsonValue data = object.value(u"data"_s);
    std::optional<QString> note;
    // A missing or null "data" means the note is looked for at the top level. A "data" of any
    // other kind, such as a list or a text, is refused here instead of being taken for an empty
    // note.
    if ((!data.isUndefined() && !data.isNull() && !data.isObject()) ||
        !readOptionalJsonText(data.isObject() ? data.toObject() : object, u"key_note"_s, note)) {
        log(u"getMemberNote: error — unexpected payload shape"_s);
        co_return Failure{kUnreadable};
    }
    const QString text = note.value_or(QString());
    log(u"getMemberNote: loaded %1 chars (%2/%3)"_s.arg(text.size()).arg(minuteId, userId));
    co_return Result<QString>::success(text);
}

// Leaves out each filter that is not set, so an empty query adds no parameters. getMinutes puts
// the paging parameters in front of these.
QueryParams MeetingMinuteRemoteDatasource::queryParams(const MeetingMinuteQuery &query)
{
    QueryParams params;
    if (query.startDate)
        params.append({u"start_date"_s, query.startDate->toString(u"yyyy-MM-dd"_s)});
    if (query.endDate)
        params.append({u"end_date"_s, query.endDate->toString(u"yyyy-MM-dd"_s)});
    // The trimmed text is both tested and sent: "  budget " goes out as "budget", and a search of
    // blanks alone adds no filter.
    if (query.search && !query.search->trimmed().isEmpty())
        params.append({u"search"_s, query.search->trimmed()});
    // A single keyword is still wrapped in a list, since the key is the list form, like the one
    // for participants below.
    if (query.keywordId)
        params.append({u"keyword_ids[]"_s, QStringList{*query.keywordId}});
    if (!query.participantUserIds.isEmpty())
        params.append({u"participant_user_ids[]"_s, query.participantUserIds});
    return params;
}

// Reads one page, all or nothing: a row that is an object but cannot be read fails the whole page,
// so no minute goes missing unnoticed. Rows that are not objects are passed over. A body without a
// "data" list gives the load text, a bad row the unreadable text.
Result<MeetingMinutePage> MeetingMinuteRemoteDatasource::readPage(const QJsonValue &body, int page)
{
    if (!body.isObject() || !body.toObject().value(u"data"_s).isArray())
        return Failure{kLoadFailed};
    const QJsonArray rows = body.toObject().value(u"data"_s).toArray();
    MeetingMinutePage out;
    for (const QJsonValue &row : rows) {
        if (!row.isObject())
            continue;
        const QJsonObject object = row.toObject();
        // Asked before the full parse, so a deleted row is dropped without having to be a complete
        // model. An empty answer means the mark itself could not be read.
        const std::optional<bool> deleted = MeetingMinuteModel::isDeleted(object);
        if (!deleted)
            return Failure{kUnreadable};
        if (*deleted)
            continue;
        std::optional<MeetingMinuteModel> model = MeetingMinuteModel::fromJson(object);
        if (!model)
            return Failure{kUnreadable};
        out.items.push_back(std::move(*model));
    }
    // The stable sort keeps the service's order among minutes that compare as equal.
    std::stable_sort(out.items.begin(), out.items.end(),
                     [](const MeetingMinuteModel &a, const MeetingMinuteModel &b) {
                         return meetingMinuteNewerFirst(a.minute, b.minute);
                     });
    // Counts the rows as received, not the ones kept: with 10 rows of which 2 are deleted, 10 is
    // passed on while `items` holds 8. Counting the kept ones could make a full page look like a
    // short one.
    out.meta = PageMeta::from(body, MeetingMinuteRepository::kPageSize, page, qint64(rows.size()));
    return Result<MeetingMinutePage>::success(std::move(out));
}

QCoro::Task<Result<MeetingMinutePage>>
MeetingMinuteRemoteDatasource::getMinutes(int page, MeetingMinuteQuery query)
{
    // The page size asked for here is the one readPage hands to PageMeta, so the two must change
    // together.
    QueryParams params{{u"page"_s, page}, {u"per_page"_s, MeetingMinuteRepository::kPageSize}};
    params.append(queryParams(query));
    auto request = get(ApiConstants::kMeetingMinutes, std::move(params));
    const Result<HttpResponse> answer = co_await std::move(request);
    const Result<QJsonValue> body = bodyOf200(u"getMinutes"_s, kLoadFailed, answer);
    if (const Failure *failure = body.failure())
        co_return *failure;
    Result<MeetingMinutePage> read = readPage(*body.data(), page);
    // readPage writes no log of its own, so both of its failures are logged here under one line.
    if (const Failure *failure = read.failure()) {
        log(u"getMinutes: unexpected payload shape"_s);
        co_return *failure;
    }
    log(u"getMinutes: loaded %1 (page %2/%3)"_s.arg(read.data()->items.size())
            .arg(read.data()->meta.currentPage)
            .arg(read.data()->meta.lastPage));
    co_return read;
}

// A 404 can arrive in two ways, as a raised HttpFault or as an ordinary answer, and both are given
// the MeetingMinuteNotFound cause. Callers should test for that cause and not for the text, since
// other statuses and a body that is not an object use the "not found" text without it.
QCoro::Task<Result<MeetingMinuteModel>> MeetingMinuteRemoteDatasource::getById(QString id)
{
    auto request = get(ApiConstants::meetingMinuteDetail(id));
    const Result<HttpResponse> answer = co_await std::move(request);
    if (const Failure *failure = answer.failure()) {
        const HttpFault *fault = failure->as<HttpFault>();
        if (fault && fault->statusCode() == 404) {
            log(u"getById: not found "_s + id + u" (404)"_s);
            // The text comes from the exception handler here, while a 404 in an ordinary answer
            // uses the fixed one; the cause is the same.
            co_return Failure{ExceptionHandler::handleException(*failure),
                              std::make_shared<MeetingMinuteNotFound>()};
        }
        co_return transportFailure(u"getById"_s, *failure);
    }
    if (answer.data()->statusCode == 404) {
        log(u"getById: not found "_s + id + u" (404)"_s);
        co_return Failure{kNotFound, std::make_shared<MeetingMinuteNotFound>()};
    }
    const Result<QJsonValue> body = bodyOf200(u"getById"_s, kNotFound, answer);
    if (const Failure *failure = body.failure())
        co_return *failure;
    if (!body.data()->isObject()) {
        log(u"getById: unexpected payload shape"_s);
        co_return Failure{kNotFound};
    }
    std::optional<MeetingMinuteModel> model = MeetingMinuteModel::fromJson(body.data()->toObject());
    if (!model) {
        log(u"getById: unexpected payload shape"_s);
        co_return Failure{kUnreadable};
    }
    co_return Result<MeetingMinuteModel>::success(std::move(*model));
}

QCoro::Task<Result<SocketCheckResult>>
MeetingMinuteRemoteDatasource::checkMinutes(std::optional<Instant> since)
{
    QueryParams params;
    // Without a starting point the parameter is left out altogether, not sent empty.
    if (since)
        params.append({u"since"_s, DeltaCursor::formatUtc(*since)});
    auto request = get(ApiConstants::kMeetingMinutesCheck, std::move(params));
    const Result<HttpResponse> answer = co_await std::move(request);
    const Result<QJsonValue> body =
        bodyOf200(u"checkMinutes"_s, u"Failed to check meeting minutes"_s, answer);
    if (const Failure *failure = body.failure())
        co_return *failure;
    // A body that is not an object and an object that cannot be read both end as an empty
    // optional, so one check below covers the two.
    const std::optional<SocketCheckResult> read =
        body.data()->isObject() ? readSocketCheckResult(body.data()->toObject()) : std::nullopt;
    if (!read) {
        log(u"checkMinutes: unexpected payload shape"_s);
        co_return Failure{kUnreadable};
    }
    co_return Result<SocketCheckResult>::success(*read);
}

QCoro::Task<Result<MeetingMinuteSyncResult>>
MeetingMinuteRemoteDatasource::syncMinutes(QString cursor)
{
    // The cursor goes out just as it was given; checkMinutes, by contrast, formats an Instant
    // first. The caller has to supply it in the form the service expects.
    auto request = get(ApiConstants::kMeetingMinutesSync, QueryParams{{u"since"_s, cursor}});
    const Result<HttpResponse> answer = co_await std::move(request);
    const Result<QJsonValue> body =
        bodyOf200(u"syncMinutes"_s, u"Failed to sync meeting minutes"_s, answer);
    if (const Failure *failure = body.failure())
        co_return *failure;
    std::optional<MeetingMinuteSyncResult> read =
        body.data()->isObject() ? readMeetingMinuteSync(body.data()->toObject()) : std::nullopt;
    if (!read) {
        log(u"syncMinutes: unexpected payload shape"_s);
        co_return Failure{kUnreadable};
    }
    log(u"syncMinutes: changed=%1 deleted=%2 reset=%3"_s.arg(read->minutes.size())
            .arg(read->deletedIds.size())
            .arg(read->reset));
    co_return Result<MeetingMinuteSyncResult>::success(std::move(*read));
}

// Asks for the pages one after another and gathers the active templates in the order received. A
// failure on any page ends the walk and drops what earlier pages gave, so a caller does not
// mistake part of the list for all of it.
QCoro::Task<Result<QList<MeetingMinuteTemplate>>> MeetingMinuteRemoteDatasource::getTemplates()
{
    const QString failed = u"Failed to load templates"_s;
    QList<MeetingMinuteTemplate> templates;
    for (int page = 1; page <= kTemplatePageCap; ++page) {
        auto request = get(ApiConstants::kMeetingMinutesTemplates, QueryParams{{u"page"_s, page}});
        const Result<HttpResponse> answer = co_await std::move(request);
        const Result<QJsonValue> body = bodyOf200(u"getTemplates"_s, failed, answer);
        if (const Failure *failure = body.failure())
            co_return *failure;
        const QJsonValue data =
            body.data()->isObject() ? body.data()->toObject().value(u"data"_s) : QJsonValue();
        if (!data.isArray()) {
            log(u"getTemplates: unexpected payload shape"_s);
            co_return Failure{failed};
        }
        const QJsonArray rows = data.toArray();
        for (const QJsonValue &row : rows) {
            if (!row.isObject())
                continue;
            // Three outcomes: an unreadable flag fails the call, an inactive template is skipped
            // without being parsed, and an active one must parse or the call fails. The entry is
            // therefore set whenever it is appended below.
            const std::optional<bool> active = isActiveMeetingMinuteTemplate(row.toObject());
            std::optional<MeetingMinuteTemplate> entry =
                active && *active ? readMeetingMinuteTemplate(row.toObject()) : std::nullopt;
            if (!active || (*active && !entry)) {
                log(u"getTemplates: unexpected payload shape"_s);
                co_return Failure{kUnreadable};
            }
            if (*active)
                templates.append(std::move(*entry));
        }
        const PageMeta meta = PageMeta::from(*body.data(), MeetingMinuteRepository::kPageSize, page,
                                             qint64(rows.size()));
        // An empty page ends the walk even if the paging data promises more: if page 3 comes back
        // empty, page 4 is not requested. Without this check such an answer would keep the loop
        // going up to the cap.
        if (rows.isEmpty() || !meta.hasMorePages()) {
            log(u"getTemplates: loaded %1"_s.arg(templates.size()));
            co_return Result<QList<MeetingMinuteTemplate>>::success(std::move(templates));
        }
    }
    // Reaching the cap is a success with the templates gathered so far, so the list may be cut
    // short and only this line tells. The number in it is fixed text and has to be kept in step
    // with kTemplatePageCap.
    log(u"getTemplates: stopped at the 50-page cap"_s);
    co_return Result<QList<MeetingMinuteTemplate>>::success(std::move(templates));
}

} // namespace tavrin
