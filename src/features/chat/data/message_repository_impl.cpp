/*
 * Joins the HTTP service, the device stores and the socket into one source of chat messages,
 * reactions, comments, read receipts and mention candidates. A typical message call awaits the
 * remote answer, stores it on the device as the service gave it, checks that the repository still
 * exists, then hydrates it from the member directory. That directory is a one-room cache with a
 * limited life; finding it empty starts a background reload that tells listeners once members
 * arrive. Receipts try the socket first and fall back to HTTP. A co_await can outlast the
 * repository, which is why coroutines here take an AliveToken and copies of the shared stores
 * before suspending.
 */
#include "features/chat/data/message_repository_impl.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "core/socket/reverb_service.h"
#include "core/time/clock.h"
#include "features/chat/data/chat_remote_support.h"
#include "features/chat/data/logging.h"
#include "features/chat/data/mentionable_users_local_data_source.h"
#include "features/chat/data/message_local_data_source.h"
#include "features/chat/data/message_remote_data_source.h"
#include "features/chat/data/pinned_messages_local_data_source.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kMessageRepo = u"MessageRepository";

// Plain concatenation: user id "7" gives "private-App.Models.User.7". An empty id would still give
// a channel name, so callers test for that first.
QString privateUserChannel(const QString &userId)
{
    return u"private-App.Models.User."_s + userId;
}

// Logs a refused action with its own words; the caller gets the service's text.
template <class T>
Result<T> loggedOutcome(Result<T> result, const QString &failureLog)
{
    if (const Failure *failure = result.failure())
        devLog(lcChatRepo(), kMessageRepo, failureLog + failureLogText(*failure));
    // The result goes back unchanged either way, so a method can wrap its return value in this
    // without altering what its caller receives.
    return result;
}

// Moves the ChatMessage part out of each model and drops what the model adds to it. The list is
// taken by value, so a caller that still needs its models passes a copy, and one that moves its
// list in must have stored the models first.
QList<ChatMessage> toEntities(QList<ChatMessageModel> models)
{
    QList<ChatMessage> out;
    out.reserve(models.size());
    for (ChatMessageModel &model : models)
        out.append(std::move(static_cast<ChatMessage &>(model)));
    return out;
}

// A plain page is the newest history of the conversation as anyone sees it:
// no jump, no search, no filter. Only such pages may be written through to the
// cache, which holds the conversation's newest messages.
bool isPlainPage(const MessageRepository::HistoryQuery &query)
{
    // A missing page number counts as page 1. A query with only a slug is therefore plain, the
    // same query with page 2 is not, and page 1 with a type set is not either.
    return !query.around && !query.search && query.type.isEmpty() && !query.content &&
           !query.fileName && !query.link && query.page.value_or(1) == 1;
}

// A free function on purpose: its frame owns the remote source and the id, so it needs nothing
// from the repository once started. A failure is logged and ends there, since no caller waits for
// the answer.
QCoro::Task<> seenOverHttp(std::shared_ptr<MessageRemoteDataSource> remote, QString messageId)
{
    auto call = remote->seenMessage(messageId);
    const Result<bool> answer = co_await std::move(call);
    if (answer.failure())
        devLog(lcChatRepo(), kMessageRepo, u"seen fallback failed for "_s + messageId);
}

} // namespace

// The remote, message and member sources are dereferenced without a check and must not be null.
// The socket and the pinned store may be null; the methods that use them test first. The clock is
// held by reference and must outlive this object.
MessageRepositoryImpl::MessageRepositoryImpl(
    std::shared_ptr<MessageRemoteDataSource> remote, std::shared_ptr<MessageLocalDataSource> local,
    std::shared_ptr<MentionableUsersLocalDataSource> members, std::shared_ptr<ReverbService> reverb,
    Clock &clock, std::shared_ptr<PinnedMessagesLocalDataSource> pinned)
    : m_remote(std::move(remote))
    , m_local(std::move(local))
    , m_members(std::move(members))
    , m_reverb(std::move(reverb))
    , m_clock(clock)
    , m_pinned(std::move(pinned))
{
}

// Destroying the members also destroys the timer handles in m_seenAcks, which cancels the
// callbacks that captured this.
MessageRepositoryImpl::~MessageRepositoryImpl() = default;

