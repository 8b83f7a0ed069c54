#pragma once

#include "core/state/provider.h"
#include "core/types/result.h"
#include "features/auth/domain/company.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tavrin {

class Clock;
class CompanyRepository;
class SessionNotifier;
class SessionScopeController;
class SharedPrefUtils;

struct SwitchCompanyResult {
    Company company; ///< the company switched to
};

/// Asks the service to make a company current, then stores exactly that
/// record as the device's current company (the next session restores it).
class SwitchCompanyUseCase final {
public:
    /// `prefs` and `clock` must outlive the use case.
    SwitchCompanyUseCase(std::shared_ptr<CompanyRepository> repository, SharedPrefUtils &prefs,
                         Clock &clock);

    /// "Invalid company" without an id; the service's failure text otherwise.
    [[nodiscard]] QCoro::Task<Result<SwitchCompanyResult>> call(Company company);

private:
    std::shared_ptr<CompanyRepository> m_repository;
    SharedPrefUtils &m_prefs;
    Clock &m_clock;
};

/// Switches the current company and patches it in place. The session state
/// is the one holder of the current company: every patch changes it and the
/// stored copy together, so a later patch never writes back a stale record.
/// Lives as long as the session container. UI thread.
class CurrentCompanyNotifier final {
public:
    CurrentCompanyNotifier(std::shared_ptr<SwitchCompanyUseCase> switchCompany,
                           std::shared_ptr<const SessionScopeController> scope,
                           SessionNotifier &session);
    CurrentCompanyNotifier(const CurrentCompanyNotifier &) = delete;
    CurrentCompanyNotifier &operator=(const CurrentCompanyNotifier &) = delete;
    ~CurrentCompanyNotifier();

    [[nodiscard]] std::optional<Company> current() const;

    /// The request and the stored company; the session container stays.
    [[nodiscard]] QCoro::Task<Result<SwitchCompanyResult>> switchCompany(Company company);
    /// The switch, then a fresh session container after the next frame. The
    /// current company answers success at once and resets nothing; a failure
    /// leaves the session, the preferences and the service as they were.
    [[nodiscard]] QCoro::Task<Result<SwitchCompanyResult>> switchCompanyAndReset(Company company);
    /// Replaces the current company in memory and in the preferences.
    void updateCurrentCompany(Company company);
    /// The role and its name on the current company (the old role name is
    /// kept for a role without one); nothing without a current company.
    void updateCurrentCompanyRole(Role role);

private:
    std::shared_ptr<SwitchCompanyUseCase> m_switch;
    std::shared_ptr<const SessionScopeController> m_scope;
    SessionNotifier &m_session;
};

extern const Provider<std::shared_ptr<SwitchCompanyUseCase>> switchCompanyUseCaseProvider;
extern const Provider<std::shared_ptr<CurrentCompanyNotifier>> currentCompanyNotifierProvider;

} // namespace tavrin
