#pragma once

#include "core/async/cancel_token.h"
#include "core/types/result.h"
#include "features/chat/domain/chat_message.h"
#include "features/chat/domain/chat_side_records.h"
#include "features/chat/domain/conversation.h"
#include "features/chat/domain/mentionable_user.h"
#include "features/chat/domain/mentionable_users_repository.h"
#include "features/chat/domain/message_changes_repository.h"
#include "features/chat/domain/message_comments_repository.h"
#include "features/chat/domain/message_events_repository.h"
#include "features/chat/domain/message_paging_repository.h"
#include "features/chat/domain/message_sending_repository.h"
#include "features/chat/domain/message_sync.h"
#include "features/chat/domain/pinned_messages_repository.h"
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

/// The chat's way to a conversation's messages. The service-backed repository
/// implements every part; each consumer holds the part it uses.
class MessageRepository
    : public MessagePagingRepository
    , public MessageSendingRepository
    , public MessageChangesRepository
    , public MessageEventsRepository
    , public PinnedMessagesRepository
    , public MessageCommentsRepository
    , public MentionableUsersRepository {
public:
    ~MessageRepository() override = default;
};

} // namespace tavrin