// Fetches one history page, writes it through to the device if it is plain, and returns it
// hydrated. A failed fetch returns before any write, so the cached history stays as it was.
QCoro::Task<Result<PaginatedMessages>> MessageRepositoryImpl::getMessageList(HistoryQuery query)
{
    const AliveToken alive = m_alive.token();
    // Slug and the plain test are taken now because the query is moved into the remote call below.
    const QString slug = query.slug;
    const bool plain = isPlainPage(query);
    // A request to replace the cache counts only for a plain page. Otherwise a search result could
    // take the place of the room's newest messages.
    const bool replace = plain && query.replaceCached;
    std::shared_ptr<MessageLocalDataSource> local = m_local;
    auto call = m_remote->getMessageList(std::move(query));
    Result<MessageListResponse> answer = co_await std::move(call);
    if (const Failure *failure = answer.failure())
        co_return *failure;
    // Past the failure check the code relies on data() being present; the same pattern is used
    // throughout.
    MessageListResponse page = std::move(*answer.data());
    if (plain) {
        // The store is held by this frame: the write outlives a repository
        // dropped meanwhile.
        auto writing = replace ? local->replaceMessages(m_clock.now(), page.messages, slug)
                               : local->upsertMessages(m_clock.now(), page.messages, slug);
        co_await std::move(writing);
    }
    // Hydration needs this object's member directory, so a repository that is gone answers with a
    // session-ended failure, even though the page may already be stored.
    if (!alive)
        co_return chat_remote::sessionEnded();
    // This empties page.messages, so it has to come after the store has been given the models.
    auto hydrating = hydrateMessages(toEntities(std::move(page.messages)), slug);
    QList<ChatMessage> messages = co_await std::move(hydrating);
    PaginatedMessages out{std::move(messages), page.meta, page.lastSeen};
    co_return Result<PaginatedMessages>::success(std::move(out));
}

// Fetches one message, refreshes the device copy on success and returns it hydrated. A failure
// skips the write and is passed on by hydratedAnswer.
QCoro::Task<Result<ChatMessage>> MessageRepositoryImpl::getMessageDetail(QString messageId,
                                                                         QString slug)
{
    const AliveToken alive = m_alive.token();
    std::shared_ptr<MessageLocalDataSource> local = m_local;
    // Copied before the first await because the write below happens ahead of the alive check, when
    // m_clock may no longer be reachable through this.
    Clock *clock = &m_clock; // outlives the repository
    auto call = m_remote->getMessageDetail(std::move(messageId));
    Result<ChatMessageModel> answer = co_await std::move(call);
    if (answer.data()) {
        // A change fetched after its event reaches a cached copy too.
        auto writing = local->updateCachedMessage(clock->now(), *answer.data(), slug);
        co_await std::move(writing);
    }
    if (!alive)
        co_return chat_remote::sessionEnded();
    auto hydrating = hydratedAnswer(std::move(answer), std::move(slug));
    co_return co_await std::move(hydrating);
}

// Works like getMessageDetail except that the answer is not written to the device store; it is
// only hydrated and returned.
QCoro::Task<Result<ChatMessage>> MessageRepositoryImpl::seeMoreMessage(QString messageId,
                                                                       QString slug)
{
    const AliveToken alive = m_alive.token();
    auto call = m_remote->seeMoreMessage(std::move(messageId));
    Result<ChatMessageModel> answer = co_await std::move(call);
    if (!alive)
        co_return chat_remote::sessionEnded();
    auto hydrating = hydratedAnswer(std::move(answer), std::move(slug));
    co_return co_await std::move(hydrating);
}

// Common last step of the calls that answer with one message: a failure passes straight through,
// and a success is converted to the entity and hydrated. Start it only while the repository
// exists, because memberDirectory reads members of this object at once. After its await it uses
// locals alone.
QCoro::Task<Result<ChatMessage>>
MessageRepositoryImpl::hydratedAnswer(Result<ChatMessageModel> answer, QString slug)
{
    if (const Failure *failure = answer.failure())
        co_return *failure;
    auto reading = memberDirectory(std::move(slug));
    const MemberDirectory directory = co_await std::move(reading);
    co_return Result<ChatMessage>::success(
        hydrateWithDirectory(directory, static_cast<ChatMessage>(*answer.data())));
}

QCoro::Task<QList<ChatMessage>> MessageRepositoryImpl::hydrateMessages(QList<ChatMessage> messages,
                                                                       QString slug)
{
    // An empty list returns early and so spares a directory read, which could otherwise also start
    // a reload of the room's members.
    if (messages.isEmpty())
        co_return messages;
    auto reading = memberDirectory(std::move(slug));
    const MemberDirectory directory = co_await std::move(reading);
    // One directory serves the whole list, and each message is replaced in place, so order and
    // count stay as given.
    for (ChatMessage &message : messages)
        message = hydrateWithDirectory(directory, std::move(message));
    co_return messages;
}

// Returns the room's members as a lookup by user id, from the cached copy while that is fresh and
// otherwise rebuilt from the device store. There is a single slot, so asking for room B after room
// A discards A's copy.
QCoro::Task<MemberDirectory> MessageRepositoryImpl::memberDirectory(QString slug)
{
    const AliveToken alive = m_alive.token();
    // The end of the lifetime is exclusive: a copy built at time t serves until just before t plus
    // the lifetime, and is rebuilt at exactly that moment.
    if (m_directory && m_directory->slug == slug &&
        m_clock.now() < m_directory->builtAt + kMemberDirectoryLifetime) {
        // A copy by name: QCoro's co_return moves from whatever it is given.
        MemberDirectory cached = m_directory->directory;
        co_return cached;
    }
    std::shared_ptr<MentionableUsersLocalDataSource> members = m_members;
    auto reading = members->getMentionableUsers(slug);
    const QList<MentionableUserModel> candidates = co_await std::move(reading);
    MemberDirectory directory = buildMemberDirectory(candidates);
    // The finished directory is still useful to the waiting caller, but storing it or starting a
    // reload would touch a repository that is gone.
    if (!alive)
        co_return directory;
    // Stored before the reload is started. A reload that finished at once would invalidate the
    // slot, and storing afterwards would put the empty directory back. An empty directory is
    // cached too, so repeated lookups don't each read the store again.
    m_directory = CachedDirectory{slug, m_clock.now(), directory};
    if (directory.isEmpty())
        maybeHealDirectory(slug);
    co_return directory;
}

