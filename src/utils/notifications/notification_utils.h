#pragma once

#include "utils/notifications/desktop_notifier.h"
#include "utils/notifications/notification_sound_player.h"

#include <QFuture>
#include <QHash>
#include <QJsonObject>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace tavrin {

class Clock;
class SharedPrefUtils;

/// Where a tapped notification leads, as the notifications feature decides it.
struct PushNavigationDecision {
    std::optional<QString> slug;
    std::optional<QString> messageId;
    bool isExternal = false;
    bool operator==(const PushNavigationDecision &) const = default;
};

enum class NotificationTapTarget : quint8 { NotificationsTab, Conversation };

/// A routed tap, published for the navigation to carry out.
struct NotificationTapRoute {
    NotificationTapTarget target = NotificationTapTarget::NotificationsTab;
    QString slug;                     ///< for Conversation
    std::optional<QString> messageId; ///< scroll to this message once open
    bool isExternal = false;
    /// The tap is on a buzz: the buzz feature hears of it (message id or "", slug).
    bool buzz = false;
    bool operator==(const NotificationTapRoute &) const = default;
};

/// What the notifications feature supplies; every hook may stay empty.
struct NotificationHooks {
    /// The chosen sound's identifier ("liquid_sync"...); none when sounds are off.
    std::function<std::optional<QString>()> selectedSoundId;
    /// Plays the chosen notification sound.
    std::function<void()> playSelectedSound;
    /// Where a tap leads; empty means `NotificationUtils::defaultPushNavigation`.
    std::function<PushNavigationDecision(std::optional<QString> slug, std::optional<QString> event,
                                         std::optional<bool> isExternal,
                                         std::optional<QString> messageId)>
        decidePushNavigation;
    /// False while no window can navigate (taps are then dropped); empty means true.
    std::function<bool()> navigatorMounted;
};

/// Raises desktop notifications, plays the notification and buzz sounds and
/// turns taps into navigation requests. UI thread.
class NotificationUtils final : public QObject {
    Q_OBJECT
public:
    static constexpr auto kBuzzSoundAsset = "sounds/buzz_knock.wav";
    static constexpr auto kSoundOnPreference = "notification_sound_on";
    static constexpr auto kActiveChatPreference = "active_chat_slug";

    struct Options {
        /// Cached pictures; empty means privateCacheFolder("noti_images").
        QString imageCacheFolder;
        NotificationHooks hooks;
    };

    /// `notifier`, `sounds`, `prefs` and `clock` must outlive this object.
    NotificationUtils(DesktopNotifier &notifier, NotificationSoundPlayer &sounds,
                      SharedPrefUtils &prefs, Clock &clock, Options options,
                      QObject *parent = nullptr);
    ~NotificationUtils() override;

    /// Connects to the desktop's notification service, listens for taps and
    /// prunes pictures older than seven days.
    [[nodiscard]] QCoro::Task<> initialize();

    /// Shows a notification unless the user is already in its conversation; a
    /// picture that cannot be fetched leaves the notification without one.
    [[nodiscard]] QCoro::Task<>
    showNotificationWithActions(QString body, QJsonObject payload, QString title,
                                std::optional<QString> imageUrl = std::nullopt);
    /// Removes the notification of that push; never fails.
    void cancelForPushId(const QString &pushId);
    /// The buzz sound, unless sounds are turned off.
    void playBuzzSound();
    /// The buzz sound through `sounds`, unless `prefs` has sounds turned off;
    /// for the program before desktop notifications are set up.
    static void playBuzzSound(NotificationSoundPlayer &sounds, const SharedPrefUtils &prefs);
    /// Routes a tap by its payload text (publishes `tapRouted`).
    void notificationTapBackground(const QString &payloadText);

    /// The local picture file of `url`, fetched once even when asked for many
    /// times at once; none when there is no usable picture.
    [[nodiscard]] QCoro::Task<std::optional<QString>>
    resolveNotificationImageFile(std::optional<QString> url);

    /// The events that open their conversation; others open the notifications tab.
    [[nodiscard]] static PushNavigationDecision
    defaultPushNavigation(std::optional<QString> slug, std::optional<QString> event,
                          std::optional<bool> isExternal, std::optional<QString> messageId);

    [[nodiscard]] QString imageCacheFolder() const { return m_imageCacheFolder; }

Q_SIGNALS:
    /// Every notification response (the tap's payload text).
    void notificationResponse(const QString &payloadText);
    /// A tap that leads somewhere.
    void tapRouted(const tavrin::NotificationTapRoute &route);

private:
    [[nodiscard]] QCoro::Task<> pruneImageCache();
    void navigateFromPayload(const QString &payloadText);
    [[nodiscard]] static bool soundsOn(const SharedPrefUtils &prefs);

    DesktopNotifier &m_notifier;
    NotificationSoundPlayer &m_sounds;
    SharedPrefUtils &m_prefs;
    Clock &m_clock;
    NotificationHooks m_hooks;
    QString m_imageCacheFolder;
    quint32 m_idCounter = 0;
    QHash<QString, QFuture<std::optional<QString>>> m_imageDownloadsInFlight;
};

} // namespace tavrin

Q_DECLARE_METATYPE(tavrin::NotificationTapRoute)
