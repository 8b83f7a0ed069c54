#pragma once

#include "core/time/instant.h"
#include "core/types/result.h"
#include "features/chat/domain/chat_message.h"
#include "features/chat/domain/message_sync.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

/// A conversation's history and how it catches up: the service's pages and
/// single messages, the device's copy, the check-then-sync cursors, and the
/// member names and pictures the rows show. Parameters are values: the tasks
/// outlive their callers' temporaries.
class MessagePagingRepository {
public:
    virtual ~MessagePagingRepository() = default;

    struct HistoryQuery {
        QString slug;
        std::optional<int> page;
        std::optional<int> perPage;
        std::optional<QString> around;
        bool search = false;
        QStringList type;
        std::optional<QString> content;
        std::optional<QString> fileName;
        std::optional<QString> link;
        /// The newest page replaces the conversation's device copy, whose
        /// older rows may no longer join onto it (after a reset or a long absence).
        bool replaceCached = false;
    };

    // History.
    [[nodiscard]] virtual QCoro::Task<Result<PaginatedMessages>>
    getMessageList(HistoryQuery query) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<ChatMessage>> getMessageDetail(QString messageId,
                                                                            QString slug) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<ChatMessage>> seeMoreMessage(QString messageId,
                                                                          QString slug) = 0;
    /// Names and pictures filled from the member directory.
    [[nodiscard]] virtual QCoro::Task<QList<ChatMessage>>
    hydrateMessages(QList<ChatMessage> messages, QString slug) = 0;

    // The device's copy.
    /// Newest first. With `before`, the page strictly older than that message.
    struct OlderThan {
        Instant createdAt;
        QString messageId;
    };
    [[nodiscard]] virtual QCoro::Task<QList<ChatMessage>>
    getCachedMessages(QString slug, int count, std::optional<QString> userId,
                      std::optional<OlderThan> before) = 0;

    // Delta sync.
    [[nodiscard]] virtual QCoro::Task<Result<MessageCheckResult>>
    checkMessages(QString slug, std::optional<QString> since) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<bool>>
    sendMessageCheck(std::optional<QString> since, QString slug, QString userId) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<MessageSyncResult>>
    syncMessages(QString slug, QString updatedSince, std::optional<QString> sinceId,
                 int pageSize) = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<MessageCursor>>
    getCachedMessageCursor(QString slug) = 0;
    [[nodiscard]] virtual QCoro::Task<> persistMessageSyncCursor(QString slug,
                                                                 MessageCursor cursor) = 0;
    [[nodiscard]] virtual QCoro::Task<> clearMessageSyncCursor(QString slug) = 0;

    // The member directory the rows are named from.
    [[nodiscard]] virtual QCoro::Task<> warmMemberDirectory(QString slug) = 0;
    /// Keeps `listener` while the handle lives; it runs with a slug when that
    /// conversation's member directory was filled anew (a heal found members),
    /// so what is shown can be hydrated again.
    using DirectoryListener = std::shared_ptr<const std::function<void(QString slug)>>;
    [[nodiscard]] virtual DirectoryListener
    onMemberDirectoryRefreshed(std::function<void(QString slug)> listener)
    {
        return std::make_shared<const std::function<void(QString)>>(std::move(listener));
    }
};

} // namespace tavrin
