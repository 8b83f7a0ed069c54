#pragma once

#include "utils/notifications/desktop_notifier.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>

namespace tavrin {

/// Desktop notifications through the freedesktop notification service
/// (org.freedesktop.Notifications on the session bus). UI thread.
class DBusDesktopNotifier final
    : public QObject
    , public DesktopNotifier {
    Q_OBJECT
public:
    static constexpr auto kServiceName = "org.freedesktop.Notifications";
    static constexpr auto kObjectPath = "/org/freedesktop/Notifications";

    explicit DBusDesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus(),
                                 QString applicationName = QStringLiteral("Tavrin"),
                                 QObject *parent = nullptr);
    ~DBusDesktopNotifier() override;

    bool initialize() override;
    void show(DesktopNotification notification) override;
    void cancel(int id) override;
    void setTapHandler(TapHandler handler) override;

    /// True once the service has answered a show of `id` and it is not closed.
    [[nodiscard]] bool isShown(int id) const { return m_shown.contains(id); }

private Q_SLOTS:
    void onActionInvoked(uint serverId, const QString &actionKey);
    void onNotificationClosed(uint serverId, uint reason);

private:
    struct Shown {
        uint serverId = 0;
        QString payload;
    };
    void forgetServerId(uint serverId);

    QDBusConnection m_bus;
    QString m_applicationName;
    bool m_connected = false;
    TapHandler m_onTap;
    QHash<int, Shown> m_shown;        ///< our id → the service's id and payload
    QHash<uint, int> m_idsByServerId; ///< the service's id → ours
    /// Cancels asked for before the service answered with its id.
    QHash<int, int> m_pendingShows; ///< our id → shows in flight
    QHash<int, bool> m_cancelWhenShown;
};

} // namespace tavrin
