#pragma once

#include "core/types/result.h"
#include "features/ai_assistant/domain/ask_message_repository.h"
#include "features/ai_assistant/domain/assistant_message.h"
#include "features/chat/domain/message_sync.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tavrin {
class BaseAPIRepo;
} // namespace tavrin

namespace tavrin::ai_assistant {

/// The built-in assistant's conversation on the service: list, sync, check,
/// see-more and one message by id.
class AskMessageRemoteDataSource final {
public:
    explicit AskMessageRemoteDataSource(std::shared_ptr<BaseAPIRepo> api);

    /// GET "/message/list"; a message that cannot be read is left out (logged).
    [[nodiscard]] QCoro::Task<Result<QList<ChatMessage>>> getMessageList(std::optional<int> page,
                                                                         int perPage, QString slug);
    /// GET "/message/sync" (limit 15), reduced to the deletions it reports.
    [[nodiscard]] QCoro::Task<Result<AskMessageSyncResult>>
    syncMessages(std::optional<QString> sinceId, QString slug, QString since);
    /// GET "/message/check"; "since" in UTC.
    [[nodiscard]] QCoro::Task<Result<MessageCheckResult>>
    checkMessages(std::optional<Instant> since, QString slug);
    [[nodiscard]] QCoro::Task<Result<ChatMessage>> seeMoreMessage(QString messageId);
    [[nodiscard]] QCoro::Task<Result<ChatMessage>> getMessageById(QString messageId);

private:
    std::shared_ptr<BaseAPIRepo> m_api;
};

} // namespace tavrin::ai_assistant
