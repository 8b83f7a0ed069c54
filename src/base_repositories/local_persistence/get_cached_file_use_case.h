#pragma once

#include "base_repositories/local_persistence/file_cache_repository_impl.h"
#include "core/types/result.h"

#include <QString>

#include <QCoroTask>

#include <memory>

namespace tavrin {

/// The local path of the URL's file: a cached copy, or a fresh download.
class GetCachedFileUseCase final {
public:
    explicit GetCachedFileUseCase(std::shared_ptr<FileCacheRepositoryImpl> repository)
        : m_repository(std::move(repository))
    {
    }

    [[nodiscard]] QCoro::Task<Result<QString>> call(QString url)
    {
        return m_repository->getFile(std::move(url));
    }

private:
    std::shared_ptr<FileCacheRepositoryImpl> m_repository;
};

} // namespace tavrin
