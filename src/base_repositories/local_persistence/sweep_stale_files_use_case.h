/*
 * Forwards call() to the file cache repository's sweepStale() and hands back its task unchanged;
 * the shared pointer keeps the repository alive for as long as this object exists.
 */
#pragma once

#include "base_repositories/local_persistence/file_cache_repository_impl.h"
#include "core/types/result.h"

#include <QString>

#include <QCoroTask>

#include <memory>

namespace tavrin {

/// Drops files unused for 90 days.
class SweepStaleFilesUseCase final {
public:
    explicit SweepStaleFilesUseCase(std::shared_ptr<FileCacheRepositoryImpl> repository)
        : m_repository(std::move(repository))
    {
    }

    [[nodiscard]] QCoro::Task<VoidResult> call() { return m_repository->sweepStale(); }

private:
    std::shared_ptr<FileCacheRepositoryImpl> m_repository;
};

} // namespace tavrin
