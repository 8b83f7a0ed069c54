#pragma once

#include "core/types/result.h"
#include "features/auth/domain/user.h"

#include <QString>

#include <QCoroTask>

#include <optional>

namespace tavrin {

/// The signed-in user's own profile on the service.
class ProfileRepository {
public:
    ProfileRepository() = default;
    ProfileRepository(const ProfileRepository &) = delete;
    ProfileRepository &operator=(const ProfileRepository &) = delete;
    virtual ~ProfileRepository();

    [[nodiscard]] virtual QCoro::Task<Result<User>> getProfile() = 0;
    /// Sends the name, with the upload id of a new photo when one is given;
    /// retried while the service has not registered the upload yet.
    [[nodiscard]] virtual QCoro::Task<Result<User>>
    updateProfile(QString name, std::optional<QString> uploadId) = 0;
    /// Signs the user's session on that device out.
    [[nodiscard]] virtual QCoro::Task<VoidResult> removeDevice(QString deviceId) = 0;
};

} // namespace tavrin
