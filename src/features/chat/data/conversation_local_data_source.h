#pragma once

#include "base_repositories/local_persistence/cached_conversations_dao.h"
#include "features/chat/domain/conversation.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

namespace tavrin {

class Clock;
class SharedPrefUtils;

/// The device copy of every conversation list the user has seen, kept as the
/// service's own JSON. A list is addressed by company id and list type ("chat",
/// "client", "report" or "collection:" + id). Never throws: failures are logged
/// and answer the neutral result. UI thread.
class ConversationLocalDataSource final {
public:
    ConversationLocalDataSource(CachedConversationsDao &dao, SharedPrefUtils &prefs, Clock &clock);

    [[nodiscard]] static bool isCollectionList(const QString &listType);

    /// Newest first; unreadable rows are skipped (reported once per list).
    [[nodiscard]] QCoro::Task<QList<ConversationModel>>
    getConversations(QString companyId, int limit, QString listType);
    /// Writes a page. A collection's members stay out of the company's flat
    /// lists; writing into a collection removes their flat rows.
    [[nodiscard]] QCoro::Task<> upsertConversations(Instant now, QString companyId,
                                                    QList<ConversationModel> conversations,
                                                    QString listType);
    /// Replaces the list with the service's first page: rows older than the page
    /// stay unless the page was the complete list.
    [[nodiscard]] QCoro::Task<> reconcileConversations(Instant now, QString companyId,
                                                       QList<ConversationModel> conversations,
                                                       bool complete, QString listType);
    [[nodiscard]] QCoro::Task<std::optional<ConversationCursor>> getCursor(QString companyId,
                                                                           QString listType);
    /// Stored only when newer than the stored cursor.
    [[nodiscard]] QCoro::Task<> setSyncCursor(QString companyId, ConversationCursor cursor,
                                              QString listType);
    [[nodiscard]] QCoro::Task<> clearSyncCursor(QString companyId, QString listType);
    [[nodiscard]] QCoro::Task<> deleteBatch(QString companyId, QStringList ids, QString listType,
                                            QStringList slugs);
    [[nodiscard]] QCoro::Task<> deleteList(QString companyId, QString listType);
    [[nodiscard]] QCoro::Task<> moveToCollection(QString collectionId, QString companyId,
                                                 QString conversationId);
    [[nodiscard]] QCoro::Task<>
    markConversationInCollection(QString collectionId, QString companyId, QString conversationId);
    /// Sets the stored "unseen_messages_count" to 0; every other byte stays.
    [[nodiscard]] QCoro::Task<> markConversationRead(QString companyId, QString listType,
                                                     QString slug);
    /// Empties the table and removes the conversation cursors.
    [[nodiscard]] QCoro::Task<> clearAll();

private:
    [[nodiscard]] std::optional<ConversationCursor> readPersistedCursor(const QString &key) const;
    /// The ids a write to this list skips; nullopt when they cannot be read.
    [[nodiscard]] QCoro::Task<std::optional<QSet<QString>>> flatListExclusions(QString companyId,
                                                                               QString listType);

    CachedConversationsDao &m_dao;
    SharedPrefUtils &m_prefs;
    Clock &m_clock;
    QSet<QString> m_reportedUnreadable;
};

} // namespace tavrin
