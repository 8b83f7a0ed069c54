#pragma once

#include "core/types/result.h"
#include "features/chat/domain/chat_message.h"
#include "features/chat/domain/message_sync.h"
#include "features/chat/domain/side_list_checks.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace tavrin {

/// One page of the pinned list, from the service or the cache.
struct PinnedMessagesPage {
    std::optional<QString> cursor;
    QList<ChatMessage> messages;
    qint64 total = 0;
};

/// A conversation's pins and its pinned list, with the list's device copy and
/// its check-then-sync cursor.
class PinnedMessagesRepository {
public:
    virtual ~PinnedMessagesRepository() = default;

    [[nodiscard]] virtual QCoro::Task<Result<ChatMessage>> pinMessage(QString messageId,
                                                                      QString slug) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<ChatMessage>> unpinMessage(QString messageId,
                                                                        QString slug) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<PaginatedMessages>>
    getPinnedMessages(int page, QString slug) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<PinnedMessagesCheckResult>>
    checkPinnedMessages(QString slug, std::optional<QString> since) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<bool>>
    sendPinnedListCheck(QString slug, std::optional<QString> since, QString userId) = 0;
    /// Drains the pinned list's changes since `since` into the cached page and
    /// answers it (`userId` tells the viewer's own messages); nothing when the
    /// caller must reload page one (a reset, a refused merge, the page cap).
    [[nodiscard]] virtual QCoro::Task<Result<std::optional<PinnedMessagesPage>>>
    syncPinnedMessages(QString slug, QString since, std::optional<QString> sinceId,
                       std::optional<QString> userId) = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<PinnedMessagesPage>>
    getCachedPinnedMessages(QString slug, std::optional<QString> userId) = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<QString>>
    getPinnedMessagesCursor(QString slug) = 0;
    [[nodiscard]] virtual QCoro::Task<> savePinnedMessagesCursor(QString slug,
                                                                 std::optional<QString> cursor) = 0;
    [[nodiscard]] virtual QCoro::Task<> removeCachedPinnedMessage(QString slug,
                                                                  QString messageId) = 0;
};

} // namespace tavrin
