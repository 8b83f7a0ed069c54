#pragma once

#include "core/async/cancel_token.h"
#include "core/types/result.h"
#include "features/chat/domain/chat_message.h"
#include "features/chat/domain/chat_side_records.h"
#include "features/chat/domain/conversation.h"
#include "features/chat/domain/mentionable_user.h"
#include "features/chat/domain/message_sync.h"
#include "features/chat/domain/side_list_checks.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The chat's ways to the service. The chat services implement them over the
// remote data sources, the local stores and the real-time client; state and
// screens hold them by interface. Every operation answers a Result (or a
// neutral value for pure cache operations) and never throws. Parameters are
// values: the tasks outlive their callers' temporaries.

namespace tavrin {

class MessageDraftRepository {
public:
    virtual ~MessageDraftRepository() = default;

    struct DraftWrite {
        QString slug;
        QString message;
        std::optional<QStringList> uploadIds;
        std::optional<QString> replyToId;
        /// ISO-8601, as the service takes it.
        std::optional<QString> scheduledAt;
    };

    [[nodiscard]] virtual QCoro::Task<Result<PaginatedMessageDrafts>>
    getMessageDrafts(std::optional<int> page, std::optional<int> perPage,
                     std::optional<QString> slug) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<MessageDraft>>
    createMessageDraft(DraftWrite draft) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<MessageDraft>>
    updateMessageDraft(QString draftId, DraftWrite draft) = 0;
    /// The service's answer message.
    [[nodiscard]] virtual QCoro::Task<Result<QString>> sendMessageDraft(QString draftId,
                                                                        DraftWrite draft) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<QString>> deleteMessageDraft(QString draftId) = 0;
};

class MessageRefactorRepository {
public:
    virtual ~MessageRefactorRepository() = default;

    /// The text rewritten by the assistant.
    [[nodiscard]] virtual QCoro::Task<Result<QString>> refactor(QString text) = 0;
};

class AttachmentRepository {
public:
    virtual ~AttachmentRepository() = default;

    /// Bytes in the file and the whole file's size (-1 when unknown).
    using Progress = std::function<void(qint64 received, qint64 total)>;

    [[nodiscard]] virtual QCoro::Task<Result<QByteArray>> downloadFileBytes(QString url) = 0;
    /// Resumes a download into `targetPath` (its validator file beside it);
    /// `receiveTimeout` bounds each wait for bytes. Transient breaks are
    /// retried; a cancelled or failed transfer leaves the partial file for the
    /// caller to keep or discard.
    [[nodiscard]] virtual QCoro::Task<VoidResult>
    downloadFileTo(CancelToken cancel, QString url, Progress progress,
                   std::chrono::milliseconds receiveTimeout, QString targetPath) = 0;
    /// The share of an interrupted download already on disk: none without
    /// bytes, 0.0 when the whole size is unknown.
    [[nodiscard]] virtual QCoro::Task<std::optional<double>>
    partialDownloadProgress(QString targetPath) = 0;
    /// Removes the partial file and its validator file; never fails.
    [[nodiscard]] virtual QCoro::Task<> discardPartialDownload(QString targetPath) = 0;
};

/// A peer's presence, asked over the real-time connection; the answer arrives
/// later as an event.
class ActiveNowRepository {
public:
    virtual ~ActiveNowRepository() = default;

    [[nodiscard]] virtual QCoro::Task<Result<bool>>
    sendActiveNowCheck(QString peerUserId, std::optional<QString> userId) = 0;
};

class ConversationRepository {
public:
    virtual ~ConversationRepository() = default;

    struct ListScope {
        std::optional<QString> aiAction;
        QString companyId;
        bool isExternal = false;
    };

    [[nodiscard]] virtual QCoro::Task<VoidResult> acceptInvitation(QString conversationId) = 0;
    [[nodiscard]] virtual QCoro::Task<VoidResult> declineInvitation(QString conversationId) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<Conversation>> archiveConversation(QString slug) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<Conversation>> unarchiveConversation(QString slug) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<Conversation>>
    updateConversation(QString slug, std::optional<QString> name,
                       std::optional<QString> uploadId) = 0;
    [[nodiscard]] virtual QCoro::Task<VoidResult> setConfidential(QString slug) = 0;
    /// The service's answer body as sent; the caller reads the new slug from it.
    [[nodiscard]] virtual QCoro::Task<Result<QByteArray>>
    createConversation(ListScope scope, bool includeCompanyOwner, QString name,
                       std::optional<QStringList> participants, ConversationType type) = 0;
    /// Each row keeps the service's bytes, so a list page can be cached as sent.
    [[nodiscard]] virtual QCoro::Task<Result<QList<ConversationModel>>>
    getConversations(ListScope scope, int page, int pageSize, std::optional<QString> search) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<PaginatedConversations>>
    getArchivedConversations(int page, int pageSize) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<QList<ForwardTarget>>> getForwardTargets() = 0;
    [[nodiscard]] virtual QCoro::Task<Result<ConversationCheckResult>>
    checkConversations(ListScope scope, QString since) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<bool>>
    sendConversationCheck(ListScope scope, std::optional<QString> since, QString userId) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<ConversationSyncResult>>
    syncConversations(ListScope scope, int pageSize, std::optional<QString> sinceId,
                      std::optional<QString> updatedSince) = 0;
    [[nodiscard]] virtual QCoro::Task<VoidResult> sendTyping(bool typing, QString slug,
                                                             QString userId) = 0;

