#include "base_repositories/local_persistence/file_downloader.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <QCoroNetworkReply>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kDownloadTransferTimeoutMs = 60000;

} // namespace

struct NetworkReplyRelease {
    void operator()(QNetworkReply *reply) const
    {
        if (reply)
            reply->deleteLater();
    }
};

FileDownloader::~FileDownloader() = default;

NetworkFileDownloader::NetworkFileDownloader()
    : m_network(std::make_unique<QNetworkAccessManager>())
{
}

NetworkFileDownloader::~NetworkFileDownloader() = default;

QCoro::Task<VoidResult> NetworkFileDownloader::downloadTo(QString path, QUrl url)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        co_return Failure{u"cannot write "_s + path + u": "_s + file.errorString(), {}};
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(kDownloadTransferTimeoutMs);
    std::unique_ptr<QNetworkReply, NetworkReplyRelease> reply(m_network->get(request));
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(),
                     [&file, raw = reply.get()] { file.write(raw->readAll()); });
    auto finished = qCoro(reply.get()).waitForFinished(std::chrono::milliseconds(-1));
    co_await std::move(finished);
    file.write(reply->readAll());
    file.close();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
        QFile::remove(path);
        co_return Failure{status > 0 ? u"download failed with status %1"_s.arg(status)
                                     : reply->errorString(),
                          {}};
    }
    co_return VoidResult::success();
}

} // namespace tavrin
