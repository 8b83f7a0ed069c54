/*
 * Marks incoming messages as seen in a room and keeps the reader lists of its rows in step with
 * the service. Both ways in, seenMessage and markSeenIfNeeded, pick a target, let
 * cascadeSeenLocally publish the change and only then send it, so the rows never wait for an
 * answer. Only markSeenIfNeeded remembers its ids and retries; its timers lead back into
 * emitSeenWithRetry. Channel events take a separate path through applySeenEvent, which adds
 * readers to the loaded rows. The messages themselves live in RoomList and are changed here
 * through its publish and update.
 */
#include "features/chat/presentation/room_receipts.h"

#include "core/logging/dev_log.h"
#include "core/time/clock.h"
#include "features/chat/domain/room_event_readers.h"
#include "features/chat/presentation/logging.h"
#include "features/chat/presentation/room_list.h"

#include <array>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kReceiptsComponent = u"MessageNotifier";
// Indexed by the attempt that just failed; the array's size is also the limit scheduleSeenRetry
// tests, so adding a delay adds a retry.
constexpr std::array<std::chrono::seconds, 3> kSeenRetryDelays{
    std::chrono::seconds(1), std::chrono::seconds(2), std::chrono::seconds(4)};

} // namespace

RoomReceipts::RoomReceipts(RoomList &list, std::shared_ptr<MessageEventsRepository> repository,
                           Clock &clock)
    : m_list(list)
    , m_repository(std::move(repository))
    , m_clock(clock)
{
}

RoomReceipts::~RoomReceipts()
{
    // Tokens die first: no wait resumes into the timers destroyed below.
    m_alive.invalidate();
    m_seenRetryTimers.clear();
}

// The id stays in m_seenEmitted, so a later markSeenIfNeeded for it still returns early until the
// cap pushes the id out.
void RoomReceipts::forget(const QString &messageId)
{
    m_seenRetryTimers.erase(messageId);
}

// Both callers check that the viewer has an id first, so an empty userId does not reach the
// cascade.
SeenBy RoomReceipts::ownReceipt() const
{
    const RoomViewer &viewer = m_list.viewer();
    return SeenBy{viewer.id.value_or(QString()), viewer.name.value_or(QString()), viewer.photo,
                  m_clock.now()};
}

// Works on a copy of the state and publishes it once at the end, or not at all when no row
// changed. Every unseen incoming row up to the target's timestamp becomes seen, but only the
// target itself gets the receipt and new counts.
void RoomReceipts::cascadeSeenLocally(const SeenBy &receipt, const ChatMessage &target)
{
    MessageState s = m_list.state();
    const std::optional<Instant> &seededAt = m_list.seededAt();
    int changed = 0;
    int beforeSeed = 0;
    for (qsizetype i = 0; i < s.messages.size(); ++i) {
        const ChatMessage &shown = s.messages.at(i);
        if (shown.isMe || shown.isSeen || shown.timestamp > target.timestamp)
            continue;
        ++changed;
        // A row stamped exactly at the seed instant counts as before it; newer rows were not part
        // of the seeded count and must not lower it.
        if (seededAt && !(shown.timestamp > *seededAt))
            ++beforeSeed;
        // Only the rows that change are copied; the rest stay shared.
        ChatMessage &m = s.messages.edit(i);
        m.isSeen = true;
        // The id check keeps a reader from being counted twice, and the clamp below keeps
        // unseenCount at 0 when it is already there.
        if (m.id == target.id && !m.seenUserIds.contains(receipt.userId)) {
            m.seenUserIds.append(receipt.userId);
            m.unseenUserIds.removeAll(receipt.userId);
            m.seenBy.append(receipt);
            m.unseenBy.removeIf([&](const SeenBy &b) { return b.userId == receipt.userId; });
            ++m.seenCount;
            m.unseenCount = std::max<qint64>(0, m.unseenCount - 1);
        }
    }
    if (changed == 0)
        return;
    // With a seeded count of 5 and 2 older rows now seen, 3 remain; with 2 and 2 nothing remains,
    // and the count is reset instead of being stored as 0.
    if (s.seededUnreadCount && beforeSeed > 0) {
        const int left = *s.seededUnreadCount - beforeSeed;
        if (left < 1)
            s.seededUnreadCount.reset();
        else
            s.seededUnreadCount = left;
    }
    s.error.reset();
    m_list.publish(std::move(s));
}

QCoro::Task<> RoomReceipts::seenMessage()
{
    const std::optional<QString> viewerId = m_list.viewer().id;
    if (m_list.state().messages.isEmpty() || !viewerId)
        co_return;
    std::optional<ChatMessage> target;
    const MessageList &shown = m_list.state().messages;
    // Walks from the newest end, so the first match covers all older unseen rows through the
    // cascade. Optimistic rows are passed over as targets.
    for (auto it = shown.crbegin(); it != shown.crend(); ++it) {
        if (!it->isMe && !it->isSeen && !it->isOptimistic()) {
            target = *it;
            break;
        }
    }
    if (!target)
        co_return;
    cascadeSeenLocally(ownReceipt(), *target);
    auto sending =
        m_repository->seenMessage(target->id, *viewerId, target->timestamp, m_list.slug());
    const Result<bool> answer = co_await std::move(sending);
    // A failure is only logged: the rows stay seen locally and no retry is scheduled.
    if (answer.isFailure())
        devLog(lcChatRoom(), kReceiptsComponent, u"Error marking message as seen"_s);
}

