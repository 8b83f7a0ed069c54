/*
 * Carries out a file download as one GET request through the shared HttpClient. The request tells
 * the client to write the body to the given path, so no bytes pass through this class.
 */
#include "base_repositories/local_persistence/http_file_downloader.h"

#include "core/network/http_client.h"
#include "core/network/http_request.h"

namespace tavrin {

HttpFileDownloader::HttpFileDownloader(std::shared_ptr<HttpClient> client)
    : m_client(std::move(client))
{
}

HttpFileDownloader::~HttpFileDownloader() = default;

QCoro::Task<VoidResult> HttpFileDownloader::downloadTo(QString path, QUrl url)
{
    // Held by the frame: the client must outlive its request.
    const std::shared_ptr<HttpClient> client = m_client;
    auto request = std::make_shared<HttpRequest>();
    request->method = "GET";
    request->url = std::move(url);
    request->responseType = ResponseType::File;
    request->destinationPath = std::move(path);
    auto sending = client->send(std::move(request));
    Result<HttpResponse> sent = co_await std::move(sending);
    // The Failure is passed on unchanged, so its cause survives. On success the response is
    // dropped, since the file is the result.
    if (const Failure *f = sent.failure())
        co_return *f;
    co_return VoidResult::success();
}

} // namespace tavrin
