/*
 * Connects the profile and settings areas to the application. The rows add two tab pages, the
 * profile's socket router, the loading of account settings, and window bindings that push theme
 * and text size into the process-wide theme controller. The overrides supply the repositories, the
 * language sink through which a saved language reaches the session's locale notifier, and the
 * function that opens personal screens. That function tries the settings area first and handles
 * what is left itself, such as signing out or clearing the cache.
 */
#include "app/profile_settings_wiring.h"

#include "app/navigation_wiring.h"
#include "app/root/area_registry.h"
#include "app/services/app_locale_notifier.h"
#include "app/unsaved_work.h"
#include "core/async/detached_task.h"
#include "core/socket/routing/feature_socket_target.h"
#include "core/state/ref.h"
#include "features/auth/domain/session_environment.h"
#include "features/auth/presentation/logout_confirm.h"
#include "features/notification/presentation/notification_sound_side_sheet.h"
#include "features/profile/data/profile_data_providers.h"
#include "features/profile/data/user_profile_socket_router.h"
#include "features/profile/domain/profile_providers.h"
#include "features/profile/presentation/active_devices_side_sheet.h"
#include "features/profile/presentation/mobile_profile_page.h"
#include "features/settings/data/settings_repository_impl.h"
#include "features/settings/domain/personal_screens.h"
#include "features/settings/domain/settings_providers.h"
#include "features/settings/presentation/personal_setting_page.h"
#include "features/settings/presentation/settings_page.h"
#include "l10n/app_localizations.h"
#include "shared/dialogs/confirm_dialog.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/theme/theme_controller.h"

#include <QPointer>
#include <QWidget>

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The settings' view of the session's locale holder. Cut off when the
// container disposes it, so a save finishing after sign-out changes nothing.
class SessionLanguageSink final : public AppLanguageSink {
public:
    explicit SessionLanguageSink(AppLocaleNotifier &locale)
        : m_locale(&locale)
    {
    }

    // From here on the sink answers an empty code and refuses to apply one. It may be called while
    // others still hold the sink.
    void detach() { m_locale = nullptr; }

    QString currentLanguageCode() const override
    {
        return m_locale ? m_locale->state() : QString();
    }

    QCoro::Task<bool> applyLanguageCode(QString code) override
    {
        if (!m_locale)
            co_return false;
        // The member is not used after the await, so a detach in the meantime does no harm here.
        // True means setLocale finished without throwing.
        auto setting = m_locale->setLocale(std::move(code));
        co_await std::move(setting);
        co_return true;
    }

private:
    // Not owned, and null once detached, so each use checks it first.
    AppLocaleNotifier *m_locale;
};

// Confirms, then runs the session's server-cache cleaners; a failure is said
// as such, never as a cleared cache.
QCoro::Task<> clearCacheFlow(QPointer<QWidget> context, std::shared_ptr<SessionTeardown> teardown)
{
    const AppLocalizations &l10n = AppLocalizations::of(context);
    ConfirmDialogOptions options;
    options.cancelText = l10n.cancel();
    auto asking = showCommonConfirmDialog(context, l10n.settingsClearCache(),
                                          l10n.settingsThisRemovesOfflineDataOn(),
                                          l10n.pickersClear(), options);
    const bool confirmed = co_await std::move(asking);
    // The window may have been closed while the question was open; the QPointer is then null and
    // nothing is cleared. The teardown is held by value, which keeps it alive across the awaits.
    if (!context || !confirmed || !teardown)
        co_return;
    // A local of this coroutine, so it lives in the frame until clear() has finished.
    ClearCacheNotifier clearing(teardown->serverCacheCleaners(), {});
    bool cleared = true;
    // Whatever a cleaner throws is caught and reduced to the flag, so the user still gets an
    // answer instead of the flow ending silently.
    try {
        auto running = clearing.clear();
        co_await std::move(running);
    } catch (...) {
        cleared = false;
    }
    // Checked again because clearing also suspends: a window closed meanwhile gets no toast,
    // though the cleaning has already run.
    if (!context)
        co_return;
    if (cleared)
        showSuccessToast(l10n.settingsCacheCleared());
    else
        AppToast::show(l10n.settingsCouldNotClearTheCache(), errorToast());
}

