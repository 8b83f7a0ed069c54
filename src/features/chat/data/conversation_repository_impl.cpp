/*
 * Routes each conversation operation to one of three collaborators: the remote source for HTTP,
 * the local source for the device copy, and the socket for the list check and typing signals. Most
 * methods only pass their arguments on and wait. Fetching and caching are separate steps: no fetch
 * here writes to the device copy, so a caller that wants rows kept must follow up with
 * cacheConversations or reconcileCachedConversations. The same holds for changes made at the
 * service, such as archiving, which leave the cached lists as they were.
 */
#include "features/chat/data/conversation_repository_impl.h"

#include "core/logging/dev_log.h"
#include "core/socket/reverb_service.h"
#include "core/time/clock.h"
#include "features/chat/data/conversation_local_data_source.h"
#include "features/chat/data/conversation_remote_data_source.h"
#include "features/chat/data/logging.h"

#include <QJsonObject>
#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {
// Tag shared by the log lines of this repository.
constexpr QStringView kConversationRepo = u"ConversationRepository";
} // namespace

// Remote and local are used later without a null check, so both must be set. Only the socket
// service is tested before use.
ConversationRepositoryImpl::ConversationRepositoryImpl(
    std::shared_ptr<ConversationRemoteDataSource> remote,
    std::shared_ptr<ConversationLocalDataSource> local, std::shared_ptr<ReverbService> reverb,
    Clock &clock)
    : m_remote(std::move(remote))
    , m_local(std::move(local))
    , m_reverb(std::move(reverb))
    , m_clock(clock)
{
}

// The remote source returns the answer's bytes, but callers only learn whether the call went
// through; the body is dropped.
QCoro::Task<VoidResult> ConversationRepositoryImpl::acceptInvitation(QString conversationId)
{
    auto call = m_remote->acceptInvitation(std::move(conversationId));
    Result<QByteArray> answer = co_await std::move(call);
    if (const Failure *failure = answer.failure())
        co_return *failure;
    co_return VoidResult::success();
}

// Same path as acceptInvitation: a failure is passed on unchanged and the body is dropped.
QCoro::Task<VoidResult> ConversationRepositoryImpl::declineInvitation(QString conversationId)
{
    auto call = m_remote->declineInvitation(std::move(conversationId));
    Result<QByteArray> answer = co_await std::move(call);
    if (const Failure *failure = answer.failure())
        co_return *failure;
    co_return VoidResult::success();
}

QCoro::Task<Result<Conversation>> ConversationRepositoryImpl::archiveConversation(QString slug)
{
    auto call = m_remote->archiveConversation(slug);
    Result<Conversation> answer = co_await std::move(call);
    // Logged only on success, with the id taken from the answer, since the caller supplied just a
    // slug. A failure is returned as it came.
    if (answer.data())
        devLog(lcChatRepo(), kConversationRepo, u"archived "_s + answer.data()->id);
    co_return answer;
}

// Mirrors archiveConversation, including that the device copy is left for the caller to update.
QCoro::Task<Result<Conversation>> ConversationRepositoryImpl::unarchiveConversation(QString slug)
{
    auto call = m_remote->unarchiveConversation(slug);
    Result<Conversation> answer = co_await std::move(call);
    if (answer.data())
        devLog(lcChatRepo(), kConversationRepo, u"unarchived "_s + answer.data()->id);
    co_return answer;
}

// An absent name or upload id stays absent all the way to the request, where its key is omitted.
// The wait can span several attempts, because the remote source repeats the request while an
// upload is settling.
QCoro::Task<Result<Conversation>>
ConversationRepositoryImpl::updateConversation(QString slug, std::optional<QString> name,
                                               std::optional<QString> uploadId)
{
    auto call = m_remote->updateConversation(std::move(slug), std::move(name), std::move(uploadId));
    co_return co_await std::move(call);
}

QCoro::Task<VoidResult> ConversationRepositoryImpl::setConfidential(QString slug)
{
    auto call = m_remote->setConfidential(std::move(slug));
    co_return co_await std::move(call);
}

// Success carries the raw answer body, so reading the new conversation out of it is up to the
// caller.
QCoro::Task<Result<QByteArray>> ConversationRepositoryImpl::createConversation(
    ListScope scope, bool includeCompanyOwner, QString name,
    std::optional<QStringList> participants, ConversationType type)
{
    auto call = m_remote->createConversation(std::move(scope), includeCompanyOwner, std::move(name),
                                             std::move(participants), type);
    Result<QByteArray> answer = co_await std::move(call);
    if (const Failure *failure = answer.failure())
        co_return *failure;
    // The size is read before the answer is moved out below. Only the byte count is logged, not
    // the content.
    devLog(lcChatRepo(), kConversationRepo,
           u"created; answer of %1 bytes"_s.arg(answer.data()->size()));
    co_return std::move(answer);
}

