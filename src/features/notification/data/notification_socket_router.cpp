/*
 * Connects the user's notification channel to the session's list notifier. Starting the router
 * reads the unread count and registers two event handlers; a re-connection reads the count again,
 * as events may have been missed meanwhile. The callbacks hold the scope weakly and look the
 * notifier up at each call, so late events after the scope's end do nothing.
 */
#include "features/notification/data/notification_socket_router.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/notification/domain/notification_providers.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

SocketEventMap notificationEvents(const std::shared_ptr<SocketRouterScope> &scope)
{
    ProviderContainer &container = scope->container();
    NotificationListNotifier &list = container.read(notificationListProvider.notifier());
    startDetached(list.loadUnreadCount());
    // On disposal the pop-up is cleared only if its provider already exists and the container
    // still lives.
    scope->ref().onDispose([&container] {
        if (!container.isDisposed() && container.exists(notificationPopupProvider))
            container.read(notificationPopupProvider.notifier()).clear();
    });
    // A strong pointer in the handlers could keep the scope alive through its own subscriptions.
    const std::weak_ptr<SocketRouterScope> weak = scope;
    const auto listOf = [weak]() -> NotificationListNotifier * {
        const auto live = weak.lock();
        if (!live || !live->isLive())
            return nullptr;
        return &live->container().read(notificationListProvider.notifier());
    };
    return scope->guarded(
        {{u"NotificationCreated"_s, SocketHandler([listOf](const QJsonValue &payload) {
              if (NotificationListNotifier *live = listOf())
                  live->handleNotificationCreated(payload);
          })},
         {u"NotificationUnreadCountUpdated"_s, SocketHandler([listOf](const QJsonValue &payload) {
              if (NotificationListNotifier *live = listOf())
                  live->handleUnreadCountUpdated(payload);
          })}});
}

std::function<void()> afterReconnect(const std::shared_ptr<SocketRouterScope> &scope)
{
    return [weak = std::weak_ptr<SocketRouterScope>(scope)] {
        const auto live = weak.lock();
        if (!live || !live->isLive())
            return;
        ProviderContainer &container = live->container();
        NotificationListNotifier &list = container.read(notificationListProvider.notifier());
        // The list is reloaded only while the centre shows; load(true) does so without the loading
        // state or an error.
        if (container.read(notificationCentreShownProvider))
            startDetached(list.load(true));
        startDetached(list.loadUnreadCount());
    };
}

} // namespace

const SocketRouterFamily notificationSocketProvider{
    socketRouterBuilder(u"NotificationSocket"_s, notificationEvents, afterReconnect),
    {.name = "notificationSocketProvider"}};

} // namespace tavrin
