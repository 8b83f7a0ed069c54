/*
 * Asks a D-Bus service to keep the screen on and tracks each request in a map keyed by an id of
 * its own, because the service's cookie arrives later. A request adds an entry, starts a deadline
 * timer and returns at once; the reply then stores the cookie, hands it back or drops the entry.
 * The released flag is how a caller's release or the deadline tells a reply still on its way what
 * to do.
 */
#include "utils/screen_awake/dbus_screen_awake_inhibitor.h"

#include "core/logging/dev_log.h"
#include "core/time/clock.h"
#include "utils/logging.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <utility>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr auto kScreenAwakeLogName = u"ScreenAwakeInhibitor";

// Builds the message without arguments; callers append them in the order the service's method
// expects.
QDBusMessage screenAwakeCall(const QString &method)
{
    return QDBusMessage::createMethodCall(
        QString::fromLatin1(DBusScreenAwakeInhibitor::kServiceName),
        QString::fromLatin1(DBusScreenAwakeInhibitor::kObjectPath),
        QString::fromLatin1(DBusScreenAwakeInhibitor::kInterfaceName), method);
}

} // namespace

DBusScreenAwakeInhibitor::DBusScreenAwakeInhibitor(Clock &clock, QDBusConnection bus,
                                                   QString applicationName, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_bus(std::move(bus))
    , m_applicationName(std::move(applicationName))
{
}

DBusScreenAwakeInhibitor::~DBusScreenAwakeInhibitor()
{
    for (const auto &[id, hold] : m_holds)
        if (hold.cookie && !hold.released)
            unInhibit(*hold.cookie);
}

quint64 DBusScreenAwakeInhibitor::inhibit(QString reason)
{
    // Ids start at 1. Without a bus the id gets no entry, so a later release() or cookieOf() with
    // it simply finds nothing.
    const quint64 id = ++m_nextId;
    if (!m_bus.isConnected()) {
        reportUnavailable(u"no session bus"_s);
        return id;
    }
    QDBusMessage call = screenAwakeCall(u"Inhibit"_s);
    call << m_applicationName << reason;
    // A std::map keeps references to its elements valid when others are inserted, so `hold` can
    // still be used below to store the timer.
    Hold &hold = m_holds[id];
    // The bus's own time-out is a backstop; the deadline that counts is ours.
    auto *watcher =
        new QDBusPendingCallWatcher(m_bus.asyncCall(call, int(2 * kReplyDeadline.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, id](QDBusPendingCallWatcher *w) {
                w->deleteLater();
                const QDBusPendingReply<uint> reply = *w;
                if (reply.isError())
                    answered(id, std::nullopt, reply.error().name());
                else
                    answered(id, reply.value(), QString());
            });
    // The callback looks the hold up again by id, since the entry, or the whole object behind the
    // QPointer, may be gone when the timer fires.
    QPointer<DBusScreenAwakeInhibitor> self(this);
    hold.deadline = m_clock.startTimer(kReplyDeadline, [self, id] {
        if (!self)
            return;
        const auto late = self->m_holds.find(id);
        if (late == self->m_holds.end() || late->second.cookie)
            return;
        self->reportUnavailable(u"no answer in time"_s);
        // A cookie that still comes is handed back at once.
        late->second.released = true;
    });
    return id;
}

// Settles one request: an error drops the entry, a cookie for a released hold goes straight back,
// and otherwise the cookie is kept for release() to use.
void DBusScreenAwakeInhibitor::answered(quint64 id, std::optional<uint> cookie,
                                        const QString &errorName)
{
    const auto hold = m_holds.find(id);
    if (hold == m_holds.end())
        return;
    hold->second.deadline.cancel();
    if (!cookie) {
        reportUnavailable(errorName);
        m_holds.erase(hold);
        return;
    }
    // Set either by the caller's release() or by the deadline; nobody will end this hold later, so
    // it must end here.
    if (hold->second.released) {
        unInhibit(*cookie);
        m_holds.erase(hold);
        return;
    }
    hold->second.cookie = cookie;
}

void DBusScreenAwakeInhibitor::release(quint64 id)
{
    const auto hold = m_holds.find(id);
    if (hold == m_holds.end() || hold->second.released)
        return;
    if (!hold->second.cookie) {
        // Still asking: the cookie is handed back when it arrives.
        hold->second.released = true;
        return;
    }
    unInhibit(*hold->second.cookie);
    m_holds.erase(hold);
}

// Empty for an unknown or ended id as well as for a request still waiting for its reply.
std::optional<uint> DBusScreenAwakeInhibitor::cookieOf(quint64 id) const
{
    const auto hold = m_holds.find(id);
    return hold == m_holds.end() ? std::nullopt : hold->second.cookie;
}

void DBusScreenAwakeInhibitor::unInhibit(uint cookie)
{
    QDBusMessage call = screenAwakeCall(u"UnInhibit"_s);
    call << cookie;
    // No answer is awaited: the hold is ours to end whatever the service says.
    m_bus.send(call);
}

// The flag is not reset, so later failures of the same object stay silent, including an error
// reply that follows a missed deadline.
void DBusScreenAwakeInhibitor::reportUnavailable(const QString &why)
{
    if (m_reportedUnavailable)
        return;
    m_reportedUnavailable = true;
    devWarn(
        lcScreenAwakeInhibitor(), kScreenAwakeLogName,
        u"the screen saver service is unavailable (%1): the screen may sleep during playback"_s.arg(
            why));
}

} // namespace tavrin

#include "moc_dbus_screen_awake_inhibitor.cpp"
