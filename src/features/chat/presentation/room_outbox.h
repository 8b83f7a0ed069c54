#pragma once

#include "core/async/alive_guard.h"
#include "core/time/instant.h"
#include "features/chat/domain/chat_message.h"
#include "features/chat/domain/message_paging_repository.h"
#include "features/chat/domain/message_sending_repository.h"
#include "features/uploads/domain/uploaded_file.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace tavrin {

class Clock;
class RoomList;

/// A room's sends. The bubble's "temp_" id is the request's client id; the
/// outbox row is written before the request leaves and goes only when the
/// service has the message, so neither a failure nor a kill loses it, and a
/// resend under the same client id is answered with the message already made.
/// A service may ignore the client id, so a retry first looks for the message
/// and sends again only when the service does not have it. UI thread.
class RoomOutbox final {
public:
    /// How far before a bubble's own time a resend looks for its message: the
    /// device's clock and the service's may differ.
    static constexpr std::chrono::minutes kSendLookupSkew{10};

    /// What a send asks of the service besides the text; kept with the outbox
    /// row so a retry sends exactly the same request.
    struct SendOptions {
        QStringList uploadIds;
        QList<UploadedFile> attachmentPreviews;
        std::optional<qint64> autoDeleteSeconds;
        std::optional<ChatMessage> replyTo;
        QStringList spotlightUploadIds;
    };

    /// `list` and `clock` must outlive the outbox; `history` is where a
    /// retry looks for a message the service may already have.
    RoomOutbox(RoomList &list, std::shared_ptr<MessageSendingRepository> repository,
               std::shared_ptr<MessagePagingRepository> history, Clock &clock);
    ~RoomOutbox();
    RoomOutbox(const RoomOutbox &) = delete;
    RoomOutbox &operator=(const RoomOutbox &) = delete;

    /// True once the service has the message.
    [[nodiscard]] QCoro::Task<bool> sendMessage(QString text, MessageType type,
                                                SendOptions options);
    /// Sends a failed bubble again: the very request it was made with, under
    /// the same client id, so the service never keeps it twice.
    [[nodiscard]] QCoro::Task<> retryMessage(QString messageId);
    [[nodiscard]] QCoro::Task<> dismissFailedMessage(QString messageId);

    /// The sends an earlier run left (failed, or cut short by a kill) join the
    /// list as bubbles of what their files make them.
    [[nodiscard]] QCoro::Task<> restore();
    /// Bubbles whose message the service already has (a row that names the
    /// bubble as its client id: from a page, the device, a sync) leave the
    /// list and the outbox.
    void settleDeliveredBubbles();
    /// Places an own echo of the room channel: true when it matched a bubble
    /// or waits for the sends to answer.
    bool reconcileOwnEcho(const ChatMessage &message, const QJsonObject &event);

    /// A text with files shows as what the files are; the service gets the type asked.
    [[nodiscard]] static MessageType bubbleTypeFor(MessageType requested,
                                                   const QStringList &uploadIds,
                                                   const QList<Attachment> &previews);

private:
    [[nodiscard]] QCoro::Task<bool>
    deliver(QString tempId, MessageSendingRepository::SendRequest request, bool rowWritten = false);
    [[nodiscard]] static ChatMessage
    outboxRow(const ChatMessage &bubble, const MessageSendingRepository::SendRequest &request);
    [[nodiscard]] MessageSendingRepository::SendRequest
    requestFromBubble(const ChatMessage &bubble) const;
    void applySendAnswer(const QString &tempId, const ChatMessage &sent);
    /// Whether the service already has the send of this bubble, by its client
    /// id in the newest page, then in the changes since the send; none when
    /// the service could not be asked.
    [[nodiscard]] QCoro::Task<std::optional<bool>> lookForDelivered(QString clientId,
                                                                    Instant sentAt);
    void releaseHeldEchoes();
    void startTask(QCoro::Task<> task);

    RoomList &m_list;
    std::shared_ptr<MessageSendingRepository> m_repository;
    std::shared_ptr<MessagePagingRepository> m_history;
    Clock &m_clock;
    /// Sends of this session by client id, exactly as first asked.
    QHash<QString, MessageSendingRepository::SendRequest> m_requests;
    /// Client ids whose request is out and not answered yet.
    QSet<QString> m_unanswered;
    /// Client id → service id, learnt from an echo that named its client id.
    QHash<QString, QString> m_echoedClientIds;
    /// Own echoes without a client id, waiting for the room's sends to answer.
    QList<ChatMessage> m_heldOwnEchoes;
    AliveGuard m_alive;
};

} // namespace tavrin
