#pragma once

#include "base_repositories/api/base_api_repo.h"
#include "core/state/override.h"
#include "features/settings/domain/settings_repository.h"

namespace tavrin {

/// The account settings over "/settings".
class SettingsRepositoryImpl final
    : public SettingsRepository
    , private BaseAPIRepo {
public:
    /// `service` must outlive the repository (a session's client, held with
    /// it through overSessionApi).
    explicit SettingsRepositoryImpl(BaseAPIService &service);

    [[nodiscard]] QCoro::Task<Result<AppSettings>> fetchSettings() override;
    [[nodiscard]] QCoro::Task<VoidResult> updateSetting(QString key, QString value) override;
    [[nodiscard]] QCoro::Task<VoidResult> updateListSetting(QString key,
                                                            QStringList values) override;

private:
    [[nodiscard]] QCoro::Task<VoidResult> save(QString key, QJsonValue value);
};

/// Makes settingsRepositoryProvider answer the repository on `baseUrl`
/// (DEFAULT_URL); the session container lists it among its overrides.
[[nodiscard]] Override settingsRepositoryImplOverride(QString baseUrl);

} // namespace tavrin
