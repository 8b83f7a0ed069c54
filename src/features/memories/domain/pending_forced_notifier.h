#pragma once

#include "core/async/alive_guard.h"
#include "core/state/state_notifier.h"
#include "features/memories/domain/core_memory.h"
#include "features/memories/domain/core_memory_repository.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

struct PendingForcedState {
    /// A fetch of the queue runs.
    bool loading = false;
    /// Items the user has not acknowledged, in the service's order.
    QList<CoreMemory> queue;
    /// The item to acknowledge next.
    int currentIndex = 0;
    /// An acknowledgement runs.
    bool marking = false;
    /// The last failed fetch or acknowledgement.
    std::optional<QString> error;
    /// At least one fetch has ended, well or not.
    bool fetched = false;

    [[nodiscard]] const CoreMemory *current() const
    {
        return currentIndex >= 0 && currentIndex < queue.size() ? &queue.at(currentIndex) : nullptr;
    }
    [[nodiscard]] bool hasPending() const { return current() != nullptr; }

    bool operator==(const PendingForcedState &) const = default;
};

/// The user's queue of released items that must be acknowledged before
/// work goes on. Each successful fetch replaces the queue and starts at its
/// first item. A trigger that comes while a fetch runs is kept and fetched
/// once more when that fetch ends: an item released meanwhile is not left
/// waiting for some later trigger. UI thread.
class PendingForcedNotifier final : public StateNotifier<PendingForcedState> {
public:
    /// `hasCompany` tells whether the session has a company to fetch for.
    PendingForcedNotifier(std::shared_ptr<CoreMemoryRepository> repository,
                          std::function<bool()> hasCompany);
    ~PendingForcedNotifier() override;

    /// Fetches the queue (again after a failure); never throws.
    [[nodiscard]] QCoro::Task<> loadIfNeeded();
    /// Acknowledges the current item and moves to the next; false (with the
    /// error set, the item still current) when the service refused or could
    /// not be reached, so the same call retries.
    [[nodiscard]] QCoro::Task<bool> acknowledgeCurrent();

private:
    std::shared_ptr<CoreMemoryRepository> m_repository;
    std::function<bool()> m_hasCompany;
    bool m_fetchAgain = false;
    AliveGuard m_alive;
};

} // namespace tavrin
