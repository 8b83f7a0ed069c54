#pragma once

#include "core/time/instant.h"
#include "features/ai_assistant/domain/assistant_message.h"
#include "features/ai_assistant/domain/chat_history_session.h"
#include "features/ai_assistant/domain/llm_repository.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

namespace tavrin {
class CachedLlmMessagesDao;
class CachedLlmSessionsDao;
} // namespace tavrin

namespace tavrin::ai_assistant {

/// The device's copy of the chats with outside providers: each provider's
/// sessions and each session's messages (500 each at most), the service's
/// objects kept as JSON text. Sessions the service flags deleted never stay.
/// Nothing here fails towards its caller: a failure is logged (ids and
/// counts) and reads give nothing. UI thread; the SQL runs on the database's
/// worker.
class LlmLocalDataSource final {
public:
    LlmLocalDataSource(CachedLlmSessionsDao &sessions, CachedLlmMessagesDao &messages);

    /// Skips empty and local ids ("user_", "ai_stream_", "ai_"), then keeps
    /// the session's 500 newest (also when nothing was written).
    [[nodiscard]] QCoro::Task<> upsertMessages(QString sessionId, QList<ChatMessage> messages,
                                               Instant cachedAt);
    /// Newest first; an unreadable row is left out. `now` stands in for a missing time.
    [[nodiscard]] QCoro::Task<QList<ChatMessage>> getMessages(QString sessionId, Instant now);
    [[nodiscard]] QCoro::Task<std::optional<LlmMessageCursor>> getMessageCursor(QString sessionId);
    [[nodiscard]] QCoro::Task<> deleteSessionMessages(QString sessionId);
    [[nodiscard]] QCoro::Task<> purgeMessagesByIds(QStringList messageIds);

    /// A further page, cached under `provider` whatever the sessions name.
    [[nodiscard]] QCoro::Task<> upsertSessions(QString provider, QList<ChatHistorySession> sessions,
                                               Instant cachedAt);
    /// The first page: the provider's other cached sessions go (their
    /// messages stay until their session is deleted or the cache cleared).
    [[nodiscard]] QCoro::Task<>
    reconcileSessions(QString provider, QList<ChatHistorySession> sessions, Instant cachedAt);
    /// Most recently updated first; an unreadable row is left out.
    [[nodiscard]] QCoro::Task<QList<ChatHistorySession>> getSessions(QString provider, Instant now);
    [[nodiscard]] QCoro::Task<std::optional<LlmSessionCursor>> getSessionCursor(QString provider);
    /// The session, then its messages.
    [[nodiscard]] QCoro::Task<> deleteSession(QString sessionId);
    /// The provider's sessions and their messages.
    [[nodiscard]] QCoro::Task<> deleteByProvider(QString provider);
    [[nodiscard]] QCoro::Task<> clearAll();

private:
    CachedLlmSessionsDao &m_sessions;
    CachedLlmMessagesDao &m_messages;
};

} // namespace tavrin::ai_assistant