// Drops the cached directory only if it belongs to this room; another room's copy in the slot is
// left alone. The next lookup then rebuilds from the device store.
void MessageRepositoryImpl::invalidateMemberDirectory(const QString &slug)
{
    if (m_directory && m_directory->slug == slug)
        m_directory.reset();
}

void MessageRepositoryImpl::maybeHealDirectory(const QString &slug)
{
    // The set holds rooms whose reload is running. A failed insert means one is already under way,
    // so several lookups that find the room empty share a single reload.
    if (!m_healing.insert(slug).second)
        return;
    startDetached(healDirectory(slug));
}

// Reloads the room's members in the background and, if some arrived, drops the stale directory and
// tells the listeners. It runs detached, so failures are logged here and go no further.
QCoro::Task<> MessageRepositoryImpl::healDirectory(QString slug)
{
    const AliveToken alive = m_alive.token();
    auto loading = getMentionableUsers(slug);
    const Result<QList<MentionableUser>> loaded = co_await std::move(loading);
    if (!alive)
        co_return;
    // Cleared before the outcome is examined, so that a failed or empty reload leaves the room
    // free for another try. That try comes when a later lookup rebuilds the directory and finds it
    // empty again.
    m_healing.erase(slug);
    if (const Failure *failure = loaded.failure()) {
        devLog(lcChatRepo(), kMessageRepo,
               u"auto-heal member directory failed for "_s + slug + u": "_s +
                   failureLogText(*failure));
        co_return;
    }
    // With no members there is nothing new to show. Telling listeners anyway could make them look
    // members up again, find none and start the next reload, round and round.
    if (loaded.data()->isEmpty())
        co_return;
    // Must come before the callbacks: a listener that looks a member up from inside its callback
    // then gets a rebuilt directory instead of the cached empty one.
    invalidateMemberDirectory(slug);
    // Listeners may drop their handles from the callback: walk a copy.
    const auto listeners = m_directoryListeners;
    for (const auto &weak : listeners) {
        // The locked pointer keeps the callback alive while it runs, even if the callback drops
        // its own handle. Listeners whose handle is already gone are passed over.
        if (const auto listener = weak.lock())
            (*listener)(slug);
    }
}

// The returned handle owns the callback and the repository keeps only a weak reference. A caller
// must hold the handle for as long as it wants calls, and stops them by releasing it.
MessageRepository::DirectoryListener
MessageRepositoryImpl::onMemberDirectoryRefreshed(std::function<void(QString slug)> listener)
{
    // Released listeners leave dead entries behind; they are cleared here, at the next
    // registration.
    std::erase_if(m_directoryListeners, [](const auto &weak) { return weak.expired(); });
    auto handle = std::make_shared<const std::function<void(QString)>>(std::move(listener));
    m_directoryListeners.push_back(handle);
    return handle;
}

// Sends a message, stores the service's copy and returns it hydrated. Rows written by
// savePendingSend are not touched, so removing the pending one is left to the caller.
QCoro::Task<Result<ChatMessage>> MessageRepositoryImpl::sendMessage(SendRequest request)
{
    const QString slug = request.slug;
    // Copied out first, since reading it from request in the same call that moves request would
    // depend on the order in which arguments are evaluated.
    QString clientId = request.clientId;
    const AliveToken alive = m_alive.token();
    auto call = m_remote->sendMessage(std::move(request), std::move(clientId));
    Result<ChatMessageModel> answer = co_await std::move(call);
    if (!alive)
        co_return chat_remote::sessionEnded();
    if (const Failure *failure = answer.failure()) {
        devLog(lcChatRepo(), kMessageRepo, u"send failed"_s);
        co_return *failure;
    }
    devLog(lcChatRepo(), kMessageRepo, u"sent "_s + answer.data()->id);
    // The service's copy reaches the device at once: the room drops an echo
    // that comes after the message was deleted, and a delete's tombstone needs
    // a copy to mark.
    std::shared_ptr<MessageLocalDataSource> local = m_local;
    auto writing =
        local->upsertMessages(m_clock.now(), QList<ChatMessageModel>{*answer.data()}, slug);
    co_await std::move(writing);
    // Checked a second time because the repository may have been dropped while the write was
    // awaited, and hydratedAnswer runs on this object.
    if (!alive)
        co_return chat_remote::sessionEnded();
    auto hydrating = hydratedAnswer(std::move(answer), slug);
    co_return co_await std::move(hydrating);
}