    // The device copy of the lists.
    [[nodiscard]] virtual QCoro::Task<QList<ConversationModel>>
    getCachedConversations(QString companyId, int limit, QString listType) = 0;
    [[nodiscard]] virtual QCoro::Task<> cacheConversations(QString companyId,
                                                           QList<ConversationModel> conversations,
                                                           QString listType) = 0;
    [[nodiscard]] virtual QCoro::Task<>
    reconcileCachedConversations(QString companyId, QList<ConversationModel> conversations,
                                 bool complete, QString listType) = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<ConversationCursor>>
    getCachedConversationCursor(QString companyId, QString listType) = 0;
    [[nodiscard]] virtual QCoro::Task<> persistConversationSyncCursor(QString companyId,
                                                                      ConversationCursor cursor,
                                                                      QString listType) = 0;
    [[nodiscard]] virtual QCoro::Task<> clearConversationSyncCursor(QString companyId,
                                                                    QString listType) = 0;
    [[nodiscard]] virtual QCoro::Task<>
    deleteCachedConversationById(QString companyId, QString conversationId, QString listType) = 0;
    [[nodiscard]] virtual QCoro::Task<>
    deleteCachedConversationBySlug(QString companyId, QString listType, QString slug) = 0;
    [[nodiscard]] virtual QCoro::Task<> deleteCachedConversationsBatch(QString companyId,
                                                                       QStringList ids,
                                                                       QString listType,
                                                                       QStringList slugs) = 0;
    [[nodiscard]] virtual QCoro::Task<> deleteCachedConversationsForList(QString companyId,
                                                                         QString listType) = 0;
    [[nodiscard]] virtual QCoro::Task<>
    markCachedConversationInCollection(QString collectionId, QString companyId,
                                       QString conversationId) = 0;
    [[nodiscard]] virtual QCoro::Task<>
    moveCachedConversationToCollection(QString collectionId, QString companyId,
                                       QString conversationId) = 0;
    [[nodiscard]] virtual QCoro::Task<> markConversationRead(QString companyId, QString listType,
                                                             QString slug) = 0;
};

/// One page of the pinned list, from the service or the cache.
struct PinnedMessagesPage {
    std::optional<QString> cursor;
    QList<ChatMessage> messages;
    qint64 total = 0;
};

class MessageRepository {
public:
    virtual ~MessageRepository() = default;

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

    struct SendRequest {
        QString slug;
        QString message;
        MessageType messageType = MessageType::Text;
        QStringList uploadIds;
        QStringList spotlightUploadIds;
        std::optional<QString> replyToId;
        std::optional<qint64> autoDeleteSeconds;
        /// The bubble's temporary id; a resend carries the same one.
        QString clientId;
    };

    struct EditRequest {
        QString messageId;
        QString slug;
        QString message;
        QStringList uploadIds;
        QStringList removeUploadIds;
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

    // Sending.
    [[nodiscard]] virtual QCoro::Task<Result<ChatMessage>> sendMessage(SendRequest request) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<ChatMessage>> editMessage(EditRequest request) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<ChatMessage>> forwardMessage(QString messageId,
                                                                          QString targetSlug) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<QStringList>>
    forwardMessagesBulk(QStringList messageIds, QString targetSlug) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<bool>> deleteMessage(QString messageId) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<QStringList>> deleteMessagesBulk(QStringList ids) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<BuzzResult>> buzzMessage(QString messageId,
                                                                      QStringList userIds) = 0;

    // Receipts and reactions.
    [[nodiscard]] virtual QCoro::Task<Result<bool>>
    seenMessage(QString messageId, QString userId, Instant messageTime, QString slug) = 0;
    virtual void confirmSeenAck(QStringList messageIds) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<ChatMessage>>
    reactMessage(QString messageId, QString kind, QString slug) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<ChatMessage>>
    removeReaction(QString messageId, QString reactionId, QString slug) = 0;

