#pragma once

#include "core/time/instant.h"
#include "features/ai_assistant/domain/assistant_message.h"
#include "features/chat/domain/message_sync.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

namespace tavrin {
class CachedMessagesDao;
} // namespace tavrin

namespace tavrin::ai_assistant {

/// The device's window of the built-in assistant's conversation: its 10
/// newest messages under the slug in the chat's message cache. Only messages
/// read from the service are written, never a local id. Nothing here fails
/// towards its caller: a failure is logged and reads give nothing.
class AskMessageLocalDataSource final {
public:
    static constexpr int kWindow = 10;
    /// Rows of a slug looked at when its window is replaced.
    static constexpr int kReplaceScan = 1000;

    explicit AskMessageLocalDataSource(CachedMessagesDao &dao);

    /// Writes the messages (a deleted one is removed instead) and keeps the
    /// window; `replaceWindow` drops the slug's other rows first.
    [[nodiscard]] QCoro::Task<> cacheMessages(Instant cachedAt, QList<ChatMessage> messages,
                                              QString slug, bool replaceWindow = false);
    /// Newest first; a row that no longer reads is skipped.
    [[nodiscard]] QCoro::Task<QList<ChatMessage>> getCachedMessages(QString slug);
    [[nodiscard]] QCoro::Task<> purgeByIds(QStringList ids);
    [[nodiscard]] QCoro::Task<> clearSlug(QString slug);
    /// From the most recently changed row: its "updated_at" as stored.
    [[nodiscard]] QCoro::Task<std::optional<MessageCursor>> getCursor(QString slug);

private:
    CachedMessagesDao &m_dao;
};

} // namespace tavrin::ai_assistant
