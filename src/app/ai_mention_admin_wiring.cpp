#include "app/ai_mention_admin_wiring.h"

#include "app/root/area_registry.h"
#include "app/settings_category_pages.h"
#include "features/ai_settings/presentation/mentions/ai_mention_settings_view.h"

using namespace Qt::StringLiterals;

namespace tavrin {

void addAiMentionAdminRows(AreaRegistry &rows)
{
    rows.add(SettingsCategoryRow{
        u"ai_mention_admin"_s, u"ai_mention"_s,
        [](ProviderContainer &container, AreaPageForm, QWidget *parent) -> QWidget * {
            return new AiMentionSettingsView(container, parent);
        }});
}

} // namespace tavrin