// Same sequence as sendMessage, but the device copy goes through updateCachedMessage instead of an
// upsert. A refused edit returns before the write, so the stored text stays as it was.
QCoro::Task<Result<ChatMessage>> MessageRepositoryImpl::editMessage(EditRequest request)
{
    const QString slug = request.slug;
    devLog(lcChatRepo(), kMessageRepo, u"editing "_s + request.messageId);
    const AliveToken alive = m_alive.token();
    auto call = m_remote->editMessage(std::move(request));
    Result<ChatMessageModel> answer = co_await std::move(call);
    if (!alive)
        co_return chat_remote::sessionEnded();
    if (const Failure *failure = answer.failure()) {
        devLog(lcChatRepo(), kMessageRepo, u"edit failed: "_s + failureLogText(*failure));
        co_return *failure;
    }
    // The edit reaches the device copy at once: a repaint from it, or the
    // next start, must not show the text from before.
    std::shared_ptr<MessageLocalDataSource> local = m_local;
    auto writing = local->updateCachedMessage(m_clock.now(), *answer.data(), slug);
    co_await std::move(writing);
    if (!alive)
        co_return chat_remote::sessionEnded();
    auto hydrating = hydratedAnswer(std::move(answer), slug);
    co_return co_await std::move(hydrating);
}

// The copy belongs to the target room and is returned as the service gave it, neither stored nor
// hydrated. Nothing of this object is used after the await, so no alive token is needed.
QCoro::Task<Result<ChatMessage>> MessageRepositoryImpl::forwardMessage(QString messageId,
                                                                       QString targetSlug)
{
    auto call = m_remote->forwardMessage(std::move(messageId), std::move(targetSlug));
    Result<ChatMessageModel> answer = co_await std::move(call);
    if (const Failure *failure = answer.failure())
        co_return *failure;
    devLog(lcChatRepo(), kMessageRepo, u"forwarded as "_s + answer.data()->id);
    co_return Result<ChatMessage>::success(static_cast<ChatMessage>(*answer.data()));
}

QCoro::Task<Result<QStringList>> MessageRepositoryImpl::forwardMessagesBulk(QStringList messageIds,
                                                                            QString targetSlug)
{
    // Logged before the call because the ids are moved into it and could no longer be counted.
    devLog(lcChatRepo(), kMessageRepo,
           u"forwarding %1 messages to %2"_s.arg(messageIds.size()).arg(targetSlug));
    auto call = m_remote->forwardMessagesBulk(std::move(messageIds), std::move(targetSlug));
    auto outcome = co_await std::move(call);
    co_return loggedOutcome(std::move(outcome), u"bulk forward failed: "_s);
}

// Asks the service only. The device copy is marked separately, through cacheDeletedMessages.
QCoro::Task<Result<bool>> MessageRepositoryImpl::deleteMessage(QString messageId)
{
    auto call = m_remote->deleteMessage(messageId);
    co_return co_await std::move(call);
}

// Like the single delete, this leaves the device store alone; the list from the service is
// returned as it came, so the caller can act on it.
QCoro::Task<Result<QStringList>> MessageRepositoryImpl::deleteMessagesBulk(QStringList ids)
{
    devLog(lcChatRepo(), kMessageRepo, u"deleting %1 messages"_s.arg(ids.size()));
    auto call = m_remote->deleteMessagesBulk(std::move(ids));
    auto outcome = co_await std::move(call);
    co_return loggedOutcome(std::move(outcome), u"bulk delete failed: "_s);
}

QCoro::Task<Result<BuzzResult>> MessageRepositoryImpl::buzzMessage(QString messageId,
                                                                   QStringList userIds)
{
    auto call = m_remote->buzzMessage(std::move(messageId), std::move(userIds));
    auto outcome = co_await std::move(call);
    co_return loggedOutcome(std::move(outcome), u"buzz failed: "_s);
}

// Reports a message as read and then marks the device copies. Success means either that the
// service accepted the receipt over HTTP or that the socket took it; in the second case
// confirmation is still open.
QCoro::Task<Result<bool>> MessageRepositoryImpl::seenMessage(QString messageId, QString userId,
                                                             Instant messageTime, QString slug)
{
    std::shared_ptr<MessageLocalDataSource> local = m_local;
    // The tests run left to right and stop at the first that fails. An empty user id, a missing
    // socket or a refused event each leave this false and lead to the HTTP branch.
    const bool whispered = !userId.isEmpty() && m_reverb &&
                           m_reverb->sendClientEvent(privateUserChannel(userId),
                                                     QJsonObject{{u"message_id"_s, messageId}},
                                                     u"client-message-seen"_s);
    if (whispered) {
        // The room's "MessageSeen" confirms it; without that in time the
        // receipt goes over HTTP as well, so it is never lost to a dead socket.
        startSeenFallback(messageId);
    } else {
        auto call = m_remote->seenMessage(messageId);
        const Result<bool> answer = co_await std::move(call);
        // Returning here leaves the device copies unmarked, so the device does not show as read
        // what the service never accepted.
        if (const Failure *failure = answer.failure())
            co_return *failure;
    }
    // Marks by time and not by id: the message's own time is the bound for the whole room. On the
    // socket path this happens without waiting for the confirmation.
    auto marking = local->markSeenUpTo(std::move(slug), messageTime);
    co_await std::move(marking);
    co_return Result<bool>::success(true);
}

