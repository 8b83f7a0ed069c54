#pragma once

#include "core/state/provider.h"
#include "features/auth/domain/company.h"

#include <QString>

#include <memory>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

class ProviderContainer;
struct CompanyMenuChoice;

/// What the company menu and the external-conversation card hand on to the
/// areas that own it: the company switch, the profile side sheet, the personal
/// settings page and the company page (the areas' own menu rows open
/// themselves). The base signs out and opens nothing else; the composition
/// sets the areas' actions (src/app/shell_menu_wiring.h).
/// `context` is a widget of the calling view.
class ShellMenuActions {
public:
    ShellMenuActions() = default;
    ShellMenuActions(const ShellMenuActions &) = delete;
    ShellMenuActions &operator=(const ShellMenuActions &) = delete;
    virtual ~ShellMenuActions();

    /// Does nothing for the current company; otherwise makes it current and
    /// rebuilds the session for it.
    virtual void switchCompany(ProviderContainer &container, Company company, QWidget *context);
    virtual void showUserProfile(ProviderContainer &container, QWidget *context);
    virtual void showPersonalSettings(ProviderContainer &container, QWidget *context);
    /// The company page in its form with a back control.
    virtual void pushCompanyPage(ProviderContainer &container, QWidget *context);
    /// Asks to confirm, then signs out (the session scope resets to the sign-in screen).
    virtual void signOut(ProviderContainer &container, QWidget *context);
};

inline const Provider<std::shared_ptr<ShellMenuActions>> shellMenuActionsProvider{
    [](Ref &) { return std::make_shared<ShellMenuActions>(); }};

/// Pushes `page` on the window's root navigator (else `context`'s); deletes it
/// when there is neither.
void pushShellPage(QWidget *context, QWidget *page);

/// Hands a choice of either menu to the container's actions, or to the area
/// row it names.
void runMenuChoice(ProviderContainer &container, const CompanyMenuChoice &choice, QWidget *context);

/// The name the menus show for the user: the fetched profile's, else the session's.
[[nodiscard]] QString menuUserName(ProviderContainer &container);

} // namespace tavrin
