/*
 * Ties the shell menu's actions to the features' own pages, side sheet and company switch. The
 * action object keeps no state: each call is given the container and the widget to work from, so
 * one shared instance serves them all.
 */
#include "app/shell_menu_wiring.h"

#include "app/company_menu/shell_menu_actions.h"
#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/company/presentation/company_page.h"
#include "features/company/presentation/switch_company_feedback.h"
#include "features/profile/presentation/user_profile_side_sheet.h"
#include "features/settings/presentation/personal_setting_page.h"

#include <QCoreApplication>
#include <QWidget>

#include <QCoroTask>

namespace tavrin {

namespace {

class AreaShellMenuActions final : public ShellMenuActions {
public:
    // Starts the switch and does not wait for it; the result is ignored here. The task is tied to
    // the application object, not to `context`, because the session rebuild after a success can
    // outlast the menu that asked for it.
    void switchCompany(ProviderContainer &container, Company company, QWidget *context) override
    {
        // The service learns of the switch first; a success rebuilds the
        // session container for the new company.
        startDetached(switchCompanyWithFeedback(container, std::move(company), context),
                      QCoreApplication::instance(), [](bool) {});
    }
    void showUserProfile(ProviderContainer &container, QWidget *context) override
    {
        // Without a widget there is nothing to show the sheet over, so the call does nothing.
        if (context)
            showUserProfileSideSheet(container, context);
    }
    void showPersonalSettings(ProviderContainer &container, QWidget *context) override
    {
        showPersonalSettingPage(container, context);
    }
    void pushCompanyPage(ProviderContainer &container, QWidget *context) override
    {
        pushShellPage(context, new CompanyPage(container, false));
    }
};

} // namespace

Override shellMenuActionsOverride()
{
    return shellMenuActionsProvider.overrideWithValue(
        std::shared_ptr<ShellMenuActions>(std::make_shared<AreaShellMenuActions>()));
}

} // namespace tavrin