QCoro::Task<> RoomReceipts::markSeenIfNeeded(QString messageId)
{
    const ChatMessage *shown = m_list.find(messageId);
    if (!m_list.viewer().id || !shown || shown->isMe || shown->isSeen ||
        m_seenEmitted.contains(messageId))
        co_return;
    // Recorded before anything is sent, so a second call for the same row during the wait or
    // between retries returns above.
    addEmitted(messageId);
    // Copied because the cascade publishes a new state, while the pointer refers to the list as it
    // was before.
    const ChatMessage target = *shown;
    cascadeSeenLocally(ownReceipt(), target);
    auto emitting = emitSeenWithRetry(0, messageId);
    co_await std::move(emitting);
}

// Keeps the set for lookup and the list for age, both holding the same ids. Re-adding an id moves
// it to the newest end; the 501st distinct id pushes out the oldest.
void RoomReceipts::addEmitted(const QString &messageId)
{
    m_seenEmittedOrder.removeAll(messageId);
    m_seenEmittedOrder.append(messageId);
    m_seenEmitted.insert(messageId);
    while (m_seenEmittedOrder.size() > kSeenEmittedCap)
        m_seenEmitted.remove(m_seenEmittedOrder.takeFirst());
}

QCoro::Task<> RoomReceipts::emitSeenWithRetry(int attempt, QString messageId)
{
    const ChatMessage *shown = m_list.find(messageId);
    // A retry runs seconds after the first send, so the row may have left the list or been deleted
    // meanwhile; then the chain ends without sending.
    if (attempt >= 1 && (!shown || shown->isDeleted)) {
        m_seenRetryTimers.erase(messageId);
        co_return;
    }
    const std::optional<QString> viewerId = m_list.viewer().id;
    if (!shown || !viewerId)
        co_return;
    // Taken before the wait, because the receipts may be destroyed during it; after the wait no
    // member may be touched until the token has been checked.
    const AliveToken alive = m_alive.token();
    auto sending = m_repository->seenMessage(messageId, *viewerId, shown->timestamp, m_list.slug());
    const Result<bool> answer = co_await std::move(sending);
    if (!alive)
        co_return;
    if (answer.isSuccess())
        m_seenRetryTimers.erase(messageId);
    else
        scheduleSeenRetry(attempt, messageId);
}

// Failure of attempt 0 waits 1 s, of attempt 1 waits 2 s and of attempt 2 waits 4 s; when attempt
// 3 fails too, no delay is left and the chain ends.
void RoomReceipts::scheduleSeenRetry(int attempt, const QString &messageId)
{
    if (attempt < int(kSeenRetryDelays.size())) {
        const QString id = messageId;
        m_seenRetryTimers[id] =
            m_clock.startTimer(kSeenRetryDelays[std::size_t(attempt)], [this, id, attempt] {
                startRoomTask(m_repository, emitSeenWithRetry(attempt + 1, id));
            });
        return;
    }
    devWarn(lcChatRoom(), kReceiptsComponent,
            u"markSeenIfNeeded gave up on "_s + messageId + u" after 3 attempts"_s);
    // Forgetting the id lifts the block in m_seenEmitted, though markSeenIfNeeded still skips the
    // row while it is marked seen locally.
    m_seenEmitted.remove(messageId);
    m_seenEmittedOrder.removeAll(messageId);
    m_seenRetryTimers.erase(messageId);
}

void RoomReceipts::applySeenEvent(const QJsonValue &payload)
{
    const RoomEventRead<RoomSeen> read = readMessageSeen(payload, m_clock.now());
    if (const auto *fault = std::get_if<RoomEventFault>(&read)) {
        if (*fault == RoomEventFault::NoMessageIds)
            devLog(lcChatRoom(), kReceiptsComponent, u"MessageSeen event has empty message_ids"_s);
        return;
    }
    const QStringList &ids = std::get<RoomSeen>(read).messageIds;
    const std::optional<SeenBy> &receipt = std::get<RoomSeen>(read).receipt;
    const std::optional<QString> &viewerId = m_list.viewer().id;
    // Confirmed before the rows are looked up, so the viewer's ack counts even when none of the
    // messages is loaded.
    if (receipt && viewerId && receipt->userId == *viewerId)
        m_repository->confirmSeenAck(ids);
    QStringList own;
    QList<qsizetype> rows;
    // Ids that are not loaded are dropped here; if none remains, the state is left untouched.
    for (const QString &id : ids) {
        if (const qsizetype at = m_list.indexOf(id); at >= 0)
            rows.append(at);
    }
    if (rows.isEmpty())
        return;
    bool any = false;
    m_list.update([&](MessageState &live) {
        live.error.reset();
        for (const qsizetype at : rows) {
            ChatMessage &m = live.messages.edit(at);
            any = true;
            if (m.isMe)
                own.append(m.id);
            // A repeated event, or one for a reader already listed, changes no counts; the status
            // below is set either way.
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
    // Only the viewer's own messages get their new reader stored, and only when the event carried
    // a receipt.
    if (receipt && !own.isEmpty())
        startRoomTask(m_repository, m_repository->cacheSeenBy(own, *receipt, m_list.slug()));
}

} // namespace tavrin
