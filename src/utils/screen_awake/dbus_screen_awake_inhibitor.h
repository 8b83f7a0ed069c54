#pragma once

#include "core/lifecycle/screen_awake_inhibitor.h"
#include "core/time/timer_handle.h"

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <map>
#include <optional>

namespace tavrin {

class Clock;

/// Holds the screen awake through the desktop's screen saver service
/// (org.freedesktop.ScreenSaver on the session bus): Inhibit(application,
/// reason) answers a cookie, UnInhibit(cookie) ends the hold. Calls never
/// block: a release that overtakes the answer is applied when the cookie
/// arrives; an answer later than kReplyDeadline (on `clock`) or a missing
/// service leaves the hold empty, logged once. Every hold still held is
/// released on destruction. UI thread.
class DBusScreenAwakeInhibitor final
    : public QObject
    , public ScreenAwakeInhibitor {
    Q_OBJECT
public:
    static constexpr auto kServiceName = "org.freedesktop.ScreenSaver";
    static constexpr auto kObjectPath = "/org/freedesktop/ScreenSaver";
    static constexpr auto kInterfaceName = "org.freedesktop.ScreenSaver";
    static constexpr std::chrono::milliseconds kReplyDeadline{5000};

    explicit DBusScreenAwakeInhibitor(Clock &clock,
                                      QDBusConnection bus = QDBusConnection::sessionBus(),
                                      QString applicationName = QStringLiteral("Tavrin"),
                                      QObject *parent = nullptr);
    ~DBusScreenAwakeInhibitor() override;

    [[nodiscard]] quint64 inhibit(QString reason) override;
    void release(quint64 id) override;

    /// The service's cookie of hold `id`, once it has answered.
    [[nodiscard]] std::optional<uint> cookieOf(quint64 id) const;

private:
    struct Hold {
        std::optional<uint> cookie;
        bool released = false;
        TimerHandle deadline;
    };
    void answered(quint64 id, std::optional<uint> cookie, const QString &errorName);
    void unInhibit(uint cookie);
    void reportUnavailable(const QString &why);

    Clock &m_clock;
    QDBusConnection m_bus;
    QString m_applicationName;
    quint64 m_nextId = 0;
    std::map<quint64, Hold> m_holds;
    bool m_reportedUnavailable = false;
};

} // namespace tavrin
