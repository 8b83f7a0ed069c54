/*
 * Sends the company and company-settings requests and turns the answers into domain values or
 * failures. A request is built and awaited, a failed one gets a text for the user, and a
 * successful one has its body read. Creating, switching and cancelling return the body as it came;
 * the other requests parse it, usually from its "data" field, and fail when it does not fit their
 * type. Updating a company is split in two: the body is prepared once, and the retry helper then
 * runs the request itself as often as needed.
 */
#include "features/company/data/company_remote_data_source.h"

#include "core/constants/api_constants.h"
#include "core/logging/dev_log.h"
#include "core/network/exception_handler.h"
#include "core/network/failure_log.h"
#include "core/network/retry_policy.h"
#include "features/company/data/logging.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

void remoteLog(QStringView component, const QString &text)
{
    devLog(lcCompanyRemote(), component, text);
}

// Replaces the message with the handler's text and carries the original exception along. Handling
// a failure can do more than produce a text, as a 401 starts the sign-out, so call this once for a
// failed answer.
Failure companyFailure(const Failure &failure)
{
    return Failure{ExceptionHandler::handleException(failure), failure.exception};
}

// The service answered but the body cannot be read.
Failure unreadableCompanyAnswer()
{
    // A default Failure holds no details, so this is the handler's text for an unspecified error,
    // and the result carries no exception.
    return Failure{ExceptionHandler::handleException(Failure{})};
}

// Settings values are text; absent and null read as "".
std::optional<QString> settingText(const QJsonObject &json, const QString &key)
{
    // Two outcomes are kept apart: an absent or null field gives an empty string, while a number,
    // bool, array or object gives nullopt, on which settingFromJson() rejects the setting. So
    // {"key":"a"} reads as key "a" with value "", but {"key":"a","value":5} is refused.
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return QString();
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<CompanySetting> settingFromJson(const QJsonObject &json)
{
    const std::optional<QString> key = settingText(json, u"key"_s);
    const std::optional<QString> value = settingText(json, u"value"_s);
    if (!key || !value)
        return std::nullopt;
    return CompanySetting{*key, *value};
}

QString sizeOf(const HttpResponse &response)
{
    // The log gets the size of the raw body, not its content.
    return QString::number(response.rawBody.size()) + u" bytes"_s;
}

} // namespace

CompanyRemoteDataSource::CompanyRemoteDataSource(BaseAPIService &service, Clock &clock,
                                                 RandomSource &random)
    : BaseAPIRepo(service)
    , m_clock(clock)
    , m_random(random)
{
}

QCoro::Task<Result<QList<Company>>>
CompanyRemoteDataSource::getCompanies(CompanyFilterParams filters)
{
    QueryParams query;
    // An empty search is left out like an absent one. The dates are tested for presence alone, so
    // an empty date string would be sent as it is.
    if (filters.search && !filters.search->isEmpty())
        query.append({u"search"_s, *filters.search});
    if (filters.startDate)
        query.append({u"start_date"_s, *filters.startDate});
    if (filters.endDate)
        query.append({u"end_date"_s, *filters.endDate});
    auto request = get(ApiConstants::kCompanyList, std::move(query));
    Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return companyFailure(*failure);
    // toObject() gives an empty object for a body of another type, so this line cannot fail. The
    // isObject() test below rejects such a body, whatever companiesFromJson() made of the
    // undefined value.
    const QJsonValue data = response.data()->data.toObject().value(u"data"_s);
    std::optional<QList<Company>> companies = companiesFromJson(data);
    if (!response.data()->data.isObject() || !companies)
        co_return unreadableCompanyAnswer();
    co_return Result<QList<Company>>::success(std::move(*companies));
}

