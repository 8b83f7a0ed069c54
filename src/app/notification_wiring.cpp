/*
 * Connects the notifications area to the window, the session and the other areas.
 * addNotificationRows registers the page, popup, socket router and live channel, while
 * notificationOverrides supplies the session's providers. Through those overrides
 * makeDesktopNotifications assembles the notifier, sound player, utilities and push listener into
 * one object. A push travels from the listener to the utilities, and a tap comes back as tapRouted
 * and ends in routeNotificationTap, which changes the selected tab or opens a conversation. The
 * session's container is held by reference or pointer throughout, so it has to outlive the
 * callbacks made here.
 */
#include "app/notification_wiring.h"

#include "app/navigation_wiring.h"
#include "app/push_message_listener.h"
#include "app/root/area_registry.h"
#include "app/root/main_layout_providers.h"
#include "core/async/detached_task.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/socket/routing/socket_session.h"
#include "core/state/required_override.h"
#include "features/auth/domain/session_environment.h"
#include "features/chat/presentation/buzz_notifier.h"
#include "features/chat/presentation/room_providers.h"
#include "features/conversations/presentation/conversation_opener.h"
#include "features/conversations/presentation/home/chat_home_providers.h"
#include "features/memories/presentation/core_memory_viewer.h"
#include "features/notification/data/notification_data_providers.h"
#include "features/notification/data/notification_socket_router.h"
#include "features/notification/domain/notification_providers.h"
#include "features/notification/domain/notification_sound_preview.h"
#include "features/notification/presentation/notification_list_page.h"
#include "features/notification/presentation/notification_popup_overlay.h"
#include "shared/navigation/navigator.h"
#include "utils/notifications/dbus_desktop_notifier.h"
#include "utils/notifications/media_sound_preview_player.h"
#include "utils/notifications/notification_sound_player.h"
#include "utils/notifications/notification_utils.h"

#include <QGuiApplication>
#include <QUrl>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The router of the signed-in user failed to subscribe: the notifications
// stop arriving, which the live-updates banner says.
const Provider<bool> notificationChannelFaultedProvider{
    [](Ref &ref) {
        // With nobody signed in there is no channel that could fail, so a missing or empty id
        // counts as healthy.
        const std::optional<QString> userId = ref.watch(socketSessionProvider).userId;
        if (!userId || userId->isEmpty())
            return false;
        return ref.watch(notificationSocketProvider(*userId)).hasError();
    },
    {.name = "notificationChannelFaultedProvider"}};

// Keeps scheme, host and port and drops the rest: a base with port 8443 and path /api/v1 keeps
// 8443 and loses /api/v1. Without an explicit port QUrl::port() gives -1, which setPort takes as
// "no port", so none appears in the origin either.
QUrl webOriginOf(const QString &baseUrl)
{
    const QUrl url(baseUrl);
    QUrl origin;
    origin.setScheme(url.scheme());
    origin.setHost(url.host());
    origin.setPort(url.port());
    return origin;
}

// The lambdas capture the container by reference, so the ports must not be used after it is gone.
NotificationPorts notificationPorts(ProviderContainer &container)
{
    NotificationPorts ports;
    ports.openConversation = [&container](QPointer<QObject> context, QString slug,
                                          std::optional<bool> isExternal) {
        // The context is tracked by a QPointer: if it was destroyed, or is not a widget, the cast
        // yields null and the opener receives an empty QPointer instead of a dangling one.
        startDetached(openConversationBySlug(
            container, QPointer<QWidget>(qobject_cast<QWidget *>(context.data())), std::move(slug),
            isExternal));
    };
    ports.scrollToMessage = [&container](QString messageId, QString slug) {
        // Stores the target as state and opens nothing; showing the conversation is the work of
        // openConversation.
        container.read(pendingChatScrollTargetProvider.notifier())
            .setState(ChatScrollTarget{std::move(messageId), std::move(slug)});
    };
    ports.showCalendar = [&container] {
        container.read(selectedTabProvider.notifier()).setState(app_tabs::kEventCalendar);
    };
    ports.openAnnouncement = [&container](QPointer<QObject> context,
                                          std::optional<QString> memoryId) {
        startDetached(openCoreMemoryViewer(
            container, QPointer<QWidget>(qobject_cast<QWidget *>(context.data())),
            std::move(memoryId)));
    };
    // The ticket review page and the task page are not part of this version:
    // their ports stay empty and the router says so.
    return ports;
}

// A tapped desktop notification: the window comes to the front and shows the
// notifications tab or the conversation, scrolled to the message.
void routeNotificationTap(ProviderContainer &container, const NotificationTapRoute &route)
{
    // Without a root navigator the window steps are skipped, but the tab or conversation state is
    // still set.
    Navigator *root = Navigator::root();
    if (root) {
        root->window()->raise();
        root->window()->activateWindow();
    }
    if (route.target == NotificationTapTarget::NotificationsTab) {
        container.read(selectedTabProvider.notifier()).setState(app_tabs::kNotifications);
        return;
    }
    // Reached for conversation taps alone, as the notifications tab returned above. For a buzz
    // with message "m1" in "s1", the buzz is raised with both, then the scroll target {"m1", "s1"}
    // is set, then "s1" is opened. A buzz without a message id passes an empty string and sets no
    // scroll target.
    if (route.buzz)
        container.read(buzzProvider.notifier())
            .onBuzzReceived(route.messageId.value_or(QString()), route.slug);
    if (route.messageId)
        container.read(pendingChatScrollTargetProvider.notifier())
            .setState(ChatScrollTarget{*route.messageId, route.slug});
    // Comes last so that the scroll target is already in place when the conversation starts to
    // open.
    startDetached(
        openConversationBySlug(container, QPointer<QWidget>(root), route.slug, route.isExternal));
}

