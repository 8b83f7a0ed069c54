#pragma once

#include "core/async/alive_guard.h"
#include "core/state/state_notifier.h"
#include "core/types/result.h"
#include "features/ai_assistant/domain/chat_history_session.h"
#include "features/ai_assistant/domain/llm_repository.h"

#include <QList>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tavrin::ai_assistant {

/// One provider's chat sessions as the history lists them.
struct LlmChatHistoriesState {
    /// First page first, further pages after it, sessions the user's channel
    /// announced in front; one entry per id.
    QList<ChatHistorySession> sessions;
    /// The first load runs (false again once cached sessions are shown).
    bool isLoading = false;
    bool isLoadingMore = false;
    /// The first load's failure with nothing listed, or a failed delete or clear.
    std::optional<QString> error;
    /// The last further page failed; no page is fetched until retryLoadMore.
    std::optional<QString> loadMoreError;
    /// The last page listed and the service's last page; 0 and 0 until known.
    qint64 currentPage = 0;
    qint64 lastPage = 0;

    bool operator==(const LlmChatHistoriesState &) const = default;
};

/// The sessions whose title contains `query` (trimmed, case ignored); all of
/// them for a blank query.
[[nodiscard]] QList<ChatHistorySession> sessionsMatching(const QList<ChatHistorySession> &sessions,
                                                         const QString &query);

/// One provider key's session list: painted from the device at once, checked
/// with the service, paged on demand, deleted one by one or all at once, and
/// kept current by the user's channel. UI thread; a result that arrives after
/// a clear-all began, or after the notifier is gone, is dropped.
class LlmChatHistoriesNotifier final : public StateNotifier<LlmChatHistoriesState> {
public:
    LlmChatHistoriesNotifier(std::shared_ptr<LlmRepository> repository, QString provider);
    ~LlmChatHistoriesNotifier() override;

    [[nodiscard]] const QString &provider() const { return m_provider; }

    /// The cache, then the check and page 1 when needed. Does nothing while it runs.
    [[nodiscard]] QCoro::Task<> loadSessions();
    /// The next page; nothing while a load runs, after the last page, or
    /// while the last further page's failure is shown.
    [[nodiscard]] QCoro::Task<> loadMoreSessions();
    [[nodiscard]] QCoro::Task<> retryLoadMore();
    /// Removed at once; back with `error` when the service refuses.
    [[nodiscard]] QCoro::Task<VoidResult> deleteSession(QString sessionId);
    /// Emptied at once; back with `error` when the service refuses. A second
    /// call while one runs shares its request and its result.
    [[nodiscard]] QCoro::Task<VoidResult> clearAllSessions();

    // The user's channel
    void addSessionFromSocket(ChatHistorySession session);
    void removeSessionFromSocket(const QString &sessionId);

private:
    struct ClearWaiters;

    [[nodiscard]] LlmChatHistoriesState next() const;
    [[nodiscard]] QCoro::Task<> refreshViaCheck(quint64 generation);
    [[nodiscard]] QCoro::Task<> loadFirstPage(quint64 generation);
    [[nodiscard]] QCoro::Task<VoidResult> clearNow();
    void stopLoading();

    std::shared_ptr<LlmRepository> m_repository;
    QString m_provider;
    /// Raised before and after a clear-all: loads spanning it are dropped.
    quint64 m_generation = 0;
    /// Sessions deleted here or elsewhere while this list lives: a page
    /// answer that still names one does not bring it back.
    QSet<QString> m_deleted;
    std::shared_ptr<ClearWaiters> m_clearing;
    AliveGuard m_alive;
};

} // namespace tavrin::ai_assistant
