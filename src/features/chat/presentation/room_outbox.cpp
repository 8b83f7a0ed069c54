/*
 * Carries a room's own messages from the composer to the service and keeps the list's bubbles, the
 * stored outbox rows and the request bookkeeping in step. A send builds a bubble and a request
 * under one temporary id, stores the row, shows the bubble and then awaits the answer; a retry
 * first searches the room's history for that id and joins the same path if nothing is found.
 * Echoes from the room channel may overtake an answer, so ids still waiting, ids already echoed
 * and echoes that cannot yet be matched are remembered between calls. Coroutines that touch the
 * object after a suspension take a liveness token before it and test that token when they resume.
 */
#include "features/chat/presentation/room_outbox.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/sync/delta_cursor.h"
#include "core/time/clock.h"
#include "features/chat/domain/message_use_cases.h"
#include "features/chat/presentation/logging.h"
#include "features/chat/presentation/message_order.h"
#include "features/chat/presentation/room_list.h"

#include <QUuid>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kOutboxComponent = u"MessageNotifier";

// The bubble's status; only its row is copied. Whether it is shown.
bool sendingSetStatus(MessageList &list, const QString &id, MessageStatus status)
{
    bool shown = false;
    // The loop does not stop at the first hit, so a list that held the id twice would have both
    // rows changed. Rows are looked at through at(), and edit() is called only on a match.
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).id == id) {
            list.edit(i).status = status;
            shown = true;
        }
    }
    return shown;
}

// The row of `rows` that names `clientId` as the client id it was sent with.
std::optional<ChatMessage> sendingFindByClientId(const QList<ChatMessage> &rows,
                                                 const QString &clientId)
{
    for (const ChatMessage &m : rows) {
        // The comparison is between optionals: a row without a client id holds no value and so
        // never equals the wrapped `clientId`, not even when that string is empty.
        if (m.clientId == std::optional<QString>(clientId))
            return m;
    }
    return std::nullopt;
}

} // namespace

RoomOutbox::RoomOutbox(RoomList &list, std::shared_ptr<MessageSendingRepository> repository,
                       std::shared_ptr<MessagePagingRepository> history, Clock &clock)
    : m_list(list)
    , m_repository(std::move(repository))
    , m_history(std::move(history))
    , m_clock(clock)
{
}

RoomOutbox::~RoomOutbox()
{
    // A coroutine suspended at a co_await may resume after this object is gone. The token it took
    // earlier then tests false, and it returns before it reaches a member.
    m_alive.invalidate();
}

void RoomOutbox::startTask(QCoro::Task<> task)
{
    startRoomTask(m_repository, std::move(task));
}

MessageType RoomOutbox::bubbleTypeFor(MessageType requested, const QStringList &uploadIds,
                                      const QList<Attachment> &previews)
{
    // A text with files shows as what the files are; the service gets the type asked.
    if (uploadIds.isEmpty() || requested != MessageType::Text)
        return requested;
    // Without previews there is nothing to prove the files are images, so the result is File. For
    // a Text with two uploads, previews of Image and Image give Image, while Image and any other
    // type give File.
    bool allImages = !previews.isEmpty();
    for (const Attachment &a : previews)
        allImages = allImages && a.type == AttachmentType::Image;
    return allImages ? MessageType::Image : MessageType::File;
}

