#pragma once

#include "base_repositories/local_persistence/file_downloader.h"

#include <memory>

namespace tavrin {

class HttpClient;

/// Downloads through an HttpClient (the file cache's own client: no base URL,
/// no interceptors, so no credentials). A failure carries the client's
/// HttpFault; the client removes a partly written file.
class HttpFileDownloader final : public FileDownloader {
public:
    explicit HttpFileDownloader(std::shared_ptr<HttpClient> client);
    ~HttpFileDownloader() override;

    [[nodiscard]] QCoro::Task<VoidResult> downloadTo(QString path, QUrl url) override;

private:
    std::shared_ptr<HttpClient> m_client;
};

} // namespace tavrin