// Arms one timer per message id. confirmSeenAck removes the entry and with it the timer; if it
// runs out first, the receipt is sent over HTTP.
void MessageRepositoryImpl::startSeenFallback(const QString &messageId)
{
    pruneSeenAcks();
    // Reporting the same message again replaces its handle, which cancels the earlier timer and
    // starts the wait anew, so one id has at most one timer running. Capturing this is sound
    // because the handle lives in a member and goes when the repository does.
    m_seenAcks.insert_or_assign(messageId, m_clock.startTimer(kSeenAckTimeout, [this, messageId] {
        // The spent handle stays in the map until the next prune: destroying
        // it here would cancel the timer that is running this callback.
        devLog(lcChatRepo(), kMessageRepo,
               u"seen not acknowledged, sending over HTTP: "_s + messageId);
        // Finished sends are cleared out before the new one is added, so the list holds the tasks
        // still running plus those that ended since the last fallback.
        m_seenFallbacks.remove_if([](const QCoro::Task<> &task) { return task.isReady(); });
        m_seenFallbacks.push_back(seenOverHttp(m_remote, messageId));
    }));
}

// Removes entries whose timer has fired. Call it from outside a timer callback, because there it
// could destroy the handle of the timer being run.
void MessageRepositoryImpl::pruneSeenAcks()
{
    std::erase_if(m_seenAcks, [](const auto &entry) { return !entry.second.isActive(); });
}

// Counts running timers and not map entries, since fired ones linger until a prune. With three
// entries of which one has fired, the answer is 2.
int MessageRepositoryImpl::pendingSeenAcks() const
{
    return int(std::count_if(m_seenAcks.cbegin(), m_seenAcks.cend(),
                             [](const auto &entry) { return entry.second.isActive(); }));
}

// Erasing the handle cancels the timer, so no HTTP receipt follows. An id that isn't waiting,
// because it was confirmed before or never whispered, is ignored.
void MessageRepositoryImpl::confirmSeenAck(QStringList messageIds)
{
    for (const QString &id : messageIds)
        m_seenAcks.erase(id);
    pruneSeenAcks();
}

// Returns the message as it stands after the reaction. The device copy isn't updated here;
// cacheReaction and cacheReactions do that.
QCoro::Task<Result<ChatMessage>> MessageRepositoryImpl::reactMessage(QString messageId,
                                                                     QString kind, QString slug)
{
    const AliveToken alive = m_alive.token();
    auto call = m_remote->reactMessage(std::move(messageId), std::move(kind));
    Result<ChatMessageModel> answer = co_await std::move(call);
    if (!alive)
        co_return chat_remote::sessionEnded();
    auto hydrating = hydratedAnswer(std::move(answer), std::move(slug));
    co_return co_await std::move(hydrating);
}

// Mirror of reactMessage, but it names the reaction by its own id and not by kind. It leaves the
// device copy alone as well.
QCoro::Task<Result<ChatMessage>>
MessageRepositoryImpl::removeReaction(QString messageId, QString reactionId, QString slug)
{
    const AliveToken alive = m_alive.token();
    auto call = m_remote->removeReaction(std::move(messageId), std::move(reactionId));
    Result<ChatMessageModel> answer = co_await std::move(call);
    if (!alive)
        co_return chat_remote::sessionEnded();
    auto hydrating = hydratedAnswer(std::move(answer), std::move(slug));
    co_return co_await std::move(hydrating);
}

QCoro::Task<Result<ChatMessage>> MessageRepositoryImpl::pinMessage(QString messageId, QString slug)
{
    const AliveToken alive = m_alive.token();
    std::shared_ptr<PinnedMessagesLocalDataSource> pinned = m_pinned;
    auto call = m_remote->pinMessage(std::move(messageId), slug);
    Result<ChatMessageModel> answer = co_await std::move(call);
    if (!alive)
        co_return chat_remote::sessionEnded();
    // The pinned store is optional. Without it the pin still succeeds on the service and only the
    // cached list is left out. A refused pin skips this too and reaches the caller through
    // hydratedAnswer.
    if (answer.data() && pinned) {
        // The cached first page shows the pin at once; no duplicate, at most 30.
        auto writing = pinned->prependMessage(*answer.data(), slug);
        co_await std::move(writing);
    }
    auto hydrating = hydratedAnswer(std::move(answer), std::move(slug));
    co_return co_await std::move(hydrating);
}

QCoro::Task<Result<ChatMessage>> MessageRepositoryImpl::unpinMessage(QString messageId,
                                                                     QString slug)
{
    const AliveToken alive = m_alive.token();
    std::shared_ptr<PinnedMessagesLocalDataSource> pinned = m_pinned;
    // The id is copied into the call and not moved, because the cached list needs it again below
    // to find the row to remove.
    auto call = m_remote->unpinMessage(messageId, slug);
    Result<ChatMessageModel> answer = co_await std::move(call);
    if (!alive)
        co_return chat_remote::sessionEnded();
    if (answer.data() && pinned) {
        auto writing = pinned->removeMessage(messageId, slug);
        co_await std::move(writing);
    }
    auto hydrating = hydratedAnswer(std::move(answer), std::move(slug));
    co_return co_await std::move(hydrating);
}

