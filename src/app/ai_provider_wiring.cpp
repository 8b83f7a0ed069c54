#include "app/ai_provider_wiring.h"

#include "app/root/area_registry.h"
#include "app/settings_category_pages.h"
#include "features/ai_settings/data/ai_settings_data_providers.h"
#include "features/ai_settings/presentation/ai_api_page.h"
#include "features/ai_settings/presentation/ai_usage_policy_page.h"
#include "features/ai_settings/presentation/voice_ai_page.h"

using namespace Qt::StringLiterals;

namespace tavrin {

void addAiProviderRows(AreaRegistry &rows)
{
    rows.add(SettingsCategoryRow{
        u"ai_settings"_s, u"ai_api"_s,
        [](ProviderContainer &container, AreaPageForm form, QWidget *parent) -> QWidget * {
            return new AiApiPage(container, form == AreaPageForm::desktop, parent);
        }});
    rows.add(SettingsCategoryRow{
        u"ai_settings"_s, u"voice_ai_integration"_s,
        [](ProviderContainer &container, AreaPageForm form, QWidget *parent) -> QWidget * {
            return new VoiceAiPage(container, form == AreaPageForm::desktop, parent);
        }});
    rows.add(SettingsCategoryRow{
        u"ai_settings"_s, u"ai_usage_policy"_s,
        [](ProviderContainer &container, AreaPageForm form, QWidget *parent) -> QWidget * {
            return new AiUsagePolicyPage(container, form == AreaPageForm::desktop, parent);
        }});
}

std::vector<Override> aiProviderOverrides(QString baseUrl)
{
    return aiSettingsDataOverrides(std::move(baseUrl));
}

} // namespace tavrin