std::shared_ptr<DesktopNotifications>
makeDesktopNotifications(Ref &ref, std::shared_ptr<NotificationSoundPlayer> sounds,
                         std::shared_ptr<DesktopNotifier> desktop)
{
    // Watched rather than read, so the whole set is rebuilt when the session's preferences change.
    SharedPrefUtils *prefs = ref.watch(sessionPrefsProvider);
    // Callers must expect null: without a player or preferences there are no desktop
    // notifications.
    if (!sounds || !prefs)
        return nullptr;
    // The order matters: the notifier must exist before the utilities that take it by reference,
    // and the utilities before the listener. Destruction runs in reverse order of the members, so
    // the listener goes first.
    auto made = std::make_shared<DesktopNotifications>();
    made->notifier = desktop ? std::move(desktop) : std::make_shared<DBusDesktopNotifier>();
    NotificationUtils::Options options;
    options.hooks = notificationAreaHooks(*sounds, *prefs);
    // A tap with no window to show it in is dropped, as the desktop expects.
    options.hooks.navigatorMounted = [] { return Navigator::root() != nullptr; };
    // The hooks hold the player and preferences by reference: both live with this object.
    made->utils = std::make_unique<NotificationUtils>(*made->notifier, *sounds, *prefs, ref.clock(),
                                                      std::move(options));
    ProviderContainer *container = &ref.container();
    // The utilities are sender and context at once, so the connection ends with them and cannot
    // fire on a destroyed object.
    QObject::connect(made->utils.get(), &NotificationUtils::tapRouted, made->utils.get(),
                     [container](const NotificationTapRoute &route) {
                         routeNotificationTap(*container, route);
                     });
    PushMessageListener::Options listening;
    listening.appInForeground = [] {
        return QGuiApplication::applicationState() == Qt::ApplicationActive;
    };
    // Asked for each message, not stored once, so a language changed during the session applies to
    // the next push. An unset preference gives an empty code.
    listening.languageCode = [prefs] {
        return prefs->getString(u"app_language"_s).value_or(QString());
    };
    made->listener = std::make_unique<PushMessageListener>(*made->utils, std::move(listening));
    // Moved last because the lines above still dereference it. The player itself stays at the same
    // address, so the references taken earlier remain valid.
    made->sounds = std::move(sounds);
    return made;
}

} // namespace

// Constructor and destructor are defined here because the header merely forward-declares the types
// held by unique_ptr, and deleting them needs the complete types.
DesktopNotifications::DesktopNotifications() = default;

DesktopNotifications::~DesktopNotifications() = default;

const Provider<std::shared_ptr<DesktopNotifications>> desktopNotificationsProvider{
    mustBeOverridden<std::shared_ptr<DesktopNotifications>>("desktopNotificationsProvider")};

void addNotificationRows(AreaRegistry &rows)
{
    rows.addTabPage({u"notification"_s, app_tabs::kNotifications,
                     [](ProviderContainer &container, QWidget *parent) -> QWidget * {
                         return new NotificationListPage(container, parent);
                     }});
    rows.addWindowBinding({u"notification"_s, u"notification_popup"_s, &bindNotificationPopup});
    rows.addSocketRouter(u"notification"_s, notificationSocketProvider);
    rows.addLiveChannel({u"notification"_s, u"notification_channel"_s,
                         &notificationChannelFaultedProvider, [](ProviderContainer &container) {
                             // The retry of the channel: invalidating the user's router makes it
                             // subscribe anew. The id is read at the time of the call, so it
                             // belongs to whoever is signed in then.
                             const std::optional<QString> userId =
                                 container.read(socketSessionProvider).userId;
                             if (userId && !userId->isEmpty())
                                 container.invalidate(notificationSocketProvider(*userId));
                         }});
}

// The player and notifier are captured by value in the lambdas, so they stay alive and can be
// handed out again each time a provider is rebuilt.
std::vector<Override> notificationOverrides(QString baseUrl,
                                            std::shared_ptr<NotificationSoundPlayer> sounds,
                                            std::shared_ptr<DesktopNotifier> desktop)
{
    const QUrl origin = webOriginOf(baseUrl);
    return {
        notificationRepositoryImplOverride(baseUrl),
        desktopNotificationsProvider.overrideWith(
            [sounds, desktop](Ref &ref) { return makeDesktopNotifications(ref, sounds, desktop); }),
        notificationSoundProvider.overrideWith([sounds](Ref &ref) -> std::function<void()> {
            SharedPrefUtils *prefs = ref.watch(sessionPrefsProvider);
            // The result is then an empty std::function, which throws when called, so users have
            // to test it first.
            if (!sounds || !prefs)
                return {};
            return [sounds, prefs] { playSelectedNotificationSound(*sounds, *prefs); };
        }),
        // Previews play through the media back end, one at a time.
        notificationSoundPreviewPlayerProvider.overrideWith([](Ref &) {
            return std::shared_ptr<SoundPreviewPlayer>(std::make_shared<MediaSoundPreviewPlayer>());
        }),
        notificationCentreShownProvider.overrideWith(
            [](Ref &ref) { return ref.watch(selectedTabProvider) == app_tabs::kNotifications; }),
        notificationPortsProvider.overrideWith(
            [](Ref &ref) { return notificationPorts(ref.container()); }),
        notificationServiceOriginProvider.overrideWithValue(origin),
        // The messaging home's bell shows the same count as the sidebar.
        homeNotificationUnreadCountProvider.overrideWith(
            [](Ref &ref) { return qint64(ref.watch(notificationUnreadCountProvider)); }),
    };
}

} // namespace tavrin