QCoro::Task<> RoomOutbox::restore()
{
    const AliveToken alive = m_alive.token();
    // This reference into the list is used only to build the call below, not after the await.
    const RoomViewer &viewer = m_list.viewer();
    auto restoring = m_repository->getPendingSends(
        m_list.slug(), viewer.photo, viewer.id.value_or(""_L1), viewer.name.value_or(""_L1));
    QList<ChatMessage> restored = co_await std::move(restoring);
    // Leaving here on an empty outbox also skips settleDeliveredBubbles(), as there is no restored
    // bubble that could be settled.
    if (!alive || restored.isEmpty())
        co_return;
    for (ChatMessage &bubble : restored) {
        // The outbox keeps the request as asked; the bubble shows what it holds.
        if (!m_requests.contains(bubble.id))
            m_requests.insert(bubble.id, requestFromBubble(bubble));
        bubble.messageType = bubbleTypeFor(
            bubble.messageType, bubble.uploadIds.value_or(QStringList()), bubble.attachments);
        // The row may belong to a send whose request is out right now. Showing it as Sending,
        // whatever the stored row says, also keeps retryMessage() from accepting it, since that
        // takes only Failed bubbles.
        if (m_unanswered.contains(bubble.id))
            bubble.status = MessageStatus::Sending;
    }
    // The state is read after the await, so rows that reached the list while the outbox was being
    // read are part of the merge.
    MessageState merged = m_list.state();
    merged.messages = mergeAndSortMessagesById(merged.messages, restored);
    m_list.publish(std::move(merged));
    // A send whose answer a kill took may already be among the cached rows.
    settleDeliveredBubbles();
}

QCoro::Task<bool> RoomOutbox::sendMessage(QString text, MessageType type, SendOptions options)
{
    // One id serves as bubble id, outbox row id and client id. This is what lets an echo, a
    // fetched row or an answer be traced back to the bubble without a separate table.
    const QString tempId = u"temp_"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const Instant now = m_clock.now();
    ChatMessage bubble;
    bubble.id = tempId;
    bubble.conversationId = m_list.slug();
    bubble.senderId = m_list.viewer().id.value_or(QString());
    bubble.senderName = m_list.viewer().name.value_or(QString());
    bubble.senderAvatar = m_list.viewer().photo;
    bubble.message = text;
    bubble.attachments = buildOptimisticAttachments(options.attachmentPreviews);
    for (Attachment &a : bubble.attachments)
        a.isSpotlight = options.spotlightUploadIds.contains(a.id);
    // The bubble gets the type its files suggest, while request.messageType below keeps the type
    // asked for. The two may differ: a Text with one image is shown as Image and sent as Text.
    bubble.messageType = bubbleTypeFor(type, options.uploadIds, bubble.attachments);
    bubble.createdAt = now;
    bubble.timestamp = now;
    bubble.status = MessageStatus::Sending;
    bubble.isMe = true;
    if (options.replyTo)
        bubble.replyTo = QuotedMessage(*options.replyTo);
    if (!options.uploadIds.isEmpty())
        bubble.uploadIds = options.uploadIds;

    MessageSendingRepository::SendRequest request;
    request.slug = m_list.slug();
    // Only the request is trimmed; the bubble shows the text as typed. The emptiness test below
    // uses the trimmed text, so three spaces without uploads are refused, while three spaces with
    // one upload go out with an empty message.
    request.message = text.trimmed();
    request.messageType = type;
    request.uploadIds = options.uploadIds;
    request.spotlightUploadIds = options.spotlightUploadIds;
    if (options.replyTo)
        request.replyToId = options.replyTo->id;
    request.autoDeleteSeconds = options.autoDeleteSeconds;
    request.clientId = tempId;

    // This test comes before anything is recorded or stored, so a refused send leaves no bubble,
    // no outbox row and no id in m_unanswered. The only trace is the error in the list's state.
    if (request.message.isEmpty() && request.uploadIds.isEmpty()) {
        MessageState s = m_list.next();
        s.error = u"Message cannot be empty"_s;
        m_list.publish(std::move(s));
        co_return false;
    }
    m_requests.insert(tempId, request);
    // The id is marked before the first await. From here on an own echo without a client id is
    // held back by reconcileOwnEcho() and not added beside the bubble.
    m_unanswered.insert(tempId);
    // The outbox row is on disk before the bubble shows: a kill in between
    // must never take away a message the user has seen go out.
    const AliveToken alive = m_alive.token();
    std::shared_ptr<MessageSendingRepository> repository = m_repository;
    auto writing = repository->savePendingSend(outboxRow(bubble, request), m_list.slug(), true);
    co_await std::move(writing);
    if (!alive)
        co_return false; // the row stays "sending": the next start offers it again
    // The state is taken only now, because the list may have changed while the row was being
    // written; a copy from before the await would undo those changes.
    MessageState s = m_list.next();
    s.messages = RoomList::addSorted(std::move(s.messages), std::move(bubble));
    m_list.publish(std::move(s));
    // The last argument tells deliver() that the row is already stored, so it is not written a
    // second time.
    auto delivering = deliver(tempId, std::move(request), true);
    co_return co_await std::move(delivering);
}

