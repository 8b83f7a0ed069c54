#pragma once

#include "core/types/result.h"

#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <memory>

class QNetworkAccessManager;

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

/// Plain GETs with no authentication header: redirects followed, 60 s without
/// progress ends a transfer, a status outside 2xx is a failure.
class NetworkFileDownloader final : public FileDownloader {
public:
    NetworkFileDownloader();
    ~NetworkFileDownloader() override;

    [[nodiscard]] QCoro::Task<VoidResult> downloadTo(QString path, QUrl url) override;

private:
    std::unique_ptr<QNetworkAccessManager> m_network;
};

} // namespace tavrin
