#pragma once

#include "core/time/instant.h"
#include "core/types/result.h"
#include "features/chat/domain/chat_message.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

namespace tavrin {

/// What a room's live events keep and tell: the device's copy of the rows and
/// reactions the channel brings, read receipts both ways, and who is typing.
class MessageEventsRepository {
public:
    virtual ~MessageEventsRepository() = default;

    [[nodiscard]] virtual QCoro::Task<> cacheMessages(QList<ChatMessageModel> messages,
                                                      QString slug) = 0;
    [[nodiscard]] virtual QCoro::Task<> cacheReconciledMessage(ChatMessageModel message,
                                                               QString slug) = 0;
    [[nodiscard]] virtual QCoro::Task<> cacheReaction(bool added, QString kind, QString messageId,
                                                      QString reactionId, QString userId) = 0;
    /// One reaction change of a live event, for the device copy.
    struct ReactionChange {
        bool added = false;
        QString kind;
        QString messageId;
        QString reactionId;
        QString userId;
    };
    /// Several changes in order, written as one unit.
    [[nodiscard]] virtual QCoro::Task<> cacheReactions(QList<ReactionChange> changes) = 0;
    [[nodiscard]] virtual QCoro::Task<> cacheSeenBy(QStringList messageIds, SeenBy reader,
                                                    QString slug) = 0;

    // Receipts.
    [[nodiscard]] virtual QCoro::Task<Result<bool>>
    seenMessage(QString messageId, QString userId, Instant messageTime, QString slug) = 0;
    virtual void confirmSeenAck(QStringList messageIds) = 0;

    /// A member of the conversation by id (a typing notice names only the id).
    [[nodiscard]] virtual QCoro::Task<std::optional<MemberIdentity>>
    resolveMember(QString slug, QString userId) = 0;
};

} // namespace tavrin