QCoro::Task<Result<QJsonValue>> CompanyRemoteDataSource::createCompany(QString name)
{
    auto request = post(ApiConstants::kCompanyRegister, QJsonValue(QJsonObject{{u"name"_s, name}}));
    Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure()) {
        // One text whatever went wrong; the cause stays attached for developers.
        co_return Failure{u"Failed to create company"_s, failure->exception};
    }
    // Callers get the whole body, not just its "data" field.
    co_return Result<QJsonValue>::success(response.data()->data);
}

QCoro::Task<Result<QJsonValue>> CompanyRemoteDataSource::switchCompany(QString companyId)
{
    auto request =
        post(ApiConstants::kCompanySwitch, QJsonValue(QJsonObject{{u"company_id"_s, companyId}}));
    Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return companyFailure(*failure);
    remoteLog(u"CompanyRemoteDataSource",
              u"Switch company response: "_s + sizeOf(*response.data()));
    co_return Result<QJsonValue>::success(response.data()->data);
}

// Builds the path and body once, then lets retryWhileUploadSettling() run updateOnce() for each
// attempt, so a repeated attempt sends exactly what the first one sent.
QCoro::Task<Result<Company>> CompanyRemoteDataSource::updateCompany(QString companyId,
                                                                    CompanyUpdateFields fields)
{
    // With no field set the call fails here and no request is sent.
    if (!fields.name && !fields.llmConfigMode && !fields.uploadId)
        co_return Failure{u"no_fields_to_update"_s};
    // A field the caller left unset is missing from the body rather than sent as null: a name of
    // "North" alone gives {"name":"North"}.
    QJsonObject body;
    if (fields.name)
        body.insert(u"name"_s, *fields.name);
    if (fields.llmConfigMode)
        body.insert(u"llm_config_mode"_s, *fields.llmConfigMode);
    if (fields.uploadId && !fields.uploadId->isEmpty())
        body.insert(u"upload_id"_s, *fields.uploadId);
    const QString path = ApiConstants::updateCompany(companyId);
    // The path, body and mode are captured by value because the lambda may run several times. The
    // data source is captured as a bare pointer and must stay alive until the returned task has
    // finished.
    auto attempts = retryWhileUploadSettling<Company>(
        [this, path, body, mode = fields.llmConfigMode] { return updateOnce(path, body, mode); },
        path, m_clock, m_random);
    co_return co_await std::move(attempts);
}

QCoro::Task<Result<Company>> CompanyRemoteDataSource::updateOnce(QString path, QJsonObject body,
                                                                 std::optional<QString> mode)
{
    auto request = post(path, QJsonValue(body));
    Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return companyFailure(*failure);
    remoteLog(u"CompanyRemoteDataSource",
              u"Update company response: "_s + sizeOf(*response.data()));
    const QJsonValue answer = response.data()->data;
    if (!answer.isObject())
        co_return Failure{u"unexpected_error"_s};
    const QJsonValue data = answer.toObject().value(u"data"_s);
    // The company may sit under "data" or be the answer itself: {"data":{"id":"1"}} gives the
    // inner object, while {"id":"1"} and {"id":"1","data":null} give the whole answer. A "data" of
    // another type, such as a text, becomes an empty object and is left for Company::fromJson() to
    // judge.
    QJsonObject company = data.isUndefined() || data.isNull() ? answer.toObject() : data.toObject();
    // The service's echo need not carry the mode it was sent.
    if (mode)
        company.insert(u"llm_config_mode"_s, *mode);
    std::optional<Company> read = Company::fromJson(company);
    if (!read)
        co_return unreadableCompanyAnswer();
    co_return Result<Company>::success(std::move(*read));
}

QCoro::Task<Result<QJsonValue>> CompanyRemoteDataSource::cancelRegistration(QString companyId)
{
    // The company is named in the path, unlike switchCompany(), which sends its id in the body.
    auto request = deleteResource(ApiConstants::cancelCompanyRegistration(companyId));
    Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return companyFailure(*failure);
    remoteLog(u"CompanyRemoteDataSource",
              u"Cancel registration response: "_s + sizeOf(*response.data()));
    co_return Result<QJsonValue>::success(response.data()->data);
}