    // Pins.
    [[nodiscard]] virtual QCoro::Task<Result<ChatMessage>> pinMessage(QString messageId,
                                                                      QString slug) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<ChatMessage>> unpinMessage(QString messageId,
                                                                        QString slug) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<PaginatedMessages>>
    getPinnedMessages(int page, QString slug) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<PinnedMessagesCheckResult>>
    checkPinnedMessages(QString slug, std::optional<QString> since) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<bool>>
    sendPinnedListCheck(QString slug, std::optional<QString> since, QString userId) = 0;
    /// Drains the pinned list's changes since `since` into the cached page and
    /// answers it (`userId` tells the viewer's own messages); nothing when the
    /// caller must reload page one (a reset, a refused merge, the page cap).
    [[nodiscard]] virtual QCoro::Task<Result<std::optional<PinnedMessagesPage>>>
    syncPinnedMessages(QString slug, QString since, std::optional<QString> sinceId,
                       std::optional<QString> userId) = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<PinnedMessagesPage>>
    getCachedPinnedMessages(QString slug, std::optional<QString> userId) = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<QString>>
    getPinnedMessagesCursor(QString slug) = 0;
    [[nodiscard]] virtual QCoro::Task<> savePinnedMessagesCursor(QString slug,
                                                                 std::optional<QString> cursor) = 0;
    [[nodiscard]] virtual QCoro::Task<> removeCachedPinnedMessage(QString slug,
                                                                  QString messageId) = 0;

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

    // The device cache and the outbox.
    /// Newest first. With `before`, the page strictly older than that message.
    struct OlderThan {
        Instant createdAt;
        QString messageId;
    };
    [[nodiscard]] virtual QCoro::Task<QList<ChatMessage>>
    getCachedMessages(QString slug, int count, std::optional<QString> userId,
                      std::optional<OlderThan> before) = 0;
    [[nodiscard]] virtual QCoro::Task<> cacheMessages(QList<ChatMessageModel> messages,
                                                      QString slug) = 0;
    [[nodiscard]] virtual QCoro::Task<> cacheReconciledMessage(ChatMessageModel message,
                                                               QString slug) = 0;
    /// The device's copies of these messages become tombstones.
    [[nodiscard]] virtual QCoro::Task<> cacheDeletedMessages(QStringList messageIds) = 0;
    [[nodiscard]] virtual QCoro::Task<> cacheReaction(bool added, QString kind, QString messageId,
                                                      QString reactionId, QString userId) = 0;
    /// One reaction change of a live event, for the device copy.
    struct ReactionChange {
        bool added = false;
        QString kind;
        QString messageId;
        QString reactionId;
        QString userId;
    };
    /// Several changes in order, written as one unit.
    [[nodiscard]] virtual QCoro::Task<> cacheReactions(QList<ReactionChange> changes) = 0;
    [[nodiscard]] virtual QCoro::Task<> cacheSeenBy(QStringList messageIds, SeenBy reader,
                                                    QString slug) = 0;
    /// Written before the request leaves; `sending` false marks a failed send.
    [[nodiscard]] virtual QCoro::Task<bool> savePendingSend(ChatMessage message, QString slug,
                                                            bool sending) = 0;
    [[nodiscard]] virtual QCoro::Task<> removePendingSend(QString tempId) = 0;
    [[nodiscard]] virtual QCoro::Task<QList<ChatMessage>>
    getPendingSends(QString slug, std::optional<QString> avatar, QString userId, QString name) = 0;

    // Comments and edits.
    [[nodiscard]] virtual QCoro::Task<Result<QList<CommentResponse>>> getComments(QString messageId,
                                                                                  QString slug) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<CommentResponse>>
    createComment(QString messageId, QString slug, QString content) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<CommentResponse>>
    editComment(QString messageId, QString commentId, QString content) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<CommentResponse>>
    reactComment(QString messageId, QString commentId, QString kind) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<CommentResponse>>
    /// `reactionId` is the reaction's own id, not its kind.
    removeCommentReact(QString messageId, QString commentId, QString reactionId) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<bool>> deleteComment(QString messageId,
                                                                  QString commentId) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<QList<EditLogEntry>>>
    getEditLogs(QString messageId) = 0;

    // Disappearing messages.
    [[nodiscard]] virtual QCoro::Task<VoidResult> startAutoDelete(QString messageId) = 0;
    [[nodiscard]] virtual QCoro::Task<VoidResult> autoDelete(QString messageId) = 0;

    // Members.
    [[nodiscard]] virtual QCoro::Task<Result<QList<MentionableUser>>>
    getMentionableUsers(QString slug) = 0;
    [[nodiscard]] virtual QCoro::Task<QList<MentionableUser>>
    getCachedMentionableUsers(QString slug) = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<MentionableUsersCursor>>
    getCachedMentionableUsersCursor(QString slug) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<bool>>
    sendMentionableUsersCheck(QString slug, std::optional<QString> since, QString userId) = 0;
    /// Applies a check answered over the socket as an HTTP check's answer is
    /// applied, and answers the candidates then current.
    [[nodiscard]] virtual QCoro::Task<Result<QList<MentionableUser>>>
    applyMentionableUsersCheckResult(QString slug, MentionableUsersCheckResult answer) = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<MemberIdentity>>
    resolveMember(QString slug, QString userId) = 0;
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