// Finishes without suspending. Success says that the socket took the event, not that the list was
// checked, as no reply is awaited here.
QCoro::Task<Result<bool>> MessageRepositoryImpl::sendPinnedListCheck(QString slug,
                                                                     std::optional<QString> since,
                                                                     QString userId)
{
    co_return sendListCheck(u"client-pinned-list-check"_s, slug, since, userId);
}

// The HTTP counterpart of sendMessageCheck: it waits for the service and returns its findings,
// reduced from the response model to the entity.
QCoro::Task<Result<MessageCheckResult>>
MessageRepositoryImpl::checkMessages(QString slug, std::optional<QString> since)
{
    auto call = m_remote->checkMessages(std::move(slug), std::move(since));
    Result<MessageCheckResponseModel> answer = co_await std::move(call);
    if (const Failure *failure = answer.failure())
        co_return *failure;
    co_return Result<MessageCheckResult>::success(static_cast<MessageCheckResult>(*answer.data()));
}

QCoro::Task<Result<bool>> MessageRepositoryImpl::sendMessageCheck(std::optional<QString> since,
                                                                  QString slug, QString userId)
{
    co_return sendListCheck(u"client-message-check"_s, slug, since, userId);
}

// Shared by the three socket checks. It fails with a readable reason when there is no user id or
// the socket won't take the event, so the caller can choose another way. An event name other than
// the two tested below is labelled as the mentionable check.
Result<bool> MessageRepositoryImpl::sendListCheck(const QString &event, const QString &slug,
                                                  const std::optional<QString> &since,
                                                  const QString &userId)
{
    // Each list names itself in its refusal, so a log or a test tells them apart.
    const QString list = event == u"client-message-check"_s       ? u"Message check"_s
                         : event == u"client-pinned-list-check"_s ? u"Pinned-list check"_s
                                                                  : u"Mentionable check"_s;
    // With an empty user id and the event "client-message-check" the text reads "Message check not
    // sent — no user id".
    if (userId.isEmpty())
        return Failure{list + u" not sent — no user id"_s};
    // The "since" key is present in both cases: with no value it is sent as JSON null, not left
    // out.
    const QJsonObject data{{u"slug"_s, slug},
                           {u"since"_s, since ? QJsonValue(*since) : QJsonValue()}};
    if (!m_reverb || !m_reverb->sendClientEvent(privateUserChannel(userId), data, event))
        return Failure{list + u" not sent — socket unavailable"_s};
    devLog(lcChatRepo(), kMessageRepo, event + u" whispered for "_s + slug);
    return Result<bool>::success(true);
}

// Fetches the changes after a cursor, stores them and returns them hydrated. The cursor itself is
// not saved here; the caller does that with persistMessageSyncCursor once this has returned.
QCoro::Task<Result<MessageSyncResult>>
MessageRepositoryImpl::syncMessages(QString slug, QString updatedSince,
                                    std::optional<QString> sinceId, int pageSize)
{
    Q_UNUSED(pageSize) // the service sets the sync page size
    std::shared_ptr<MessageLocalDataSource> local = m_local;
    Clock *clock = &m_clock; // outlives the repository
    const AliveToken alive = m_alive.token();
    auto call = m_remote->syncMessages(slug, std::move(updatedSince), std::move(sinceId));
    Result<MessageSyncResponseModel> answer = co_await std::move(call);
    if (const Failure *failure = answer.failure())
        co_return *failure;
    // The page's rows reach the device before the caller moves its cursor past
    // them: only here do they still carry the service's own text. The frame
    // holds the store, so this is safe also after the repository went.
    if (!answer.data()->reset && !answer.data()->messages.isEmpty()) {
        // Reached only for a page with rows and without the reset flag. A reset page is handed to
        // the caller unstored.
        auto writing = local->upsertMessages(clock->now(), answer.data()->messages, slug);
        co_await std::move(writing);
    }
    MessageSyncResult page = answer.data()->toEntity();
    // Still a success, unlike the other fetches: the page is complete and its rows may already be
    // stored. Its messages just go back without hydration.
    if (!alive)
        co_return Result<MessageSyncResult>::success(std::move(page));
    // The messages are moved out, hydrated and put back, so the other fields of the page stay as
    // they were.
    auto hydrating = hydrateMessages(std::move(page.messages), slug);
    page.messages = co_await std::move(hydrating);
    co_return Result<MessageSyncResult>::success(std::move(page));
}

QCoro::Task<std::optional<MessageCursor>>
MessageRepositoryImpl::getCachedMessageCursor(QString slug)
{
    auto reading = m_local->getCursor(std::move(slug));
    co_return co_await std::move(reading);
}

// Call this only after syncMessages has stored the page. A cursor saved earlier would, after a
// crash in between, skip rows that never reached the device.
QCoro::Task<> MessageRepositoryImpl::persistMessageSyncCursor(QString slug, MessageCursor cursor)
{
    auto writing = m_local->setSyncCursor(std::move(cursor), std::move(slug));
    co_await std::move(writing);
}

QCoro::Task<> MessageRepositoryImpl::clearMessageSyncCursor(QString slug)
{
    auto writing = m_local->clearSyncCursor(std::move(slug));
    co_await std::move(writing);
}

