#pragma once

#include "core/async/alive_guard.h"
#include "features/chat/domain/chat_message.h"
#include "features/chat/domain/message_list.h"
#include "features/chat/domain/message_paging_repository.h"

#include <QString>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace tavrin {

class Clock;
class RoomCatchUp;
class RoomList;
class RoomOutbox;

/// A room's history: painted from the device at once (the newest rows and
/// the outbox's bubbles), page 1 through the catch-up, older history from the
/// device by keyset and then from the service page that follows what the
/// service confirmed, and jumps to a message with a window paged either way.
/// UI thread.
class RoomHistory final {
public:
    /// How long a first paint waits for the member directory's warm-up; names
    /// of a later one come with the next repaint.
    static constexpr std::chrono::milliseconds kDirectoryWarmUpBudget{2000};
    /// What a room keeps once it is left.
    static constexpr int kTrimKeep = 50;

    struct Collaborators {
        RoomList &list;
        RoomOutbox &outbox;
        RoomCatchUp &catchUp;
    };

    /// The collaborators and `clock` must outlive the history.
    RoomHistory(Collaborators others, std::shared_ptr<MessagePagingRepository> repository,
                Clock &clock);
    ~RoomHistory();
    RoomHistory(const RoomHistory &) = delete;
    RoomHistory &operator=(const RoomHistory &) = delete;

    /// Page 1 (and every refresh) goes through the check-then-sync catch-up;
    /// another page is fetched. The first paint comes from the device. A
    /// refresh asked for while one loads runs after it.
    [[nodiscard]] QCoro::Task<> loadMessages(std::optional<int> page = std::nullopt,
                                             bool refresh = false, bool silent = false);
    /// Older history: the device first (by keyset), then the service page that
    /// follows the history the service has confirmed so far.
    [[nodiscard]] QCoro::Task<> loadMoreMessages();
    [[nodiscard]] QCoro::Task<> jumpToMessage(QString messageId);
    [[nodiscard]] QCoro::Task<> loadWindowPage(bool towardNewer);
    [[nodiscard]] QCoro::Task<> exitJumpToTail();
    /// Pages older history until the message is present (at most 60 rounds).
    [[nodiscard]] QCoro::Task<bool> ensureMessageLoaded(QString messageId);
    /// The full text of a message that was cut short.
    [[nodiscard]] QCoro::Task<> seeMoreMessage(QString messageId);
    /// The conversation list's badge, a floor for the unseen count.
    void seedUnreadCount(std::optional<int> count);
    void trimToRecent();
    [[nodiscard]] QCoro::Task<> reloadAfterCacheClear();
    /// Whether a refresh was asked for while loading; taken by the call.
    bool takeRefreshAsked();

private:
    struct DirectoryWarmUp;
    [[nodiscard]] QCoro::Task<> firstPaint();
    [[nodiscard]] static QCoro::Task<>
    warmDirectory(std::shared_ptr<MessagePagingRepository> repository, QString slug,
                  std::shared_ptr<DirectoryWarmUp> warm);
    /// The shown list hydrated again after the directory was filled anew,
    /// unless the list was replaced meanwhile.
    [[nodiscard]] QCoro::Task<> rehydrateAfterDirectoryRefresh();
    void applyPage(PaginatedMessages page, int pageNumber, bool refresh);
    void resetToEmptyTail(MessageList list);
    void startLoading();
    void drainPendingResync();
    void finishLoad();
    void startTask(QCoro::Task<> task);

    RoomList &m_list;
    RoomOutbox &m_outbox;
    RoomCatchUp &m_catchUp;
    std::shared_ptr<MessagePagingRepository> m_repository;
    Clock &m_clock;
    MessagePagingRepository::DirectoryListener m_directoryListener;
    bool m_resyncPending = false;
    bool m_resyncPendingSilent = false;
    bool m_loadRunning = false;
    AliveGuard m_alive;
};

} // namespace tavrin
