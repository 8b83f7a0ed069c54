#pragma once

#include "core/state/override.h"
#include "core/state/provider.h"

#include <QString>

#include <memory>
#include <vector>

namespace tavrin {

class AreaRegistry;
class DesktopNotifier;
class NotificationSoundPlayer;
class NotificationUtils;
class PushMessageListener;

/// The desktop notifications of the session: pushed messages are shown
/// through the freedesktop notification service on the session bus, with the
/// chosen sound, and a tap leads where the notifications area decides.
struct DesktopNotifications {
    DesktopNotifications();
    ~DesktopNotifications();
    DesktopNotifications(const DesktopNotifications &) = delete;
    DesktopNotifications &operator=(const DesktopNotifications &) = delete;

    // Declared in the order of use: the utilities read the notifier and the
    // player, the listener reads the utilities, so they go first.
    std::shared_ptr<DesktopNotifier> notifier;
    std::shared_ptr<NotificationSoundPlayer> sounds;
    std::unique_ptr<NotificationUtils> utils;
    /// Where a push message goes. The desktop build starts no push service,
    /// so nothing feeds it yet.
    std::unique_ptr<PushMessageListener> listener;
};
/// Set by notificationOverrides.
extern const Provider<std::shared_ptr<DesktopNotifications>> desktopNotificationsProvider;

/// The notifications area's rows: its router on the user's channel, whose
/// failure reads as impaired live updates.
void addNotificationRows(AreaRegistry &rows);
/// Its session overrides: the requests on `baseUrl` (DEFAULT_URL), the sound
/// through `sounds`, and what opening a notification reaches in other areas.
/// Pushed messages are shown through `desktop`; none: the session bus's
/// notification service.
[[nodiscard]] std::vector<Override>
notificationOverrides(QString baseUrl, std::shared_ptr<NotificationSoundPlayer> sounds,
                      std::shared_ptr<DesktopNotifier> desktop = nullptr);

} // namespace tavrin
