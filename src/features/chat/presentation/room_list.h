#pragma once

#include "core/time/instant.h"
#include "features/chat/domain/chat_message.h"
#include "features/chat/domain/message_list.h"
#include "features/chat/domain/message_paging_repository.h"
#include "features/chat/presentation/message_state.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

/// Who is signed in, as the room shows the viewer's own messages and receipts.
struct RoomViewer {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> photo;

    bool operator==(const RoomViewer &) const = default;
};

/// The one state a room's parts change, as its owner publishes it.
class RoomStateHost {
public:
    [[nodiscard]] virtual const MessageState &roomState() const = 0;
    /// Listeners run only when the state differs.
    virtual void setRoomState(MessageState next) = 0;
    /// Changes the state where it stands (a few rows of a long list); listeners always run.
    virtual void updateRoomState(const std::function<void(MessageState &)> &change) = 0;

protected:
    ~RoomStateHost() = default;
};

/// The service's pages of a room's history: this many rows, 1 = newest.
inline constexpr int kRoomPageSize = 15;
/// The newest rows a paint from the device shows.
inline constexpr int kRoomPaintCount = 200;
/// Sync pages one pass reads; the rest waits for the next pass.
inline constexpr int kRoomDrainPageCap = 20;

/// One service page of the room's history.
[[nodiscard]] MessagePagingRepository::HistoryQuery roomPageQuery(const QString &slug,
                                                                  std::optional<int> page);

/// The ids of these messages.
[[nodiscard]] QSet<QString> roomMessageIds(const QList<ChatMessage> &messages);
[[nodiscard]] QSet<QString> roomMessageIds(const MessageList &messages);

/// Starts work a room hands off (cache writes, receipts, the next pass) that
/// nobody awaits. It keeps `keep` (the repository, and through it the stores)
/// until it is done: a session may end meanwhile.
void startRoomTask(std::shared_ptr<const void> keep, QCoro::Task<> task);

/// The shown list of one room and the rules every copy that comes in follows:
/// a message deleted here stays deleted, an older copy leaves the newer one,
/// and a message seen here stays seen. The room's parts share it; it holds the
/// conversation's slug and its viewer. UI thread.
class RoomList final {
public:
    RoomList(RoomStateHost &host, QString slug, RoomViewer viewer);

    [[nodiscard]] const QString &slug() const { return m_slug; }
    [[nodiscard]] const RoomViewer &viewer() const { return m_viewer; }
    /// The session's user as it is now. A room opened before its session
    /// knew its user takes it and tells the user's own messages again; a known
    /// user keeps the room.
    void adoptViewer(RoomViewer viewer);

    [[nodiscard]] const MessageState &state() const { return m_host.roomState(); }
    /// The state with its error cleared: every change starts from here.
    [[nodiscard]] MessageState next() const;
    void publish(MessageState next);
    /// In place, keeping the row index: the change moves no row.
    void update(const std::function<void(MessageState &)> &change);
    /// The state with this error (a failure the user sees and may retry).
    void showError(QString error);
    void clearError();

    [[nodiscard]] const ChatMessage *find(const QString &messageId) const;
    [[nodiscard]] qsizetype indexOf(const QString &messageId) const;
    /// A copy that comes in (a page, the device, a detail, an answer) set
    /// against the one shown.
    [[nodiscard]] ChatMessage newestCopy(ChatMessage incoming) const;
    [[nodiscard]] QList<ChatMessage> newestCopies(QList<ChatMessage> incoming) const;
    /// One row changed where it stands; nothing when it is not shown.
    void updateMessage(const ChatMessage &message);
    /// A live message: counted while jumped, else placed where it sorts.
    void addIncoming(ChatMessage message);
    /// Service-confirmed messages of the history shown (no bubbles).
    [[nodiscard]] int confirmedCount() const;

    [[nodiscard]] static MessageList addSorted(MessageList list, ChatMessage message);
    /// `fresh` with the bubbles of `previous` a fresh row of the same id does
    /// not replace.
    [[nodiscard]] static MessageList withCarriedOptimistic(MessageList fresh,
                                                           const MessageList &previous);

    /// Messages deleted while this room was open: no copy read later (an
    /// echo, a page, the device) brings them back.
    void noteDeleted(const QString &messageId) { m_deletedIds.insert(messageId); }
    [[nodiscard]] bool isDeletedHere(const QString &messageId) const
    {
        return m_deletedIds.contains(messageId);
    }
    [[nodiscard]] bool arrivedWhileJumped(const QString &messageId) const
    {
        return m_newWhileJumpedIds.contains(messageId);
    }
    void forgetArrivedWhileJumped() { m_newWhileJumpedIds.clear(); }

    /// The conversation list's badge as a floor for the unseen count, from `at`.
    void seedUnreadCount(std::optional<int> count, Instant at);
    /// When the seed was set; none without one.
    [[nodiscard]] const std::optional<Instant> &seededAt() const { return m_seededAt; }
    /// The seed ends in `next` (a page-1 reload or a finished catch-up counted anew).
    void retireSeed(MessageState &next);

private:
    RoomStateHost &m_host;
    QString m_slug;
    RoomViewer m_viewer;
    QSet<QString> m_deletedIds;
    QSet<QString> m_newWhileJumpedIds;
    std::optional<Instant> m_seededAt;

    /// Message id → row, for the list of m_rowIndexGeneration; live events
    /// look rows up in a long list many times a second.
    mutable QHash<QString, qsizetype> m_rowIndex;
    mutable quint64 m_rowIndexGeneration = ~quint64(0);
    quint64 m_listGeneration = 0;
};

} // namespace tavrin
