#pragma once

#include "core/types/result.h"
#include "features/ai_assistant/domain/ask_stream_chunk.h"
#include "features/ai_assistant/domain/assistant_message.h"
#include "features/ai_assistant/domain/chunk_stream.h"
#include "features/chat/domain/message_sync.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tavrin::ai_assistant {

/// One sync page of the built-in assistant's conversation, reduced to what it
/// deletes: its first list page already brings what is new.
struct AskMessageSyncResult {
    QStringList deletedIds;
    bool hasMore = false;
    std::optional<QString> nextSince;
    std::optional<QString> nextSinceId;
    bool reset = false;

    bool operator==(const AskMessageSyncResult &) const = default;
};

/// A question as the conversation state sends it.
struct AskRequest {
    QString slug;
    QString content;
    MessageType type = MessageType::Text;
    QStringList uploadIds;
    /// Chosen scan areas in the order chosen; empty: every area.
    QStringList askTypes;
};

/// The built-in assistant's conversation on the service and in the device's
/// small window of it.
class AskMessageRepository {
public:
    AskMessageRepository() = default;
    AskMessageRepository(const AskMessageRepository &) = delete;
    AskMessageRepository &operator=(const AskMessageRepository &) = delete;
    virtual ~AskMessageRepository() = default;

    static constexpr int kPageSize = 30;

    /// A list page (30 a page); page 1 also replaces the cached window.
    [[nodiscard]] virtual QCoro::Task<Result<QList<ChatMessage>>> getMessageList(int page,
                                                                                 QString slug) = 0;
    /// Newest first; never fails (an unreadable row is skipped).
    [[nodiscard]] virtual QCoro::Task<QList<ChatMessage>> getCachedMessages(QString slug) = 0;
    [[nodiscard]] virtual QCoro::Task<> cacheMessages(QList<ChatMessage> messages,
                                                      QString slug) = 0;
    [[nodiscard]] virtual QCoro::Task<> purgeCachedMessages(QStringList ids) = 0;
    [[nodiscard]] virtual QCoro::Task<> clearCachedMessages(QString slug) = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<MessageCursor>>
    getCachedMessageCursor(QString slug) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<MessageCheckResult>>
    checkMessages(std::optional<Instant> since, QString slug) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<AskMessageSyncResult>>
    syncMessages(std::optional<QString> sinceId, QString slug, QString since) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<ChatMessage>> seeMoreMessage(QString messageId) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<ChatMessage>> getMessageById(QString messageId) = 0;
    /// The answer stream of a question; lazy.
    [[nodiscard]] virtual std::shared_ptr<ChunkStream<AskStreamChunk>>
    sendMessageStream(AskRequest request) = 0;
};

} // namespace tavrin::ai_assistant
