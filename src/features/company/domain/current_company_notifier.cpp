/*
 * Carries out a company switch and patches the session's current company. A switch runs from
 * CurrentCompanyNotifier through SwitchCompanyUseCase to the service, and the device's stored
 * company is written only after the service has agreed. switchCompanyAndReset then queues a reset
 * of the session scope, which switchCompany leaves out. A role patch starts from the company in
 * the session state and hands the changed record back to the session notifier. The coroutines copy
 * what they need into locals before waiting, because the objects they belong to can be replaced
 * meanwhile.
 */
#include "features/company/domain/current_company_notifier.h"

#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/session/session_scope_controller.h"
#include "core/time/clock.h"
#include "features/auth/domain/session_environment.h"
#include "features/auth/domain/session_providers.h"
#include "features/company/domain/company_providers.h"
#include "features/company/domain/logging.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Both classes here log through this one category; the component name tells their lines apart.
void switchLog(QStringView component, const QString &text)
{
    devLog(lcCompanySwitch(), component, text);
}

} // namespace

SwitchCompanyUseCase::SwitchCompanyUseCase(std::shared_ptr<CompanyRepository> repository,
                                           SharedPrefUtils &prefs, Clock &clock)
    : m_repository(std::move(repository))
    , m_prefs(prefs)
    , m_clock(clock)
{
}

QCoro::Task<Result<SwitchCompanyResult>> SwitchCompanyUseCase::call(Company company)
{
    // An absent id becomes an empty string, so one test covers both cases before anything is sent
    // or stored.
    const QString id = company.id.value_or(QString());
    if (id.isEmpty()) {
        switchLog(u"SwitchCompanyUseCase", u"aborted: company id is null/empty"_s);
        co_return Failure{u"Invalid company"_s};
    }
    // The repository and the store belong to the container, which a switch replaces.
    std::shared_ptr<CompanyRepository> repository = m_repository;
    // These locals copy the references, not the objects: the store and the clock themselves must
    // still exist after each suspension.
    SharedPrefUtils &prefs = m_prefs;
    Clock &clock = m_clock;
    const auto started = clock.monotonic();
    auto switching = repository->switchCompany(id);
    Result<QJsonValue> answer = co_await std::move(switching);
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock.monotonic() - started);
    switchLog(u"SwitchCompanyUseCase", u"/switch took %1ms (success: %2)"_s.arg(took.count())
                                           .arg(answer.isSuccess() ? u"true"_s : u"false"_s));
    if (const Failure *failure = answer.failure()) {
        // Callers get a text to show even when the failure carries none; the exception is passed
        // on unchanged.
        const QString text = failure->message.isEmpty() ? u"Unknown error"_s : failure->message;
        switchLog(u"SwitchCompanyUseCase", u"server switch failed: "_s + failureLogText(*failure));
        co_return Failure{text, failure->exception};
    }
    // Exactly the chosen record, with the role and flags the list gave it.
    auto storing = prefs.saveString(
        u"current_company"_s,
        QString::fromUtf8(QJsonDocument(company.toJson()).toJson(QJsonDocument::Compact)));
    // The record is written in full before its id, and both come after the failure check above, so
    // a refused switch leaves the stored company alone.
    co_await std::move(storing);
    auto storingId = prefs.saveString(u"company_id"_s, id);
    co_await std::move(storingId);
    co_return Result<SwitchCompanyResult>::success(SwitchCompanyResult{std::move(company)});
}

CurrentCompanyNotifier::CurrentCompanyNotifier(std::shared_ptr<SwitchCompanyUseCase> switchCompany,
                                               std::shared_ptr<const SessionScopeController> scope,
                                               SessionNotifier &session)
    : m_switch(std::move(switchCompany))
    , m_scope(std::move(scope))
    , m_session(session)
{
}

CurrentCompanyNotifier::~CurrentCompanyNotifier() = default;

std::optional<Company> CurrentCompanyNotifier::current() const
{
    return m_session.state().currentCompany;
}

QCoro::Task<Result<SwitchCompanyResult>> CurrentCompanyNotifier::switchCompany(Company company)
{
    // This share keeps the use case alive until the request ends, even if the notifier goes first.
    // There is no check for the current company here, so choosing it again still sends a request.
    std::shared_ptr<SwitchCompanyUseCase> useCase = m_switch;
    auto switching = useCase->call(std::move(company));
    co_return co_await std::move(switching);
}

QCoro::Task<Result<SwitchCompanyResult>>
CurrentCompanyNotifier::switchCompanyAndReset(Company company)
{
    const std::optional<Company> now = current();
    // A session without a current company never takes this shortcut, so a first choice always goes
    // through the use case.
    if (now && now->id == company.id) {
        switchLog(u"CurrentCompanyNotifier", u"skipping switch — already on \""_s +
                                                 company.name.value_or(QString()) + u"\""_s);
        // The answer carries the record passed in, not the session's copy, and neither the session
        // nor the preferences are changed.
        co_return Result<SwitchCompanyResult>::success(SwitchCompanyResult{std::move(company)});
    }
    std::shared_ptr<SwitchCompanyUseCase> useCase = m_switch;
    // The reset runs later from a timer whose context is the application object, so it needs its
    // own share of the controller and must use nothing of this notifier, which may be gone by
    // then.
    std::shared_ptr<const SessionScopeController> scope = m_scope;
    auto switching = useCase->call(std::move(company));
    Result<SwitchCompanyResult> result = co_await std::move(switching);
    if (const Failure *failure = result.failure()) {
        switchLog(u"CurrentCompanyNotifier",
                  u"switch failed, scope not reset: "_s + failureLogText(*failure));
        co_return result;
    }
    // Once the caller has finished this turn: every provider starts again for
    // the new company in a fresh container.
    QTimer::singleShot(0, QCoreApplication::instance(), [scope] { scope->reset(); });
    co_return result;
}

void CurrentCompanyNotifier::updateCurrentCompany(Company company)
{
    m_session.updateCurrentCompany(std::move(company));
}

void CurrentCompanyNotifier::updateCurrentCompanyRole(Role role)
{
    // Read afresh on each call, so the patch builds on earlier ones instead of undoing them.
    const std::optional<Company> now = current();
    if (!now) {
        switchLog(u"CurrentCompanyNotifier",
                  u"updateCurrentCompanyRole skipped — no current company"_s);
        return;
    }
    CompanyChanges changes;
    // The name must be copied before the next statement moves the role away; in the other order it
    // would be read from a moved-from object.
    changes.roleName = role.name;
    changes.role = std::make_shared<const Role>(std::move(role));
    updateCurrentCompany(now->copyWith(std::move(changes)));
}

// The use case stores plain references to the preferences and the clock, so the preferences
// pointer must not be null when this runs.
const Provider<std::shared_ptr<SwitchCompanyUseCase>> switchCompanyUseCaseProvider{
    [](Ref &ref) {
        return std::make_shared<SwitchCompanyUseCase>(ref.read(companyRepositoryProvider),
                                                      *ref.read(sessionPrefsProvider), ref.clock());
    },
    {.name = "switchCompanyUseCaseProvider"}};

// The session notifier is also held by reference, so the object built here must not be used after
// the session notifier is destroyed.
const Provider<std::shared_ptr<CurrentCompanyNotifier>> currentCompanyNotifierProvider{
    [](Ref &ref) {
        return std::make_shared<CurrentCompanyNotifier>(ref.read(switchCompanyUseCaseProvider),
                                                        ref.read(sessionScopeControllerProvider),
                                                        ref.read(sessionProvider.notifier()));
    },
    {.name = "currentCompanyNotifierProvider"}};

} // namespace tavrin