ChatMessage RoomOutbox::outboxRow(const ChatMessage &bubble,
                                  const MessageSendingRepository::SendRequest &request)
{
    // The outbox row holds the request as asked (type, expiry, spotlight).
    ChatMessage row = bubble;
    // The id comes from the request and not from the bubble: deliver() passes a blank ChatMessage
    // when the bubble is not in the list, and the row must still be found by its client id.
    row.id = request.clientId;
    row.message = request.message;
    row.messageType = request.messageType;
    row.autoDeleteSeconds = request.autoDeleteSeconds;
    if (!request.uploadIds.isEmpty())
        row.uploadIds = request.uploadIds;
    if (!request.spotlightUploadIds.isEmpty())
        row.spotlightUploadIds = request.spotlightUploadIds;
    // The flag on the attachments is set from the request's list, so the two ways a row records
    // spotlight files agree when requestFromBubble() reads them back.
    for (Attachment &a : row.attachments)
        a.isSpotlight = request.spotlightUploadIds.contains(a.id);
    return row;
}

MessageSendingRepository::SendRequest RoomOutbox::requestFromBubble(const ChatMessage &bubble) const
{
    // A row restored from the outbox holds the request as it was asked.
    MessageSendingRepository::SendRequest request;
    request.slug = m_list.slug();
    request.message = bubble.message.trimmed();
    request.messageType = bubble.messageType;
    request.uploadIds = bubble.uploadIds.value_or(QStringList());
    request.spotlightUploadIds = bubble.spotlightUploadIds.value_or(QStringList());
    // Spotlight ids can come from the row's own list or from flags on its attachments. The two are
    // joined without duplicates: a list of [a] with a and b flagged gives [a, b].
    for (const Attachment &a : bubble.attachments) {
        if (a.isSpotlight && !request.spotlightUploadIds.contains(a.id))
            request.spotlightUploadIds.append(a.id);
    }
    if (bubble.replyTo)
        request.replyToId = bubble.replyTo->id;
    request.autoDeleteSeconds = bubble.autoDeleteSeconds;
    // The bubble's id becomes the client id again, so a send taken up after a restart goes out
    // under the same id as the first attempt.
    request.clientId = bubble.id;
    return request;
}

