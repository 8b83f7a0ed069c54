#pragma once

#include "core/types/result.h"
#include "features/chat/domain/chat_message.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

namespace tavrin {

/// Sends and their outbox: the row a send keeps on the device from before
/// its request leaves until the service has the message.
class MessageSendingRepository {
public:
    virtual ~MessageSendingRepository() = default;

    struct SendRequest {
        QString slug;
        QString message;
        MessageType messageType = MessageType::Text;
        QStringList uploadIds;
        QStringList spotlightUploadIds;
        std::optional<QString> replyToId;
        std::optional<qint64> autoDeleteSeconds;
        /// The bubble's temporary id; a resend carries the same one.
        QString clientId;
    };

    [[nodiscard]] virtual QCoro::Task<Result<ChatMessage>> sendMessage(SendRequest request) = 0;
    /// Written before the request leaves; `sending` false marks a failed send.
    [[nodiscard]] virtual QCoro::Task<bool> savePendingSend(ChatMessage message, QString slug,
                                                            bool sending) = 0;
    [[nodiscard]] virtual QCoro::Task<> removePendingSend(QString tempId) = 0;
    [[nodiscard]] virtual QCoro::Task<QList<ChatMessage>>
    getPendingSends(QString slug, std::optional<QString> avatar, QString userId, QString name) = 0;
};

} // namespace tavrin
