/*
 * Sends notifications to the session's notification service over D-Bus and translates between the
 * caller's ids and the ids the service hands out. A show is asynchronous: the service's id comes
 * with the reply, and from then on m_shown and m_idsByServerId hold the pair in both directions
 * for cancels, taps and closes. initialize has to succeed first, because show and cancel return at
 * once while m_connected is false. m_pendingShows counts the calls whose reply is still due, which
 * is how cancel knows that an id may yet arrive.
 */
#include "utils/notifications/dbus_desktop_notifier.h"

#include "utils/logging.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr auto kNotificationsInterface = "org.freedesktop.Notifications";
constexpr auto kDefaultActionKey = "default";
// -1: the notification server decides how long it stays.
constexpr int kServerDefaultExpiry = -1;

} // namespace

DesktopNotifier::~DesktopNotifier() = default;

DBusDesktopNotifier::DBusDesktopNotifier(QDBusConnection bus, QString applicationName,
                                         QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_applicationName(std::move(applicationName))
{
}

DBusDesktopNotifier::~DBusDesktopNotifier() = default;

bool DBusDesktopNotifier::initialize()
{
    if (m_connected)
        return true;
    if (!m_bus.isConnected()) {
        qCWarning(lcNotificationPayload) << "no session bus: desktop notifications are off";
        return false;
    }
    const QString service = QString::fromLatin1(kServiceName);
    const QString path = QString::fromLatin1(kObjectPath);
    const QString interface = QString::fromLatin1(kNotificationsInterface);
    // SLOT passes the slot's signature as text that the compiler does not check, so a change to
    // the name or parameters of onActionInvoked must be repeated here.
    const bool invoked = m_bus.connect(service, path, interface, u"ActionInvoked"_s, this,
                                       SLOT(onActionInvoked(uint, QString)));
    const bool closed = m_bus.connect(service, path, interface, u"NotificationClosed"_s, this,
                                      SLOT(onNotificationClosed(uint, uint)));
    // Both subscriptions are needed: without the first, taps would be lost, and without the
    // second, closed notifications would stay in the maps.
    m_connected = invoked && closed;
    if (!m_connected)
        qCWarning(lcNotificationPayload) << "could not listen to the notification service";
    return m_connected;
}

void DBusDesktopNotifier::show(DesktopNotification notification)
{
    if (!m_connected)
        return;
    QVariantMap hints;
    if (notification.imagePath)
        hints.insert(u"image-path"_s, *notification.imagePath);
    if (notification.channel)
        hints.insert(u"x-tavrin-channel"_s, *notification.channel);
    if (notification.suppressSound)
        hints.insert(u"suppress-sound"_s, true);
    hints.insert(u"desktop-entry"_s, m_applicationName.toLower());

    // An id that is not in m_shown yields a default Shown with serverId 0, which asks Notify for a
    // new notification; any other value names the one to replace.
    const uint replaces = m_shown.value(notification.id).serverId;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kServiceName), QString::fromLatin1(kObjectPath),
        QString::fromLatin1(kNotificationsInterface), u"Notify"_s);
    // The order and types of these arguments are the Notify signature. The icon is left empty, and
    // the actions are a flat list of key and label pairs.
    call << m_applicationName << replaces << QString() << notification.title << notification.body
         << QStringList{QString::fromLatin1(kDefaultActionKey), notification.openActionLabel}
         << hints << kServerDefaultExpiry;

    const int id = notification.id;
    // Counted before the call goes out, and as a number because shows of one id can overlap: with
    // two in flight, the first reply leaves 1 and the second removes the entry.
    m_pendingShows[id] += 1;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    // With this object as the context, no reply is handled after the notifier is destroyed.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, id, payload = std::move(notification.payload)](QDBusPendingCallWatcher *w) {
                w->deleteLater();
                if (--m_pendingShows[id] <= 0)
                    m_pendingShows.remove(id);
                const QDBusPendingReply<uint> reply = *w;
                if (reply.isError()) {
                    qCWarning(lcNotificationPayload)
                        << "notification service refused a notification:" << reply.error().name();
                    return;
                }
                const uint serverId = reply.value();
                const auto previous = m_shown.constFind(id);
                // If the service answers with another id than the stored one, the old reverse
                // entry has to go; otherwise a late close signal for the old id would remove the
                // new notification from m_shown.
                if (previous != m_shown.cend() && previous->serverId != serverId)
                    m_idsByServerId.remove(previous->serverId);
                m_shown.insert(id, Shown{serverId, payload});
                m_idsByServerId.insert(serverId, id);
                // The cancel waits for the last reply in flight, so that it closes the id which
                // that reply has just stored.
                if (m_cancelWhenShown.value(id) && !m_pendingShows.contains(id)) {
                    m_cancelWhenShown.remove(id);
                    cancel(id);
                }
            });
}

void DBusDesktopNotifier::cancel(int id)
{
    if (!m_connected)
        return;
    // A cancel that overtakes the show's answer is applied once the id is known.
    if (m_pendingShows.contains(id))
        m_cancelWhenShown.insert(id, true);
    // An id can be shown and have a replacement in flight at the same time: the stored one is
    // closed here, the flag above is for the replacement.
    const auto shown = m_shown.constFind(id);
    if (shown == m_shown.cend())
        return;
    // Copied out first, because forgetServerId removes the entry that the iterator points to.
    const uint serverId = shown->serverId;
    // Forgotten before the service confirms, so isShown turns false at once and a tap arriving in
    // the meantime is ignored.
    forgetServerId(serverId);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kServiceName), QString::fromLatin1(kObjectPath),
        QString::fromLatin1(kNotificationsInterface), u"CloseNotification"_s);
    call << serverId;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [id](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        if (w->isError())
            qCWarning(lcNotificationPayload) << "cancel failed for notification" << id;
    });
}

void DBusDesktopNotifier::setTapHandler(TapHandler handler)
{
    m_onTap = std::move(handler);
}

void DBusDesktopNotifier::onActionInvoked(uint serverId, const QString &actionKey)
{
    const auto ours = m_idsByServerId.constFind(serverId);
    // The service broadcasts every application's actions: only ours count.
    if (ours == m_idsByServerId.cend() || actionKey != QLatin1String(kDefaultActionKey))
        return;
    // A copy, so the handler may call show or cancel, which change m_shown, while it still uses
    // the text.
    const QString payload = m_shown.value(*ours).payload;
    if (m_onTap)
        m_onTap(payload);
}

void DBusDesktopNotifier::onNotificationClosed(uint serverId, uint reason)
{
    // Expired, dismissed or cancelled, the entry goes either way. After a cancel the id is already
    // forgotten and the signal changes nothing.
    Q_UNUSED(reason)
    forgetServerId(serverId);
}

// Keeps the two maps in step. The entry in m_shown goes first, since the iterator that names it is
// invalid after the erase.
void DBusDesktopNotifier::forgetServerId(uint serverId)
{
    const auto ours = m_idsByServerId.constFind(serverId);
    if (ours == m_idsByServerId.cend())
        return;
    m_shown.remove(*ours);
    m_idsByServerId.erase(ours);
}

} // namespace tavrin

#include "moc_dbus_desktop_notifier.cpp"
