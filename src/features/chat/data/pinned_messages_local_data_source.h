#pragma once

#include "base_repositories/local_persistence/cached_pinned_messages_dao.h"
#include "features/chat/domain/chat_message.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace tavrin {

class Clock;
namespace pinned_cache_detail {
struct StoredPage;
}

/// A conversation's first page of pinned messages, kept as the service's objects
/// (newest pin first, at most 30 after a merge) with the service's total and the
/// list's sync cursor. Never throws: failures are logged and answer the neutral
/// result. A page fetched before a clear never reappears: page-one writes and
/// sync merges carry the generation their caller read before asking.
class PinnedMessagesLocalDataSource final {
public:
    static constexpr int kPageCap = 30;

    struct Page {
        std::optional<QString> cursor;
        QList<ChatMessageModel> messages;
        qint64 total = 0;
    };

    PinnedMessagesLocalDataSource(CachedPinnedMessagesDao &dao, Clock &clock);

    [[nodiscard]] int generation() const { return m_generation; }
    [[nodiscard]] QCoro::Task<> savePage(int generation, QList<ChatMessageModel> messages,
                                         QString slug, qint64 total);
    [[nodiscard]] QCoro::Task<> prependMessage(ChatMessageModel message, QString slug);
    [[nodiscard]] QCoro::Task<> removeMessage(QString messageId, QString slug);
    [[nodiscard]] QCoro::Task<std::optional<Page>> getPage(std::optional<QString> currentUserId,
                                                           QString slug);
    [[nodiscard]] QCoro::Task<std::optional<QString>> getCursor(QString slug);
    [[nodiscard]] QCoro::Task<> saveCursor(std::optional<QString> cursor, QString slug);
    /// Merges a sync's rows into the stored page. False: the caller reloads page one.
    [[nodiscard]] QCoro::Task<bool> applySyncRows(QString slug, QString since,
                                                  QList<ChatMessageModel> rows, int generation,
                                                  std::optional<QString> nextCursor,
                                                  std::optional<qint64> serverTotal);
    [[nodiscard]] QCoro::Task<> clearAll();

private:
    /// The stored page; nothing without a row or when it cannot be read (logged).
    [[nodiscard]] QCoro::Task<std::optional<pinned_cache_detail::StoredPage>>
    readStoredPage(QString slug, QString failureText);

    CachedPinnedMessagesDao &m_dao;
    Clock &m_clock;
    int m_generation = 0;
};

} // namespace tavrin
