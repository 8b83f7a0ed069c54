#pragma once

#include "core/async/alive_guard.h"
#include "core/state/state_notifier.h"
#include "features/auth/domain/login_response.h"
#include "features/auth/domain/session_state.h"

#include <QCoroTask>

#include <memory>

namespace tavrin {

class ErrorReportScope;
class SessionTeardown;
class SessionTokenSource;
class SharedPrefUtils;
class SignOutNotice;

/// Holds the session and mirrors every change into the preferences store (the
/// token into `tokens`, where every outgoing call reads it) and the error
/// reporter's user scope. Preference writes are issued in order and not
/// awaited (the store answers reads from memory at once). UI thread.
class SessionNotifier final : public StateNotifier<SessionState> {
public:
    SessionNotifier(SharedPrefUtils &prefs, std::shared_ptr<SessionTokenSource> tokens,
                    std::shared_ptr<SessionTeardown> teardown,
                    std::shared_ptr<ErrorReportScope> reporter,
                    std::shared_ptr<SignOutNotice> notice = nullptr);
    ~SessionNotifier() override;

    /// Rebuilds the state from the preferences; unreadable values fall back to
    /// their empty value. A token whose saved user is missing, unreadable or
    /// without an id ends the session, and the notice says so.
    void restoreSession();
    /// The empty session at once, then the session preferences are removed.
    [[nodiscard]] QCoro::Task<> clearSession();
    void saveSession(const LoginResponse &answer);
    void updateUser(User user);
    /// Replaces and stores the list, an empty one included, with the company
    /// flag that follows it.
    void updateCompanies(QList<Company> companies);
    void onCompanyCreated(Company company);
    void onNewCompanyReceived(Company company);
    void updateCurrentCompany(Company company);

private:
    void addCompany(Company company, bool makeCurrent);
    void persistUser(const User &user);
    void persistCompanies(const QList<Company> &companies);
    void persistCurrentCompany(const Company &company);
    void attachUserScope(const std::optional<User> &user);
    void syncUserInfoTag();
    void backfillSessionOwner(const std::optional<User> &user);
    void issueWrite(QCoro::Task<bool> write);

    SharedPrefUtils &m_prefs;
    std::shared_ptr<SessionTokenSource> m_tokens;
    std::shared_ptr<SessionTeardown> m_teardown;
    std::shared_ptr<ErrorReportScope> m_reporter;
    std::shared_ptr<SignOutNotice> m_notice;
    AliveGuard m_alive;
};

} // namespace tavrin
