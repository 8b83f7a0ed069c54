/*
 * Loads a picture in two awaited steps: the session's use case turns the address into a local file
 * path, then a pool thread reads that file. A missing session, a failed lookup and a file that
 * cannot be opened or is too large all end in the same empty optional.
 */
#include "app/remote_svg_loader.h"

#include "app/logging.h"
#include "base_repositories/local_persistence/file_cache_providers.h"
#include "core/logging/dev_log.h"
#include "core/session/app_session_scope.h"
#include "core/state/provider_container.h"

#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr qint64 kRemoteSvgFileLimit = 1024 * 1024;

std::optional<QByteArray> readSmallFile(const QString &path)
{
    QFile file(path);
    // The size is checked before reading, so a larger file is not pulled into memory; exactly
    // 1048576 bytes still passes.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kRemoteSvgFileLimit)
        return std::nullopt;
    return file.readAll();
}

} // namespace

QCoro::Task<std::optional<QByteArray>> loadRemoteSvg(QUrl url)
{
    ProviderContainer *session = currentSessionContainer();
    if (!session)
        co_return std::nullopt;
    // Held by the frame: a session reset meanwhile cannot pull it away.
    const std::shared_ptr<GetCachedFileUseCase> useCase =
        session->read(getCachedFileUseCaseProvider);
    auto lookup = useCase->call(url.toString());
    const Result<QString> file = co_await std::move(lookup);
    if (!file.isSuccess()) {
        devWarn(lcAppStart(), u"RemoteSvg", u"picture not fetched from "_s + url.host());
        co_return std::nullopt;
    }
    auto reading = QtConcurrent::run(&readSmallFile, *file.data());
    co_return co_await std::move(reading);
}

} // namespace tavrin
