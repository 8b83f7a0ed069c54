#include "app/company_wiring.h"

#include "app/root/area_registry.h"
#include "core/socket/routing/company_list_socket_router.h"
#include "features/company/presentation/chatting_policy_page.h"
#include "features/company/presentation/company_list_page.h"

using namespace Qt::StringLiterals;

namespace tavrin {

void addCompanyRows(AreaRegistry &rows)
{
    rows.addTabPage({u"company"_s, AppTab::company,
                     [](ProviderContainer &container, QWidget *parent) -> QWidget * {
                         auto *companies = new CompanyListPage(container, parent);
                         companies->setObjectName(u"tabPage_company"_s);
                         return companies;
                     }});
    rows.addSettingsPage(
        {u"company"_s, u"chatting_policy"_s,
         [](ProviderContainer &container, AreaPageForm form, QWidget *parent) -> QWidget * {
             return new ChattingPolicyPage(container, form == AreaPageForm::desktop, parent);
         }});
    rows.addSocketRouter(u"company"_s, companyListSocketProvider);
}

} // namespace tavrin
