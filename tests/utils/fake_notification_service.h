/*
 * Acts as the notification server in tests. Incoming calls are kept in arrival order for a test to
 * read back, and a test can emit the two signals to play the user's part.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace tavrin::test {

// A tiny notification server of our own on the real session bus.
class FakeNotificationService final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    using QObject::QObject;
    struct Call {
        QString summary;
        uint replaces = 0;
        QVariantMap hints;
    };
    QList<Call> calls;
    QList<uint> closed;

public Q_SLOTS:
    uint Notify(const QString &, uint replacesId, const QString &, const QString &summary,
                const QString &, const QStringList &, const QVariantMap &hints, int)
    {
        calls.append(Call{summary, replacesId, hints});
        // A replacement keeps its id. Otherwise the id is the call count plus 40, so a first call
        // gets 41.
        return replacesId != 0 ? replacesId : static_cast<uint>(calls.size() + 40);
    }
    void CloseNotification(uint id) { closed.append(id); }

Q_SIGNALS:
    void ActionInvoked(uint id, const QString &actionKey);
    void NotificationClosed(uint id, uint reason);
};

} // namespace tavrin::test
