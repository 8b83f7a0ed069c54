#include "features/company/presentation/company_controller.h"

#include "core/logging/dev_log.h"
#include "features/auth/domain/json_read.h"
#include "features/auth/domain/session_providers.h"
#include "features/company/domain/company_providers.h"
#include "features/company/presentation/logging.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kEmptyCompanyName = u"Company name cannot be empty"_s;

// The reduced record a registration answers: only the id and the name.
std::optional<Company> createdCompany(const QJsonValue &answer)
{
    if (!answer.isObject())
        return std::nullopt;
    const QJsonObject company = answer.toObject().value(u"company"_s).toObject();
    Company created;
    created.id = auth_json::textForm(company.value(u"id"_s));
    created.name = auth_json::textForm(company.value(u"name"_s));
    return created;
}

} // namespace

CompanyController::CompanyController(std::shared_ptr<CompanyRepository> repository,
                                     SessionNotifier &session)
    : StateNotifier(CompanyState{})
    , m_repository(std::move(repository))
    , m_session(session)
{
}

CompanyController::~CompanyController() = default;

QCoro::Task<Result<QJsonValue>> CompanyController::createCompany(QString name)
{
    const AliveToken alive = m_alive.token();
    setState(CompanyState{true, state().currentCompany, std::nullopt, std::nullopt});
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        setState(CompanyState{false, state().currentCompany, kEmptyCompanyName, std::nullopt});
        co_return Failure{kEmptyCompanyName};
    }
    std::shared_ptr<CompanyRepository> repository = m_repository;
    auto creating = repository->createCompany(trimmed);
    Result<QJsonValue> answer = co_await std::move(creating);
    if (!alive)
        co_return answer;
    devLog(lcCompanyView(), u"CompanyController",
           u"result creating company: "_s + (answer.isSuccess() ? u"success"_s : u"failure"_s));
    if (const Failure *failure = answer.failure()) {
        setState(CompanyState{false, state().currentCompany, failure->message, std::nullopt});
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
    setState(CompanyState{false, company ? company : state().currentCompany, std::nullopt,
                          u"Company created successfully"_s});
    co_return answer;
}

const NotifierProvider<CompanyController> companyControllerProvider{
    [](Ref &ref) {
        return std::make_unique<CompanyController>(ref.read(companyRepositoryProvider),
                                                   ref.read(sessionProvider.notifier()));
    },
    {.name = "companyControllerProvider"}};

} // namespace tavrin
