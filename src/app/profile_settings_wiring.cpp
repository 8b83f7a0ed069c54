#include "app/profile_settings_wiring.h"

#include "app/services/app_locale_notifier.h"
#include "core/socket/routing/feature_socket_target.h"
#include "core/state/ref.h"
#include "features/auth/presentation/logout_confirm.h"
#include "features/profile/data/profile_data_providers.h"
#include "features/profile/domain/profile_providers.h"
#include "features/profile/presentation/active_devices_side_sheet.h"
#include "features/settings/data/settings_repository_impl.h"
#include "features/settings/domain/personal_screens.h"
#include "features/settings/domain/settings_providers.h"
#include "features/settings/presentation/personal_setting_page.h"
#include "features/settings/presentation/settings_widgets.h"
#include "l10n/app_localizations.h"
#include "shared/sheets/window_side_sheet.h"

#include <QWidget>

#include <memory>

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

    void detach() { m_locale = nullptr; }

    QString currentLanguageCode() const override
    {
        return m_locale ? m_locale->state() : QString();
    }

    QCoro::Task<bool> applyLanguageCode(QString code) override
    {
        if (!m_locale)
            co_return false;
        auto setting = m_locale->setLocale(std::move(code));
        co_await std::move(setting);
        co_return true;
    }

private:
    AppLocaleNotifier *m_locale;
};

// What the real-time routers change in the profile area.
class ProfileSocketTarget final : public FeatureSocketTarget {
public:
    explicit ProfileSocketTarget(ProviderContainer &container)
        : m_container(container)
    {
    }

    void invalidateProfile() override { m_container.invalidate(fetchProfileProvider); }

private:
    ProviderContainer &m_container;
};

// The personal screens of both areas, reached from either.
void openProfileOrSettingsScreen(ProviderContainer &container, PersonalScreen screen,
                                 QWidget *context)
{
    if (!context || openSettingsScreen(container, screen, context))
        return;
    switch (screen) {
    case PersonalScreen::activeDevices: showActiveDevicesSideSheet(container, context); return;
    case PersonalScreen::signOut:
        QCoro::connect(confirmAndLogout(context, container), context, [](bool) {});
        return;
    case PersonalScreen::clearCache:
        openWindowSideSheet(
            new ComingSoonPanel(
                [](const AppLocalizations &l10n) {
                    return l10n.pick(QStringLiteral("Clear Cache"), QStringLiteral("ကက်ရှ် ရှင်းမည်"));
                },
                [](const AppLocalizations &l10n) {
                    return l10n.pick(QStringLiteral("Remove this device's offline copies."),
                                     QStringLiteral("ဤစက်ရှိ အော့ဖ်လိုင်း မိတ္တူများကို ဖယ်ရှားပါ။"));
                }),
            context);
        return;
    case PersonalScreen::interfaceSetup:
    case PersonalScreen::language:
    case PersonalScreen::displaySetting:
    case PersonalScreen::chatSetting:
    case PersonalScreen::archivedChat:
    case PersonalScreen::createSignature:
    case PersonalScreen::notificationSound:
    case PersonalScreen::dataStorage:
    case PersonalScreen::personalSettings: return;
    }
}

} // namespace

std::vector<Override> profileSettingsOverrides(QString baseUrl)
{
    return {
        profileRepositoryImplOverride(baseUrl),
        settingsRepositoryImplOverride(baseUrl),
        appLanguageSinkProvider.overrideWith([](Ref &ref) -> std::shared_ptr<AppLanguageSink> {
            auto sink =
                std::make_shared<SessionLanguageSink>(ref.read(appLocaleProvider.notifier()));
            ref.onDispose([weak = std::weak_ptr<SessionLanguageSink>(sink)] {
                if (auto alive = weak.lock())
                    alive->detach();
            });
            return sink;
        }),
        personalScreenOpenerProvider.overrideWithValue(
            PersonalScreenOpener(&openProfileOrSettingsScreen)),
        featureSocketTargetProvider.overrideWith(
            [](Ref &ref) -> std::shared_ptr<FeatureSocketTarget> {
                return std::make_shared<ProfileSocketTarget>(ref.container());
            }),
    };
}

} // namespace tavrin
