/*
 * Registers the member list as a settings category, building a new page under the given parent on
 * each call.
 */
#include "app/member_wiring.h"

#include "app/root/area_registry.h"
#include "app/settings_category_pages.h"
#include "features/member/presentation/member_list_page.h"

using namespace Qt::StringLiterals;

namespace tavrin {

void addMemberRows(AreaRegistry &rows)
{
    rows.add(SettingsCategoryRow{
        u"member"_s, u"member_list"_s,
        [](ProviderContainer &container, AreaPageForm form, QWidget *parent) -> QWidget * {
            // Only the narrow form is told apart; other forms share one layout.
            return new MemberListDesktopPage(container, parent, form == AreaPageForm::narrow);
        }});
}

} // namespace tavrin
