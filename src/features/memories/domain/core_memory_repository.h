#pragma once

#include "core/socket/socket_check_result.h"
#include "core/types/result.h"
#include "features/memories/domain/core_memory.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>
#include <variant>
#include <vector>

namespace tavrin {

/// The failure text of a memory list the service gave no message for; the
/// screens show their own translation of it.
inline constexpr QStringView kCoreMemoriesFetchFailed = u"Failed to fetch core memories";

/// The company's memories and announcements on the service, and the device's
/// copy of its two lists ("feed", "pending"). Remote calls complete with a
/// Result whose failure carries the text to show; none throws. The cache
/// calls never fail: a cache that cannot be read reads as empty and a write
/// that fails is only logged, so a list load never fails on the device.
class CoreMemoryRepository {
public:
    CoreMemoryRepository() = default;
    CoreMemoryRepository(const CoreMemoryRepository &) = delete;
    CoreMemoryRepository &operator=(const CoreMemoryRepository &) = delete;
    virtual ~CoreMemoryRepository();

    static constexpr int kPageSize = 30;

    /// One page of 30, of the given statuses (all when empty) and type.
    [[nodiscard]] virtual QCoro::Task<Result<CoreMemoryPage>>
    getCoreMemories(int page, QStringList statuses, std::optional<CoreMemoryType> type) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<CoreMemoryPage>>
    getAnnouncements(std::optional<int> page, std::optional<int> perPage,
                     std::optional<QString> status) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<CoreMemory>>
    createCoreMemory(CreateCoreMemoryRequest request) = 0;
    /// A POST to the item's path.
    [[nodiscard]] virtual QCoro::Task<Result<CoreMemory>>
    updateCoreMemory(QString id, CreateCoreMemoryRequest request) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<CoreMemory>>
    sendCoreMemory(QString id, CreateCoreMemoryRequest request) = 0;
    /// The service's message, or the key "memory_deleted_successfully".
    [[nodiscard]] virtual QCoro::Task<Result<QString>> deleteCoreMemory(QString id) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<CoreMemory>> getCoreMemoryById(QString id) = 0;
    /// The user's unacknowledged forced-read items, in the service's order.
    [[nodiscard]] virtual QCoro::Task<Result<QList<CoreMemory>>> getPendingForcedMemories() = 0;
    [[nodiscard]] virtual QCoro::Task<Result<std::monostate>> markCoreMemorySeen(QString id) = 0;
    /// One page of changes after the cursor text (sent as stored).
    [[nodiscard]] virtual QCoro::Task<Result<CoreMemorySyncResult>>
    syncCoreMemories(QString since, QStringList statuses, std::optional<CoreMemoryType> type) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<SocketCheckResult>>
    checkCoreMemories(std::optional<Instant> since) = 0;

    /// The 30 most recently created cached items of a list, newest first.
    [[nodiscard]] virtual QCoro::Task<QList<CoreMemory>> cachedCoreMemories(QString companyId,
                                                                            QString list) = 0;
    [[nodiscard]] virtual QCoro::Task<qint64> cachedCoreMemoryCount(QString companyId,
                                                                    QString list) = 0;
    [[nodiscard]] virtual QCoro::Task<> cacheCoreMemories(QString companyId, QString list,
                                                          std::vector<CoreMemoryModel> models) = 0;
    /// Replaces the list's rows by a first page: all of them when the page
    /// is complete, else those created at or after its oldest item.
    [[nodiscard]] virtual QCoro::Task<>
    reconcileCachedCoreMemories(QString companyId, bool complete, QString list,
                                std::vector<CoreMemoryModel> models) = 0;
    [[nodiscard]] virtual QCoro::Task<> deleteCachedCoreMemory(QString companyId, QString list,
                                                               QString memoryId) = 0;
    /// The saved cursor, else the newest row's "updated_at"; none without rows.
    [[nodiscard]] virtual QCoro::Task<std::optional<QString>>
    cachedCoreMemorySince(QString companyId, QString list) = 0;
    [[nodiscard]] virtual QCoro::Task<> persistCoreMemorySince(QString companyId, QString list,
                                                               QString cursor) = 0;
    [[nodiscard]] virtual QCoro::Task<> clearCoreMemorySince(QString companyId, QString list) = 0;
};

} // namespace tavrin