// The personal screens of both areas, reached from either.
void openProfileOrSettingsScreen(ProviderContainer &container, PersonalScreen screen,
                                 QWidget *context)
{
    // A true answer means the settings area has opened the screen itself, so the switch sees only
    // what it declined.
    if (!context || openSettingsScreen(container, screen, context))
        return;
    // There is no default label, so a compiler that warns about unhandled enumerators points here
    // when a screen is added.
    switch (screen) {
    case PersonalScreen::activeDevices: showActiveDevicesSideSheet(container, context); return;
    case PersonalScreen::signOut:
        startDetached(confirmAndLogout(context, container), context, [](bool) {});
        return;
    case PersonalScreen::clearCache:
        // The teardown is read before the flow starts, so the flow needs no access to the
        // container after the dialog.
        startDetached(
            clearCacheFlow(QPointer<QWidget>(context), container.read(sessionTeardownProvider)),
            context, [] {});
        return;
    case PersonalScreen::interfaceSetup:
    case PersonalScreen::language:
    case PersonalScreen::displaySetting:
    case PersonalScreen::chatSetting:
    case PersonalScreen::archivedChat:
    case PersonalScreen::notificationSound:
        NotificationSoundSettingSideSheet::show(container, context);
        return;
    case PersonalScreen::createSignature:
    case PersonalScreen::dataStorage:
    case PersonalScreen::personalSettings: return;
    }
}

} // namespace

void addProfileSettingsRows(AreaRegistry &rows)
{
    rows.addTabPage({u"profile"_s, app_tabs::kProfile,
                     [](ProviderContainer &container, QWidget *parent) -> QWidget * {
                         return new MobileProfilePage(container, parent);
                     }});
    rows.addTabPage({u"settings"_s, app_tabs::kSettings,
                     [](ProviderContainer &container, QWidget *parent) -> QWidget * {
                         return new SettingsPage(container, parent);
                     }});
    rows.addSocketRouter(u"profile"_s, userProfileSocketProvider);
    // The account settings load once per signed-in session; the main layout
    // keeps them loaded too.
    rows.keepWhileSignedIn(u"settings"_s, settingsHydrationProvider);
    rows.keepWhileShown(u"settings"_s, settingsHydrationProvider);
    // The account's theme (a preview included) and committed text size apply
    // to the whole process.
    rows.addWindowBinding({u"settings"_s, u"theme"_s, [](ProviderContainer &container) {
                               // The returned subscription is handed to the binding's holder.
                               // FireImmediately applies the current theme at binding time;
                               // without it the window would keep the old mode until the next
                               // change.
                               return container.listen(
                                   themeModeProvider,
                                   [](AppInterfaceTheme mode) {
                                       switch (mode) {
                                       case AppInterfaceTheme::light:
                                           themeController().setMode(ThemeMode::Light);
                                           return;
                                       case AppInterfaceTheme::dark:
                                           themeController().setMode(ThemeMode::Dark);
                                           return;
                                       case AppInterfaceTheme::system:
                                           themeController().setMode(ThemeMode::System);
                                           return;
                                       }
                                   },
                                   FireImmediately::Yes);
                           }});
    rows.addWindowBinding({u"settings"_s, u"text_scale"_s, [](ProviderContainer &container) {
                               // Fires at once for the same reason as the theme. The factor is
                               // passed on unchanged, so 1.25 reaches the controller as 1.25.
                               return container.listen(
                                   appTextScalerProvider,
                                   [](double scale) { themeController().setTextScale(scale); },
                                   FireImmediately::Yes);
                           }});
}

std::vector<Override> profileSettingsOverrides(QString baseUrl)
{
    // The base URL is copied into both repositories, so it must not be moved into the first.
    return {
        profileRepositoryImplOverride(baseUrl),
        settingsRepositoryImplOverride(baseUrl),
        appLanguageSinkProvider.overrideWith([](Ref &ref) -> std::shared_ptr<AppLanguageSink> {
            auto sink =
                std::make_shared<SessionLanguageSink>(ref.read(appLocaleProvider.notifier()));
            // The hook holds the sink weakly so that it does not prolong its life. If a save still
            // holds the sink at sign-out, lock() succeeds and the sink is detached from the
            // notifier before that can go away; if nobody does, there is nothing left to cut off.
            ref.onDispose([weak = std::weak_ptr<SessionLanguageSink>(sink)] {
                if (auto alive = weak.lock())
                    alive->detach();
            });
            return sink;
        }),
        personalScreenOpenerProvider.overrideWithValue(
            PersonalScreenOpener(&openProfileOrSettingsScreen)),
    };
}

} // namespace tavrin
