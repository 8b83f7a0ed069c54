// A 200 MiB attachment from the in-process fake service downloaded through the
// session's download queue, against a bare QNetworkAccessManager GET written
// into a file, from the same loopback server, interleaved in one run. Prints
// each rate and the queue's share of the bare rate (goal: at least 0.80).

#include "base_repositories/api/base_api_service.h"
#include "core/time/clock.h"
#include "fake_service/fake_answer.h"
#include "fake_service/fake_http_server.h"
#include "fake_service/fake_request.h"
#include "features/chat/data/attachment_remote_data_source.h"
#include "features/chat/domain/attachment_download_queue.h"
#include "utils/files/save_file_util.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Also the exact size the bare download's file must reach to count as a success. The summary line
// spells out 200 MiB as text, so change both together.
constexpr qint64 kBenchFileSize = 200LL * 1024 * 1024;
// With three rounds the median is the middle one, so a single slow round can't decide the result.
constexpr int kBenchRounds = 3;

// Turns the queue's coroutine into a blocking call: it spins a local event loop until the callback
// stores the result, so network and file events still run while main waits.
bool awaitBool(QCoro::Task<bool> task)
{
    std::optional<bool> value;
    QEventLoop loop;
    QCoro::connect(std::move(task), &loop, [&](bool result) {
        value = result;
        loop.quit();
    });
    // A task that finishes during connect has already called quit() on a loop that wasn't running,
    // which has no effect. Entering exec() then would never return.
    if (!value)
        loop.exec();
    return *value;
}

// Seconds for one bare GET streamed into `path`.
double bareDownload(QNetworkAccessManager &network, const QUrl &url, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    QElapsedTimer timer;
    timer.start();
    QNetworkRequest request(url);
    // Without this header Qt asks for compression and unpacks the body itself. Setting it keeps
    // that work out of the bare figure.
    request.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply *reply = network.get(request);
    QEventLoop loop;
    // Writing each chunk as it arrives keeps the reply from holding the whole body in memory.
    QObject::connect(reply, &QNetworkReply::readyRead, &loop,
                     [&] { file.write(reply->readAll()); });
    QObject::connect(reply, &QNetworkReply::finished, &loop, [&] {
        // Takes what is still buffered in the reply before the loop ends.
        file.write(reply->readAll());
        loop.quit();
    });
    loop.exec();
    // Closing flushes QFile's buffer, so it has to come before the clock is read and the size is
    // checked.
    file.close();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const bool ok = reply->error() == QNetworkReply::NoError && file.size() == kBenchFileSize;
    reply->deleteLater();
    return ok ? seconds : -1;
}

// Takes a copy because it sorts. Three values give index 1; an even count gives the upper of the
// two middle ones, and an empty vector is not allowed.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

// Exits 0 when the goal is met, 1 when listening or a round fails, and 2 when the queue is too
// slow.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    tavrin::test::FakeHttpServer server;
    if (!server.listen()) {
        std::fprintf(stderr, "cannot listen\n");
        return 1;
    }
    QByteArray content(kBenchFileSize, Qt::Uninitialized);
    // The buffer starts uninitialized, so every byte is set here. Index 100 gives 13100 >> 7 =
    // 102. The 64-bit index matters: the product passes 27 billion near the end.
    for (qint64 i = 0; i < kBenchFileSize; ++i)
        content[i] = char((i * 131) >> 7);
    const tavrin::test::FakeFile file{content, "application/octet-stream", "\"bench\"",
                                      std::nullopt};
    server.route("GET", u"/api/files/big.bin"_s, [file](const tavrin::test::FakeRequest &) {
        return tavrin::test::FakeResponse::download(file);
    });
    const QString base = server.origin().toString() + u"/api"_s;
    const QUrl url(base + u"/files/big.bin"_s);

    QTemporaryDir dir;
    // The queue's chain and the bare GET use separate managers, so neither picks up a connection
    // the other left open.
    QNetworkAccessManager chainNetwork;
    tavrin::BaseApiEnvironment env;
    env.network = &chainNetwork;
    env.apiKey = u"bench-key"_s;
    env.sessionToken = [] { return u"bench-session-token"_s; };
    env.deviceId = []() -> QCoro::Task<tavrin::Result<QString>> {
        co_return tavrin::Success{u"bench-device"_s};
    };
    env.reachability = [] { return std::optional<bool>(true); };
    tavrin::BaseAPIService service(base, env);

    tavrin::AttachmentDownloadQueueServices services;
    services.attachments =
        std::make_shared<tavrin::AttachmentRemoteDataSource>(service, tavrin::systemClock());
    services.saver = std::make_shared<const tavrin::SaveFileUtil>(dir.filePath(u"saved"_s));
    // Partial files, saved files and the bare file share one temporary folder, so both paths write
    // to the same disk.
    services.folder = dir.filePath(u"partials"_s);
    tavrin::AttachmentDownloadQueue queue(services, tavrin::systemClock());

    QNetworkAccessManager bareNetwork;
    std::vector<double> bare;
    std::vector<double> queued;
    // Each round times the bare GET first and the queue second. Clean-up stays outside both
    // timers, and each job gets its own id, such as bench-0.
    for (int round = 0; round < kBenchRounds; ++round) {
        const double bareSeconds = bareDownload(bareNetwork, url, dir.filePath(u"bare.bin"_s));
        QFile::remove(dir.filePath(u"bare.bin"_s));

        QElapsedTimer timer;
        timer.start();
        const bool saved = awaitBool(queue.enqueue(tavrin::AttachmentDownloadJob{
            u"bench-"_s + QString::number(round), url.toString(), u"big"_s, u"bin"_s,
            tavrin::AttachmentDownloadKind::Manual}));
        const double queueSeconds = double(timer.nsecsElapsed()) / 1e9;
        QDir(dir.filePath(u"saved"_s)).removeRecursively();
        if (bareSeconds <= 0 || !saved) {
            std::fprintf(stderr, "round %d failed (bare %s, queue %s)\n", round,
                         bareSeconds > 0 ? "ok" : "failed", saved ? "ok" : "failed");
            return 1;
        }
        bare.push_back(bareSeconds);
        queued.push_back(queueSeconds);
    }
    // The size cancels out of the ratio: medians of 0.40 s bare and 0.48 s queued give 500 and
    // 416.7 MiB/s, so 0.83 and a pass.
    const double mib = double(kBenchFileSize) / (1024.0 * 1024.0);
    const double bareRate = mib / median(bare);
    const double queueRate = mib / median(queued);
    std::printf("attachment_download: 200 MiB, %d rounds interleaved, medians\n", kBenchRounds);
    std::printf("  bare QNetworkAccessManager GET into a file: %.1f MiB/s\n", bareRate);
    std::printf("  through the download queue:                 %.1f MiB/s\n", queueRate);
    std::printf("  queue / bare: %.2f (goal >= 0.80) %s\n", queueRate / bareRate,
                queueRate / bareRate >= 0.8 ? "PASS" : "FAIL");
    return queueRate / bareRate >= 0.8 ? 0 : 2;
}
