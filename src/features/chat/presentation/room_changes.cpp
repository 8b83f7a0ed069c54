/*
 * Carries the viewer's edits, deletions, forwards and reactions to the repository and brings the
 * outcome back into the room's list. State changes take a state from `next()`, alter it and hand
 * it to `publish()`, while single messages go through `updateMessage()`. The published `isEditing`
 * and `isForwarding` flags and the set of reactions in flight keep changes of one sort from
 * overlapping. An alive token is taken before every wait and checked after it, because the object
 * may be destroyed meanwhile. Edits, deletions and forwards alter the messages only after the
 * answer, whereas a reaction is shown first and settled or undone later.
 */
#include "features/chat/presentation/room_changes.h"

#include "core/logging/dev_log.h"
#include "features/chat/domain/message_reactions.h"
#include "features/chat/domain/message_use_cases.h"
#include "features/chat/presentation/logging.h"
#include "features/chat/presentation/room_cache_writer.h"
#include "features/chat/presentation/room_list.h"
#include "features/chat/presentation/room_receipts.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// room_events.cpp logs under the same component, so the lines of both appear together.
constexpr QStringView kChangesComponent = u"MessageNotifier";

} // namespace

RoomChanges::RoomChanges(RoomList &list, RoomReceipts &receipts, RoomCacheWriter &writes,
                         std::shared_ptr<MessageChangesRepository> repository,
                         std::function<bool()> isConfidential)
    : m_list(list)
    , m_receipts(receipts)
    , m_writes(writes)
    , m_repository(std::move(repository))
    , m_isConfidential(std::move(isConfidential))
{
}

// Invalidating the tokens makes a suspended call return at its next check instead of touching
// members that are gone.
RoomChanges::~RoomChanges()
{
    m_alive.invalidate();
}

QCoro::Task<bool> RoomChanges::editMessage(QString messageId, QString text, QStringList uploadIds,
                                           QStringList removeUploadIds)
{
    // The flag lives in the published state, so every later path on which the object is still
    // alive has to clear it, or all further edits would be dropped.
    if (m_list.state().isEditing)
        co_return false;
    const AliveToken alive = m_alive.token();
    MessageState editing = m_list.next();
    editing.isEditing = true;
    m_list.publish(std::move(editing));
    EditMessageUseCase useCase(m_repository);
    auto calling = useCase.call(
        MessageChangesRepository::EditRequest{messageId, m_list.slug(), std::move(text),
                                              std::move(uploadIds), std::move(removeUploadIds)});
    Result<ChatMessage> answer = co_await std::move(calling);
    // From here on `this` may be gone: the return must come before any member is used.
    if (!alive)
        co_return false;
    if (const Failure *failure = answer.failure()) {
        MessageState s = m_list.next();
        s.isEditing = false;
        s.error = failure->message;
        m_list.publish(std::move(s));
        co_return false;
    }
    ChatMessage edited = *answer.data();
    // `isMe` is carried over from the shown copy rather than taken from the answer. The lookup
    // runs after the wait because the list may have changed, and an edited message no longer shown
    // keeps the answer's value.
    if (const ChatMessage *shown = m_list.find(edited.id))
        edited.isMe = shown->isMe;
    // The repository wrote the edit through to the device.
    applyEditedMessage(m_list.newestCopy(std::move(edited)));
    // A fresh state is taken after the message update, so it starts from the list with the edit in
    // it.
    MessageState s = m_list.next();
    s.isEditing = false;
    m_list.publish(std::move(s));
    co_return true;
}

void RoomChanges::applyEditedMessage(const ChatMessage &message)
{
    m_list.updateMessage(message);
}

// The message stays as it is until the service agrees; a failure only publishes the error. When
// the room closes during the wait, the caller still learns the real result, since `answer` is a
// local of the coroutine.
QCoro::Task<bool> RoomChanges::deleteMessage(QString messageId)
{
    const AliveToken alive = m_alive.token();
    auto deleting = m_repository->deleteMessage(messageId);
    const Result<bool> answer = co_await std::move(deleting);
    if (!alive)
        co_return answer.isSuccess();
    if (const Failure *failure = answer.failure()) {
        MessageState s = m_list.next();
        s.error = failure->message;
        m_list.publish(std::move(s));
        co_return false;
    }
    markMessageDeletedLocally(messageId);
    co_return true;
}