QCoro::Task<bool> RoomOutbox::deliver(QString tempId, MessageSendingRepository::SendRequest request,
                                      bool rowWritten)
{
    const AliveToken alive = m_alive.token();
    // The local shared pointer keeps the repository usable after the awaits even if this object is
    // destroyed meanwhile. The branch for a dead token below relies on it.
    std::shared_ptr<MessageSendingRepository> repository = m_repository;
    const QString slug = m_list.slug();
    const ChatMessage *bubble = m_list.find(tempId);
    // The row is built before the request goes out, since by the time of a failure the bubble may
    // have changed or left the list. It serves the write below and the failed mark at the end.
    ChatMessage row = outboxRow(bubble ? *bubble : ChatMessage(), request);
    // sendMessage() has already added the id, and adding it to the set again changes nothing.
    // retryMessage() takes it out just before calling here, so for a retry this line puts it back.
    m_unanswered.insert(tempId);
    if (!rowWritten) {
        auto writing = repository->savePendingSend(row, slug, true);
        co_await std::move(writing);
        if (!alive)
            co_return false; // the row stays "sending": the next start offers it again
    }
    // The use case keeps the rules of what may be sent (text or uploads, a slug).
    SendMessageUseCase useCase(repository);
    auto sending = useCase.call(request);
    Result<ChatMessage> answer = co_await std::move(sending);
    if (!alive) {
        // The room is gone but the message arrived, so its row must still go, or the next start
        // would offer it again. Only locals are used. The lambda captures nothing and takes its
        // values as parameters, because parameters are kept in the coroutine's frame while
        // captures would vanish with the temporary lambda.
        if (answer.isSuccess())
            startDetached(
                [](std::shared_ptr<MessageSendingRepository> repo, QString id) -> QCoro::Task<> {
                    auto removing = repo->removePendingSend(std::move(id));
                    co_await std::move(removing);
                }(repository, tempId));
        co_return answer.isSuccess();
    }
    // The id leaves the set before any of the outcomes below, because releaseHeldEchoes() does
    // nothing while a send is still unanswered.
    m_unanswered.remove(tempId);
    if (answer.isSuccess()) {
        ChatMessage sent = *answer.data();
        sent.isMe = true;
        // The answer is placed before the held echoes are released: an echo with the same service
        // id then finds its row in the list and is dropped. In the reverse order it would be added
        // as a message of its own first.
        applySendAnswer(tempId, sent);
        m_requests.remove(tempId);
        startTask(repository->removePendingSend(tempId));
        releaseHeldEchoes();
        co_return true;
    }
    const QString error = answer.failure()->message;
    if (const auto echoed = m_echoedClientIds.constFind(tempId);
        echoed != m_echoedClientIds.cend()) {
        // The room's own echo named this client id: the service has the message.
        devLog(lcChatRoom(), kOutboxComponent,
               u"send of "_s + tempId + u" failed after its echo "_s + *echoed +
                   u" \u2014 delivered"_s);
        // The bubble needs no change here, because the code that recorded the id had already
        // replaced or removed it. What is left to clear is the request and the outbox row, and the
        // caller is told the send succeeded.
        m_requests.remove(tempId);
        startTask(repository->removePendingSend(tempId));
        releaseHeldEchoes();
        co_return true;
    }
    MessageState s = m_list.next();
    const bool shown = sendingSetStatus(s.messages, tempId, MessageStatus::Failed);
    s.error = error;
    m_list.publish(std::move(s));
    // The row is marked failed only if a bubble with this id was still in the list; otherwise no
    // failed row is written for a message nobody can retry from the list. The false argument
    // stores it as no longer sending.
    if (shown)
        startTask([](std::shared_ptr<MessageSendingRepository> repo, ChatMessage failedRow,
                     QString conversation) -> QCoro::Task<> {
            auto marking =
                repo->savePendingSend(std::move(failedRow), std::move(conversation), false);
            co_await std::move(marking);
        }(repository, row, slug));
    releaseHeldEchoes();
    co_return false;
}

void RoomOutbox::applySendAnswer(const QString &tempId, const ChatMessage &sent)
{
    MessageState s = m_list.next();
    MessageList list;
    // One more than the present size, for the case where neither the bubble nor the message is in
    // the list and the answer is added as a new row.
    list.reserve(s.messages.size() + 1);
    bool placed = false;
    for (qsizetype i = 0; i < s.messages.size(); ++i) {
        const ChatMessage &m = s.messages.at(i);
        if (m.id == tempId)
            continue;
        if (m.id == sent.id) {
            // An echo came first: the answer is the service's own copy.
            ChatMessage merged = sent;
            // The echo's row may have been marked seen before the answer came, and the answer may
            // not know it yet, so seen is kept if either copy has it.
            merged.isSeen = merged.isSeen || m.isSeen;
            list.append(std::move(merged));
            placed = true;
            continue;
        }
        list.appendShared(s.messages, i);
    }
    // With rows [a, temp_1, b] and an answer 42, temp_1 is skipped and 42 is added in sorted
    // place. With [a, temp_1, 42] the answer takes the echo's position and nothing more is added,
    // so 42 stands in the list once.
    s.messages = placed ? std::move(list) : RoomList::addSorted(std::move(list), sent);
    m_list.publish(std::move(s));
}

