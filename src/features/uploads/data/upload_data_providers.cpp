/*
 * Builds the upload client's settings and the override that puts a FileUploadRepositoryImpl behind
 * fileUploadRepositoryProvider. When the override's function runs, it makes a QxUploader whose
 * interceptor gets the API key as a value, but the session token and device id as functions to
 * call. The uploader then moves into the repository, which works on the same clock.
 */
#include "features/uploads/data/upload_data_providers.h"

#include "core/device/device_bootstrap.h"
#include "core/prefs/session_token_source.h"
#include "core/state/ref.h"
#include "core/time/random_source.h"
#include "features/uploads/data/file_upload_repository_impl.h"
#include "features/uploads/data/qx_init_auth_interceptor.h"
#include "features/uploads/domain/upload_providers.h"

namespace tavrin {

namespace {

QCoro::Task<Result<QString>> uploadDeviceId()
{
    Result<std::shared_ptr<DeviceRepository>> repository = DeviceBootstrap::instance();
    if (const Failure *failure = repository.failure())
        co_return *failure;
    // This coroutine's own shared pointer keeps the repository alive while it waits for the id.
    std::shared_ptr<DeviceRepository> devices = *repository.data();
    auto resolving = devices->getDeviceId();
    co_return co_await std::move(resolving);
}

} // namespace

QxUploaderSettings qxUploaderSettingsFrom(const QString &defaultUrl, const QString &uploadServerUrl,
                                          const QString &apiKey)
{
    QxUploaderSettings settings;
    settings.config.webServerUrl = qxWebServerUrlOf(defaultUrl);
    settings.config.uploadServerUrl = uploadServerUrl;
    settings.apiKey = apiKey;
    return settings;
}

Override fileUploadRepositoryImplOverride(QxUploaderSettings settings)
{
    return fileUploadRepositoryProvider.overrideWith(
        [settings](Ref &ref) -> std::shared_ptr<FileUploadRepository> {
            QxInitAuthConfig auth;
            auth.apiKey = settings.apiKey;
            // Calls token() each time it runs, so a token replaced later is used without building
            // a new uploader.
            auth.sessionToken = [tokens = ref.watch(sessionTokenSourceProvider)] {
                return tokens->token();
            };
            auth.deviceId = &uploadDeviceId;
            auto uploader = std::make_unique<QxUploader>(
                settings.config, std::make_shared<QxInitAuthInterceptor>(std::move(auth)),
                ref.clock());
            return std::make_shared<FileUploadRepositoryImpl>(std::move(uploader), ref.clock(),
                                                              systemRandom());
        });
}

} // namespace tavrin
