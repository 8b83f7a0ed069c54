/*
 * Runs the two company writes, creation and renaming, and publishes their progress as state that
 * views can listen to. Both go the same way: raise the loading flag, refuse a blank name, await
 * the repository, check that the controller still exists, then publish the outcome. A successful
 * creation is passed to the session, while a successful rename touches the current company's
 * holder only when that company was the one renamed. Views get the outcome twice, as the
 * coroutine's result and as state, and the failure text of a rename is found only in the state.
 */
#include "features/company/presentation/company_controller.h"

#include "core/logging/dev_log.h"
#include "features/auth/domain/json_read.h"
#include "features/auth/domain/session_providers.h"
#include "features/company/domain/company_providers.h"
#include "features/company/domain/current_company_notifier.h"
#include "features/company/presentation/logging.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Shared by both controllers, so a blank name reads the same whichever operation refuses it.
const QString kEmptyCompanyName = u"Company name cannot be empty"_s;

// The reduced record a registration answers: only the id and the name.
std::optional<Company> createdCompany(const QJsonValue &answer)
{
    // An answer of another shape yields no company; createCompany still reports success then, but
    // leaves the session alone.
    if (!answer.isObject())
        return std::nullopt;
    const QJsonObject company = answer.toObject().value(u"company"_s).toObject();
    Company created;
    created.id = auth_json::textForm(company.value(u"id"_s));
    created.name = auth_json::textForm(company.value(u"name"_s));
    return created;
}

} // namespace

CompanyState CompanyState::copyWith(bool nextIsLoading, std::optional<Company> nextCurrentCompany,
                                    std::optional<QString> nextError,
                                    std::optional<QString> nextSuccessMessage) const
{
    // An absent company means "keep", so a failed creation leaves the company of an earlier
    // success in the state.
    return CompanyState{nextIsLoading,
                        nextCurrentCompany ? std::move(nextCurrentCompany) : currentCompany,
                        std::move(nextError), std::move(nextSuccessMessage)};
}

CompanyUpdateState CompanyUpdateState::copyWith(bool nextIsLoading,
                                                std::optional<QString> nextError,
                                                std::optional<bool> nextIsSuccess) const
{
    // After a rename starts as loading with success false, copyWith(false, text) gives not
    // loading, still false, with that text.
    return CompanyUpdateState{nextIsLoading, nextIsSuccess.value_or(isSuccess),
                              std::move(nextError)};
}

CompanyController::CompanyController(std::shared_ptr<CompanyRepository> repository,
                                     SessionNotifier &session)
    : StateNotifier(CompanyState{})
    , m_repository(std::move(repository))
    , m_session(session)
{
}

CompanyController::~CompanyController() = default;

// The name is taken by value so the coroutine owns it while suspended.
QCoro::Task<Result<QJsonValue>> CompanyController::createCompany(QString name)
{
    // Taken before the first suspension; after it, the token tells whether the members may still
    // be touched.
    const AliveToken alive = m_alive.token();
    // Also clears the error and success message of the previous attempt, since neither is passed
    // on.
    setState(state().copyWith(true));
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        setState(state().copyWith(false, std::nullopt, kEmptyCompanyName));
        co_return Failure{kEmptyCompanyName};
    }
    // A local share keeps the repository alive until the request ends, even if the controller is
    // destroyed meanwhile.
    std::shared_ptr<CompanyRepository> repository = m_repository;
    auto creating = repository->createCompany(trimmed);
    Result<QJsonValue> answer = co_await std::move(creating);
    if (!alive)
        co_return answer;
    devLog(lcCompanyView(), u"CompanyController",
           u"result creating company: "_s + (answer.isSuccess() ? u"success"_s : u"failure"_s));
    if (const Failure *failure = answer.failure()) {
        setState(state().copyWith(false, std::nullopt, failure->message));
        co_return answer;
    }
    const std::optional<Company> company = createdCompany(*answer.data());
    // The session adds it to its list, makes it current and stores the list,
    // the current company and the company flag together.
    if (company) {
        devLog(lcCompanyView(), u"CompanyController",
               u"current company: "_s + company->id.value_or(u"null"_s));
        m_session.onCompanyCreated(*company);
    }
    // Published after the session call, so a listener reacting to the success message finds the
    // session already told.
    setState(state().copyWith(false, company, std::nullopt, u"Company created successfully"_s));
    co_return answer;
}

const NotifierProvider<CompanyController> companyControllerProvider{
    [](Ref &ref) {
        return std::make_unique<CompanyController>(ref.read(companyRepositoryProvider),
                                                   ref.read(sessionProvider.notifier()));
    },
    {.name = "companyControllerProvider"}};

CompanyUpdateController::CompanyUpdateController(std::shared_ptr<CompanyRepository> repository,
                                                 std::shared_ptr<CurrentCompanyNotifier> current)
    : StateNotifier(CompanyUpdateState{})
    , m_repository(std::move(repository))
    , m_current(std::move(current))
{
}

CompanyUpdateController::~CompanyUpdateController() = default;

QCoro::Task<bool> CompanyUpdateController::updateCompany(QString companyId, QString name)
{
    const AliveToken alive = m_alive.token();
    // Built from scratch because copyWith would carry over a success flag left by the previous
    // rename.
    setState(CompanyUpdateState{true, false, std::nullopt});
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        setState(state().copyWith(false, kEmptyCompanyName));
        co_return false;
    }
    // Both dependencies are held locally so that they outlive the await independently of the
    // controller.
    std::shared_ptr<CompanyRepository> repository = m_repository;
    std::shared_ptr<CurrentCompanyNotifier> current = m_current;
    CompanyUpdateFields fields;
    fields.name = trimmed;
    auto updating = repository->updateCompany(companyId, std::move(fields));
    const Result<Company> answer = co_await std::move(updating);
    // With the controller gone the caller gets false even if the service accepted the name, and
    // the holder is not patched.
    if (!alive)
        co_return false;
    devLog(lcCompanyView(), u"CompanyUpdateController",
           u"result updating company: "_s + companyId +
               (answer.isSuccess() ? u" updated"_s : u" failed"_s));
    if (const Failure *failure = answer.failure()) {
        setState(state().copyWith(false, failure->message));
        co_return false;
    }
    // Only the current company is held on the device; any other rename
    // shows once the lists reload.
    const std::optional<Company> held = current->current();
    // The ids must match and the answer must carry a name: renaming company "3" while "7" is
    // current changes nothing here. The name comes from the answer, so the held copy shows what
    // the service stored.
    if (held && held->id == companyId && answer.data()->name) {
        CompanyChanges changes;
        changes.name = answer.data()->name;
        current->updateCurrentCompany(held->copyWith(changes));
    }
    setState(state().copyWith(false, std::nullopt, true));
    co_return true;
}

const NotifierProvider<CompanyUpdateController> companyUpdateProvider{
    [](Ref &ref) {
        return std::make_unique<CompanyUpdateController>(ref.read(companyRepositoryProvider),
                                                         ref.read(currentCompanyNotifierProvider));
    },
    {.name = "companyUpdateProvider"}};

} // namespace tavrin
