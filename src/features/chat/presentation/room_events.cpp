/*
 * Subscribes to the room's channel and turns its events into changes of the list, the device copy
 * and the typing users. `handleRoomEvent` picks a handler by event name; most handlers read the
 * payload into a typed value first and drop it when that fails. Changes that need more than the
 * payload run as separate tasks, which fetch through the repositories and check an alive token
 * after each wait. Sets of message ids record which inserts and detail fetches are under way, so
 * that repeated events and deletions arriving during a wait are handled in order. Receipts and
 * tombstones are passed on to the collaborators that own them.
 */
#include "features/chat/presentation/room_events.h"

#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "core/socket/reverb_service.h"
#include "core/socket/socket_payload.h"
#include "core/time/clock.h"
#include "features/chat/domain/room_event_readers.h"
#include "features/chat/domain/room_media_auto_download.h"
#include "features/chat/presentation/logging.h"
#include "features/chat/presentation/room_cache_writer.h"
#include "features/chat/presentation/room_changes.h"
#include "features/chat/presentation/room_list.h"
#include "features/chat/presentation/room_outbox.h"
#include "features/chat/presentation/room_receipts.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kRoomEventsComponent = u"MessageNotifier";
// Each name here has its branch in `handleRoomEvent`. A name added only here would be subscribed
// to and then ignored without a log line.
const QStringList kRoomEventNames{
    u"NewMessage"_s,     u"MessageSeen"_s,   u"MessageModified"_s, u"MessageReacted"_s,
    u"MessageDeleted"_s, u"MessagePinned"_s, u"MessageUnpinned"_s, u"client-user-typing"_s};

} // namespace

RoomEvents::RoomEvents(Collaborators others, std::shared_ptr<MessagePagingRepository> repository,
                       std::shared_ptr<MessageEventsRepository> members, Clock &clock,
                       std::shared_ptr<RoomMediaAutoDownload> autoDownload)
    : m_list(others.list)
    , m_outbox(others.outbox)
    , m_receipts(others.receipts)
    , m_changes(others.changes)
    , m_writes(others.writes)
    , m_repository(std::move(repository))
    , m_members(std::move(members))
    , m_clock(clock)
    , m_autoDownload(std::move(autoDownload))
{
}

RoomEvents::~RoomEvents()
{
    // Tokens die first: no wait resumes into the parts destroyed below.
    m_alive.invalidate();
    // The timers' callbacks hold a plain `this`, so their handles go while the object is still
    // whole.
    m_typingTimers.clear();
}

// Nobody waits for these tasks or sees a result, so each one deals with its own failures.
void RoomEvents::startTask(QCoro::Task<> task)
{
    startRoomTask(m_repository, std::move(task));
}

void RoomEvents::addIncomingMessage(ChatMessage message)
{
    m_list.addIncoming(std::move(message));
}

// The empty subscription puts the member back to its state before the first join.
void RoomEvents::unsubscribe()
{
    m_channel.dispose();
    m_channel = ReverbChannelSubscription();
}

