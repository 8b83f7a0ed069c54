/*
 * Offers the organization chart as a settings category and sets up its repository on the given
 * base URL.
 */
#include "app/organization_chart_wiring.h"

#include "app/root/area_registry.h"
#include "app/settings_category_pages.h"
#include "features/organization_chart/data/organization_data_providers.h"
#include "features/organization_chart/presentation/organization_chart_page.h"

using namespace Qt::StringLiterals;

namespace tavrin {

void addOrganizationChartRows(AreaRegistry &rows)
{
    // The form argument is left unnamed: the same page is built whichever form is asked for.
    rows.add(SettingsCategoryRow{
        u"organization_chart"_s, u"organization_chart"_s,
        [](ProviderContainer &container, AreaPageForm, QWidget *parent) -> QWidget * {
            return new OrganizationChartPage(container, parent);
        }});
}

std::vector<Override> organizationChartOverrides(QString baseUrl)
{
    return {organizationRepositoryImplOverride(std::move(baseUrl))};
}

} // namespace tavrin
