/*
 * Finds the page of a settings category among the rows the areas registered and builds it with the
 * matching row's function, or returns nullptr when no row has that category id.
 */
#include "app/settings_category_pages.h"

#include "app/root/area_registry.h"
#include "core/state/ref.h"
#include "features/settings/presentation/settings_page.h"

namespace tavrin {

Override settingsCategoryPagesOverride()
{
    return settingsCategoryPageProvider.overrideWith([](Ref &ref) {
        // The returned builder captures this shared pointer, so the registry, and the row found in
        // it, stays alive while a page is built.
        std::shared_ptr<const AreaRegistry> rows = ref.watch(areaRegistryProvider);
        return SettingsCategoryPageBuilder(
            [rows](ProviderContainer &container, const QString &categoryId,
                   SettingsCategoryForm form, QWidget *parent) -> QWidget * {
                const SettingsCategoryRow *row = rows->find<SettingsCategoryRow>(
                    [&](const SettingsCategoryRow &each) { return each.categoryId == categoryId; });
                if (!row)
                    return nullptr;
                return row->build(container,
                                  form == SettingsCategoryForm::desktop ? AreaPageForm::desktop
                                                                        : AreaPageForm::narrow,
                                  parent);
            });
    });
}

} // namespace tavrin
