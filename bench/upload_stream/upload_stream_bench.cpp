// A 200 MiB file (a hole on disk) uploaded through the upload repository to a
// loopback host that discards the body. Prints the growth of resident memory
// while it runs (goal: under 32 MiB) and the rate. Resident memory counts the
// allocator's caches too: run it from an optimised build without sanitizers.

#include "core/time/clock.h"
#include "core/time/system_random.h"
#include "fake_service/fake_service.h"
#include "fake_service/upload_routes.h"
#include "features/uploads/data/file_upload_repository_impl.h"
#include "features/uploads/data/qx_init_auth_interceptor.h"
#include "features/uploads/data/qx_uploader.h"
#include "features/uploads/domain/upload_file_use_case.h"
#include "features/uploads/domain/uploaded_file.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Resident memory of this process, in bytes; none when /proc cannot be read.
std::optional<qint64> uploadBenchResidentBytes()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // For a line such as "VmRSS:    5120 kB", dropping the six characters of the label and
        // trimming leaves "5120 kB"; the first word times 1024 gives 5242880 bytes.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return std::nullopt;
}

} // namespace

// Exit status 1 means that the setup, a memory reading or the upload failed. The memory goal is
// only printed, so the status does not depend on it.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    tavrin::test::FakeService service;
    tavrin::test::DiscardingUploadHost sink;
    // Both must be listening before their origins are read into the uploader's configuration
    // below.
    if (!service.start() || !sink.listen()) {
        std::fprintf(stderr, "cannot listen\n");
        return 1;
    }
    // The same token is registered with the service for its user and handed out by the session
    // callback, so the two must stay equal.
    const QString token = u"bench-upload-token"_s;
    service.addUser(tavrin::test::FakeUser{u"7"_s, token, {}});
    const std::shared_ptr<tavrin::test::FakeUploadStore> store =
        tavrin::test::installUploadRoutes(service);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"large.mp4"_s);
    {
        // The inner block closes the file before the upload opens it. Growing it by resize writes
        // no data from this process, so making it does not fill memory ahead of the baseline.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(tavrin::kMaxUploadBytes)) {
            std::fprintf(stderr, "cannot make the file\n");
            return 1;
        }
    }

    tavrin::SystemRandom random;
    tavrin::QxUploaderConfig config;
    config.webServerUrl = service.webOrigin().toString();
    config.uploadServerUrl = sink.origin().toString();
    tavrin::QxInitAuthConfig auth;
    auth.apiKey = service.options().apiKey;
    auth.sessionToken = [token] { return token; };
    // The coroutine captures nothing, so it does not depend on the lambda object still existing
    // when it resumes.
    auth.deviceId = []() -> QCoro::Task<tavrin::Result<QString>> {
        co_return tavrin::Success{u"bench-device"_s};
    };
    auto uploader = std::make_unique<tavrin::QxUploader>(
        config, std::make_shared<tavrin::QxInitAuthInterceptor>(std::move(auth)),
        tavrin::systemClock());
    auto repository = std::make_shared<tavrin::FileUploadRepositoryImpl>(
        std::move(uploader), tavrin::systemClock(), random);
    const tavrin::UploadFileUseCase useCase(repository);

    // The baseline is read once the service, the file and the repository exist, so their cost
    // stays out of the growth.
    const std::optional<qint64> before = uploadBenchResidentBytes();
    if (!before) {
        std::fprintf(stderr, "cannot read resident memory\n");
        return 1;
    }
    qint64 peak = *before;
    tavrin::UploadFileRequest request{path, u"large.mp4"_s, {}, std::nullopt, std::nullopt};
    // Memory is sampled only when progress is reported, so a short spike between two reports goes
    // unseen. A failed reading falls back to the current peak and changes nothing. The callback
    // refers to a local of main, which stays alive while the loop below waits.
    request.onProgress = [&peak](double) {
        peak = std::max(peak, uploadBenchResidentBytes().value_or(peak));
    };
    QElapsedTimer timer;
    timer.start();
    bool ok = false;
    QEventLoop loop;
    QCoro::connect(useCase.call(std::move(request)), &loop,
                   [&](const tavrin::Result<tavrin::UploadedFile> &result) {
                       ok = result.isSuccess();
                       loop.quit();
                   });
    loop.exec();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    // One more sample after the end covers growth since the last progress report.
    peak = std::max(peak, uploadBenchResidentBytes().value_or(peak));
    // A reported success is not enough: the discarding host must also have received exactly one
    // body.
    if (!ok || sink.bodySizes().size() != 1) {
        std::fprintf(stderr, "the upload failed\n");
        return 1;
    }
    const double mib = double(tavrin::kMaxUploadBytes) / (1024.0 * 1024.0);
    std::printf("upload_stream: 200 MiB through the upload repository to a discarding host\n");
    // The peak starts at the baseline and only rises, so the growth is never negative.
    std::printf("  resident memory growth: %lld KiB (goal: under 32768)\n",
                static_cast<long long>((peak - *before) / 1024));
    // For example, 200 MiB in 4 seconds prints 50.0 MiB/s.
    std::printf("  rate:                   %.1f MiB/s\n", mib / seconds);
    return 0;
}