// Reads up to count messages from the device, either the room's latest or those older than a given
// message, and hydrates them. The service isn't asked for messages.
QCoro::Task<QList<ChatMessage>>
MessageRepositoryImpl::getCachedMessages(QString slug, int count, std::optional<QString> userId,
                                         std::optional<OlderThan> before)
{
    const AliveToken alive = m_alive.token();
    std::shared_ptr<MessageLocalDataSource> local = m_local;
    // Only one branch runs, so moving userId in both is fine. The older-than bound is made of both
    // the time and the id of the message.
    auto reading = before ? local->getMessagesOlderThan(slug, std::move(userId), before->createdAt,
                                                        before->messageId, count)
                          : local->getMessages(slug, std::move(userId), count);
    QList<ChatMessageModel> rows = co_await std::move(reading);
    QList<ChatMessage> cached = toEntities(std::move(rows));
    // The return type has no room for a failure, so a dropped repository gives the stored rows
    // without hydration.
    if (!alive)
        co_return cached;
    auto hydrating = hydrateMessages(std::move(cached), std::move(slug));
    co_return co_await std::move(hydrating);
}

// Takes service models, the form the store keeps, and stamps them with the time at which the call
// begins.
QCoro::Task<> MessageRepositoryImpl::cacheMessages(QList<ChatMessageModel> messages, QString slug)
{
    auto writing = m_local->upsertMessages(m_clock.now(), std::move(messages), std::move(slug));
    co_await std::move(writing);
}

// Separate from cacheMessages because the store treats a reconciled message by its own operation;
// it takes one message at a time.
QCoro::Task<> MessageRepositoryImpl::cacheReconciledMessage(ChatMessageModel message, QString slug)
{
    auto writing =
        m_local->upsertReconciledMessage(m_clock.now(), std::move(message), std::move(slug));
    co_await std::move(writing);
}

// Marks rows and does not fetch anything. It depends on a copy being there, which is why
// sendMessage stores its answer right away.
QCoro::Task<> MessageRepositoryImpl::cacheDeletedMessages(QStringList messageIds)
{
    std::shared_ptr<MessageLocalDataSource> local = m_local;
    auto writing = local->markDeleted(std::move(messageIds));
    co_await std::move(writing);
}

// Applies one reaction change to the device copy; added tells adding from removing. It is the
// local half of reactMessage and removeReaction.
QCoro::Task<> MessageRepositoryImpl::cacheReaction(bool added, QString kind, QString messageId,
                                                   QString reactionId, QString userId)
{
    auto writing = m_local->mergeReactionIntoCache(added, std::move(kind), std::move(messageId),
                                                   std::move(reactionId), std::move(userId));
    co_await std::move(writing);
}

// Hands the whole batch to the store in one call, where cacheReaction would need one per change.
QCoro::Task<> MessageRepositoryImpl::cacheReactions(QList<ReactionChange> changes)
{
    std::shared_ptr<MessageLocalDataSource> local = m_local;
    auto writing = local->mergeReactionsIntoCache(std::move(changes));
    co_await std::move(writing);
}

// Records one reader on the listed messages. seenMessage, by contrast, marks everything up to a
// point in time.
QCoro::Task<> MessageRepositoryImpl::cacheSeenBy(QStringList messageIds, SeenBy reader,
                                                 QString slug)
{
    auto writing =
        m_local->mergeSeenIntoCache(std::move(messageIds), std::move(reader), std::move(slug));
    co_await std::move(writing);
}

// Keeps an outgoing message on the device so that getPendingSends can bring it back. The store's
// own answer is returned, so the caller learns whether it was kept.
QCoro::Task<bool> MessageRepositoryImpl::savePendingSend(ChatMessage message, QString slug,
                                                         bool sending)
{
    // The flag picks one of two states: true saves the message as Sending, false as Failed.
    auto writing = m_local->savePending(std::move(message), std::move(slug),
                                        sending ? MessageLocalDataSource::SendState::Sending
                                                : MessageLocalDataSource::SendState::Failed);
    co_return co_await std::move(writing);
}

// Looks the row up by its temporary id, not by the id the service gives a sent message.
QCoro::Task<> MessageRepositoryImpl::removePendingSend(QString tempId)
{
    auto writing = m_local->removePending(std::move(tempId));
    co_await std::move(writing);
}

// Returns a room's unsent messages without hydration. The sender's avatar, id and name come from
// the caller, so no member directory is needed.
QCoro::Task<QList<ChatMessage>>
MessageRepositoryImpl::getPendingSends(QString slug, std::optional<QString> avatar, QString userId,
                                       QString name)
{
    // The store takes these in another order than this method, with the slug last. Several are
    // plain strings, so a swapped pair would still compile.
    auto reading = m_local->pendingForSlug(std::move(avatar), std::move(userId), std::move(name),
                                           std::move(slug));
    co_return co_await std::move(reading);
}

// Comments are passed through from the service: none of the comment methods writes to a device
// store or hydrates, and each logs a refusal with its own words.
QCoro::Task<Result<QList<CommentResponse>>> MessageRepositoryImpl::getComments(QString messageId,
                                                                               QString slug)
{
    auto call = m_remote->getComments(std::move(messageId), std::move(slug));
    auto outcome = co_await std::move(call);
    co_return loggedOutcome(std::move(outcome), u"comments not fetched: "_s);
}

