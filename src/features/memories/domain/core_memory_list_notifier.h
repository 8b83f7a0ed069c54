#pragma once

#include "core/async/alive_guard.h"
#include "core/socket/socket_check_result.h"
#include "core/state/state_notifier.h"
#include "features/memories/domain/core_memory.h"
#include "features/memories/domain/core_memory_repository.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

struct CoreMemoryListState {
    /// Newest first.
    QList<CoreMemory> memories;
    /// Nothing shown yet, or a full reload runs.
    bool isLoading = true;
    bool isLoadingMore = false;
    /// A full reload failed while nothing was shown.
    std::optional<QString> error;
    /// A next page failed; paging waits until it is cleared.
    std::optional<QString> loadMoreError;
    int currentPage = 0;
    int totalPages = 1;
    qint64 total = 0;
    bool hasMore = false;
    QSet<QString> deletingIds;
    std::optional<QString> successMessageKey;

    bool operator==(const CoreMemoryListState &) const = default;
};

/// Where a list's items come from: its cache key and what the service is asked for.
struct CoreMemoryListSpec {
    QString list;
    QStringList statuses;
    std::optional<CoreMemoryType> type;
};

/// One memory list of a company, live: paints from the device at once, asks
/// for a check, applies a check answer through one sync page into the cache,
/// reloads page one when there is no cursor or the service asks for a reset,
/// and pages on request. A later run (each load, recheck or socket answer
/// takes a generation) makes an older one drop its results. UI thread.
class CoreMemoryListNotifier final : public StateNotifier<CoreMemoryListState> {
public:
    static constexpr int kPageSize = CoreMemoryRepository::kPageSize;

    CoreMemoryListNotifier(std::shared_ptr<CoreMemoryRepository> repository, QString companyId,
                           CoreMemoryListSpec spec, std::function<void()> onRequestCheck);
    ~CoreMemoryListNotifier() override;

    /// The cache first (then a check) when nothing is shown, else page one of
    /// the service; `refresh` empties the list before the reload.
    [[nodiscard]] QCoro::Task<> load(bool refresh = false);
    /// The check over HTTP, when the socket did not answer.
    [[nodiscard]] QCoro::Task<> recheck();
    [[nodiscard]] QCoro::Task<> applySocketCheckResult(SocketCheckResult result);
    [[nodiscard]] QCoro::Task<> loadMore();
    [[nodiscard]] QCoro::Task<> retryLoadMore();
    /// Deletes on the service, then from the list and both caches; one run per id.
    [[nodiscard]] QCoro::Task<bool> deleteMemory(QString id);
    void clearError();
    void consumeSuccessMessage();

    [[nodiscard]] const CoreMemoryListSpec &spec() const { return m_spec; }

private:
    [[nodiscard]] QCoro::Task<> fullReload(quint64 generation);
    [[nodiscard]] QCoro::Task<> applyCheck(SocketCheckResult result, quint64 generation,
                                           QString cursor);
    [[nodiscard]] QCoro::Task<> repaintFromCache(quint64 generation);
    [[nodiscard]] QList<CoreMemory> prepare(QList<CoreMemory> memories) const;
    [[nodiscard]] bool belongs(const CoreMemory &memory) const;
    /// Whether a newer load began since `generation`; ask only after the
    /// task's alive token: a call on a notifier that is gone is itself a fault.
    [[nodiscard]] bool isStale(quint64 generation) const;

    std::shared_ptr<CoreMemoryRepository> m_repository;
    QString m_companyId;
    CoreMemoryListSpec m_spec;
    std::function<void()> m_onRequestCheck;
    bool m_busy = false;
    quint64 m_generation = 0;
    AliveGuard m_alive;
};

/// Newest created first; equal times by id.
[[nodiscard]] bool coreMemoryNewerFirst(const CoreMemory &a, const CoreMemory &b);

} // namespace tavrin
