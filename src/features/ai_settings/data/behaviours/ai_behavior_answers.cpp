/*
 * Turns finished HTTP answers into typed results and builds the multipart fields of a persona
 * save. Each answer function first checks failure() and hands a failed request to failed(); those
 * that need the body then unwrap it, some through dataList or dataOrBody, and pass the JSON to a
 * record reader. A shape that doesn't read ends in unreadable(), which logs what was wrong and
 * returns the generic text. Nothing here sends a request or keeps state between calls, so the
 * caller awaits the request and passes in its outcome.
 */
#include "features/ai_settings/data/behaviours/ai_behavior_answers.h"

#include "core/logging/dev_log.h"
#include "core/network/exception_handler.h"
#include "core/network/failure_log.h"
#include "features/ai_settings/data/behaviours/logging.h"
#include "features/ai_settings/domain/behaviours/ai_behavior_json.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin::ai_behavior_answers {

namespace {

const QString kLogName = u"AiApiService"_s;

// The log gets failureLogText while the caller gets the text from handleException, so the two can
// differ. The exception is carried over so that the caller can still inspect it.
Failure failed(const QString &operation, const Failure &failure)
{
    devLog(lcAiBehaviourRemote(), kLogName, operation + u" failed: "_s + failureLogText(failure));
    return Failure{ExceptionHandler::handleException(failure), failure.exception};
}

// An answer that arrived with the wrong shape has no exception to pass on, so an empty Failure is
// what yields the text. The operation and the bad part reach the log only.
Failure unreadable(const QString &operation, const QString &what)
{
    devLog(lcAiBehaviourRemote(), kLogName, operation + u" failed: unreadable "_s + what);
    return Failure{ExceptionHandler::handleException(Failure{})};
}

// The body's "data" list; a null "data" is an empty list, a missing one or
// any other non-list fails.
std::optional<QJsonArray> dataList(const HttpResponse &response)
{
    if (!response.data.isObject())
        return std::nullopt;
    const QJsonValue data = response.data.toObject().value(u"data"_s);
    // QJsonObject::value gives Undefined for a missing key, which isNull() does not match, so the
    // two cases need separate tests: {} fails here, while {"data":null} goes on to the empty list.
    if (data.isUndefined())
        return std::nullopt;
    if (data.isNull())
        return QJsonArray{};
    if (!data.isArray())
        return std::nullopt;
    return data.toArray();
}

// "data" when present, else the body; it must be an object.
std::optional<QJsonObject> dataOrBody(const HttpResponse &response)
{
    if (!response.data.isObject())
        return std::nullopt;
    const QJsonObject body = response.data.toObject();
    const QJsonValue data = body.value(u"data"_s);
    // {"data":{"name":"A"}} gives {"name":"A"}, and a bare {"name":"A"} is returned as it stands.
    // {"data":[1]} gets past this test and fails on the next one.
    if (data.isUndefined() || data.isNull())
        return body;
    if (!data.isObject())
        return std::nullopt;
    return data.toObject();
}

} // namespace

Result<AiBehaviorsPage> page(const Result<HttpResponse> &answer, int pageNumber)
{
    const QString operation = u"getAiBehaviors"_s;
    if (const Failure *failure = answer.failure())
        return failed(operation, *failure);
    const std::optional<QJsonArray> rows = dataList(*answer.data());
    if (!rows)
        return unreadable(operation, u"list"_s);
    AiBehaviorsPage out;
    for (const QJsonValue &row : *rows) {
        // A row that isn't an object takes the same path as one fromJson rejects: both leave read
        // empty and fail the whole page, so the caller doesn't get a page with silent gaps.
        std::optional<CompanyAiBehavior> read =
            row.isObject() ? CompanyAiBehavior::fromJson(row.toObject()) : std::nullopt;
        if (!read)
            return unreadable(operation, u"behavior record"_s);
        out.items.append(std::move(*read));
    }
    // Reached only when every row was read, so rows->size() equals the number of items. PageMeta
    // gets the whole body, not just the list.
    out.meta = PageMeta::from(answer.data()->data, 15, pageNumber, rows->size());
    return Result<AiBehaviorsPage>::success(std::move(out));
}

Result<QList<AiBehaviorOption>> options(const Result<HttpResponse> &answer)
{
    const QString operation = u"getAiBehaviorOptions"_s;
    if (const Failure *failure = answer.failure())
        return failed(operation, *failure);
    const std::optional<QJsonArray> rows = dataList(*answer.data());
    if (!rows)
        return unreadable(operation, u"list"_s);
    QList<AiBehaviorOption> out;
    for (const QJsonValue &row : *rows) {
        // Less strict than page(): a row that isn't an object is skipped, and so is an option with
        // an empty id. An object that readAiBehaviorOption rejects still fails the whole answer.
        if (!row.isObject())
            continue;
        std::optional<AiBehaviorOption> option = readAiBehaviorOption(row.toObject());
        if (!option)
            return unreadable(operation, u"option"_s);
        // The id has to be tested before the move, which may leave the option's strings empty.
        if (!option->id.isEmpty())
            out.append(std::move(*option));
    }
    // Counts both kinds of skipped row. Five rows with one bare string and one empty id leave
    // three options, so "dropped 2 of 5" is logged and the call still succeeds.
    if (const qsizetype dropped = rows->size() - out.size(); dropped > 0)
        devLog(lcAiBehaviourRemote(), kLogName,
               u"getAiBehaviorOptions: dropped %1 of %2 malformed option(s)"_s.arg(dropped).arg(
                   rows->size()));
    return Result<QList<AiBehaviorOption>>::success(std::move(out));
}