void RoomOutbox::releaseHeldEchoes()
{
    // One send still out is enough to keep all the echoes waiting, since any of them could belong
    // to it. With two sends out, the first answer releases nothing and the second releases the
    // whole list.
    if (!m_unanswered.isEmpty() || m_heldOwnEchoes.isEmpty())
        return;
    // The member is emptied before the loop, so an echo held while the loop runs goes into the
    // fresh list and not into the one being walked.
    const QList<ChatMessage> held = std::exchange(m_heldOwnEchoes, {});
    for (const ChatMessage &echo : held) {
        // Matched by the id a send answer carried, or a message of its own.
        if (!m_list.find(echo.id))
            m_list.addIncoming(echo);
    }
}

QCoro::Task<> RoomOutbox::retryMessage(QString messageId)
{
    const ChatMessage *bubble = m_list.find(messageId);
    // The status test and the m_unanswered test together make a second tap harmless: the first one
    // sets the bubble to Sending and adds its id before it suspends.
    if (!bubble || bubble->status != MessageStatus::Failed || m_unanswered.contains(messageId))
        co_return;
    const AliveToken alive = m_alive.token();
    // The time and the request are copied out before the publish below, because `bubble` points
    // into the list that is about to be replaced.
    const Instant sentAt = bubble->createdAt;
    MessageSendingRepository::SendRequest request =
        m_requests.contains(messageId) ? m_requests.value(messageId) : requestFromBubble(*bubble);
    m_requests.insert(messageId, request);
    MessageState s = m_list.next();
    sendingSetStatus(s.messages, messageId, MessageStatus::Sending);
    m_list.publish(std::move(s));
    // The first answer may have been lost after the service made the message,
    // and a service may not tell a resend by its client id: look first.
    m_unanswered.insert(messageId);
    auto looking = lookForDelivered(messageId, sentAt);
    const std::optional<bool> delivered = co_await std::move(looking);
    // This test must come first: a lookup that stopped because the room went away also returns no
    // value, and would otherwise be treated as a service that could not be asked.
    if (!alive)
        co_return;
    m_unanswered.remove(messageId);
    if (delivered && *delivered) {
        MessageState settled = m_list.state();
        // lookForDelivered() has already merged the found message when the list is in Tail mode,
        // so only the bubble is left to take out.
        settled.messages.removeIf([&](const ChatMessage &m) { return m.id == messageId; });
        m_list.publish(std::move(settled));
        m_requests.remove(messageId);
        startTask(m_repository->removePendingSend(messageId));
        releaseHeldEchoes();
        co_return;
    }
    if (!delivered) {
        // Not knowing, it is not sent again: it stays failed for the next try.
        MessageState failed = m_list.state();
        sendingSetStatus(failed.messages, messageId, MessageStatus::Failed);
        m_list.publish(std::move(failed));
        releaseHeldEchoes();
        co_return;
    }
    auto delivering = deliver(messageId, std::move(request));
    (void)co_await std::move(delivering);
}