// Being subscribed already, or having no service, counts as success and joins nothing.
QCoro::Task<VoidResult> RoomEvents::subscribeToChannel(std::shared_ptr<ReverbService> reverb)
{
    if (m_channel.isActive() || !reverb)
        co_return VoidResult::success();
    const AliveToken alive = m_alive.token();
    SocketEventMap events;
    for (const QString &name : kRoomEventNames) {
        // Each handler keeps its own copy of the name, because the payload alone doesn't say which
        // event it belongs to.
        events.append({name, SocketHandler([this, name](const QJsonValue &payload) {
                           handleRoomEvent(name, payload);
                       })});
    }
    auto subscribing =
        reverb->subscribeWithAutoReconnect(u"presence-chat."_s + m_list.slug(), std::move(events));
    Result<ReverbChannelSubscription> answer = co_await std::move(subscribing);
    // The handlers registered above point to an object that no longer exists, so a join that
    // succeeded late is disposed of here. A failed one holds no subscription to release.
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

void RoomEvents::handleRoomEvent(const QString &event, const QJsonValue &payload)
{
    if (event == u"NewMessage")
        handleNewMessage(payload);
    else if (event == u"MessageSeen")
        m_receipts.applySeenEvent(payload);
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

// The order matters: ownership is settled first because the outbox check depends on it, and
// deleted ids are turned away before anything is queued for the device. Only then is the message
// offered to the outbox or sent on to be inserted.
void RoomEvents::handleNewMessage(const QJsonValue &payload)
{
    const std::optional<QJsonObject> decoded = decodeSocketPayload(payload, u"NewMessage"_s);
    if (!decoded)
        return;
    // The event may sit inside a data wrapper or be the payload itself; both forms end up as one
    // object for the parser.
    const QJsonObject event = unwrapSocketData(*decoded).value_or(*decoded);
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
    // Worked out by comparing ids. An unknown viewer or an empty sender gives false, so two
    // missing ids never match.
    model.isMe =
        m_list.viewer().id && !model.senderId.isEmpty() && model.senderId == *m_list.viewer().id;
    if (m_list.isDeletedHere(model.id))
        return; // a late echo of a message deleted meanwhile
    // The socket copy is the service's own text: the device keeps it (a
    // newer copy there stays).
    m_writes.queueMessage(model);
    ChatMessage message = model;
    // An own message that the outbox recognises ends here, since a second insert would show it
    // twice. One it doesn't claim goes on like anyone else's.
    if (message.isMe && m_outbox.reconcileOwnEcho(message, event))
        return;
    startTask(insertWhenDetailReady(std::move(message), needsDetail));
}

// A QCoro task runs at once up to its first wait, so the id is marked before the handler returns
// and a repeated event finds it. The mark stays until the message is in the list or dropped, which
// is what `isInserting` reports.
QCoro::Task<> RoomEvents::insertWhenDetailReady(ChatMessage message, bool needsDetail)
{
    const QString id = message.id;
    if (m_list.find(id) || m_incomingInFlight.contains(id))
        co_return;
    const AliveToken alive = m_alive.token();
    m_incomingInFlight.insert(id);
    // The socket copy is the fallback whenever the steps below bring nothing better.
    ChatMessage full = message;
    // A slim socket copy may lack its attachments' details: not downloaded.
    bool complete = true;
    if (needsDetail) {
        auto fetching = m_repository->getMessageDetail(id, m_list.slug());
        Result<ChatMessage> detail = co_await std::move(fetching);
        if (!alive)
            co_return;
        if (detail.isSuccess()) {
            full = *detail.data();
            // The ownership worked out from the socket event is kept over the one in the fetched
            // copy.
            full.isMe = message.isMe;
        } else {
            devLog(lcChatRoom(), kRoomEventsComponent,
                   u"Detail fetch failed for incoming "_s + id + u" \u2014 inserting slim copy"_s);
            // The slim copy is still inserted, so a failed fetch costs the automatic download but
            // not the message.
            complete = false;
        }
    } else {
        // The socket copy has all the details here, so the repository only hydrates it; an empty
        // result leaves the copy as it came.
        auto hydrating = m_repository->hydrateMessages({message}, m_list.slug());
        QList<ChatMessage> hydrated = co_await std::move(hydrating);
        if (!alive)
            co_return;
        if (!hydrated.isEmpty())
            full = hydrated.first();
    }
    // `remove` both answers whether a deletion came during the wait and clears the note, so the
    // set keeps no id once its insert is over.
    if (m_deletedWhileInFlight.remove(id))
        devLog(lcChatRoom(), kRoomEventsComponent,
               u"Pending insert dropped \u2014 "_s + id + u" deleted mid-fetch"_s);
    else {
        // Dispatched before the insert because `full` is moved into the list on the next step.
        if (complete && m_autoDownload)
            m_autoDownload->dispatch({full});
        m_list.addIncoming(std::move(full));
    }
    m_incomingInFlight.remove(id);
}

// Only the id is taken from the event; the changed content comes from the detail fetch. Faults
// other than a missing id are dropped without a log line.
void RoomEvents::handleMessageModified(const QJsonValue &payload)
{
    const RoomEventRead<QString> read = readMessageModified(payload);
    if (const auto *fault = std::get_if<RoomEventFault>(&read)) {
        if (*fault == RoomEventFault::NoMessageId)
            devLog(lcChatRoom(), kRoomEventsComponent, u"MessageModified: missing message id"_s);
        return;
    }
    startTask(hydrateFromDetail(std::get<QString>(read)));
}

// Serves pinning and unpinning alike: the fetched detail says which state holds now, so the
// event's name isn't needed.
void RoomEvents::handlePinChanged(const QJsonValue &payload)
{
    const RoomEventRead<QString> read = readMessageReference(payload, u"MessagePinChanged"_s);
    if (!std::holds_alternative<QString>(read)) {
        devLog(lcChatRoom(), kRoomEventsComponent,
               u"Pin event missing message id \u2014 ignored"_s);
        return;
    }
    startTask(hydrateFromDetail(std::get<QString>(read)));
}

// The flag is set on the shown copy first, then the detail is fetched. A failed fetch is only
// logged, so the local flag then stays as set here.
void RoomEvents::applyOwnPinChange(const QString &messageId, bool isPinned)
{
    const ChatMessage *shown = m_list.find(messageId);
    if (!shown)
        return;
    ChatMessage changed = *shown;
    changed.isPinned = isPinned;
    m_list.updateMessage(changed);
    startTask(hydrateFromDetail(messageId));
}

// Allows one fetch per message at a time. Three changes arriving during a fetch leave a single
// dirty mark, so two fetches run in total, not four. The second begins after all three, so its
// answer isn't older than the last of them.
QCoro::Task<> RoomEvents::hydrateFromDetail(QString messageId)
{
    if (!m_list.find(messageId))
        co_return;
    if (m_detailInFlight.contains(messageId)) {
        // One more fetch after this one, however many changes come meanwhile.
        m_detailDirty.insert(messageId);
        co_return;
    }
    const AliveToken alive = m_alive.token();
    m_detailInFlight.insert(messageId);
    auto fetching = m_repository->getMessageDetail(messageId, m_list.slug());
    Result<ChatMessage> detail = co_await std::move(fetching);
    if (!alive)
        co_return;
    if (detail.isSuccess()) {
        // Looked up again because the message may have left the list during the wait; the fetched
        // copy is then discarded.
        if (const ChatMessage *shown = m_list.find(messageId)) {
            ChatMessage merged = *detail.data();
            merged.isMe = shown->isMe;
            m_list.updateMessage(m_list.newestCopy(std::move(merged)));
        }
    } else {
        // The next check brings the change instead.
        devLog(lcChatRoom(), kRoomEventsComponent,
               u"Detail reconciliation failed for "_s + messageId + u": "_s +
                   failureLogText(*detail.failure()));
    }
    // The mark has to go before the repeat starts. The new task runs at once and would otherwise
    // find the id in flight, set it dirty again and return without fetching. A failed fetch is
    // repeated too if a change came meanwhile.
    m_detailInFlight.remove(messageId);
    if (m_detailDirty.remove(messageId))
        startTask(hydrateFromDetail(messageId));
}

void RoomEvents::handleMessageDeleted(const QJsonValue &payload)
{
    const RoomEventRead<QString> read = readMessageReference(payload, u"MessageDeleted"_s);
    if (!std::holds_alternative<QString>(read)) {
        devLog(lcChatRoom(), kRoomEventsComponent, u"MessageDeleted event missing message_id"_s);
        return;
    }
    const QString &id = std::get<QString>(read);
    // A message still being fetched isn't in the list yet, so marking it there would find nothing;
    // this note makes the pending insert drop it. Ids that aren't in flight are left out, as no
    // insert would ever clear them.
    if (m_incomingInFlight.contains(id))
        m_deletedWhileInFlight.insert(id);
    m_changes.markMessageDeletedLocally(id);
}

void RoomEvents::handleUserTyping(const QJsonValue &payload)
{
    const RoomEventRead<RoomTyping> read = readUserTyping(payload);
    if (const auto *fault = std::get_if<RoomEventFault>(&read)) {
        if (*fault == RoomEventFault::WrongFieldTypes)
            devLog(lcChatRoom(), kRoomEventsComponent,
                   u"Error handling client-user-typing whisper"_s);
        return;
    }
    const RoomTyping &typing = std::get<RoomTyping>(read);
    // The viewer's own typing is never shown, and an event without a user id names nobody.
    if (typing.userId.isEmpty() || (m_list.viewer().id && typing.userId == *m_list.viewer().id))
        return;
    if (typing.isTyping)
        startTask(resolveAndUpsertTypingUser(typing.userId));
    else
        removeTypingUser(typing.userId);
}

// The whisper gives only an id, so the name and picture are looked up first. An unresolved member
// is still listed, with both left empty.
QCoro::Task<> RoomEvents::resolveAndUpsertTypingUser(QString userId)
{
    const AliveToken alive = m_alive.token();
    auto resolving = m_members->resolveMember(m_list.slug(), userId);
    const std::optional<MemberIdentity> member = co_await std::move(resolving);
    if (!alive)
        co_return;
    upsertTypingUser(TypingUser{userId, member ? member->name : QString(),
                                member ? member->profile.value_or(QString()) : QString()});
}

void RoomEvents::upsertTypingUser(TypingUser user)
{
    const QString userId = user.userId;
    MessageState s = m_list.next();
    // Removing before appending keeps one entry per user, with the latest to type at the end.
    s.typingUsers.removeIf([&](const TypingUser &t) { return t.userId == userId; });
    s.typingUsers.append(std::move(user));
    m_list.publish(std::move(s));
    // Every whisper starts a new period of `kTypingExpiry`: with whispers at 0 and 4 seconds, the
    // timer set by the second ends at 10. It covers a client that never reports that typing
    // stopped.
    m_typingTimers[userId] =
        m_clock.startTimer(kTypingExpiry, [this, userId] { removeTypingUser(userId); });
}

// Called both by a stop event and by the expiry timer, so a missing timer or a missing entry is
// normal.
void RoomEvents::removeTypingUser(const QString &userId)
{
    const QString id = userId; // the timer's own copy goes with its handle
    if (auto it = m_typingTimers.find(id); it != m_typingTimers.end()) {
        // The handle leaves the map before it is cancelled, so the map holds no spent entry while
        // `cancel` runs.
        TimerHandle spent = std::move(it->second);
        m_typingTimers.erase(it);
        spent.cancel();
    }
    MessageState s = m_list.next();
    // The state is published only when an entry was removed, so a stop for someone not listed
    // causes no repaint.
    if (s.typingUsers.removeIf([&](const TypingUser &t) { return t.userId == id; }) > 0)
        m_list.publish(std::move(s));
}

// Applies the reaction to the shown copy directly, without a detail fetch. Messages that aren't in
// the list are skipped before the device write as well.
void RoomEvents::handleMessageReacted(const QJsonValue &payload)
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
    const ChatMessage *shown = m_list.find(messageId);
    if (!shown)
        return;
    // The device copy takes every event of a shown message, also one the
    // list already shows (an own change confirmed by its answer first).
    m_writes.queueReaction({adding, type, messageId, reactionId, userId});
    ChatMessage changed = *shown;
    if (adding) {
        // An event seen before matches on both id and kind. The viewer's optimistic entry has no
        // id yet, so it doesn't match and is replaced below by the one with the id.
        for (const MessageReaction &r : changed.reactions) {
            if (r.id && *r.id == reactionId && r.type == type)
                return; // already applied
        }
    }
    // A member holds one reaction, so a new one first clears whatever that member had, whichever
    // kind it was.
    const qsizetype removed =
        changed.reactions.removeIf([&](const MessageReaction &r) { return r.userId == userId; });
    if (!adding && removed == 0)
        return;
    if (adding) {
        MessageReaction r;
        r.id = reactionId;
        r.type = type;
        r.userId = userId;
        changed.reactions.append(std::move(r));
    }
    // From a count of 5, a new reaction gives 6, a change of kind 5 - 1 + 1 = 5 and a removal 4.
    // It works from the stored count, and the floor of 0 covers one that was already too low.
    changed.reactsCount = std::max<qint64>(0, changed.reactsCount - removed + (adding ? 1 : 0));
    m_list.updateMessage(changed);
}

} // namespace tavrin