// Returns one page straight from the service. The rows are full models, the same type that the
// cache methods take, so they can be handed on to them unchanged.
QCoro::Task<Result<QList<ConversationModel>>>
ConversationRepositoryImpl::getConversations(ListScope scope, int page, int pageSize,
                                             std::optional<QString> search)
{
    auto call = m_remote->getConversations(std::move(scope), page, pageSize, std::move(search));
    co_return co_await std::move(call);
}

// Gives plain Conversation values with page details, not the models that cacheConversations
// expects.
QCoro::Task<Result<PaginatedConversations>>
ConversationRepositoryImpl::getArchivedConversations(int page, int pageSize)
{
    auto call = m_remote->getArchivedConversations(page, pageSize);
    co_return co_await std::move(call);
}

QCoro::Task<Result<QList<ForwardTarget>>> ConversationRepositoryImpl::getForwardTargets()
{
    auto call = m_remote->getForwardTargets();
    co_return co_await std::move(call);
}

// Callers pass an empty string for "no starting point". It becomes nullopt here, and the remote
// source then sends "since" with an empty value.
QCoro::Task<Result<ConversationCheckResult>>
ConversationRepositoryImpl::checkConversations(ListScope scope, QString since)
{
    auto call = m_remote->checkConversations(
        std::move(scope), since.isEmpty() ? std::nullopt : std::optional<QString>(since));
    co_return co_await std::move(call);
}

// Socket counterpart of checkConversations. Success means that the socket accepted the event; the
// outcome of the check itself is not part of this result.
QCoro::Task<Result<bool>>
ConversationRepositoryImpl::sendConversationCheck(ListScope scope, std::optional<QString> since,
                                                  QString userId)
{
    // The user id completes the channel name, so an event without one would have no valid target.
    // For id 42 the channel is private-App.Models.User.42.
    if (userId.isEmpty())
        co_return Failure{u"Conversation check not sent — no user id"_s};
    QJsonObject data;
    // As in the HTTP query, an empty company is expressed by leaving the member out.
    if (!scope.companyId.isEmpty())
        data.insert(u"company_id"_s, scope.companyId);
    data.insert(u"ai_action"_s, scope.aiAction.value_or(QString()));
    // An absent value is sent as an explicit JSON null, where the HTTP query sends an empty
    // string. The external flag likewise differs: a number here, text there.
    data.insert(u"since"_s, since ? QJsonValue(*since) : QJsonValue(QJsonValue::Null));
    data.insert(u"is_external_enabled"_s, scope.isExternal ? 1 : 0);
    // A missing socket service and a refused event both leave this false, so they end in the same
    // failure and the caller can fall back to HTTP for either.
    const bool sent = m_reverb && m_reverb->sendClientEvent(u"private-App.Models.User."_s + userId,
                                                            data, u"client-conversation-check"_s);
    if (!sent)
        co_return Failure{u"Conversation check not sent — socket unavailable"_s};
    // The value is always true: an unsent check is reported as a Failure, not as false.
    co_return Result<bool>::success(true);
}

// Both cursor parts are optional and are passed on as given. The new cursor isn't stored here;
// that takes a separate call to persistConversationSyncCursor.
QCoro::Task<Result<ConversationSyncResult>>
ConversationRepositoryImpl::syncConversations(ListScope scope, int pageSize,
                                              std::optional<QString> sinceId,
                                              std::optional<QString> updatedSince)
{
    auto call = m_remote->syncConversations(std::move(scope), pageSize, std::move(sinceId),
                                            std::move(updatedSince));
    co_return co_await std::move(call);
}

QCoro::Task<VoidResult> ConversationRepositoryImpl::sendTyping(bool typing, QString slug,
                                                               QString userId)
{
    // Typing is best effort: a signal the socket drops is simply not shown.
    if (!userId.isEmpty() && m_reverb) {
        // Typing goes to the channel of the conversation, named by its slug, while the list check
        // goes to the channel of the user.
        const bool sent = m_reverb->sendClientEvent(
            u"presence-chat."_s + slug,
            QJsonObject{{u"user_id"_s, userId}, {u"is_typing"_s, typing}}, u"client-user-typing"_s);
        if (!sent)
            devLog(lcChatRepo(), kConversationRepo, u"typing signal not sent"_s);
    }
    // Reached in every case, including an empty user id, no socket or a dropped signal, so callers
    // can't use this result to tell whether the signal went out.
    co_return VoidResult::success();
}

// Reads the device copy only and never falls back to the service. The plain list has no place for
// a Failure.
QCoro::Task<QList<ConversationModel>>
ConversationRepositoryImpl::getCachedConversations(QString companyId, int limit, QString listType)
{
    auto reading = m_local->getConversations(std::move(companyId), limit, std::move(listType));
    co_return co_await std::move(reading);
}