QCoro::Task<std::optional<bool>> RoomOutbox::lookForDelivered(QString clientId, Instant sentAt)
{
    const AliveToken alive = m_alive.token();
    std::shared_ptr<MessagePagingRepository> repository = m_history;
    // The reads below reach the device; a cursor only derived from its newest
    // row is kept first, so that they never move it past history not yet read.
    auto reading = repository->getCachedMessageCursor(m_list.slug());
    const std::optional<MessageCursor> cursor = co_await std::move(reading);
    if (!alive)
        co_return std::nullopt;
    // Without a stored cursor there is nothing to hold in place, and the lookup goes straight to
    // the newest page.
    if (cursor) {
        auto keeping = repository->persistMessageSyncCursor(m_list.slug(), *cursor);
        co_await std::move(keeping);
        if (!alive)
            co_return std::nullopt;
    }
    std::optional<ChatMessage> delivered;
    // The newest page: where a send of a moment ago is.
    auto fetching = repository->getMessageList(roomPageQuery(m_list.slug(), 1));
    Result<PaginatedMessages> page = co_await std::move(fetching);
    if (!alive)
        co_return std::nullopt;
    if (const Failure *failure = page.failure()) {
        m_list.showError(failure->message);
        co_return std::nullopt;
    }
    // The lower bound of the search. For a bubble created at 12:00 it is 11:50, so a message
    // stamped 11:53 by a slower service clock is still within reach.
    const Instant floor = sentAt - kSendLookupSkew;
    delivered = sendingFindByClientId(page.data()->messages, clientId);
    bool covered = !page.data()->meta.hasMorePages();
    // One row older than the bound shows that the page reaches back past the send. If the message
    // were there it would have been found, so the walk below is skipped.
    for (const ChatMessage &m : page.data()->messages)
        covered = covered || m.createdAt < floor;
    // Further back: the changes since just before the send, page by page.
    QString since = DeltaCursor::formatUtc(floor);
    std::optional<QString> sinceId;
    // The walk ends on a match, on coverage or at the page cap. The cap bounds the time a retry
    // can spend in a room with many changes since the send.
    for (int pages = 0; !delivered && !covered && pages < kRoomDrainPageCap; ++pages) {
        auto syncing = repository->syncMessages(m_list.slug(), since, sinceId, kRoomPageSize);
        Result<MessageSyncResult> changes = co_await std::move(syncing);
        if (!alive)
            co_return std::nullopt;
        if (const Failure *failure = changes.failure()) {
            m_list.showError(failure->message);
            co_return std::nullopt;
        }
        const MessageSyncResult &delta = *changes.data();
        delivered = sendingFindByClientId(delta.messages, clientId);
        // A reset, a last page or an answer without a next position all end the walk, because
        // there is no further page to ask for from here.
        covered = delta.reset || !delta.hasMore || !delta.nextSince;
        if (delta.nextSince) {
            since = *delta.nextSince;
            sinceId = delta.nextSinceId;
        }
    }
    if (!delivered) {
        if (!covered)
            devLog(lcChatRoom(), kOutboxComponent,
                   u"resend of "_s + clientId + u": history since the send not read to its end"_s);
        // False is returned both when the history was read through and when the page cap cut the
        // walk short, and in both cases the caller sends again. Only a failed read gives no value.
        co_return false;
    }
    devLog(lcChatRoom(), kOutboxComponent,
           u"resend of "_s + clientId + u" not needed \u2014 the service has it as "_s +
               delivered->id);
    m_echoedClientIds.insert(clientId, delivered->id);
    // In any other mode the list is left alone, and the found message is not merged into it.
    if (m_list.state().mode == ChatMode::Tail) {
        MessageState s = m_list.state();
        s.messages = mergeAndSortMessagesById(s.messages, {m_list.newestCopy(*delivered)});
        m_list.publish(std::move(s));
    }
    co_return true;
}

