#pragma once

#include "core/time/clock.h"
#include "core/types/result.h"
#include "features/ai_assistant/domain/llm_repository.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tavrin {
class BaseAPIRepo;
} // namespace tavrin

namespace tavrin::ai_assistant {

/// The provider chats on the service: session lists, their checks, a
/// session's messages with its check and sync, one message, and deletions.
/// Every failure carries the text the user sees; an answer of the wrong
/// shape is a failure, never an empty list.
class LlmRemoteDataSource final {
public:
    LlmRemoteDataSource(std::shared_ptr<BaseAPIRepo> api, Clock &clock);

    /// GET "/llm/chat-histories" (30 a page). An unreadable session is left
    /// out of its page.
    [[nodiscard]] QCoro::Task<Result<ChatHistoryPage>> getChatHistories(int page, QString provider);
    /// GET "/llm/chat-histories/check"; "since" in UTC.
    [[nodiscard]] QCoro::Task<Result<LlmCheckResult>> checkSessions(QString provider,
                                                                    std::optional<Instant> since);
    /// GET "/llm/chat-histories/{session}": its messages in the service's order.
    [[nodiscard]] QCoro::Task<Result<QList<ChatMessage>>> getChatHistoryDetail(QString sessionId);
    /// GET "/llm/chat-histories/{session}/check"; "since" in UTC.
    [[nodiscard]] QCoro::Task<Result<LlmCheckResult>> checkMessages(QString sessionId,
                                                                    std::optional<Instant> since);
    /// GET "/llm/chat-histories/{session}/sync"; "since" sent as given.
    [[nodiscard]] QCoro::Task<Result<LlmMessageSyncResult>>
    syncMessages(std::optional<QString> since, QString sessionId);
    /// GET "/llm/chat-messages/{message}".
    [[nodiscard]] QCoro::Task<Result<ChatMessage>> getChatMessage(QString messageId);
    /// DELETE "/llm/delete-session/{session}".
    [[nodiscard]] QCoro::Task<VoidResult> deleteSession(QString sessionId);
    /// DELETE "/llm/sessions/by-provider".
    [[nodiscard]] QCoro::Task<VoidResult> deleteSessionsByProvider(QString provider);

private:
    std::shared_ptr<BaseAPIRepo> m_api;
    Clock &m_clock;
};

} // namespace tavrin::ai_assistant
