#pragma once

#include "core/async/alive_guard.h"
#include "core/time/timer_handle.h"
#include "features/chat/domain/chat_message.h"
#include "features/chat/domain/message_paging_repository.h"
#include "features/chat/domain/message_sync.h"
#include "features/chat/presentation/message_state.h"

#include <QList>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

class Clock;
class RandomSource;
class RoomCacheWriter;
class RoomList;
class RoomMediaAutoDownload;
class RoomOutbox;

/// A room's side of the check-then-sync protocol: a whisper on the viewer's
/// private channel answered over the socket, HTTP after 5 s or when the
/// whisper cannot go, then nothing (a repaint from the device), a drain of the
/// sync pages, or a fresh page 1. Failures retry four times on the shared
/// back-off; overlapping requests collapse into one silent refresh. UI thread.
class RoomCatchUp final {
public:
    static constexpr int kCappedPassesBeforeReset = 2;
    static constexpr int kMaxDeltaRetries = 4;
    static constexpr std::chrono::seconds kCheckAnswerWait{5};
    static constexpr std::chrono::seconds kDrainContinuation{1};

    /// What the catch-up asks of the room's loading.
    class Host {
    public:
        /// Loads page 1 afresh; a silent refresh shows no loading and never
        /// leaves a jump.
        [[nodiscard]] virtual QCoro::Task<> refresh(bool silent) = 0;
        /// Whether a refresh was asked for while the room was loading; taken
        /// by the call.
        virtual bool takeRefreshAsked() = 0;

    protected:
        ~Host() = default;
    };

    struct Collaborators {
        RoomList &list;
        RoomOutbox &outbox;
        RoomCacheWriter &writes;
        Host &host;
    };

    struct Options {
        std::shared_ptr<MessagePagingRepository> repository;
        /// Records this room as the asker of the last socket check.
        std::function<void(const QString &)> markCheckPending;
        /// Takes the media of caught-up messages; none: nothing is downloaded.
        std::shared_ptr<RoomMediaAutoDownload> autoDownload;
    };

    /// The collaborators, `clock` and `random` (the retries' jitter) must outlive the catch-up.
    RoomCatchUp(Collaborators others, Options options, Clock &clock, RandomSource &random);
    ~RoomCatchUp();
    RoomCatchUp(const RoomCatchUp &) = delete;
    RoomCatchUp &operator=(const RoomCatchUp &) = delete;

    /// Asks whether anything changed since the device's cursor; answered by
    /// the socket (applySocketCheckResult) or, 5 s later, over HTTP.
    [[nodiscard]] QCoro::Task<> requestMessageCheck();
    [[nodiscard]] QCoro::Task<> applySocketCheckResult(MessageCheckResult result);
    /// The sync pill's retry: page 1 afresh, shown as syncing.
    [[nodiscard]] QCoro::Task<> retryMessageSync();

    /// A refresh the user asked for starts the retries' count again.
    void resetRetries() { m_deltaRetryAttempt = 0; }
    void cancelCheckFallback() { m_checkFallbackTimer.cancel(); }
    /// The room was left: no retry or next pass starts.
    void cancelTimers();

private:
    struct Deepened {
        bool hasMore = true;
        QList<ChatMessage> messages;
        int nextPage = 2;
    };

    void armCheckFallback();
    [[nodiscard]] QCoro::Task<> refreshViaDeltaSync();
    [[nodiscard]] QCoro::Task<> runDeltaSync();
    [[nodiscard]] QCoro::Task<> applyCheckResult(MessageCheckResult result, MessageCursor cursor);
    [[nodiscard]] QCoro::Task<> drainDeltaPages(MessageCursor cursor);
    [[nodiscard]] QCoro::Task<> fullPageOneRefresh();
    [[nodiscard]] QCoro::Task<Deepened> deepenToUnreadBoundary(std::optional<LastSeen> anchor,
                                                               int nextPage,
                                                               QList<ChatMessage> list,
                                                               bool hasMore);
    [[nodiscard]] QList<ChatMessage> reconcileDeepenGap(QList<ChatMessage> deepened,
                                                        const QSet<QString> &before) const;
    [[nodiscard]] QCoro::Task<> repaintFromCache(bool retireSeed = false,
                                                 bool settleLoading = true);
    void armDrainContinuation();
    void armDeltaRetry();
    void settleDeltaFailed(const QString &error);
    void setSyncStatus(MessageSyncStatus status);
    void drainDeferredRefresh();
    void startTask(QCoro::Task<> task);

    RoomList &m_list;
    RoomOutbox &m_outbox;
    RoomCacheWriter &m_writes;
    Host &m_host;
    std::shared_ptr<MessagePagingRepository> m_repository;
    std::function<void(const QString &)> m_markCheckPending;
    std::shared_ptr<RoomMediaAutoDownload> m_autoDownload;
    Clock &m_clock;
    RandomSource &m_random;

    bool m_deferredRefresh = false;
    bool m_deltaInFlight = false;
    bool m_checkInFlight = false;
    int m_deltaRetryAttempt = 0;
    int m_cappedPasses = 0;
    TimerHandle m_deltaRetryTimer;
    TimerHandle m_drainContinuationTimer;
    TimerHandle m_checkFallbackTimer;
    AliveGuard m_alive;
};

} // namespace tavrin
