/*
 * Sets the contract for changing messages already sent; implementations supply all the behaviour.
 * Each operation is a coroutine task, and apart from cacheDeletedMessages each reports failure
 * through its result. Arguments are taken by value, so a suspended implementation holds its own
 * copies.
 */
#pragma once

#include "core/types/result.h"
#include "features/chat/domain/chat_message.h"
#include "features/chat/domain/chat_side_records.h"

#include <QString>
#include <QStringList>

#include <QCoroTask>

namespace tavrin {

/// What the viewer changes in messages already sent: edits, forwards,
/// deletions (a disappearing message's too), reactions and buzzes.
class MessageChangesRepository {
public:
    // Virtual, so an implementation can be destroyed through a pointer to this interface.
    virtual ~MessageChangesRepository() = default;

    // Named fields keep the three strings and the two id lists from being swapped unnoticed, as
    // they could be in a plain argument list.
    struct EditRequest {
        QString messageId;
        QString slug;
        QString message;
        QStringList uploadIds;
        QStringList removeUploadIds;
    };

    [[nodiscard]] virtual QCoro::Task<Result<ChatMessage>> editMessage(EditRequest request) = 0;
    // Both arguments are strings, so the compiler does not catch a swapped order.
    [[nodiscard]] virtual QCoro::Task<Result<ChatMessage>> forwardMessage(QString messageId,
                                                                          QString targetSlug) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<QStringList>>
    forwardMessagesBulk(QStringList messageIds, QString targetSlug) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<bool>> deleteMessage(QString messageId) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<QStringList>> deleteMessagesBulk(QStringList ids) = 0;
    /// The device's copies of these messages become tombstones.
    [[nodiscard]] virtual QCoro::Task<> cacheDeletedMessages(QStringList messageIds) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<BuzzResult>> buzzMessage(QString messageId,
                                                                      QStringList userIds) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<ChatMessage>>
    reactMessage(QString messageId, QString kind, QString slug) = 0;
    // Takes the id of the reaction, where reactMessage takes a kind.
    [[nodiscard]] virtual QCoro::Task<Result<ChatMessage>>
    removeReaction(QString messageId, QString reactionId, QString slug) = 0;

    // Disappearing messages.
    [[nodiscard]] virtual QCoro::Task<VoidResult> startAutoDelete(QString messageId) = 0;
    [[nodiscard]] virtual QCoro::Task<VoidResult> autoDelete(QString messageId) = 0;
};

} // namespace tavrin
