/*
 * Keeps the rules by which rows enter and change in one room's list, while the state itself lives
 * with the host. A change goes either through next() and publish(), which outdates the row index,
 * or through update(), which edits in place and keeps the index. Fetched copies are meant to pass
 * newestCopy before they are shown, as it weighs them against the shown row.
 */
#include "features/chat/presentation/room_list.h"

#include "core/async/detached_task.h"
#include "features/chat/presentation/message_order.h"

namespace tavrin {

namespace {

template <class List>
QSet<QString> roomIdsOf(const List &messages)
{
    QSet<QString> ids;
    ids.reserve(messages.size());
    for (const ChatMessage &m : messages)
        ids.insert(m.id);
    return ids;
}

// `keep` sits in this coroutine's frame and is let go only after the task is done, so what it
// holds outlives the work.
QCoro::Task<> roomTaskKeeping(std::shared_ptr<const void> keep, QCoro::Task<> task)
{
    co_await std::move(task);
    keep.reset();
}

} // namespace

QSet<QString> roomMessageIds(const QList<ChatMessage> &messages)
{
    return roomIdsOf(messages);
}

QSet<QString> roomMessageIds(const MessageList &messages)
{
    return roomIdsOf(messages);
}

void startRoomTask(std::shared_ptr<const void> keep, QCoro::Task<> task)
{
    startDetached(roomTaskKeeping(std::move(keep), std::move(task)));
}

MessagePagingRepository::HistoryQuery roomPageQuery(const QString &slug, std::optional<int> page)
{
    MessagePagingRepository::HistoryQuery query;
    query.slug = slug;
    query.page = page;
    query.perPage = kRoomPageSize;
    return query;
}

RoomList::RoomList(RoomStateHost &host, QString slug, RoomViewer viewer)
    : m_host(host)
    , m_slug(std::move(slug))
    , m_viewer(std::move(viewer))
{
}

MessageState RoomList::next() const
{
    MessageState s = state();
    s.error.reset();
    return s;
}

// The generation moves before the host is told: a listener that looks up a row from inside
// setRoomState must not meet the old list's index.
void RoomList::publish(MessageState next)
{
    ++m_listGeneration; // the row index is built again on the next look-up
    m_host.setRoomState(std::move(next));
}

// Leaves the generation alone, so a change that inserts or moves rows must put the index right
// itself, as addIncoming does.
void RoomList::update(const std::function<void(MessageState &)> &change)
{
    m_host.updateRoomState(change);
}

void RoomList::showError(QString error)
{
    MessageState s = next();
    s.error = std::move(error);
    publish(std::move(s));
}

void RoomList::clearError()
{
    publish(next());
}

const ChatMessage *RoomList::find(const QString &messageId) const
{
    const qsizetype at = indexOf(messageId);
    return at < 0 ? nullptr : &state().messages.at(at);
}

qsizetype RoomList::indexOf(const QString &messageId) const
{
    const MessageList &list = state().messages;
    // The two generations start out different, so the first look-up builds the index; later ones
    // walk the list again only after the generation has moved.
    if (m_rowIndexGeneration != m_listGeneration) {
        m_rowIndex.clear();
        m_rowIndex.reserve(list.size());
        for (qsizetype i = 0; i < list.size(); ++i)
            m_rowIndex.insert(list.at(i).id, i);
        m_rowIndexGeneration = m_listGeneration;
    }
    const qsizetype at = m_rowIndex.value(messageId, -1);
    Q_ASSERT(at < 0 || (at < list.size() && list.at(at).id == messageId));
    return at;
}

// The shown row wins if it is deleted and the copy is not, or if its updatedAt is later. With
// 10:05 shown, a copy of 10:03 is dropped, while one of 10:05, or one without a time, is taken and
// inherits the seen mark.
ChatMessage RoomList::newestCopy(ChatMessage incoming) const
{
    const bool deletedHere = m_deletedIds.contains(incoming.id);
    if (const ChatMessage *shown = find(incoming.id)) {
        if (shown->isDeleted && !incoming.isDeleted)
            return *shown;
        if (shown->updatedAt && incoming.updatedAt && *shown->updatedAt > *incoming.updatedAt)
            return *shown;
        incoming.isSeen = incoming.isSeen || shown->isSeen;
    }
    if (deletedHere)
        incoming.isDeleted = true;
    return incoming;
}

QList<ChatMessage> RoomList::newestCopies(QList<ChatMessage> incoming) const
{
    for (ChatMessage &m : incoming)
        m = newestCopy(std::move(m));
    return incoming;
}

void RoomList::updateMessage(const ChatMessage &message)
{
    const qsizetype at = indexOf(message.id);
    if (at < 0)
        return;
    // One row of a long list: changed where it stands.
    update([&](MessageState &s) {
        s.error.reset();
        s.messages.replace(at, message);
    });
}

void RoomList::addIncoming(ChatMessage message)
{
    if (state().mode == ChatMode::Jumped) {
        // Counted once per id: a message delivered twice raises the counter by one.
        if (!find(message.id) && !m_newWhileJumpedIds.contains(message.id)) {
            m_newWhileJumpedIds.insert(message.id);
            MessageState s = next();
            ++s.newWhileJumpedCount;
            publish(std::move(s));
        }
        return;
    }
    if (find(message.id))
        return;
    // Into a long list where it stands: most land at the end, and the row
    // index follows an append without being built again.
    const qsizetype at = sortedInsertIndex(state().messages, message);
    const bool appended = at == state().messages.size();
    const QString id = message.id;
    update([&](MessageState &s) {
        s.error.reset();
        s.messages.insert(at, std::move(message));
    });
    // The find above has brought the index up to date, so an append to 40 rows needs only the
    // entry for row 40. An insert further up shifts the rows behind it and calls for a rebuild.
    if (appended)
        m_rowIndex.insert(id, at);
    else
        ++m_listGeneration;
}

int RoomList::confirmedCount() const
{
    int count = 0;
    for (const ChatMessage &m : state().messages) {
        if (!m.isOptimistic())
            ++count;
    }
    return count;
}

MessageList RoomList::addSorted(MessageList list, ChatMessage message)
{
    for (const ChatMessage &m : list) {
        if (m.id == message.id)
            return list;
    }
    const qsizetype at = sortedInsertIndex(list, message);
    list.insert(at, std::move(message));
    return list;
}

MessageList RoomList::withCarriedOptimistic(MessageList fresh, const MessageList &previous)
{
    QList<ChatMessage> carried;
    for (const ChatMessage &m : previous) {
        if (m.isOptimistic())
            carried.append(m);
    }
    if (carried.isEmpty())
        return fresh;
    // A fresh row of the same id wins over the bubble.
    QSet<QString> freshIds;
    freshIds.reserve(fresh.size());
    for (const ChatMessage &m : fresh)
        freshIds.insert(m.id);
    carried.removeIf([&](const ChatMessage &m) { return freshIds.contains(m.id); });
    return mergeAndSortMessagesById(fresh, carried);
}

void RoomList::adoptViewer(RoomViewer viewer)
{
    // A known viewer is not exchanged: the same id refreshes name and photo, while a different or
    // missing one is ignored.
    if (m_viewer.id || !viewer.id) {
        if (m_viewer.id == viewer.id) {
            m_viewer.name = std::move(viewer.name);
            m_viewer.photo = std::move(viewer.photo);
        }
        return;
    }
    m_viewer = std::move(viewer);
    MessageState s = state();
    bool changed = false;
    for (qsizetype i = 0; i < s.messages.size(); ++i) {
        const ChatMessage &m = s.messages.at(i);
        if (m.messageType == MessageType::System || m.senderId.isEmpty())
            continue;
        const bool mine = m.senderId == *m_viewer.id;
        if (m.isMe != mine) {
            s.messages.edit(i).isMe = mine;
            changed = true;
        }
    }
    if (changed)
        publish(std::move(s));
}

void RoomList::seedUnreadCount(std::optional<int> count, Instant at)
{
    MessageState s = next();
    // None, zero and negative counts clear the seed. Count and time change together before the
    // publish, so a listener sees them agree.
    if (!count || *count < 1) {
        s.seededUnreadCount.reset();
        m_seededAt.reset();
    } else {
        s.seededUnreadCount = count;
        m_seededAt = at;
    }
    publish(std::move(s));
}

// Edits only the state handed in, which the caller still has to publish; the seed's time is
// dropped at once.
void RoomList::retireSeed(MessageState &next)
{
    next.seededUnreadCount.reset();
    m_seededAt.reset();
}

} // namespace tavrin
