#pragma once

#include "core/types/result.h"

#include <QString>
#include <QUrl>

#include <QCoroTask>

namespace tavrin {

/// Fetches a URL into a file. A failed download leaves no file behind.
class FileDownloader {
public:
    FileDownloader() = default;
    FileDownloader(const FileDownloader &) = delete;
    FileDownloader &operator=(const FileDownloader &) = delete;
    virtual ~FileDownloader();

    [[nodiscard]] virtual QCoro::Task<VoidResult> downloadTo(QString path, QUrl url) = 0;
};

} // namespace tavrin