QCoro::Task<Result<CommentResponse>>
MessageRepositoryImpl::createComment(QString messageId, QString slug, QString content)
{
    auto call = m_remote->createComment(std::move(messageId), std::move(slug), std::move(content));
    auto outcome = co_await std::move(call);
    co_return loggedOutcome(std::move(outcome), u"comment not created: "_s);
}

QCoro::Task<Result<CommentResponse>>
MessageRepositoryImpl::editComment(QString messageId, QString commentId, QString content)
{
    auto call =
        m_remote->editComment(std::move(messageId), std::move(commentId), std::move(content));
    auto outcome = co_await std::move(call);
    co_return loggedOutcome(std::move(outcome), u"comment not edited: "_s);
}

// Adds a reaction by kind and returns the whole comment as the service now has it, whereas
// removeCommentReact names the reaction by its id.
QCoro::Task<Result<CommentResponse>>
MessageRepositoryImpl::reactComment(QString messageId, QString commentId, QString kind)
{
    auto call = m_remote->reactComment(std::move(messageId), std::move(commentId), std::move(kind));
    auto outcome = co_await std::move(call);
    co_return loggedOutcome(std::move(outcome), u"comment reaction not added: "_s);
}

QCoro::Task<Result<CommentResponse>>
MessageRepositoryImpl::removeCommentReact(QString messageId, QString commentId, QString reactionId)
{
    auto call = m_remote->removeCommentReact(std::move(messageId), std::move(commentId),
                                             std::move(reactionId));
    auto outcome = co_await std::move(call);
    co_return loggedOutcome(std::move(outcome), u"comment reaction not removed: "_s);
}

QCoro::Task<Result<bool>> MessageRepositoryImpl::deleteComment(QString messageId, QString commentId)
{
    auto call = m_remote->deleteComment(std::move(messageId), std::move(commentId));
    auto outcome = co_await std::move(call);
    co_return loggedOutcome(std::move(outcome), u"comment not deleted: "_s);
}

QCoro::Task<Result<QList<EditLogEntry>>> MessageRepositoryImpl::getEditLogs(QString messageId)
{
    auto call = m_remote->getEditLogs(std::move(messageId));
    auto outcome = co_await std::move(call);
    co_return loggedOutcome(std::move(outcome), u"edit logs not fetched: "_s);
}

// Only a failure matters to the caller: the bool inside the answer is dropped, so any answer
// without a failure becomes a plain success.
QCoro::Task<VoidResult> MessageRepositoryImpl::startAutoDelete(QString messageId)
{
    auto call = m_remote->startAutoDelete(std::move(messageId));
    const Result<bool> answer = co_await std::move(call);
    if (const Failure *failure = answer.failure())
        co_return *failure;
    co_return VoidResult::success();
}

// Same reduction to success or failure as startAutoDelete. The device copy is not changed here.
QCoro::Task<VoidResult> MessageRepositoryImpl::autoDelete(QString messageId)
{
    auto call = m_remote->autoDelete(std::move(messageId));
    const Result<bool> answer = co_await std::move(call);
    if (const Failure *failure = answer.failure())
        co_return *failure;
    co_return VoidResult::success();
}

// Reads the member store directly, past the cached directory, so it sees new rows at once and
// starts no reload when the list is empty.
QCoro::Task<QList<MentionableUser>> MessageRepositoryImpl::getCachedMentionableUsers(QString slug)
{
    auto reading = m_members->getMentionableUsers(std::move(slug));
    const QList<MentionableUserModel> models = co_await std::move(reading);
    QList<MentionableUser> out;
    out.reserve(models.size());
    for (const MentionableUserModel &model : models)
        out.append(model.toEntity());
    co_return out;
}

QCoro::Task<std::optional<MentionableUsersCursor>>
MessageRepositoryImpl::getCachedMentionableUsersCursor(QString slug)
{
    auto reading = m_members->getCursor(std::move(slug));
    co_return co_await std::move(reading);
}

// Same rules as the other two checks: it needs a user id and a working socket, and success does
// not wait for a reply.
QCoro::Task<Result<bool>>
MessageRepositoryImpl::sendMentionableUsersCheck(QString slug, std::optional<QString> since,
                                                 QString userId)
{
    co_return sendListCheck(u"client-mentionable-users-check"_s, slug, since, userId);
}

// Finds one member through the directory, so it gains from the cached copy and can start a reload
// if the room has no members.
QCoro::Task<std::optional<MemberIdentity>> MessageRepositoryImpl::resolveMember(QString slug,
                                                                                QString userId)
{
    auto reading = memberDirectory(std::move(slug));
    const MemberDirectory directory = co_await std::move(reading);
    const auto found = directory.constFind(userId);
    // A member with a blank name counts as not found, so a caller that gets a value can show its
    // name without testing it.
    if (found == directory.cend() || found->name.isEmpty())
        co_return std::nullopt;
    // The entry is copied out, because the directory it sits in ends with this frame.
    co_return *found;
}

} // namespace tavrin
