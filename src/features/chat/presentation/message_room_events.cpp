/*
 * Turns the room channel's events into changes of the shown messages, and carries out the viewer's
 * own deletions, reactions and seen receipts. An event goes from the subscription to
 * handleRoomEvent() and on to the handler for its name. New messages are completed and inserted,
 * edits and pins are read again from the service, and the rest patch the shown row. Sets of ids
 * record what is under way, so overlapping events neither insert twice nor lose a change. A
 * coroutine that touches the room after a wait checks its alive token first.
 */
#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "core/socket/reverb_service.h"
#include "core/socket/socket_payload.h"
#include "core/time/clock.h"
#include "features/chat/domain/message_reactions.h"
#include "features/chat/domain/room_event_readers.h"
#include "features/chat/domain/room_media_auto_download.h"
#include "features/chat/presentation/logging.h"
#include "features/chat/presentation/message_notifier.h"
#include "features/chat/presentation/message_order.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <array>

using namespace Qt::StringLiterals;

// The room channel's events, the seen receipts and the reactions.

namespace tavrin {

namespace {

constexpr QStringView kRoomEventsComponent = u"MessageNotifier";
// The wait after a failed attempt, by its number: attempt 0 is followed by 1 s, attempt 1 by 2 s
// and attempt 2 by 4 s.
constexpr std::array<std::chrono::seconds, 3> kSeenRetryDelays{
    std::chrono::seconds(1), std::chrono::seconds(2), std::chrono::seconds(4)};
// Each name here needs its branch in handleRoomEvent(); a name without one would be subscribed and
// then dropped without a word.
const QStringList kRoomEventNames{
    u"NewMessage"_s,     u"MessageSeen"_s,   u"MessageModified"_s, u"MessageReacted"_s,
    u"MessageDeleted"_s, u"MessagePinned"_s, u"MessageUnpinned"_s, u"client-user-typing"_s};

} // namespace

// The channel -----------------------------------------------------------------

QCoro::Task<VoidResult> MessageNotifier::subscribeToChannel(std::shared_ptr<ReverbService> reverb)
{
    // A second call on a live channel, or one without a service, changes nothing and counts as
    // success.
    if (m_channel.isActive() || !reverb)
        co_return VoidResult::success();
    const AliveToken alive = m_alive.token();
    SocketEventMap events;
    for (const QString &name : kRoomEventNames) {
        events.append({name, SocketHandler([this, name](const QJsonValue &payload) {
                           handleRoomEvent(name, payload);
                       })});
    }
    auto subscribing =
        reverb->subscribeWithAutoReconnect(u"presence-chat."_s + m_slug, std::move(events));
    Result<ReverbChannelSubscription> answer = co_await std::move(subscribing);
    // The room went away during the wait, so there is no member left to own the subscription: it
    // is disposed here. A failed answer has no data to dispose.
    if (!alive) {
        if (answer.data())
            answer.data()->dispose();
        co_return VoidResult::success();
    }
    if (const Failure *failure = answer.failure())
        co_return *failure;
    m_channel = std::move(*answer.data());
    co_return VoidResult::success();
}

QCoro::Task<> MessageNotifier::subscribeWhileOpen(std::shared_ptr<ReverbService> reverb,
                                                  AliveToken open)
{
    const AliveToken alive = m_alive.token();
    // subscribeToChannel() stores the subscription in m_channel, so one that lands after the page
    // has left can be released below like any other.
    auto subscribing = subscribeToChannel(std::move(reverb));
    (void)co_await std::move(subscribing);
    if (alive && !open)
        unsubscribeFromChannel();
}

void MessageNotifier::unsubscribeFromChannel()
{
    // The timers go first, so that no retry or next pass starts for a room that is being left.
    m_drainContinuationTimer.cancel();
    m_deltaRetryTimer.cancel();
    m_channel.dispose();
    m_channel = ReverbChannelSubscription();
}

// A pin and an unpin share one handler, because it fetches the message and takes the flag from
// there, not from the event's name. An unknown name does nothing.
void MessageNotifier::handleRoomEvent(const QString &event, const QJsonValue &payload)
{
    if (event == u"NewMessage")
        handleNewMessage(payload);
    else if (event == u"MessageSeen")
        handleMessageSeen(payload);
    else if (event == u"MessageModified")
        handleMessageModified(payload);
    else if (event == u"MessageReacted")
        handleMessageReacted(payload);
    else if (event == u"MessageDeleted")
        handleMessageDeleted(payload);
    else if (event == u"MessagePinned" || event == u"MessageUnpinned")
        handlePinChanged(payload);
    else if (event == u"client-user-typing")
        handleUserTyping(payload);
}

// New messages ----------------------------------------------------------------

void MessageNotifier::handleNewMessage(const QJsonValue &payload)
{
    const std::optional<QJsonObject> decoded = decodeSocketPayload(payload, u"NewMessage"_s);
    if (!decoded)
        return;
    // An event may come inside a data wrapper or bare; without the wrapper the decoded object
    // itself is read.
    const QJsonObject event = unwrapSocketData(*decoded).value_or(*decoded);
    // The parser takes text, so the unwrapped object is written back to compact JSON. The clock's
    // time is passed in along with it.
    auto parsed = ChatMessageModel::parseSocketNewMessage(
        QJsonDocument(event).toJson(QJsonDocument::Compact), m_clock.now());
    if (const Failure *failure = parsed.failure()) {
        devWarn(lcChatRoom(), kRoomEventsComponent,
                u"NewMessage dropped (%1 bytes): "_s.arg(socketPayloadSummary(payload)) +
                    failureLogText(*failure));
        return;
    }
    ChatMessageModel model = std::move(parsed.data()->message);
    const bool needsDetail = parsed.data()->needsDetail;
    // Worked out here against the viewer. While the viewer's id is unknown, or the sender's is
    // empty, the message counts as someone else's.
    model.isMe = m_viewer.id && !model.senderId.isEmpty() && model.senderId == *m_viewer.id;
    if (m_deletedIds.contains(model.id))
        return; // a late echo of a message deleted meanwhile
    // The socket copy is the service's own text: the device keeps it (a
    // newer copy there stays).
    queueCacheWrite(model);
    ChatMessage message = model;
    // When the echo is matched to the viewer's own message, nothing more is inserted; otherwise it
    // goes in like any other new message.
    if (message.isMe && reconcileOwnEcho(message, event))
        return;
    startTask(insertWhenDetailReady(std::move(message), needsDetail));
}

QCoro::Task<> MessageNotifier::insertWhenDetailReady(ChatMessage message, bool needsDetail)
{
    const QString id = message.id;
    // A repeated event for a message already shown or on its way in ends here.
    if (find(id) || m_incomingInFlight.contains(id))
        co_return;
    const AliveToken alive = m_alive.token();
    // Held across the wait for two readers: the check above, which drops a repeat, and
    // handleMessageDeleted(), which notes a deletion that arrives before the row exists.
    m_incomingInFlight.insert(id);
    ChatMessage full = message;
    // A slim socket copy may lack its attachments' details: not downloaded.
    bool complete = true;
    if (needsDetail) {
        auto fetching = m_repository->getMessageDetail(id, m_slug);
        Result<ChatMessage> detail = co_await std::move(fetching);
        if (!alive)
            co_return;
        if (detail.isSuccess()) {
            full = *detail.data();
            // The fetched copy replaces everything but this flag, which was worked out against the
            // viewer when the event came.
            full.isMe = message.isMe;
        } else {
            devLog(lcChatRoom(), kRoomEventsComponent,
                   u"Detail fetch failed for incoming "_s + id + u" \u2014 inserting slim copy"_s);
            complete = false;
        }
    } else {
        // Nothing needs fetching from the detail call, so the message is only hydrated. An empty
        // answer leaves the socket copy as it was.
        auto hydrating = m_repository->hydrateMessages({message}, m_slug);
        QList<ChatMessage> hydrated = co_await std::move(hydrating);
        if (!alive)
            co_return;
        if (!hydrated.isEmpty())
            full = hydrated.first();
    }
    // remove() both asks and clears: the note of a deletion during the wait is used up here, and
    // the message is neither downloaded nor shown.
    if (m_deletedWhileInFlight.remove(id))
        devLog(lcChatRoom(), kRoomEventsComponent,
               u"Pending insert dropped \u2014 "_s + id + u" deleted mid-fetch"_s);
    else {
        if (complete && m_autoDownload)
            m_autoDownload->dispatch({full});
        addIncomingMessage(std::move(full));
    }
    // Released only after the row is in the list, so at no moment do both the list and this set
    // lack the id.
    m_incomingInFlight.remove(id);
}

void MessageNotifier::addIncomingMessage(ChatMessage message)
{
    // While jumped the message is only counted, not inserted. The set makes the count one per
    // message, however often its event comes.
    if (state().mode == ChatMode::Jumped) {
        if (!find(message.id) && !m_newWhileJumpedIds.contains(message.id)) {
            m_newWhileJumpedIds.insert(message.id);
            MessageState s = next();
            ++s.newWhileJumpedCount;
            publish(std::move(s));
        }
        return;
    }
    // Looked up again, since the row may have come in by another way during the wait.
    if (find(message.id))
        return;
    // Into a long list where it stands: most land at the end, and the row
    // index follows an append without being built again.
    const qsizetype at = sortedInsertIndex(state().messages, message);
    // Compared before the insert, while size() is still the old length.
    const bool appended = at == state().messages.size();
    const QString id = message.id;
    updateState([&](MessageState &s) {
        s.error.reset();
        s.messages.insert(at, std::move(message));
    });
    // An append moves no other row, so one new entry keeps the index right. An insert at 3 of 10
    // rows moves the old rows 3 to 9 on by one, so the generation steps instead.
    if (appended)
        m_rowIndex.insert(id, at);
    else
        ++m_listGeneration;
}

// Changes -------------------------------------------------------------------

void MessageNotifier::handleMessageModified(const QJsonValue &payload)
{
    // The event is used only for its id; the new content comes from the detail fetch. A message
    // that is not shown is not fetched at all.
    const RoomEventRead<QString> read = readMessageModified(payload);
    if (const auto *fault = std::get_if<RoomEventFault>(&read)) {
        if (*fault == RoomEventFault::NoMessageId)
            devLog(lcChatRoom(), kRoomEventsComponent, u"MessageModified: missing message id"_s);
        return;
    }
    startTask(hydrateFromDetail(std::get<QString>(read)));
}

void MessageNotifier::handlePinChanged(const QJsonValue &payload)
{
    const RoomEventRead<QString> read = readMessageReference(payload, u"MessagePinChanged"_s);
    if (!std::holds_alternative<QString>(read)) {
        devLog(lcChatRoom(), kRoomEventsComponent,
               u"Pin event missing message id \u2014 ignored"_s);
        return;
    }
    startTask(hydrateFromDetail(std::get<QString>(read)));
}

void MessageNotifier::applyOwnPinChange(const QString &messageId, bool isPinned)
{
    const ChatMessage *shown = find(messageId);
    if (!shown)
        return;
    // A copy is changed, never the row `shown` points to, because rows belong to the published
    // state.
    ChatMessage changed = *shown;
    changed.isPinned = isPinned;
    updateMessageLocally(changed);
    // The flag shows at once and the service's copy follows. If that fetch fails, the flag set
    // here stays.
    startTask(hydrateFromDetail(messageId));
}

// At most one fetch runs per message. Five changes during a fetch leave one mark in m_detailDirty,
// and so lead to one further fetch, not five.
QCoro::Task<> MessageNotifier::hydrateFromDetail(QString messageId)
{
    if (!find(messageId))
        co_return;
    if (m_detailInFlight.contains(messageId)) {
        // One more fetch after this one, however many changes come meanwhile.
        m_detailDirty.insert(messageId);
        co_return;
    }
    const AliveToken alive = m_alive.token();
    m_detailInFlight.insert(messageId);
    auto fetching = m_repository->getMessageDetail(messageId, m_slug);
    Result<ChatMessage> detail = co_await std::move(fetching);
    if (!alive)
        co_return;
    if (detail.isSuccess()) {
        // Looked up afresh: the row may have gone or changed during the wait, and a pointer from
        // before it would no longer hold.
        if (const ChatMessage *shown = find(messageId)) {
            ChatMessage merged = *detail.data();
            merged.isMe = shown->isMe;
            updateMessageLocally(newestCopy(std::move(merged)));
        }
    } else {
        // The next check brings the change instead.
        devLog(lcChatRoom(), kRoomEventsComponent,
               u"Detail reconciliation failed for "_s + messageId + u": "_s +
                   failureLogText(*detail.failure()));
    }
    // Cleared before the next fetch starts; otherwise that one would find itself in flight, mark
    // the id again and return. This runs after a failure too, so a change noted meanwhile still
    // gets its fetch.
    m_detailInFlight.remove(messageId);
    if (m_detailDirty.remove(messageId))
        startTask(hydrateFromDetail(messageId));
}

void MessageNotifier::handleMessageDeleted(const QJsonValue &payload)
{
    const RoomEventRead<QString> read = readMessageReference(payload, u"MessageDeleted"_s);
    if (!std::holds_alternative<QString>(read)) {
        devLog(lcChatRoom(), kRoomEventsComponent, u"MessageDeleted event missing message_id"_s);
        return;
    }
    const QString &id = std::get<QString>(read);
    // The row does not exist yet, so the call below finds nothing to mark. The note makes
    // insertWhenDetailReady() drop the message when its wait ends.
    if (m_incomingInFlight.contains(id))
        m_deletedWhileInFlight.insert(id);
    markMessageDeletedLocally(id);
}

// The row stays in the list as a tombstone. A second call for the same message stops at the
// isDeleted check, so the device is written once.
void MessageNotifier::markMessageDeletedLocally(const QString &messageId)
{
    const ChatMessage *shown = find(messageId);
    if (!shown)
        return;
    // Recorded before the check below, so that a row that came in already deleted is known too and
    // handleNewMessage() drops its late echo.
    m_deletedIds.insert(messageId);
    if (shown->isDeleted)
        return;
    ChatMessage tombstone = *shown;
    tombstone.isDeleted = true;
    // A deleted message needs no seen receipt any more, so a waiting retry is dropped.
    m_seenRetryTimers.erase(messageId);
    updateMessageLocally(tombstone);
    // The device's copy too: a repaint or the next start shows the tombstone.
    flushCacheWrites();
    // Comes after the flush: a copy of the message still waiting in the queue must not be written
    // over the tombstone.
    startTask(m_repository->cacheDeletedMessages({messageId}));
}

// Nothing changes on screen until the service has answered. A failure leaves the message as it is
// and puts the text into the state's error.
QCoro::Task<bool> MessageNotifier::deleteMessage(QString messageId)
{
    const AliveToken alive = m_alive.token();
    auto deleting = m_repository->deleteMessage(messageId);
    const Result<bool> answer = co_await std::move(deleting);
    if (!alive)
        co_return answer.isSuccess();
    if (const Failure *failure = answer.failure()) {
        MessageState s = next();
        s.error = failure->message;
        publish(std::move(s));
        co_return false;
    }
    markMessageDeletedLocally(messageId);
    co_return true;
}

// Typing --------------------------------------------------------------------

void MessageNotifier::handleUserTyping(const QJsonValue &payload)
{
    const RoomEventRead<RoomTyping> read = readUserTyping(payload);
    if (const auto *fault = std::get_if<RoomEventFault>(&read)) {
        if (*fault == RoomEventFault::WrongFieldTypes)
            devLog(lcChatRoom(), kRoomEventsComponent,
                   u"Error handling client-user-typing whisper"_s);
        return;
    }
    const RoomTyping &typing = std::get<RoomTyping>(read);
    // The viewer's own whisper and one without a user are ignored.
    if (typing.userId.isEmpty() || (m_viewer.id && typing.userId == *m_viewer.id))
        return;
    if (typing.isTyping)
        startTask(resolveAndUpsertTypingUser(typing.userId));
    else
        removeTypingUser(typing.userId);
}

QCoro::Task<> MessageNotifier::resolveAndUpsertTypingUser(QString userId)
{
    const AliveToken alive = m_alive.token();
    auto resolving = m_repository->resolveMember(m_slug, userId);
    const std::optional<MemberIdentity> member = co_await std::move(resolving);
    if (!alive)
        co_return;
    // A member who cannot be resolved is still listed, with name and profile empty.
    upsertTypingUser(TypingUser{userId, member ? member->name : QString(),
                                member ? member->profile.value_or(QString()) : QString()});
}

void MessageNotifier::upsertTypingUser(TypingUser user)
{
    const QString userId = user.userId;
    MessageState s = next();
    // Taken out and appended again, so a user appears once, with the latest name and profile, at
    // the end of the list.
    s.typingUsers.removeIf([&](const TypingUser &t) { return t.userId == userId; });
    s.typingUsers.append(std::move(user));
    publish(std::move(s));
    // Each new whisper puts a fresh timer in place of the user's old one. The entry thus goes
    // kTypingExpiry after the last whisper, even when no stop event ever comes.
    m_typingTimers[userId] =
        m_clock.startTimer(kTypingExpiry, [this, userId] { removeTypingUser(userId); });
}

void MessageNotifier::removeTypingUser(const QString &userId)
{
    const QString id = userId; // the timer's own copy goes with its handle
    if (auto it = m_typingTimers.find(id); it != m_typingTimers.end()) {
        // The handle may belong to the very timer whose callback is running. It is moved out of
        // the map first and lives until the end of this block.
        TimerHandle spent = std::move(it->second);
        m_typingTimers.erase(it);
        spent.cancel();
    }
    MessageState s = next();
    // Published only if someone was removed: a stop event for a user not in the list causes no
    // repaint.
    if (s.typingUsers.removeIf([&](const TypingUser &t) { return t.userId == id; }) > 0)
        publish(std::move(s));
}

// Seen receipts ---------------------------------------------------------------

SeenBy MessageNotifier::ownReceipt() const
{
    // A missing id or name becomes empty text; both callers check that the viewer has an id before
    // they ask.
    return SeenBy{m_viewer.id.value_or(QString()), m_viewer.name.value_or(QString()),
                  m_viewer.photo, m_clock.now()};
}

// Seeing one message sees the older ones too. With unseen messages of others at times 1, 2 and 3
// and a target at 2, the first two turn seen, but only the target gets the receipt and the changed
// counts. Messages with the target's own timestamp are included.
void MessageNotifier::cascadeSeenLocally(const SeenBy &receipt, const ChatMessage &target)
{
    MessageState s = state();
    int changed = 0;
    int beforeSeed = 0;
    for (qsizetype i = 0; i < s.messages.size(); ++i) {
        const ChatMessage &shown = s.messages.at(i);
        if (shown.isMe || shown.isSeen || shown.timestamp > target.timestamp)
            continue;
        ++changed;
        // The seeded count covers messages up to the moment it was taken, so later ones must not
        // be subtracted from it.
        if (m_seededAt && !(shown.timestamp > *m_seededAt))
            ++beforeSeed;
        // Only the rows that change are copied; the rest stay shared.
        ChatMessage &m = s.messages.edit(i);
        m.isSeen = true;
        // The check on seenUserIds keeps one reader from being counted twice. The id lists, the
        // receipt lists and the two counts change together.
        if (m.id == target.id && !m.seenUserIds.contains(receipt.userId)) {
            m.seenUserIds.append(receipt.userId);
            m.unseenUserIds.removeAll(receipt.userId);
            m.seenBy.append(receipt);
            m.unseenBy.removeIf([&](const SeenBy &b) { return b.userId == receipt.userId; });
            ++m.seenCount;
            m.unseenCount = std::max<qint64>(0, m.unseenCount - 1);
        }
    }
    // Nothing was unseen, so nothing is published and a shown error stays.
    if (changed == 0)
        return;
    if (s.seededUnreadCount && beforeSeed > 0) {
        // A seeded count of 5 with two such rows leaves 3; a count of 2 leaves 0 and is removed,
        // so the state never holds a zero here.
        const int left = *s.seededUnreadCount - beforeSeed;
        if (left < 1)
            s.seededUnreadCount.reset();
        else
            s.seededUnreadCount = left;
    }
    s.error.reset();
    publish(std::move(s));
}

QCoro::Task<> MessageNotifier::seenMessage()
{
    if (state().messages.isEmpty() || !m_viewer.id)
        co_return;
    // Found from the end of the list. One receipt is enough, because the local cascade covers what
    // is older than the target. The message is copied, since the cascade publishes a new state and
    // replaces the row.
    std::optional<ChatMessage> target;
    for (auto it = state().messages.crbegin(); it != state().messages.crend(); ++it) {
        if (!it->isMe && !it->isSeen && !it->isOptimistic()) {
            target = *it;
            break;
        }
    }
    if (!target)
        co_return;
    cascadeSeenLocally(ownReceipt(), *target);
    // The rows are already marked seen. A failure is only logged here, with no retry and no way
    // back, and no member is touched after the wait.
    auto sending = m_repository->seenMessage(target->id, *m_viewer.id, target->timestamp, m_slug);
    const Result<bool> answer = co_await std::move(sending);
    if (answer.isFailure())
        devLog(lcChatRoom(), kRoomEventsComponent, u"Error marking message as seen"_s);
}

QCoro::Task<> MessageNotifier::markSeenIfNeeded(QString messageId)
{
    const ChatMessage *shown = find(messageId);
    if (!m_viewer.id || !shown || shown->isMe || shown->isSeen || m_seenEmitted.contains(messageId))
        co_return;
    // Entered before anything is sent, so a second call during the wait stops at the check above.
    addEmitted(messageId);
    // A copy, because the cascade publishes a new state and `shown` may not outlive it.
    const ChatMessage target = *shown;
    cascadeSeenLocally(ownReceipt(), target);
    auto emitting = emitSeenWithRetry(0, messageId);
    co_await std::move(emitting);
}

// The set answers the look-ups and the list remembers the order; both must hold the same ids. An
// id entered again moves to the end, and above the cap the oldest entries are forgotten.
void MessageNotifier::addEmitted(const QString &messageId)
{
    m_seenEmittedOrder.removeAll(messageId);
    m_seenEmittedOrder.append(messageId);
    m_seenEmitted.insert(messageId);
    while (m_seenEmittedOrder.size() > kSeenEmittedCap)
        m_seenEmitted.remove(m_seenEmittedOrder.takeFirst());
}

// The id is taken by value: a retry is started from a timer's callback, and the id must survive
// when that timer's handle is erased below.
QCoro::Task<> MessageNotifier::emitSeenWithRetry(int attempt, QString messageId)
{
    const ChatMessage *shown = find(messageId);
    // Only a retry looks for a message that has gone or been deleted meanwhile; it ends the series
    // and clears the timer.
    if (attempt >= 1 && (!shown || shown->isDeleted)) {
        m_seenRetryTimers.erase(messageId);
        co_return;
    }
    if (!shown || !m_viewer.id)
        co_return;
    const AliveToken alive = m_alive.token();
    auto sending = m_repository->seenMessage(messageId, *m_viewer.id, shown->timestamp, m_slug);
    const Result<bool> answer = co_await std::move(sending);
    if (!alive)
        co_return;
    if (answer.isSuccess())
        m_seenRetryTimers.erase(messageId);
    else
        scheduleSeenRetry(attempt, messageId);
}

void MessageNotifier::scheduleSeenRetry(int attempt, const QString &messageId)
{
    // The delay table also sets the limit: attempts 0, 1 and 2 plan another one, and a failed
    // attempt 3 finds no delay left and gives up.
    if (attempt < int(kSeenRetryDelays.size())) {
        const QString id = messageId;
        m_seenRetryTimers[id] =
            m_clock.startTimer(kSeenRetryDelays[std::size_t(attempt)], [this, id, attempt] {
                startTask(emitSeenWithRetry(attempt + 1, id));
            });
        return;
    }
    devWarn(lcChatRoom(), kRoomEventsComponent,
            u"markSeenIfNeeded gave up on "_s + messageId + u" after 3 attempts"_s);
    // Forgotten in the set and in its order list alike, so that the two stay equal.
    m_seenEmitted.remove(messageId);
    m_seenEmittedOrder.removeAll(messageId);
    m_seenRetryTimers.erase(messageId);
}

void MessageNotifier::handleMessageSeen(const QJsonValue &payload)
{
    const RoomEventRead<RoomSeen> read = readMessageSeen(payload, m_clock.now());
    if (const auto *fault = std::get_if<RoomEventFault>(&read)) {
        if (*fault == RoomEventFault::NoMessageIds)
            devLog(lcChatRoom(), kRoomEventsComponent,
                   u"MessageSeen event has empty message_ids"_s);
        return;
    }
    const QStringList &ids = std::get<RoomSeen>(read).messageIds;
    const std::optional<SeenBy> &receipt = std::get<RoomSeen>(read).receipt;
    // The viewer's own receipt came back from the service, which confirms it. This comes before
    // the search for rows, so ids that are not shown are confirmed as well.
    if (receipt && m_viewer.id && receipt->userId == *m_viewer.id)
        m_repository->confirmSeenAck(ids);
    QStringList own;
    // Positions are collected first and used right after, with no change to the list in between;
    // ids that are not shown drop out. Without any row the state is not touched.
    QList<qsizetype> rows;
    for (const QString &id : ids) {
        if (const qsizetype at = indexOf(id); at >= 0)
            rows.append(at);
    }
    if (rows.isEmpty())
        return;
    bool any = false;
    updateState([&](MessageState &live) {
        live.error.reset();
        for (const qsizetype at : rows) {
            ChatMessage &m = live.messages.edit(at);
            any = true;
            if (m.isMe)
                own.append(m.id);
            // An event may come without a receipt, or with one that names no user: the rows then
            // turn Read with their reader lists and counts unchanged. A reader already listed is
            // not counted again.
            if (receipt && !receipt->userId.isEmpty() && !m.seenUserIds.contains(receipt->userId)) {
                m.seenUserIds.append(receipt->userId);
                m.seenBy.append(*receipt);
                m.unseenUserIds.removeAll(receipt->userId);
                m.unseenBy.removeIf([&](const SeenBy &b) { return b.userId == receipt->userId; });
                ++m.seenCount;
                m.unseenCount = std::max<qint64>(0, m.unseenCount - 1);
            }
            m.status = MessageStatus::Read;
        }
    });
    if (!any)
        return;
    // Only the viewer's own messages have this receipt stored from here, and only when there is
    // one to store.
    if (receipt && !own.isEmpty())
        startTask(m_repository->cacheSeenBy(own, *receipt, m_slug));
}

// Reactions -------------------------------------------------------------------

QCoro::Task<> MessageNotifier::reactMessage(QString messageId, QString kind)
{
    const ChatMessage *shown = find(messageId);
    // One change per message at a time: a tap during one is dropped.
    if (!shown || !m_viewer.id || kind.isEmpty() || m_reactionsInFlight.contains(messageId))
        co_return;
    const AliveToken alive = m_alive.token();
    // Kept whole for the way back after a failure. It must be a copy, because the optimistic
    // update replaces the row.
    const ChatMessage before = *shown;
    const QString viewerId = *m_viewer.id;
    // The member's latest reaction (as the bubble counts it).
    const std::optional<MessageReaction> mine = winningReactionOf(before.reactions, viewerId);
    // A member holds one reaction: the same kind again takes it back.
    const bool removing = mine && mine->type == kind;
    if (removing && !mine->id)
        co_return; // not confirmed yet, so it cannot be removed
    ChatMessage optimistic = before;
    // All of the viewer's reactions go, and the number removed enters the count. From a count of
    // 3, another kind gives 3 - 1 + 1 = 3, taking it back gives 3 - 1 + 0 = 2, and a first
    // reaction gives 3 - 0 + 1 = 4.
    const qsizetype removed = optimistic.reactions.removeIf(
        [&](const MessageReaction &r) { return r.userId == viewerId; });
    if (!removing)
        optimistic.reactions.append(
            MessageReaction{std::nullopt, kind, viewerId, m_viewer.name, m_viewer.photo});
    optimistic.reactsCount =
        std::max<qint64>(0, optimistic.reactsCount - removed + (removing ? 0 : 1));
    updateMessageLocally(optimistic);
    m_reactionsInFlight.insert(messageId);
    // Only a starting value; both branches below overwrite it.
    Result<ChatMessage> answer = Failure{QString()};
    if (removing) {
        auto call = m_repository->removeReaction(messageId, *mine->id, m_slug);
        answer = co_await std::move(call);
    } else {
        auto call = m_repository->reactMessage(messageId, kind, m_slug);
        answer = co_await std::move(call);
    }
    if (!alive)
        co_return;
    // Released before the row is looked up, so that a row gone meanwhile does not leave its id
    // blocked for later taps.
    m_reactionsInFlight.remove(messageId);
    const ChatMessage *now = find(messageId);
    if (!now)
        co_return;
    if (const Failure *failure = answer.failure()) {
        // The whole message returns to what it was before the tap.
        MessageState s = next();
        for (qsizetype i = 0; i < s.messages.size(); ++i) {
            if (s.messages.at(i).id == messageId)
                s.messages.replace(i, before);
        }
        // A failure without a text of its own gets one that fits what was tried.
        s.error = failure->message.isEmpty() ? (removing ? u"Failed to remove reaction"_s
                                                         : u"Failed to react to message"_s)
                                             : failure->message;
        publish(std::move(s));
        co_return;
    }
    // The answer settles the viewer's own reaction; other members' come by
    // their events, which may be newer than the answer.
    ChatMessage confirmed = newestCopy(*answer.data());
    confirmed.isMe = now->isMe;
    QList<MessageReaction> reactions;
    // `now` is the row as it stands after the wait, with the others' reactions that came
    // meanwhile. The viewer's optimistic entry is left out, and the loop below brings in the
    // confirmed one with its id, which a later removal needs.
    for (const MessageReaction &r : now->reactions) {
        if (r.userId != viewerId)
            reactions.append(r);
    }
    for (const MessageReaction &r : confirmed.reactions) {
        if (r.userId == viewerId)
            reactions.append(r);
    }
    confirmed.reactions = std::move(reactions);
    // Counted from the joined list and not taken from the answer, so the number agrees with the
    // reactions shown.
    confirmed.reactsCount = confirmed.reactions.size();
    updateMessageLocally(confirmed);
}

void MessageNotifier::handleMessageReacted(const QJsonValue &payload)
{
    const RoomEventRead<RoomReaction> read = readMessageReacted(payload);
    if (const auto *fault = std::get_if<RoomEventFault>(&read)) {
        if (*fault == RoomEventFault::NoMessageId)
            devLog(lcChatRoom(), kRoomEventsComponent, u"MessageReacted: no message_id/user_id"_s);
        else if (*fault == RoomEventFault::UnknownAction)
            devLog(lcChatRoom(), kRoomEventsComponent, u"MessageReacted: unknown action"_s);
        return;
    }
    const RoomReaction &reaction = std::get<RoomReaction>(read);
    const QString &messageId = reaction.messageId;
    const QString &userId = reaction.userId;
    const QString &reactionId = reaction.reactionId;
    const QString &type = reaction.type;
    const bool adding = reaction.adding;
    // An event for a message that is not shown ends here, before the device write as well.
    const ChatMessage *shown = find(messageId);
    if (!shown)
        return;
    // The device copy takes every event of a shown message, also one the
    // list already shows (an own change confirmed by its answer first).
    queueReactionWrite(adding, type, messageId, reactionId, userId);
    ChatMessage changed = *shown;
    if (adding) {
        // The same id and kind is already in the list, so adding it again would only repaint.
        for (const MessageReaction &r : changed.reactions) {
            if (r.id && *r.id == reactionId && r.type == type)
                return; // already applied
        }
    }
    // One reaction per member: the old one goes before a new one is added, so a change of kind
    // leaves the count as it was.
    const qsizetype removed =
        changed.reactions.removeIf([&](const MessageReaction &r) { return r.userId == userId; });
    // Taking back a reaction the list does not hold must not lower the count.
    if (!adding && removed == 0)
        return;
    if (adding) {
        // Only the id, the kind and the user are filled in from the event; the member's name and
        // photo stay unset.
        MessageReaction r;
        r.id = reactionId;
        r.type = type;
        r.userId = userId;
        changed.reactions.append(std::move(r));
    }
    // The count may be lower than the list suggests; the floor keeps 0 - 1 + 0 from going below
    // zero.
    changed.reactsCount = std::max<qint64>(0, changed.reactsCount - removed + (adding ? 1 : 0));
    updateMessageLocally(changed);
}

} // namespace tavrin
