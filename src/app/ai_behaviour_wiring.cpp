#include "app/ai_behaviour_wiring.h"

#include "app/root/area_registry.h"
#include "app/settings_category_pages.h"
#include "features/ai_settings/domain/behaviours/ai_behavior_providers.h"
#include "features/ai_settings/domain/behaviours/persona_providers.h"
#include "features/ai_settings/presentation/behaviours/add_ai_behaviors_side_sheet.h"
#include "features/ai_settings/presentation/behaviours/ai_behavior_manager_view.h"
#include "features/ai_settings/presentation/behaviours/bot_behavior_selector_side_sheet.h"
#include "features/member/presentation/member_view_parts.h"

using namespace Qt::StringLiterals;

namespace tavrin {

void addAiBehaviourRows(AreaRegistry &rows)
{
    rows.add(SettingsCategoryRow{
        u"ai_behaviours"_s, u"gem_manager"_s,
        [](ProviderContainer &container, AreaPageForm, QWidget *parent) -> QWidget * {
            return new AiBehaviorManagerView(container, parent);
        }});
}

std::vector<Override> aiBehaviourOverrides()
{
    std::vector<Override> overrides;
    overrides.push_back(aiBehaviorOptionsOverride());
    overrides.push_back(openBotBehaviorSelectorProvider.overrideWith([](Ref &ref) {
        ProviderContainer *container = &ref.container();
        return std::function<void(QWidget *)>([container](QWidget *context) {
            BotBehaviorSelectorSideSheet::show(*container, context);
        });
    }));
    overrides.push_back(memberAiBehaviorsOpenerProvider.overrideWith([](Ref &ref) {
        ProviderContainer *container = &ref.container();
        return MemberAiBehaviorsOpener(
            [container](QWidget *context, CompanyMember member, std::function<void()> onSaved) {
                return AddAiBehaviorsSideSheet::show(context, *container, std::move(member),
                                                     std::move(onSaved));
            });
    }));
    return overrides;
}

} // namespace tavrin
