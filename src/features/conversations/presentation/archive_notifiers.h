#pragma once

#include "core/async/alive_guard.h"
#include "core/state/notifier_provider.h"
#include "core/state/ref.h"
#include "core/state/state_notifier.h"
#include "core/state/state_provider.h"
#include "core/time/timer_handle.h"
#include "features/chat/domain/conversation.h"
#include "features/chat/domain/conversation_use_cases.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tavrin {

struct ArchiveConfirmState {
    bool confirmed = false;
    int secondsLeft = 3;
    bool isBusy = false;
    std::optional<QString> error;

    bool operator==(const ArchiveConfirmState &) const = default;
};

/// One archive or restore confirmation: armed three seconds after the tick.
class ArchiveConfirmNotifier final : public StateNotifier<ArchiveConfirmState> {
public:
    static constexpr int kCountdownSeconds = 3;

    explicit ArchiveConfirmNotifier(Ref ref);
    ~ArchiveConfirmNotifier() override;

    void toggleConfirmed();
    /// True when the service archived it; the lists and the archived list follow.
    [[nodiscard]] QCoro::Task<bool> archive(Conversation conversation);
    /// True when the service restored it; every list reloads silently.
    [[nodiscard]] QCoro::Task<bool> restore(Conversation conversation);

private:
    [[nodiscard]] QCoro::Task<bool> run(Conversation conversation, bool archiving);
    void tick();

    Ref m_ref;
    TimerHandle m_countdown;
    AliveGuard m_alive;
};

struct ArchivedConversationsState {
    /// In the service's order.
    QList<Conversation> conversations;
    bool isLoading = false;
    bool isLoadingMore = false;
    std::optional<QString> error;
    std::optional<QString> pagingError;
    /// 0 before the first page.
    qint64 currentPage = 0;
    bool hasNext = false;

    /// The view shows its empty state only after a load.
    [[nodiscard]] bool isEmpty() const
    {
        return conversations.isEmpty() && !isLoading && !error && currentPage > 0;
    }
    bool operator==(const ArchivedConversationsState &) const = default;
};

/// The archived conversations, 30 a page, kept for the session.
class ArchivedConversationsNotifier final : public StateNotifier<ArchivedConversationsState> {
public:
    static constexpr int kPageSize = 30;

    explicit ArchivedConversationsNotifier(std::shared_ptr<GetArchivedConversationsUseCase> get);
    ~ArchivedConversationsNotifier() override;

    [[nodiscard]] QCoro::Task<> loadFirstPage();
    [[nodiscard]] QCoro::Task<> loadMore();
    void addLocal(Conversation conversation);
    void removeLocal(const QString &conversationId);

private:
    std::shared_ptr<GetArchivedConversationsUseCase> m_get;
    AliveGuard m_alive;
};

extern const NotifierProvider<ArchiveConfirmNotifier> archiveConfirmNotifierProvider;
extern const NotifierProvider<ArchivedConversationsNotifier> archivedConversationsProvider;
inline const StateProvider<std::optional<QString>> selectedArchivedIdProvider{
    [](Ref &) { return std::optional<QString>(); },
    {.autoDispose = true, .name = "selectedArchivedIdProvider"}};

} // namespace tavrin
