#pragma once

#include "core/time/instant.h"
#include "core/types/page_meta.h"
#include "core/types/result.h"
#include "features/ai_assistant/domain/assistant_message.h"
#include "features/ai_assistant/domain/chat_history_session.h"
#include "features/ai_assistant/domain/chunk_stream.h"
#include "features/ai_assistant/domain/llm_stream_chunk.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tavrin::ai_assistant {

/// The service's answer to "has this list changed since ...".
struct LlmCheckResult {
    std::optional<Instant> latestUpdatedAt;
    /// The cached copy must be dropped and loaded again.
    bool reset = false;
    /// The service's own verdict, when it gives one.
    std::optional<bool> needToSync;

    bool operator==(const LlmCheckResult &) const = default;

    /// Reset wins, then the service's verdict, then the times (no time known
    /// on the service: nothing changed; none on the device: something did).
    [[nodiscard]] bool hasChangesSince(std::optional<Instant> since) const;
};

/// One page of changes to one session's messages.
struct LlmMessageSyncResult {
    /// Created or changed since the cursor, in the service's order.
    QList<ChatMessage> messages;
    QStringList deletedIds;
    bool hasNext = false;
    std::optional<QString> nextSince;
    bool reset = false;

    bool operator==(const LlmMessageSyncResult &) const = default;
};

/// One page of a provider's sessions, in the service's order.
struct ChatHistoryPage {
    QList<ChatHistorySession> sessions;
    PageMeta meta;
};

/// The "updated_at" text of a provider's most recently updated cached session.
struct LlmSessionCursor {
    QString updatedAt;
    bool operator==(const LlmSessionCursor &) const = default;
};

/// The "created_at" text of a session's newest cached message.
struct LlmMessageCursor {
    QString createdAt;
    bool operator==(const LlmMessageCursor &) const = default;
};

/// A question to an outside provider.
struct LlmAskRequest {
    QString llmConfigId;
    QString prompt;
    /// None or empty: the configuration's default model.
    std::optional<QString> model;
    /// None or empty: the service opens a new session.
    std::optional<QString> sessionId;
    QStringList uploadIds;
};

/// The chats with outside providers on the service and on the device. The
/// calls return the service's failure text; the cache operations never fail
/// (a failure is logged and reads give nothing).
class LlmRepository {
public:
    static constexpr int kSessionPageSize = 30;

    LlmRepository() = default;
    LlmRepository(const LlmRepository &) = delete;
    LlmRepository &operator=(const LlmRepository &) = delete;
    virtual ~LlmRepository() = default;

    /// The answer stream of a question; lazy: nothing is sent before next().
    [[nodiscard]] virtual std::shared_ptr<ChunkStream<LlmStreamChunk>>
    askLlmStream(LlmAskRequest request) = 0;

    // The service
    /// 30 sessions a page.
    [[nodiscard]] virtual QCoro::Task<Result<ChatHistoryPage>>
    getChatHistories(int page, QString provider) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<LlmCheckResult>>
    checkSessions(QString provider, std::optional<Instant> since) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<LlmCheckResult>>
    checkMessages(QString sessionId, std::optional<Instant> since) = 0;
    /// `since` is sent as given.
    [[nodiscard]] virtual QCoro::Task<Result<LlmMessageSyncResult>>
    syncMessages(std::optional<QString> since, QString sessionId) = 0;
    /// The session's messages in the service's order.
    [[nodiscard]] virtual QCoro::Task<Result<QList<ChatMessage>>>
    getChatHistoryDetail(QString sessionId) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<ChatMessage>> getChatMessage(QString messageId) = 0;
    /// Also drops the session from the cache, once the service confirmed.
    [[nodiscard]] virtual QCoro::Task<VoidResult> deleteSession(QString sessionId) = 0;
    /// Also drops the provider's sessions from the cache, once the service confirmed.
    [[nodiscard]] virtual QCoro::Task<VoidResult> deleteSessionsByProvider(QString provider) = 0;

    // The device
    /// At most 500, most recently updated first.
    [[nodiscard]] virtual QCoro::Task<QList<ChatHistorySession>>
    getCachedSessions(QString provider) = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<LlmSessionCursor>>
    getCachedSessionCursor(QString provider) = 0;
    /// A further page: written; sessions the service flags deleted are removed.
    [[nodiscard]] virtual QCoro::Task<> cacheSessions(QString provider,
                                                      QList<ChatHistorySession> sessions) = 0;
    /// The first page: the provider's cached sessions become exactly these.
    [[nodiscard]] virtual QCoro::Task<>
    reconcileCachedSessions(QString provider, QList<ChatHistorySession> sessions) = 0;
    [[nodiscard]] virtual QCoro::Task<> purgeCachedSessionsByProvider(QString provider) = 0;
    /// At most 500, newest first.
    [[nodiscard]] virtual QCoro::Task<QList<ChatMessage>> getCachedMessages(QString sessionId) = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<LlmMessageCursor>>
    getCachedMessageCursor(QString sessionId) = 0;
    /// Writes the messages read from the service (local ids are skipped) and
    /// keeps the session's newest 500.
    [[nodiscard]] virtual QCoro::Task<> cacheMessages(QList<ChatMessage> messages,
                                                      QString sessionId) = 0;
    [[nodiscard]] virtual QCoro::Task<> purgeCachedMessages(QStringList messageIds) = 0;
    [[nodiscard]] virtual QCoro::Task<> purgeCachedSessionMessages(QString sessionId) = 0;
};

} // namespace tavrin::ai_assistant