void RoomOutbox::settleDeliveredBubbles()
{
    // Two passes are needed because a service row may stand before its bubble in the list. With
    // bubble temp_1 and row 42 naming temp_1, the map gets temp_1 → 42, the bubble goes and row 42
    // stays.
    QSet<QString> bubbles;
    for (const ChatMessage &m : m_list.state().messages) {
        if (m.isOptimistic())
            bubbles.insert(m.id);
    }
    if (bubbles.isEmpty())
        return;
    QHash<QString, QString> delivered;
    for (const ChatMessage &m : m_list.state().messages) {
        if (!m.isOptimistic() && m.clientId && bubbles.contains(*m.clientId))
            delivered.insert(*m.clientId, m.id);
    }
    if (delivered.isEmpty())
        return;
    MessageState s = m_list.state();
    s.messages.removeIf([&](const ChatMessage &m) { return delivered.contains(m.id); });
    m_list.publish(std::move(s));
    for (auto it = delivered.cbegin(); it != delivered.cend(); ++it) {
        devLog(lcChatRoom(), kOutboxComponent,
               u"bubble "_s + it.key() + u" is the service's "_s + it.value());
        // Recorded even for a send still out: should its request then fail, deliver() finds the id
        // here and reports it as delivered.
        m_echoedClientIds.insert(it.key(), it.value());
        if (m_unanswered.contains(it.key()))
            continue; // its answer settles the outbox
        m_requests.remove(it.key());
        startTask(m_repository->removePendingSend(it.key()));
    }
}

QCoro::Task<> RoomOutbox::dismissFailedMessage(QString messageId)
{
    // While an answer or a lookup is pending the bubble stays, since the message may still reach
    // the service.
    if (m_unanswered.contains(messageId))
        co_return;
    MessageState s = m_list.next();
    s.messages.removeIf([&](const ChatMessage &m) { return m.id == messageId; });
    m_list.publish(std::move(s));
    m_requests.remove(messageId);
    // The last step runs on a local copy of the repository and touches no member after the await,
    // so no liveness token is needed.
    std::shared_ptr<MessageSendingRepository> repository = m_repository;
    auto removing = repository->removePendingSend(messageId);
    co_await std::move(removing);
}

bool RoomOutbox::reconcileOwnEcho(const ChatMessage &message, const QJsonObject &event)
{
    const QJsonValue clientValue = event.value(u"client_id"_s);
    // A client_id that is missing or not a string becomes an empty string and takes the path for
    // echoes without one.
    const QString clientId = clientValue.isString() ? clientValue.toString() : QString();
    if (!clientId.isEmpty()) {
        const ChatMessage *bubble = m_list.find(clientId);
        if (!bubble)
            return false; // another device's message, or one already answered
        ChatMessage placed = message;
        placed.isMe = true;
        placed.replyTo = placed.replyTo ? placed.replyTo : bubble->replyTo;
        if (!placed.senderAvatar || placed.senderAvatar->isEmpty())
            placed.senderAvatar = bubble->senderAvatar;
        // An echo can arrive without its files, and the message would lose its pictures on screen
        // if the bubble's previews were not carried over.
        if (placed.attachments.isEmpty() && !bubble->attachments.isEmpty()) {
            // The upload previews stay until the send's answer.
            placed.attachments = bubble->attachments;
            placed.status = MessageStatus::Sending;
        }
        // Read before the publish below, after which `bubble` may no longer point at a live row.
        const bool wasFailed = bubble->status == MessageStatus::Failed;
        m_echoedClientIds.insert(clientId, message.id);
        MessageState s = m_list.next();
        // Both ids are removed before the insert: the bubble, and a copy of the message that may
        // have come by another way. Exactly one row is then added.
        s.messages.removeIf(
            [&](const ChatMessage &m) { return m.id == clientId || m.id == message.id; });
        s.messages = RoomList::addSorted(std::move(s.messages), placed);
        m_list.publish(std::move(s));
        devLog(lcChatRoom(), kOutboxComponent,
               u"Socket replaced temp "_s + clientId + u" \u2192 "_s + message.id);
        // If the send or a retry's lookup is still under way, the outbox is left to that
        // coroutine, which clears it when it ends.
        if (wasFailed && !m_unanswered.contains(clientId)) {
            // An answer lost on the way: the echo proves the service has it.
            m_requests.remove(clientId);
            startTask(m_repository->removePendingSend(clientId));
        }
        return true;
    }
    if (!m_unanswered.isEmpty()) {
        // No client id: only a send's answer can say whose echo this is.
        if (!m_list.find(message.id))
            m_heldOwnEchoes.append(message);
        return true;
    }
    return false;
}

} // namespace tavrin
