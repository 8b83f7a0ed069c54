#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <utility>

namespace tavrin::test {

// A small screen saver service of our own on the real session bus: it hands
// out cookies from 7 on and records what it was asked. While `holdAnswers`
// is set it keeps the Inhibit calls unanswered until answerHeld().
class FakeScreenSaverService final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    explicit FakeScreenSaverService(QDBusConnection bus)
        : m_bus(std::move(bus))
    {
    }

    struct Inhibited {
        QString application;
        QString reason;
        uint cookie = 0;
    };
    QList<Inhibited> inhibited;
    QList<uint> released;
    bool holdAnswers = false;

    [[nodiscard]] qsizetype heldCalls() const { return m_held.size(); }

    void answerHeld()
    {
        for (const QDBusMessage &call : std::as_const(m_held))
            m_bus.send(call.createReply(QVariant::fromValue(nextCookie(call))));
        m_held.clear();
    }

public Q_SLOTS:
    uint Inhibit(const QString &application, const QString &reason, const QDBusMessage &call)
    {
        if (holdAnswers) {
            call.setDelayedReply(true);
            m_held.append(call);
            m_pending.append(Inhibited{application, reason, 0});
            return 0;
        }
        inhibited.append(Inhibited{application, reason, 7u + uint(inhibited.size())});
        return inhibited.last().cookie;
    }
    void UnInhibit(uint cookie) { released.append(cookie); }

private:
    uint nextCookie(const QDBusMessage &)
    {
        Inhibited entry = m_pending.takeFirst();
        entry.cookie = 7u + uint(inhibited.size());
        inhibited.append(entry);
        return entry.cookie;
    }

    QDBusConnection m_bus;
    QList<QDBusMessage> m_held;
    QList<Inhibited> m_pending;
};

/// Registers the fake as org.freedesktop.ScreenSaver on a connection of its
/// own, so that calls travel over the bus; unregisters on destruction.
class ScreenSaverOnBus {
public:
    ScreenSaverOnBus()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                              QStringLiteral("tavrin_fake_screen_saver")))
        , service(m_bus)
    {
        if (!m_bus.isConnected())
            return;
        m_registered = m_bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"),
                                            &service, QDBusConnection::ExportAllSlots) &&
                       m_bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"));
    }
    ~ScreenSaverOnBus()
    {
        m_bus.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
        m_bus.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
        QDBusConnection::disconnectFromBus(QStringLiteral("tavrin_fake_screen_saver"));
    }
    ScreenSaverOnBus(const ScreenSaverOnBus &) = delete;
    ScreenSaverOnBus &operator=(const ScreenSaverOnBus &) = delete;

    /// False without a session bus or when another screen saver already runs on it.
    [[nodiscard]] bool ready() const { return m_registered; }

private:
    QDBusConnection m_bus;
    bool m_registered = false;

public:
    FakeScreenSaverService service;
};

} // namespace tavrin::test