CompanySettingRemoteDataSource::CompanySettingRemoteDataSource(BaseAPIService &service)
    : BaseAPIRepo(service)
{
}

QCoro::Task<Result<QList<CompanySetting>>> CompanySettingRemoteDataSource::getSettings()
{
    auto request = get(ApiConstants::kCompanySettings);
    Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure()) {
        // Mapped as in companyFailure(); the log line is made from the original failure, while the
        // caller gets the handler's text.
        const QString text = ExceptionHandler::handleException(*failure);
        remoteLog(u"CompanySettingRemoteDataSource",
                  u"Company settings fetch error: "_s + failureLogText(*failure));
        co_return Failure{text, failure->exception};
    }
    // An answer that is no Failure can still have another status, for example 204, whose missing
    // body would otherwise pass below as an empty list.
    if (response.data()->statusCode != 200) {
        remoteLog(u"CompanySettingRemoteDataSource",
                  u"Company settings fetch failed: status %1"_s.arg(response.data()->statusCode));
        co_return Failure{u"unexpected_error"_s};
    }
    const QJsonValue data = response.data()->data.toObject().value(u"data"_s);
    // A missing or null "data" counts as no settings: toArray() makes it an empty array, and the
    // call succeeds with an empty list. Any other type that is not an array is an error.
    if (!data.isUndefined() && !data.isNull() && !data.isArray())
        co_return unreadableCompanyAnswer();
    QList<CompanySetting> settings;
    for (const QJsonValue &entry : data.toArray()) {
        // An entry that is not an object is skipped, but an object with a key or value of the
        // wrong type fails the whole call. ["x",{"key":"a","value":"1"}] gives one setting; with
        // {"key":"b","value":2} added, the call fails.
        if (!entry.isObject())
            continue;
        std::optional<CompanySetting> setting = settingFromJson(entry.toObject());
        if (!setting)
            co_return unreadableCompanyAnswer();
        settings.append(std::move(*setting));
    }
    remoteLog(u"CompanySettingRemoteDataSource",
              u"Company settings fetched: %1"_s.arg(settings.size()));
    co_return Result<QList<CompanySetting>>::success(std::move(settings));
}

QCoro::Task<Result<CompanySetting>> CompanySettingRemoteDataSource::updateSetting(QString key,
                                                                                  QString value)
{
    auto request = post(ApiConstants::kCompanySettings,
                        QJsonValue(QJsonObject{{u"key"_s, key}, {u"value"_s, value}}));
    Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure()) {
        const QString text = ExceptionHandler::handleException(*failure);
        remoteLog(u"CompanySettingRemoteDataSource",
                  u"Company setting update error: "_s + key + u" — "_s + failureLogText(*failure));
        co_return Failure{text, failure->exception};
    }
    const int status = response.data()->statusCode;
    // 201 is the HTTP status for a created resource, so a write may answer with it where a read
    // may not.
    if (status != 200 && status != 201) {
        remoteLog(u"CompanySettingRemoteDataSource",
                  u"Company setting update failed: %1, status %2"_s.arg(key).arg(status));
        co_return Failure{u"unexpected_error"_s};
    }
    const QJsonValue data = response.data()->data.toObject().value(u"data"_s);
    // The result is built from the service's answer, not from the arguments. A missing or null
    // "data" reads as an empty object and so gives a setting whose key and value are both empty.
    if (!data.isUndefined() && !data.isNull() && !data.isObject())
        co_return unreadableCompanyAnswer();
    std::optional<CompanySetting> setting = settingFromJson(data.toObject());
    if (!setting)
        co_return unreadableCompanyAnswer();
    remoteLog(u"CompanySettingRemoteDataSource",
              u"Company setting updated: "_s + setting->key + u" = "_s + setting->value);
    co_return Result<CompanySetting>::success(std::move(*setting));
}

} // namespace tavrin