// The write is stamped with the current time from the injected clock, so callers don't supply one.
QCoro::Task<> ConversationRepositoryImpl::cacheConversations(QString companyId,
                                                             QList<ConversationModel> conversations,
                                                             QString listType)
{
    auto writing = m_local->upsertConversations(m_clock.now(), std::move(companyId),
                                                std::move(conversations), std::move(listType));
    co_await std::move(writing);
}

// Differs from cacheConversations by the complete flag, which tells the local source whether the
// given rows are the whole list. Passing true for a single page would claim that the rows not on
// it no longer belong.
QCoro::Task<> ConversationRepositoryImpl::reconcileCachedConversations(
    QString companyId, QList<ConversationModel> conversations, bool complete, QString listType)
{
    auto writing =
        m_local->reconcileConversations(m_clock.now(), std::move(companyId),
                                        std::move(conversations), complete, std::move(listType));
    co_await std::move(writing);
}

// An empty optional means there is no cursor to continue from, which is different from a failed
// request.
QCoro::Task<std::optional<ConversationCursor>>
ConversationRepositoryImpl::getCachedConversationCursor(QString companyId, QString listType)
{
    auto reading = m_local->getCursor(std::move(companyId), std::move(listType));
    co_return co_await std::move(reading);
}

// Call this only after the rows that the cursor covers have been stored. If the order is reversed
// and the app stops in between, the next sync would start past rows that were never saved.
QCoro::Task<> ConversationRepositoryImpl::persistConversationSyncCursor(QString companyId,
                                                                        ConversationCursor cursor,
                                                                        QString listType)
{
    auto writing =
        m_local->setSyncCursor(std::move(companyId), std::move(cursor), std::move(listType));
    co_await std::move(writing);
}

// Addresses the cursor alone, by company and list type; cached rows have their own delete methods.
QCoro::Task<> ConversationRepositoryImpl::clearConversationSyncCursor(QString companyId,
                                                                      QString listType)
{
    auto writing = m_local->clearSyncCursor(std::move(companyId), std::move(listType));
    co_await std::move(writing);
}

// A batch of one id with no slugs. The list type comes last here but precedes the slug in
// deleteCachedConversationBySlug. All are QString, so swapped arguments would still compile.
QCoro::Task<> ConversationRepositoryImpl::deleteCachedConversationById(QString companyId,
                                                                       QString conversationId,
                                                                       QString listType)
{
    auto writing = m_local->deleteBatch(std::move(companyId), QStringList{conversationId},
                                        std::move(listType), {});
    co_await std::move(writing);
}

// The mirror case: no ids and a single slug. Use it when only the slug is known.
QCoro::Task<> ConversationRepositoryImpl::deleteCachedConversationBySlug(QString companyId,
                                                                         QString listType,
                                                                         QString slug)
{
    auto writing =
        m_local->deleteBatch(std::move(companyId), {}, std::move(listType), QStringList{slug});
    co_await std::move(writing);
}

// Ids and slugs travel in one call to the local source, and either list may be empty, as the two
// single deletes above show.
QCoro::Task<> ConversationRepositoryImpl::deleteCachedConversationsBatch(QString companyId,
                                                                         QStringList ids,
                                                                         QString listType,
                                                                         QStringList slugs)
{
    auto writing = m_local->deleteBatch(std::move(companyId), std::move(ids), std::move(listType),
                                        std::move(slugs));
    co_await std::move(writing);
}

// Names no rows: the company and list type alone select what is deleted.
QCoro::Task<> ConversationRepositoryImpl::deleteCachedConversationsForList(QString companyId,
                                                                           QString listType)
{
    auto writing = m_local->deleteList(std::move(companyId), std::move(listType));
    co_await std::move(writing);
}

// The collection id comes first, before the company. All three are QString, so the compiler won't
// notice a wrong order.
QCoro::Task<> ConversationRepositoryImpl::markCachedConversationInCollection(QString collectionId,
                                                                             QString companyId,
                                                                             QString conversationId)
{
    auto writing = m_local->markConversationInCollection(
        std::move(collectionId), std::move(companyId), std::move(conversationId));
    co_await std::move(writing);
}

// Takes the same arguments in the same order as markCachedConversationInCollection but calls a
// different local operation, so the two are easy to confuse.
QCoro::Task<> ConversationRepositoryImpl::moveCachedConversationToCollection(QString collectionId,
                                                                             QString companyId,
                                                                             QString conversationId)
{
    auto writing = m_local->moveToCollection(std::move(collectionId), std::move(companyId),
                                             std::move(conversationId));
    co_await std::move(writing);
}

// Touches only the device copy; no read receipt is sent to the service from here.
QCoro::Task<> ConversationRepositoryImpl::markConversationRead(QString companyId, QString listType,
                                                               QString slug)
{
    auto writing =
        m_local->markConversationRead(std::move(companyId), std::move(listType), std::move(slug));
    co_await std::move(writing);
}

} // namespace tavrin
