/*
 * Declares the repository that callers use for conversations through the ConversationRepository
 * interface. Its methods fall into two groups: those that reach the service or the socket and
 * return a Result, and those that work on the device copy and return plain values or nothing. A
 * caller combines them, for example by fetching a page, caching its rows and then storing the sync
 * cursor. All of them are coroutines, so the repository should be kept alive until the returned
 * tasks finish.
 */
#pragma once

#include "features/chat/domain/chat_repositories.h"

#include <memory>

namespace tavrin {

// Forward declarations are enough because the class holds these types only through shared_ptr or a
// reference. Code that calls into them needs the full headers, which the implementation includes.
class Clock;
class ConversationLocalDataSource;
class ConversationRemoteDataSource;
class ReverbService;

/// Conversations over the service, the device copy of the lists and two
/// whispers (the list check and typing). Keeps no state of its own.
class ConversationRepositoryImpl final : public ConversationRepository {
public:
    /// `clock` must outlive the repository; `reverb` may be null (no socket:
    /// whispers report it and callers take HTTP).
    ConversationRepositoryImpl(std::shared_ptr<ConversationRemoteDataSource> remote,
                               std::shared_ptr<ConversationLocalDataSource> local,
                               std::shared_ptr<ReverbService> reverb, Clock &clock);

    // Success means the request went through; the body of the answer isn't passed on.
    [[nodiscard]] QCoro::Task<VoidResult> acceptInvitation(QString conversationId) override;
    [[nodiscard]] QCoro::Task<VoidResult> declineInvitation(QString conversationId) override;
    [[nodiscard]] QCoro::Task<Result<Conversation>> archiveConversation(QString slug) override;
    [[nodiscard]] QCoro::Task<Result<Conversation>> unarchiveConversation(QString slug) override;
    // Leave a field as nullopt to keep it out of the request. An empty string is sent as a value.
    [[nodiscard]] QCoro::Task<Result<Conversation>>
    updateConversation(QString slug, std::optional<QString> name,
                       std::optional<QString> uploadId) override;
    [[nodiscard]] QCoro::Task<VoidResult> setConfidential(QString slug) override;
    // Yields the unparsed body of the answer.
    [[nodiscard]] QCoro::Task<Result<QByteArray>>
    createConversation(ListScope scope, bool includeCompanyOwner, QString name,
                       std::optional<QStringList> participants, ConversationType type) override;
    [[nodiscard]] QCoro::Task<Result<QList<ConversationModel>>>
    getConversations(ListScope scope, int page, int pageSize,
                     std::optional<QString> search) override;
    [[nodiscard]] QCoro::Task<Result<PaginatedConversations>>
    getArchivedConversations(int page, int pageSize) override;
    [[nodiscard]] QCoro::Task<Result<QList<ForwardTarget>>> getForwardTargets() override;
    // An empty since stands for no starting point. In sendConversationCheck the same case is
    // expressed by nullopt.
    [[nodiscard]] QCoro::Task<Result<ConversationCheckResult>>
    checkConversations(ListScope scope, QString since) override;
    // A Failure means the check wasn't sent, either for lack of a user id or because the socket
    // didn't take it.
    [[nodiscard]] QCoro::Task<Result<bool>>
    sendConversationCheck(ListScope scope, std::optional<QString> since, QString userId) override;
    [[nodiscard]] QCoro::Task<Result<ConversationSyncResult>>
    syncConversations(ListScope scope, int pageSize, std::optional<QString> sinceId,
                      std::optional<QString> updatedSince) override;
    // Reports success even when nothing was sent.
    [[nodiscard]] QCoro::Task<VoidResult> sendTyping(bool typing, QString slug,
                                                     QString userId) override;

    // From here on the methods work on the device copy. Their results carry no Failure, so an
    // empty list can't be told apart from a list with nothing cached.
    [[nodiscard]] QCoro::Task<QList<ConversationModel>>
    getCachedConversations(QString companyId, int limit, QString listType) override;
    [[nodiscard]] QCoro::Task<> cacheConversations(QString companyId,
                                                   QList<ConversationModel> conversations,
                                                   QString listType) override;
    // Set complete only when the rows make up the entire list, not one page of it.
    [[nodiscard]] QCoro::Task<> reconcileCachedConversations(QString companyId,
                                                             QList<ConversationModel> conversations,
                                                             bool complete,
                                                             QString listType) override;
    [[nodiscard]] QCoro::Task<std::optional<ConversationCursor>>
    getCachedConversationCursor(QString companyId, QString listType) override;
    // Store the rows before the cursor that covers them.
    [[nodiscard]] QCoro::Task<> persistConversationSyncCursor(QString companyId,
                                                              ConversationCursor cursor,
                                                              QString listType) override;
    [[nodiscard]] QCoro::Task<> clearConversationSyncCursor(QString companyId,
                                                            QString listType) override;
    // Mind the argument order: the list type is last here but second in the variant by slug.
    [[nodiscard]] QCoro::Task<> deleteCachedConversationById(QString companyId,
                                                             QString conversationId,
                                                             QString listType) override;
    [[nodiscard]] QCoro::Task<> deleteCachedConversationBySlug(QString companyId, QString listType,
                                                               QString slug) override;
    // Ids precede the list type and slugs follow it. Both are QStringList, so exchanging them
    // compiles.
    [[nodiscard]] QCoro::Task<> deleteCachedConversationsBatch(QString companyId, QStringList ids,
                                                               QString listType,
                                                               QStringList slugs) override;
    [[nodiscard]] QCoro::Task<> deleteCachedConversationsForList(QString companyId,
                                                                 QString listType) override;
    // Takes no list type, unlike the delete and read methods.
    [[nodiscard]] QCoro::Task<> markCachedConversationInCollection(QString collectionId,
                                                                   QString companyId,
                                                                   QString conversationId) override;
    [[nodiscard]] QCoro::Task<> moveCachedConversationToCollection(QString collectionId,
                                                                   QString companyId,
                                                                   QString conversationId) override;
    [[nodiscard]] QCoro::Task<> markConversationRead(QString companyId, QString listType,
                                                     QString slug) override;

private:
    // Shared ownership keeps both data sources alive at least as long as the repository.
    std::shared_ptr<ConversationRemoteDataSource> m_remote;
    std::shared_ptr<ConversationLocalDataSource> m_local;
    // May be null, so test it before each use.
    std::shared_ptr<ReverbService> m_reverb;
    // Not owned. It stamps the writes that cache or reconcile lists.
    Clock &m_clock;
};

} // namespace tavrin
