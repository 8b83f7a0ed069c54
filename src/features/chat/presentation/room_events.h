#pragma once

#include "core/async/alive_guard.h"
#include "core/socket/reverb_channel_subscription.h"
#include "core/time/timer_handle.h"
#include "core/types/result.h"
#include "features/chat/domain/chat_message.h"
#include "features/chat/domain/chat_side_records.h"
#include "features/chat/domain/message_events_repository.h"
#include "features/chat/domain/message_paging_repository.h"

#include <QJsonValue>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <map>
#include <memory>

namespace tavrin {

class Clock;
class ReverbService;
class RoomCacheWriter;
class RoomChanges;
class RoomList;
class RoomMediaAutoDownload;
class RoomOutbox;
class RoomReceipts;

/// The room channel "presence-chat.{slug}" and what its events do: new
/// messages (the detail fetched when the socket copy is slim, one insert per
/// id, a delete that overtakes it wins), edits and pins (the detail fetched
/// again, single-flight), deletions, receipts, reactions and typing. A payload
/// that does not parse is dropped. UI thread.
class RoomEvents final {
public:
    static constexpr std::chrono::seconds kTypingExpiry{6};

    struct Collaborators {
        RoomList &list;
        RoomOutbox &outbox;
        RoomReceipts &receipts;
        RoomChanges &changes;
        RoomCacheWriter &writes;
    };

    /// The collaborators and `clock` must outlive the events; `members` names who
    /// types. Without `autoDownload` nothing is downloaded automatically.
    RoomEvents(Collaborators others, std::shared_ptr<MessagePagingRepository> repository,
               std::shared_ptr<MessageEventsRepository> members, Clock &clock,
               std::shared_ptr<RoomMediaAutoDownload> autoDownload);
    ~RoomEvents();
    RoomEvents(const RoomEvents &) = delete;
    RoomEvents &operator=(const RoomEvents &) = delete;

    /// Joins the channel; a join landing after the events were destroyed is released.
    [[nodiscard]] QCoro::Task<VoidResult> subscribeToChannel(std::shared_ptr<ReverbService> reverb);
    void unsubscribe();
    [[nodiscard]] bool isSubscribed() const { return m_channel.isActive(); }
    /// One room event as the channel delivers it (also for tests and benches).
    void handleRoomEvent(const QString &event, const QJsonValue &payload);
    /// A live message placed as the channel places it, its detail complete
    /// (also for tests): counted while jumped, else shown where it sorts.
    void addIncomingMessage(ChatMessage message);
    /// A live message on its way into the list (its detail still being fetched).
    [[nodiscard]] bool isInserting(const QString &messageId) const
    {
        return m_incomingInFlight.contains(messageId);
    }
    /// A pin changed here: shown at once, then the service's copy.
    void applyOwnPinChange(const QString &messageId, bool isPinned);

private:
    void handleNewMessage(const QJsonValue &payload);
    void handleMessageModified(const QJsonValue &payload);
    void handleMessageDeleted(const QJsonValue &payload);
    void handlePinChanged(const QJsonValue &payload);
    void handleMessageReacted(const QJsonValue &payload);
    void handleUserTyping(const QJsonValue &payload);
    [[nodiscard]] QCoro::Task<> insertWhenDetailReady(ChatMessage message, bool needsDetail);
    [[nodiscard]] QCoro::Task<> hydrateFromDetail(QString messageId);
    [[nodiscard]] QCoro::Task<> resolveAndUpsertTypingUser(QString userId);
    void upsertTypingUser(TypingUser user);
    void removeTypingUser(const QString &userId);
    void startTask(QCoro::Task<> task);

    RoomList &m_list;
    RoomOutbox &m_outbox;
    RoomReceipts &m_receipts;
    RoomChanges &m_changes;
    RoomCacheWriter &m_writes;
    std::shared_ptr<MessagePagingRepository> m_repository;
    std::shared_ptr<MessageEventsRepository> m_members;
    Clock &m_clock;
    std::shared_ptr<RoomMediaAutoDownload> m_autoDownload;

    QSet<QString> m_detailInFlight;
    QSet<QString> m_detailDirty;
    QSet<QString> m_incomingInFlight;
    QSet<QString> m_deletedWhileInFlight;
    std::map<QString, TimerHandle> m_typingTimers;
    ReverbChannelSubscription m_channel;
    AliveGuard m_alive;
};

} // namespace tavrin