Result<bool> done(const QString &operation, const Result<HttpResponse> &answer)
{
    // The body isn't looked at, so an empty or odd one still counts as success.
    if (const Failure *failure = answer.failure())
        return failed(operation, *failure);
    return Result<bool>::success(true);
}

Result<CompanyAiBehavior> behavior(const QString &operation, const Result<HttpResponse> &answer)
{
    if (const Failure *failure = answer.failure())
        return failed(operation, *failure);
    const QJsonValue &body = answer.data()->data;
    // Unlike dataOrBody, there is no fallback to the body itself: a record sent without the "data"
    // wrapper fails. A body that isn't an object becomes a null value and ends in the same
    // failure.
    const QJsonValue data = body.isObject() ? body.toObject().value(u"data"_s) : QJsonValue();
    std::optional<CompanyAiBehavior> read =
        data.isObject() ? CompanyAiBehavior::fromJson(data.toObject()) : std::nullopt;
    if (!read)
        return unreadable(operation, u"behavior record"_s);
    return Result<CompanyAiBehavior>::success(std::move(*read));
}

Result<QList<QuotaOption>> quotaOptions(const Result<HttpResponse> &answer)
{
    const QString operation = u"getQuotaOptions"_s;
    if (const Failure *failure = answer.failure())
        return failed(operation, *failure);
    const std::optional<QJsonArray> rows = dataList(*answer.data());
    if (!rows)
        return unreadable(operation, u"list"_s);
    QList<QuotaOption> out;
    for (const QJsonValue &row : *rows) {
        // Strict like page(): one bad row fails the list, and nothing is dropped or counted.
        std::optional<QuotaOption> option =
            row.isObject() ? QuotaOption::fromJson(row.toObject()) : std::nullopt;
        if (!option)
            return unreadable(operation, u"quota option"_s);
        out.append(std::move(*option));
    }
    return Result<QList<QuotaOption>>::success(std::move(out));
}

Result<QStringList> models(const Result<HttpResponse> &answer)
{
    const QString operation = u"getLlmModels"_s;
    if (const Failure *failure = answer.failure())
        return failed(operation, *failure);
    const std::optional<QJsonArray> rows = dataList(*answer.data());
    if (!rows)
        return unreadable(operation, u"list"_s);
    QStringList out;
    for (const QJsonValue &row : *rows) {
        // toString() would turn a number or null into an empty string, so the type is tested first
        // to keep blank names out of the list.
        if (!row.isString())
            return unreadable(operation, u"model name"_s);
        out.append(row.toString());
    }
    return Result<QStringList>::success(std::move(out));
}

Result<BotBehaviorResponse> persona(const Result<HttpResponse> &answer)
{
    const QString operation = u"getBotBehavior"_s;
    if (const Failure *failure = answer.failure())
        return failed(operation, *failure);
    const std::optional<QJsonObject> data = dataOrBody(*answer.data());
    // A body that couldn't be unwrapped and a record that couldn't be read both leave read empty,
    // so the single test below covers both.
    std::optional<BotBehaviorResponse> read =
        data ? BotBehaviorResponse::fromJson(*data) : std::nullopt;
    if (!read)
        return unreadable(operation, u"persona"_s);
    return Result<BotBehaviorResponse>::success(std::move(*read));
}

Result<BotBehavior> savedPersona(const Result<HttpResponse> &answer)
{
    const QString operation = u"saveBotBehavior"_s;
    if (const Failure *failure = answer.failure())
        return failed(operation, *failure);
    // Unwrapped as in persona(), but the object is read as a bare BotBehavior, not as a
    // BotBehaviorResponse.
    const std::optional<QJsonObject> data = dataOrBody(*answer.data());
    std::optional<BotBehavior> read = data ? BotBehavior::fromJson(*data) : std::nullopt;
    if (!read)
        return unreadable(operation, u"persona"_s);
    return Result<BotBehavior>::success(std::move(*read));
}

Result<BotBehaviorOptionsResponse> personaOptions(const Result<HttpResponse> &answer)
{
    const QString operation = u"getBotBehaviorOptions"_s;
    if (const Failure *failure = answer.failure())
        return failed(operation, *failure);
    if (!answer.data()->data.isObject())
        return unreadable(operation, u"options"_s);
    // The object is passed on together with an order taken from the raw body, because QJsonObject
    // keeps its keys sorted and loses the order in which the service sent them.
    std::optional<BotBehaviorOptionsResponse> read = BotBehaviorOptionsResponse::fromJson(
        answer.data()->data.toObject(),
        ai_behavior_json::memberOrder(answer.data()->rawBody, false));
    if (!read)
        return unreadable(operation, u"options"_s);
    return Result<BotBehaviorOptionsResponse>::success(std::move(*read));
}

QList<MultipartField> personaFields(const BotBehaviorSave &save)
{
    QList<MultipartField> fields;
    // An absent value and an empty one are treated alike, and neither adds a field. A save
    // therefore can't send an empty string to blank out one of these texts.
    const auto addText = [&fields](const char *name, const std::optional<QString> &value) {
        if (value && !value->isEmpty())
            fields.append(MultipartField::text(name, value->toUtf8()));
    };
    addText("name", save.name);
    if (save.profileType)
        fields.append(
            MultipartField::text("profile_type", botProfileTypeValue(*save.profileType).toUtf8()));
    addText("profile_id", save.profileId);
    addText("gender", save.gender);
    addText("working_style", save.workingStyle);
    // Each tone becomes a field of its own under the same name, so two tones give two "tone[]"
    // fields in list order. An empty list adds none, the same as no list. The tones aren't tested
    // for emptiness as the texts above are.
    if (save.tone)
        for (const QString &tone : *save.tone)
            fields.append(MultipartField::text("tone[]", tone.toUtf8()));
    return fields;
}

} // namespace tavrin::ai_behavior_answers
