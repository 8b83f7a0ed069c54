#pragma once

#include "core/async/alive_guard.h"
#include "core/time/timer_handle.h"
#include "features/chat/domain/message_events_repository.h"

#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <map>
#include <memory>

namespace tavrin {

class Clock;
class RoomList;

/// The viewer's seen receipts of one room and the receipts of others: what
/// the viewer reads is marked seen at once (with everything older) and told
/// to the service, retried after 1, 2 and 4 s; "MessageSeen" events add
/// readers and confirm the viewer's own acks. UI thread.
class RoomReceipts final {
public:
    /// Message ids remembered as told, so a row shown again is not told twice.
    static constexpr int kSeenEmittedCap = 500;

    /// `list` and `clock` must outlive the receipts.
    RoomReceipts(RoomList &list, std::shared_ptr<MessageEventsRepository> repository, Clock &clock);
    ~RoomReceipts();
    RoomReceipts(const RoomReceipts &) = delete;
    RoomReceipts &operator=(const RoomReceipts &) = delete;

    /// The newest unseen message of others, and everything before it.
    [[nodiscard]] QCoro::Task<> seenMessage();
    /// One message as it scrolls into view; told once, retried on a failure.
    [[nodiscard]] QCoro::Task<> markSeenIfNeeded(QString messageId);
    /// A "MessageSeen" event of the room channel.
    void applySeenEvent(const QJsonValue &payload);
    /// A deleted message is told no more.
    void forget(const QString &messageId);

private:
    [[nodiscard]] SeenBy ownReceipt() const;
    void cascadeSeenLocally(const SeenBy &receipt, const ChatMessage &target);
    [[nodiscard]] QCoro::Task<> emitSeenWithRetry(int attempt, QString messageId);
    void scheduleSeenRetry(int attempt, const QString &messageId);
    void addEmitted(const QString &messageId);

    RoomList &m_list;
    std::shared_ptr<MessageEventsRepository> m_repository;
    Clock &m_clock;
    QStringList m_seenEmittedOrder;
    QSet<QString> m_seenEmitted;
    std::map<QString, TimerHandle> m_seenRetryTimers;
    AliveGuard m_alive;
};

} // namespace tavrin
