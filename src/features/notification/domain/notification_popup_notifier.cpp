/*
 * Holds at most one notification as the state and lets a push with another id replace it. A push
 * that passes the checks for the switch, an empty id and a repeated id sets the state first and
 * then asks for the sound. Dismissing hides the card and hands the id to the mark-read callback,
 * while clearing only empties the state.
 */
#include "features/notification/domain/notification_popup_notifier.h"

#include "core/logging/dev_log.h"
#include "core/time/clock.h"
#include "features/notification/domain/logging.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kPopupLogName = u"NotificationPopupNotifier"_s;

} // namespace

NotificationPopupNotifier::NotificationPopupNotifier(MarkRead markRead,
                                                     std::function<void()> playSound, Clock &clock)
    : StateNotifier(std::nullopt)
    , m_markRead(std::move(markRead))
    , m_playSound(std::move(playSound))
    , m_clock(clock)
{
}

NotificationPopupNotifier::~NotificationPopupNotifier() = default;

void NotificationPopupNotifier::push(const NotificationItem &item)
{
    if (!m_enabled)
        return;
    if (item.id.isEmpty()) {
        devLog(lcNotificationState(), kPopupLogName, u"push skipped — empty id"_s);
        return;
    }
    const std::optional<NotificationItem> &shown = state();
    if (shown && shown->id == item.id) {
        devLog(lcNotificationState(), kPopupLogName, u"push skipped — duplicate id "_s + item.id);
        return;
    }
    // Built before setState, because `shown` may refer to the state itself and the replaced id
    // would then be lost.
    QString line = u"showing id=%1 type=%2"_s.arg(item.id, notificationTypeName(item.type));
    if (shown)
        line += u" (replaced %1)"_s.arg(shown->id);
    devLog(lcNotificationState(), kPopupLogName, line);
    setState(item);
    playSoundThrottled();
}

void NotificationPopupNotifier::playSoundThrottled()
{
    const std::chrono::microseconds now = m_clock.monotonic();
    // After a sound at 10.0 s, a push at 11.5 s is silent and one at 12.0 s sounds, since a gap of
    // exactly 2 s is not below the limit.
    if (m_lastSound && now - *m_lastSound < kSoundGap) {
        // The remembered time stays: a steady stream still sounds every 2 s.
        devLog(lcNotificationState(), kPopupLogName, u"sound skipped — within 2s of the last"_s);
        return;
    }
    m_lastSound = now;
    if (m_playSound)
        m_playSound();
}

QCoro::Task<> NotificationPopupNotifier::dismissAndMarkRead(QString id)
{
    // Matching the id lets a late dismissal leave a newer card up, and hiding before the wait
    // keeps the card from lingering while the marking runs.
    if (state() && state()->id == id)
        setState(std::nullopt);
    devLog(lcNotificationState(), kPopupLogName, u"dismissed id="_s + id);
    if (m_markRead) {
        auto marking = m_markRead(id);
        co_await std::move(marking);
    }
}

void NotificationPopupNotifier::clear()
{
    if (state())
        setState(std::nullopt);
}

} // namespace tavrin
