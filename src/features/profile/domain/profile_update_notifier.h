#pragma once

#include "core/async/alive_guard.h"
#include "core/state/state_notifier.h"
#include "core/types/result.h"
#include "features/auth/domain/user.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

class ProfileRepository;
class SessionNotifier;

/// The latest profile change started through ProfileUpdateNotifier.
struct ProfileUpdateState {
    bool isLoading = false;
    /// The failure's message of the last change (a text or a service error key).
    std::optional<QString> error;
    std::optional<User> updatedUser;
    bool isSuccess = false;

    bool operator==(const ProfileUpdateState &) const = default;
};

/// Changes the display name. A success replaces the session's user; every
/// change that ends, whichever screen started it and whether or not that
/// screen is still open, has the fetched profile read again.
class ProfileUpdateNotifier final : public StateNotifier<ProfileUpdateState> {
public:
    static inline const QString kNameRequired = QStringLiteral("name_required");

    /// Uploads a local picture as the user's photo; the upload id, or the
    /// upload's failure (an error key or a text).
    using PhotoUpload = std::function<QCoro::Task<Result<QString>>(QString path)>;

    /// `session` must outlive the notifier (both live in the session container).
    ProfileUpdateNotifier(std::shared_ptr<ProfileRepository> repository, SessionNotifier &session,
                          std::function<void()> refreshProfile, PhotoUpload uploadPhoto = {});
    ~ProfileUpdateNotifier() override;

    /// The updated user, none on failure. A name that is blank once trimmed
    /// is refused with kNameRequired before anything is sent.
    [[nodiscard]] QCoro::Task<std::optional<User>>
    updateProfile(QString name, std::optional<QString> uploadId = std::nullopt);
    /// Uploads the picture, then sends it with `name` as the new profile; a
    /// failed upload sends nothing and leaves its message in `error`.
    [[nodiscard]] QCoro::Task<std::optional<User>> uploadPhoto(QString path, QString name);
    void reset();

private:
    std::shared_ptr<ProfileRepository> m_repository;
    SessionNotifier &m_session;
    std::function<void()> m_refreshProfile;
    PhotoUpload m_uploadPhoto;
    AliveGuard m_alive;
};

} // namespace tavrin
