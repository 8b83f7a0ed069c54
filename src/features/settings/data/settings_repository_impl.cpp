/*
 * Carries the account settings to and from the service over one path: a get brings back rows that
 * AppSettingsModel turns into AppSettings, and a post sends one key with its value. Both public
 * writers only shape the value and meet in save(), so the request body and its error handling
 * exist once. A failed call comes back as a Failure value with its message run through
 * ExceptionHandler and the original exception beside it.
 */
#include "features/settings/data/settings_repository_impl.h"

#include "base_repositories/api/base_api_providers.h"
#include "core/constants/api_constants.h"
#include "core/logging/dev_log.h"
#include "core/network/exception_handler.h"
#include "core/state/ref.h"
#include "features/settings/domain/logging.h"
#include "features/settings/domain/settings_providers.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kSettingsRepoComponent = u"SettingsRepository"_s;

} // namespace

SettingsRepositoryImpl::SettingsRepositoryImpl(BaseAPIService &service)
    : BaseAPIRepo(service)
{
}

QCoro::Task<Result<AppSettings>> SettingsRepositoryImpl::fetchSettings()
{
    auto request = get(ApiConstants::kSettings);
    Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure()) {
        devLog(lcSettings(), kSettingsRepoComponent, u"failed to fetch settings"_s);
        co_return Failure{ExceptionHandler::handleException(*failure), failure->exception};
    }
    // A body of unexpected shape still counts as success: fromResponse() then gives an empty
    // model, and the caller sees settings with no field set.
    co_return Result<AppSettings>::success(
        AppSettingsModel::fromResponse(response.data()->data).toEntity());
}

QCoro::Task<VoidResult> SettingsRepositoryImpl::save(QString key, QJsonValue value)
{
    auto request = post(ApiConstants::kSettings,
                        QJsonValue(QJsonObject{{u"key"_s, key}, {u"value"_s, value}}));
    Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure()) {
        // The key only: values are the user's choices, not for the log.
        devLog(lcSettings(), kSettingsRepoComponent, u"failed to save setting "_s + key);
        co_return Failure{ExceptionHandler::handleException(*failure), failure->exception};
    }
    co_return VoidResult::success();
}

QCoro::Task<VoidResult> SettingsRepositoryImpl::updateSetting(QString key, QString value)
{
    auto saving = save(std::move(key), QJsonValue(value));
    co_return co_await std::move(saving);
}

QCoro::Task<VoidResult> SettingsRepositoryImpl::updateListSetting(QString key, QStringList values)
{
    // The list travels as a real JSON array under "value", not as joined text.
    auto saving = save(std::move(key), QJsonValue(QJsonArray::fromStringList(values)));
    co_return co_await std::move(saving);
}

Override settingsRepositoryImplOverride(QString baseUrl)
{
    return settingsRepositoryProvider.overrideWith(
        [baseUrl](Ref &ref) -> std::shared_ptr<SettingsRepository> {
            // The override runs after this function has returned, so baseUrl is captured by value.
            return overSessionApi<SettingsRepository>(ref, baseUrl, [](BaseAPIService &api) {
                return std::make_shared<SettingsRepositoryImpl>(api);
            });
        });
}

} // namespace tavrin
