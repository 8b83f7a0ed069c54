#pragma once

#include "base_repositories/local_persistence/cached_messages_dao.h"
#include "core/time/instant.h"
#include "features/chat/domain/chat_message.h"
#include "features/chat/domain/chat_repositories.h"
#include "features/chat/domain/message_sync.h"

#include <QList>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace tavrin {

class Clock;
class PendingMessagesDao;
class SharedPrefUtils;

/// The chat's device store of messages and its outbox. Never throws and never
/// fails a caller: every error is logged (ids and counts only) and the operation
/// answers its neutral result. UI thread; rows are parsed on a worker thread.
class MessageLocalDataSource final {
public:
    static constexpr int kPerConversationCap = 500;
    static constexpr int kFirstPageSize = 200;
    static constexpr std::chrono::seconds kRetention{604'800};

    MessageLocalDataSource(CachedMessagesDao &messages, PendingMessagesDao &outbox,
                           SharedPrefUtils &prefs, Clock &clock);
    ~MessageLocalDataSource();

    /// Caches the service's messages (optimistic ones and records without their
    /// JSON are skipped) and trims the conversation to its newest 500. Each
    /// row is merged with the stored one in the same transaction: a tombstone
    /// stays deleted, an older copy never replaces a newer one, a seen mark stays.
    [[nodiscard]] QCoro::Task<> upsertMessages(Instant now, QList<ChatMessageModel> messages,
                                               QString slug);
    /// The conversation's cached messages become exactly these (the outbox stays).
    [[nodiscard]] QCoro::Task<> replaceMessages(Instant now, QList<ChatMessageModel> messages,
                                                QString slug);
    /// The newest `limit` messages, newest first, `isMe` taken from the viewer.
    [[nodiscard]] QCoro::Task<QList<ChatMessageModel>>
    getMessages(QString slug, std::optional<QString> viewerId, int limit);
    /// At most `limit` messages strictly older than (createdAt, messageId), the
    /// oldest one shown: paging back never skips or repeats a message, however
    /// many share one second.
    [[nodiscard]] QCoro::Task<QList<ChatMessageModel>>
    getMessagesOlderThan(QString slug, std::optional<QString> viewerId, Instant createdAt,
                         QString messageId, int limit);
    /// `isMe` derived from the viewer; system messages stay as they are.
    [[nodiscard]] static ChatMessageModel withDerivedIsMe(ChatMessageModel model,
                                                          const std::optional<QString> &viewerId);
    /// Rewrites one message with the service's full copy; a local seen mark stays.
    [[nodiscard]] QCoro::Task<> upsertReconciledMessage(Instant now, ChatMessageModel message,
                                                        QString slug);
    /// The same for a message the cache already holds (an edit's answer, a
    /// detail): one it does not hold is not added, so no row lands apart
    /// from the newest history it keeps.
    [[nodiscard]] QCoro::Task<> updateCachedMessage(Instant now, ChatMessageModel message,
                                                    QString slug);
    /// The cached copies of these messages become tombstones; the rest of
    /// each copy stays as it was.
    [[nodiscard]] QCoro::Task<> markDeleted(QStringList messageIds);

    /// After the viewer's read receipt: every cached message up to `upTo` is seen.
    [[nodiscard]] QCoro::Task<> markSeenUpTo(QString slug, Instant upTo);
    /// A reaction event ("added"/"updated" give added = true) applied to the cached copy.
    [[nodiscard]] QCoro::Task<> mergeReactionIntoCache(bool added, QString type, QString messageId,
                                                       QString reactionId, QString userId);
    /// Reaction events in order, each message's row read once and all of
    /// them written in one transaction.
    [[nodiscard]] QCoro::Task<>
    mergeReactionsIntoCache(QList<MessageRepository::ReactionChange> changes);
    /// A read receipt applied to the cached copies of the messages.
    [[nodiscard]] QCoro::Task<> mergeSeenIntoCache(QStringList messageIds, SeenBy reader,
                                                   QString slug);

    [[nodiscard]] QCoro::Task<std::optional<MessageCursor>> getCursor(QString slug);
    /// Stores the cursor only when it is newer than the stored one.
    [[nodiscard]] QCoro::Task<> setSyncCursor(MessageCursor cursor, QString slug);
    [[nodiscard]] QCoro::Task<> clearSyncCursor(QString slug);
    /// Drops the cached messages of conversations nothing was written to for
    /// seven days, with their cursors; the number of conversations reclaimed.
    [[nodiscard]] QCoro::Task<int> sweepIdleConversations();
    /// Empties the message cache and its cursors; the outbox stays.
    [[nodiscard]] QCoro::Task<> clearCachedOnly();

    // The outbox. A send is written before its request leaves ("sending"), marked
    // failed when it fails and deleted only when the service confirmed it, so a
    // kill in between loses nothing.
    enum class SendState : quint8 { Sending, Failed };
    [[nodiscard]] QCoro::Task<bool> savePending(ChatMessage message, QString slug, SendState state);
    [[nodiscard]] QCoro::Task<> markPendingFailed(QString tempId);
    /// Restores a conversation's outbox as failed messages of the viewer, oldest
    /// first; rows whose uploads are seven days old are dropped instead.
    [[nodiscard]] QCoro::Task<QList<ChatMessage>>
    pendingForSlug(std::optional<QString> avatar, QString userId, QString name, QString slug);
    [[nodiscard]] QCoro::Task<> removePending(QString tempId);
    /// Sends cut short by the end of the program become failed ones to retry.
    [[nodiscard]] QCoro::Task<int> failInterruptedSends();
    [[nodiscard]] QCoro::Task<int> sweepExpiredPendingUploads();
    [[nodiscard]] QCoro::Task<bool> hasPendingMessages();
    [[nodiscard]] QCoro::Task<> clearOutboxOnly();

    /// The start-up sweep: idle conversations, interrupted sends, expired uploads.
    [[nodiscard]] QCoro::Task<> runBootSweep();

private:
    [[nodiscard]] QCoro::Task<> writeMerged(Instant now, QList<ChatMessageModel> messages,
                                            QString slug, bool insertAbsent);
    [[nodiscard]] QCoro::Task<QList<ChatMessageModel>>
    parseRows(QString slug, std::vector<CachedMessageRow> rows, std::optional<QString> viewerId);
    [[nodiscard]] std::optional<MessageCursor> readPersistedCursor(const QString &slug) const;

    CachedMessagesDao &m_messages;
    PendingMessagesDao &m_outbox;
    SharedPrefUtils &m_prefs;
    Clock &m_clock;
    /// Conversations whose unreadable cached rows were already reported.
    QSet<QString> m_reportedUnreadable;
};

} // namespace tavrin
