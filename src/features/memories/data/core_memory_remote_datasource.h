#pragma once

#include "base_repositories/api/base_api_repo.h"
#include "features/memories/domain/core_memory_repository.h"

namespace tavrin {

class Clock;

/// The service's memory and announcement routes. A list, sync or check
/// answer without its expected shape is a failure, never an empty page: read
/// as empty, it would wipe the cached list.
class CoreMemoryRemoteDataSource final : public BaseAPIRepo {
public:
    CoreMemoryRemoteDataSource(BaseAPIService &service, Clock &clock);

    [[nodiscard]] QCoro::Task<Result<CoreMemoryPage>>
    getCoreMemories(int page, QStringList statuses, std::optional<CoreMemoryType> type);
    [[nodiscard]] QCoro::Task<Result<CoreMemoryPage>>
    getAnnouncements(std::optional<int> page, std::optional<int> perPage,
                     std::optional<QString> status);
    [[nodiscard]] QCoro::Task<Result<CoreMemorySyncResult>>
    syncCoreMemories(QString since, QStringList statuses, std::optional<CoreMemoryType> type);
    [[nodiscard]] QCoro::Task<Result<SocketCheckResult>>
    checkCoreMemories(std::optional<Instant> since);
    [[nodiscard]] QCoro::Task<Result<CoreMemoryModel>>
    createCoreMemory(CreateCoreMemoryRequest request);
    [[nodiscard]] QCoro::Task<Result<CoreMemoryModel>>
    updateCoreMemory(QString id, CreateCoreMemoryRequest request);
    [[nodiscard]] QCoro::Task<Result<CoreMemoryModel>>
    sendCoreMemory(QString id, CreateCoreMemoryRequest request);
    [[nodiscard]] QCoro::Task<Result<CoreMemoryModel>> getCoreMemoryById(QString id);
    [[nodiscard]] QCoro::Task<Result<QString>> deleteCoreMemory(QString id);
    [[nodiscard]] QCoro::Task<Result<std::vector<CoreMemoryModel>>> getPendingForcedMemories();
    [[nodiscard]] QCoro::Task<Result<std::monostate>> markCoreMemorySeen(QString id);

    /// The page of a list answer; a failure when "data" is not a list or an
    /// item is not a memory.
    [[nodiscard]] static Result<CoreMemoryPage> readPage(const QJsonValue &body, int page,
                                                         int pageSize,
                                                         const std::optional<QString> &fallbackType,
                                                         Instant now);
    [[nodiscard]] static Result<CoreMemorySyncResult> readSync(const QJsonValue &body, Instant now);

private:
    Clock &m_clock;
};

} // namespace tavrin