// An empty list returns at once without a request. A failure and a closed room both give an empty
// list, so the caller can't tell them apart from "nothing deleted" by the result alone.
QCoro::Task<QStringList> RoomChanges::deleteMessages(QStringList messageIds)
{
    if (messageIds.isEmpty())
        co_return QStringList();
    const AliveToken alive = m_alive.token();
    auto deleting = m_repository->deleteMessagesBulk(std::move(messageIds));
    Result<QStringList> answer = co_await std::move(deleting);
    if (!alive)
        co_return QStringList();
    if (const Failure *failure = answer.failure()) {
        MessageState s = m_list.next();
        s.error = failure->message;
        m_list.publish(std::move(s));
        co_return QStringList();
    }
    // Follows the ids in the answer, not those asked for: with a, b and c requested and a and c
    // reported, b stays untouched.
    for (const QString &id : *answer.data())
        markMessageDeletedLocally(id);
    co_return *answer.data();
}

// Reached from the delete calls here and from the delete event in `RoomEvents`, so the same id can
// come twice. The second call finds `isDeleted` set and stops before the receipts, the list and
// the device are touched again. An id that isn't in the list changes nothing.
void RoomChanges::markMessageDeletedLocally(const QString &messageId)
{
    const ChatMessage *shown = m_list.find(messageId);
    if (!shown)
        return;
    // Noted even when the shown copy is already a tombstone; `RoomEvents` asks the list about
    // deleted ids before it accepts a new message.
    m_list.noteDeleted(messageId);
    if (shown->isDeleted)
        return;
    // Only the flag changes, so the tombstone keeps the id and the other fields of the shown
    // message.
    ChatMessage tombstone = *shown;
    tombstone.isDeleted = true;
    m_receipts.forget(messageId);
    m_list.updateMessage(tombstone);
    // The device's copy too: a repaint or the next start shows the tombstone.
    m_writes.flush();
    startRoomTask(m_repository, m_repository->cacheDeletedMessages({messageId}));
}

// An empty `std::function` throws when called, so its presence is tested first. The question is
// asked anew on each forward, which lets a change of confidentiality take effect at once.
bool RoomChanges::forwardRefused() const
{
    // The page hides the action; the room holds the rule for every caller.
    if (!m_isConfidential || !m_isConfidential())
        return false;
    devLog(lcChatRoom(), kChangesComponent,
           u"forward refused: "_s + m_list.slug() + u" is confidential"_s);
    return true;
}

QCoro::Task<bool> RoomChanges::forwardMessage(QString messageId, QString targetSlug)
{
    // The running forward is tested first, so a refusal is logged only for a call that would
    // otherwise have gone out.
    if (m_list.state().isForwarding || forwardRefused())
        co_return false;
    const AliveToken alive = m_alive.token();
    MessageState forwarding = m_list.next();
    forwarding.isForwarding = true;
    m_list.publish(std::move(forwarding));
    auto calling = m_repository->forwardMessage(std::move(messageId), std::move(targetSlug));
    const Result<ChatMessage> answer = co_await std::move(calling);
    if (!alive)
        co_return false;
    // Success and failure share this one state, so the flag is cleared either way and an error
    // appears together with it.
    MessageState s = m_list.next();
    s.isForwarding = false;
    if (const Failure *failure = answer.failure())
        s.error = failure->message;
    m_list.publish(std::move(s));
    co_return answer.isSuccess();
}

// Shares `isForwarding` with the single forward, so neither can start while the other runs.
QCoro::Task<bool> RoomChanges::forwardMessages(QStringList messageIds, QString targetSlug)
{
    if (m_list.state().isForwarding || messageIds.isEmpty() || forwardRefused())
        co_return false;
    const AliveToken alive = m_alive.token();
    MessageState forwarding = m_list.next();
    forwarding.isForwarding = true;
    m_list.publish(std::move(forwarding));
    auto calling = m_repository->forwardMessagesBulk(std::move(messageIds), std::move(targetSlug));
    const Result<QStringList> answer = co_await std::move(calling);
    if (!alive)
        co_return false;
    MessageState s = m_list.next();
    s.isForwarding = false;
    if (const Failure *failure = answer.failure())
        s.error = failure->message;
    m_list.publish(std::move(s));
    // An accepted request that forwarded nothing counts as false, while one id out of three is
    // enough for true.
    co_return answer.isSuccess() && !answer.data()->isEmpty();
}

