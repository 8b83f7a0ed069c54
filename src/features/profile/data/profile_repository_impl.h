#pragma once

#include "base_repositories/api/base_api_repo.h"
#include "features/profile/domain/profile_repository.h"

namespace tavrin {

class Clock;
class RandomSource;
class SharedPrefUtils;

/// The profile over "/users/profile" and "/users/devices/{device}". Keeps no
/// copy of the user of its own: the session holds the one (encrypted) copy.
class ProfileRepositoryImpl final
    : public ProfileRepository
    , private BaseAPIRepo {
public:
    /// `service`, `prefs`, `clock` and `random` must outlive the repository.
    ProfileRepositoryImpl(BaseAPIService &service, SharedPrefUtils &prefs, Clock &clock,
                          RandomSource &random);

    [[nodiscard]] QCoro::Task<Result<User>> getProfile() override;
    [[nodiscard]] QCoro::Task<Result<User>> updateProfile(QString name,
                                                          std::optional<QString> uploadId) override;
    [[nodiscard]] QCoro::Task<VoidResult> removeDevice(QString deviceId) override;

    /// The plain copy of the user that older installs kept.
    static inline const QString kLegacyUserCopyKey = QStringLiteral("current_user");

private:
    [[nodiscard]] QCoro::Task<Result<User>> updateOnce(QString name,
                                                       std::optional<QString> uploadId);
    [[nodiscard]] QCoro::Task<> dropLegacyUserCopy();

    SharedPrefUtils &m_prefs;
    Clock &m_clock;
    RandomSource &m_random;
};

} // namespace tavrin
