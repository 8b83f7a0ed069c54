#include "app/settings_category_pages.h"

#include "features/company/presentation/chatting_policy_page.h"
#include "features/member/presentation/member_list_page.h"
#include "features/organization_chart/presentation/organization_chart_page.h"
#include "features/roles/presentation/role_and_permission_list_page.h"
#include "features/settings/presentation/settings_page.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

QWidget *settingsCategoryPage(ProviderContainer &container, const QString &categoryId,
                              SettingsCategoryForm form, QWidget *parent)
{
    const bool desktop = form == SettingsCategoryForm::desktop;
    if (categoryId == u"role_permission"_s) {
        return new RoleAndPermissionListPage(container,
                                             desktop ? RoleAndPermissionListPage::Form::desktop
                                                     : RoleAndPermissionListPage::Form::mobile,
                                             parent);
    }
    if (categoryId == u"member_list"_s)
        return new MemberListDesktopPage(container, parent, !desktop);
    if (categoryId == u"chatting_policy"_s)
        return new ChattingPolicyPage(container, desktop, parent);
    if (categoryId == u"organization_chart"_s)
        return new OrganizationChartPage(container, parent);
    return nullptr;
}

} // namespace

Override settingsCategoryPagesOverride()
{
    return settingsCategoryPageProvider.overrideWithValue(
        SettingsCategoryPageBuilder(&settingsCategoryPage));
}

} // namespace tavrin