// Works in three steps: show the expected outcome, ask the service, then either restore the
// earlier copy or merge the answer into what the list shows by then. The viewer's id must be
// known, since it picks out the viewer's own reaction throughout.
QCoro::Task<> RoomChanges::reactMessage(QString messageId, QString kind)
{
    const ChatMessage *shown = m_list.find(messageId);
    // One change per message at a time: a tap during one is dropped.
    if (!shown || !m_list.viewer().id || kind.isEmpty() || m_reactionsInFlight.contains(messageId))
        co_return;
    const AliveToken alive = m_alive.token();
    // A copy, not the pointer: it serves as the rollback after the wait, when the list may hold
    // other data.
    const ChatMessage before = *shown;
    const QString viewerId = *m_list.viewer().id;
    // The member's latest reaction (as the bubble counts it).
    const std::optional<MessageReaction> mine = winningReactionOf(before.reactions, viewerId);
    // A member holds one reaction: the same kind again takes it back.
    const bool removing = mine && mine->type == kind;
    // The optimistic entry below is appended without an id, and `removeReaction` needs one.
    if (removing && !mine->id)
        co_return; // not confirmed yet, so it cannot be removed
    ChatMessage optimistic = before;
    const qsizetype removed = optimistic.reactions.removeIf(
        [&](const MessageReaction &r) { return r.userId == viewerId; });
    if (!removing)
        optimistic.reactions.append(MessageReaction{std::nullopt, kind, viewerId,
                                                    m_list.viewer().name, m_list.viewer().photo});
    // With a count of 3, a first reaction gives 3 - 0 + 1 = 4, a switch to another kind 3 - 1 + 1
    // = 3, and taking it back 3 - 1 + 0 = 2. The floor of 0 covers a count smaller than the
    // entries removed.
    optimistic.reactsCount =
        std::max<qint64>(0, optimistic.reactsCount - removed + (removing ? 0 : 1));
    m_list.updateMessage(optimistic);
    m_reactionsInFlight.insert(messageId);
    // Only a starting value: both branches assign the real answer before it is read.
    Result<ChatMessage> answer = Failure{QString()};
    if (removing) {
        auto call = m_repository->removeReaction(messageId, *mine->id, m_list.slug());
        answer = co_await std::move(call);
    } else {
        auto call = m_repository->reactMessage(messageId, kind, m_list.slug());
        answer = co_await std::move(call);
    }
    if (!alive)
        co_return;
    // Cleared before the outcome is looked at, so the message accepts new taps after a failure, or
    // once it has left the list, too.
    m_reactionsInFlight.remove(messageId);
    const ChatMessage *now = m_list.find(messageId);
    if (!now)
        co_return;
    if (const Failure *failure = answer.failure()) {
        // The whole message returns to what it was before the tap.
        MessageState s = m_list.next();
        // The old copy goes into the same state as the error, so both show in one publish.
        for (qsizetype i = 0; i < s.messages.size(); ++i) {
            if (s.messages.at(i).id == messageId)
                s.messages.replace(i, before);
        }
        s.error = failure->message.isEmpty() ? (removing ? u"Failed to remove reaction"_s
                                                         : u"Failed to react to message"_s)
                                             : failure->message;
        m_list.publish(std::move(s));
        co_return;
    }
    // The answer settles the viewer's own reaction; other members' come by
    // their events, which may be newer than the answer.
    ChatMessage confirmed = m_list.newestCopy(*answer.data());
    confirmed.isMe = now->isMe;
    // Others' reactions come from the list as it is now and the viewer's from the confirmed copy,
    // which brings the id a later removal needs.
    QList<MessageReaction> reactions;
    for (const MessageReaction &r : now->reactions) {
        if (r.userId != viewerId)
            reactions.append(r);
    }
    for (const MessageReaction &r : confirmed.reactions) {
        if (r.userId == viewerId)
            reactions.append(r);
    }
    confirmed.reactions = std::move(reactions);
    // Counted from the merged list, not calculated from the old count: two others and the viewer's
    // one give 3.
    confirmed.reactsCount = confirmed.reactions.size();
    m_list.updateMessage(confirmed);
}

} // namespace tavrin
