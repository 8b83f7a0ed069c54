/*
 * Runs a profile change as a coroutine and publishes its course in the notifier's state: loading,
 * then either a failure's message or the updated user. A photo change uploads first and then joins
 * the plain name change with the upload id, so both finish in the same code. On success the
 * session's user is replaced before the state is set, so that whoever reacts to the state finds
 * the new user in the session. The alive token is checked after a request and before a member is
 * used again, since the notifier can be destroyed meanwhile.
 */
#include "features/profile/domain/profile_update_notifier.h"

#include "core/logging/dev_log.h"
#include "features/auth/domain/session_notifier.h"
#include "features/profile/domain/logging.h"
#include "features/profile/domain/profile_repository.h"

using namespace Qt::StringLiterals;

namespace tavrin {

// The interface's destructor has its one definition here; without it no implementation of the
// interface would link.
ProfileRepository::~ProfileRepository() = default;

ProfileUpdateNotifier::ProfileUpdateNotifier(std::shared_ptr<ProfileRepository> repository,
                                             SessionNotifier &session,
                                             std::function<void()> refreshProfile,
                                             PhotoUpload uploadPhoto)
    : StateNotifier(ProfileUpdateState{})
    , m_repository(std::move(repository))
    , m_session(session)
    , m_refreshProfile(std::move(refreshProfile))
    , m_uploadPhoto(std::move(uploadPhoto))
{
}

ProfileUpdateNotifier::~ProfileUpdateNotifier() = default;

QCoro::Task<std::optional<User>>
ProfileUpdateNotifier::updateProfile(QString name, std::optional<QString> uploadId)
{
    const AliveToken notifierAlive = m_alive.token();
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        // Starting from a copy keeps the updatedUser of an earlier success; a name such as "  "
        // changes only the two flags and the error.
        auto refused = state();
        refused.isLoading = false;
        refused.isSuccess = false;
        refused.error = kNameRequired;
        setState(std::move(refused));
        co_return std::nullopt;
    }
    devLog(lcProfile(), u"ProfileUpdateNotifier"_s,
           u"profile update started (photo: %1)"_s.arg(uploadId ? u"yes"_s : u"no"_s));
    auto starting = state();
    starting.isLoading = true;
    starting.isSuccess = false;
    setState(std::move(starting));

    // This frame's own share keeps the repository alive until the request ends, even when the
    // notifier and its member go first.
    std::shared_ptr<ProfileRepository> repository = m_repository;
    auto sending = repository->updateProfile(trimmed, std::move(uploadId));
    Result<User> result = co_await std::move(sending);
    // Without the notifier neither m_session nor the state can be reached, so the caller gets none
    // whatever the service answered.
    if (!notifierAlive)
        co_return std::nullopt;
    std::optional<User> updated;
    if (const Failure *failure = result.failure()) {
        setState(ProfileUpdateState{false, failure->message, std::nullopt, false});
    } else {
        updated = result.takeData();
        m_session.updateUser(*updated);
        setState(ProfileUpdateState{false, std::nullopt, updated, true});
    }
    // Whoever shows the profile reads it again, even when the screen that
    // started the change has closed meanwhile.
    if (m_refreshProfile)
        m_refreshProfile();
    co_return updated;
}

QCoro::Task<std::optional<User>> ProfileUpdateNotifier::uploadPhoto(QString path, QString name)
{
    const AliveToken notifierAlive = m_alive.token();
    auto starting = state();
    starting.isLoading = true;
    starting.isSuccess = false;
    setState(std::move(starting));
    if (!m_uploadPhoto) {
        Q_ASSERT_X(false, "ProfileUpdateNotifier", "no photo upload was given");
        setState(ProfileUpdateState{false, u"upload_connection_error"_s, std::nullopt, false});
        co_return std::nullopt;
    }
    // A copy held in this frame: if the callable is a coroutine lambda, its captures live in the
    // function object, and the member would go with the notifier while the upload still runs.
    PhotoUpload upload = m_uploadPhoto;
    auto uploading = upload(std::move(path));
    const Result<QString> uploaded = co_await std::move(uploading);
    if (!notifierAlive)
        co_return std::nullopt;
    if (const Failure *failure = uploaded.failure()) {
        devLog(lcProfile(), u"ProfileUpdateNotifier"_s, u"photo upload failed"_s);
        setState(ProfileUpdateState{false, failure->message, std::nullopt, false});
        co_return std::nullopt;
    }
    // The failure was ruled out above, so the data is read unchecked. From here updateProfile
    // takes its own token, sets loading again and leaves the final state.
    auto updating = updateProfile(std::move(name), *uploaded.data());
    co_return co_await std::move(updating);
}

// Does not cancel a change under way: when that one ends, it writes its outcome over the cleared
// state.
void ProfileUpdateNotifier::reset()
{
    setState(ProfileUpdateState{});
}

} // namespace tavrin
