/*
 * Declares the repository that puts remote memory calls and the local cache behind one interface.
 * The operations are coroutines whose arguments are held by value, so callers need not keep them
 * alive while a task runs. Remote methods answer with a Result that must be checked; cache methods
 * answer with plain values in which a storage failure looks like missing data.
 */
#pragma once

#include "features/memories/data/core_memory_remote_datasource.h"
#include "features/memories/domain/core_memory_repository.h"

#include <memory>

namespace tavrin {

// Forward declarations are enough, as this class holds these three only by reference.
class AppDatabase;
class Clock;
class SharedPrefUtils;

/// The remote calls over the data source, and the two lists' cache over the
/// app database with each list's cursor in the preferences under
/// "core_memory_sync_cursor_{company}_{list}".
class CoreMemoryRepositoryImpl final : public CoreMemoryRepository {
public:
    // Takes ownership of the data source only. The database, preferences and clock are borrowed
    // and must outlive the repository.
    CoreMemoryRepositoryImpl(std::unique_ptr<CoreMemoryRemoteDataSource> remote,
                             AppDatabase &database, SharedPrefUtils &prefs, Clock &clock);
    // Some cache reads use members again after their await, for example the clock or the
    // preferences, so the repository must not be destroyed while such a task is suspended.
    ~CoreMemoryRepositoryImpl() override;

    // Static, so the key of a list can be worked out without a repository.
    [[nodiscard]] static QString cursorKey(const QString &companyId, const QString &list);

    [[nodiscard]] QCoro::Task<Result<CoreMemoryPage>>
    getCoreMemories(int page, QStringList statuses, std::optional<CoreMemoryType> type) override;
    [[nodiscard]] QCoro::Task<Result<CoreMemoryPage>>
    getAnnouncements(std::optional<int> page, std::optional<int> perPage,
                     std::optional<QString> status) override;
    [[nodiscard]] QCoro::Task<Result<CoreMemory>>
    createCoreMemory(CreateCoreMemoryRequest request) override;
    [[nodiscard]] QCoro::Task<Result<CoreMemory>>
    updateCoreMemory(QString id, CreateCoreMemoryRequest request) override;
    [[nodiscard]] QCoro::Task<Result<CoreMemory>>
    sendCoreMemory(QString id, CreateCoreMemoryRequest request) override;
    [[nodiscard]] QCoro::Task<Result<QString>> deleteCoreMemory(QString id) override;
    [[nodiscard]] QCoro::Task<Result<CoreMemory>> getCoreMemoryById(QString id) override;
    [[nodiscard]] QCoro::Task<Result<QList<CoreMemory>>> getPendingForcedMemories() override;
    [[nodiscard]] QCoro::Task<Result<std::monostate>> markCoreMemorySeen(QString id) override;
    [[nodiscard]] QCoro::Task<Result<CoreMemorySyncResult>>
    syncCoreMemories(QString since, QStringList statuses,
                     std::optional<CoreMemoryType> type) override;
    [[nodiscard]] QCoro::Task<Result<SocketCheckResult>>
    checkCoreMemories(std::optional<Instant> since) override;

    [[nodiscard]] QCoro::Task<QList<CoreMemory>> cachedCoreMemories(QString companyId,
                                                                    QString list) override;
    [[nodiscard]] QCoro::Task<qint64> cachedCoreMemoryCount(QString companyId,
                                                            QString list) override;
    // Adds or refreshes rows and leaves the list's other rows alone.
    [[nodiscard]] QCoro::Task<> cacheCoreMemories(QString companyId, QString list,
                                                  std::vector<CoreMemoryModel> models) override;
    // Pass complete as true only when the models are the whole list; otherwise their oldest
    // creation time goes along as a floor for the reconciliation.
    [[nodiscard]] QCoro::Task<>
    reconcileCachedCoreMemories(QString companyId, bool complete, QString list,
                                std::vector<CoreMemoryModel> models) override;
    [[nodiscard]] QCoro::Task<> deleteCachedCoreMemory(QString companyId, QString list,
                                                       QString memoryId) override;
    // Gives nullopt when the list has no cached row, even if a cursor is saved.
    [[nodiscard]] QCoro::Task<std::optional<QString>> cachedCoreMemorySince(QString companyId,
                                                                            QString list) override;
    [[nodiscard]] QCoro::Task<> persistCoreMemorySince(QString companyId, QString list,
                                                       QString cursor) override;
    // Leaves the cached rows in place, so a since time may still be derived from them.
    [[nodiscard]] QCoro::Task<> clearCoreMemorySince(QString companyId, QString list) override;

private:
    std::unique_ptr<CoreMemoryRemoteDataSource> m_remote;
    AppDatabase &m_database;
    SharedPrefUtils &m_prefs;
    Clock &m_clock;
};

} // namespace tavrin
