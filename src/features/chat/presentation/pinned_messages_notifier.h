#pragma once

#include "core/async/alive_guard.h"
#include "core/socket/connected_listener.h"
#include "core/socket/reverb_channel_subscription.h"
#include "core/state/notifier_provider.h"
#include "core/state/state_notifier.h"
#include "core/time/timer_handle.h"
#include "core/types/page_meta.h"
#include "features/chat/domain/chat_repositories.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

class Clock;
class ReverbService;

struct PinnedMessagesState {
    /// Newest pin first, as the service and the cache give them.
    QList<ChatMessage> messages;
    PageMeta meta{1, 1, 0, 0, false};
    qint64 total = 0;
    bool isLoading = true;
    bool isLoadingMore = false;
    std::optional<QString> error;
    std::optional<QString> loadMoreError;

    [[nodiscard]] bool canLoadMore() const
    {
        return meta.hasMorePages() && !isLoading && !isLoadingMore && !loadMoreError;
    }

    bool operator==(const PinnedMessagesState &) const = default;
};

/// One conversation's pinned messages: painted from the cached page, kept
/// current by the check whispered on the socket (HTTP when it cannot go or
/// after 5 s of silence), paged back, pinned and unpinned, and following the
/// room's events and the socket's reconnections. UI thread.
class PinnedMessagesNotifier final : public StateNotifier<PinnedMessagesState> {
public:
    static constexpr std::chrono::seconds kCheckAnswerWait{5};
    static constexpr int kCachedPageSize = 30;

    struct Options {
        std::shared_ptr<MessageRepository> repository;
        /// May be null (no socket: checks go over HTTP).
        std::shared_ptr<ReverbService> reverb;
        QString slug;
        std::optional<QString> viewerId;
        /// The room's bubble follows the user's own pin or unpin.
        std::function<void(const QString &messageId, bool isPinned)> onOwnPinChange;
        Clock *clock = nullptr;
    };

    explicit PinnedMessagesNotifier(Options options);
    ~PinnedMessagesNotifier() override;

    [[nodiscard]] QCoro::Task<bool> pin(ChatMessage message);
    [[nodiscard]] QCoro::Task<bool> unpin(QString messageId);
    /// Page 1 again; `cursorOnSuccess` is stored only once it loaded.
    [[nodiscard]] QCoro::Task<> load(std::optional<QString> cursorOnSuccess = std::nullopt);
    [[nodiscard]] QCoro::Task<> loadMore();
    [[nodiscard]] QCoro::Task<> retryLoadMore();
    [[nodiscard]] QCoro::Task<> applySocketCheckResult(PinnedMessagesCheckResult result);
    void handleRoomEvent(const QString &event, const QJsonValue &payload);

private:
    [[nodiscard]] QCoro::Task<> startUp();
    [[nodiscard]] QCoro::Task<> requestCheck(QString cursor);
    [[nodiscard]] QCoro::Task<> httpCheck(QString cursor);
    [[nodiscard]] QCoro::Task<> applyCheck(PinnedMessagesCheckResult result,
                                           std::optional<QString> cursor);
    [[nodiscard]] QCoro::Task<> refreshModified(QString messageId);
    void applyCachedPage(const PinnedMessagesPage &page);
    void removeLocally(const QString &messageId);
    void startTask(QCoro::Task<> task);

    std::shared_ptr<MessageRepository> m_repository;
    std::shared_ptr<ReverbService> m_reverb;
    QString m_slug;
    std::optional<QString> m_viewerId;
    std::function<void(const QString &, bool)> m_onOwnPinChange;
    Clock &m_clock;
    quint64 m_generation = 0;
    int m_removedSinceLoad = 0;
    TimerHandle m_fallback;
    ConnectedListener m_reconnect;
    ReverbChannelSubscription m_events;
    AliveGuard m_alive;
};

/// One per conversation while the pin action or the pinned sheet is shown.
extern const NotifierProvider<PinnedMessagesNotifier>::family<QString> pinnedMessagesProvider;

} // namespace tavrin
