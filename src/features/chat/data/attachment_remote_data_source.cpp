/*
 * Downloads chat attachments, either streamed to a file that can be resumed or whole into memory.
 * Beside the streamed file lies a small validator file with the server's tag and the announced
 * size; it is written when a transfer starts and read before the next attempt. The streaming loop
 * retries broken connections and checks the length on disk before reporting success. Progress
 * queries and discarding work from the same two files, so both must stay in step.
 */
#include "features/chat/data/attachment_remote_data_source.h"

#include "core/async/cancellable_delay.h"
#include "core/logging/dev_log.h"
#include "core/network/exception_handler.h"
#include "core/network/failure_log.h"
#include "core/network/http_fault.h"
#include "core/storage/private_files.h"
#include "core/time/clock.h"
#include "features/chat/data/attachment_download_logging.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kAttachmentRemoteComponent = u"AttachmentRemoteDataSource"_s;

// The written length did not match the announced one: retried like a break.
class IncompleteDownloadCause final : public FailureCause {};

// The cause object lets the retry check recognise this failure by type, independent of its text.
Failure incompleteDownload()
{
    return Failure{u"Incomplete download"_s, std::make_shared<IncompleteDownloadCause>()};
}

// Decides whether trying again may help: broken or slow connections qualify, while a cancelled
// request, a bad certificate or an error response does not. A failure without an HTTP fault is
// final too, apart from an incomplete download.
bool isTransientDownloadFailure(const Failure &failure)
{
    if (failure.is<IncompleteDownloadCause>())
        return true;
    const HttpFault *fault = failure.as<HttpFault>();
    if (!fault)
        return false;
    switch (fault->kind) {
    case HttpFaultKind::ConnectTimeout:
    case HttpFaultKind::SendTimeout:
    case HttpFaultKind::ReceiveTimeout:
    case HttpFaultKind::ConnectionError: return true;
    case HttpFaultKind::Unknown:
        // An unclassified fault is retried just when its underlying error came from the socket or
        // the HTTP protocol.
        return fault->error && (fault->error->kind == UnderlyingErrorKind::Socket ||
                                fault->error->kind == UnderlyingErrorKind::HttpProtocol);
    case HttpFaultKind::BadCertificate:
    case HttpFaultKind::BadResponse:
    case HttpFaultKind::Cancelled: return false;
    }
    return false;
}

// A missing file and an empty one both give 0, so callers treat them alike as nothing downloaded.
qint64 attachmentPartialLength(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

// Line 1 the tag as the server sent it, line 2 the whole size (empty when
// unknown), no trailing newline; a download without a tag keeps no validator.
void writeAttachmentValidator(const QString &partialPath, const std::optional<QByteArray> &tag,
                              std::optional<qint64> total)
{
    const QString path = AttachmentRemoteDataSource::validatorPathOf(partialPath);
    // Without a tag, a validator left by an earlier attempt is removed, so that its old tag is not
    // paired with the new bytes.
    if (!tag || tag->isEmpty()) {
        if (QFileInfo::exists(path) && !QFile::remove(path))
            devWarn(lcChatDownload(), kAttachmentRemoteComponent, u"partial delete failed"_s);
        return;
    }
    // QSaveFile puts the content in place on commit, so a crash midway leaves no half-written
    // validator. Failures here are logged and do not stop the download.
    QSaveFile file(path);
    if (!openPrivateSaveFile(file)) {
        devWarn(lcChatDownload(), kAttachmentRemoteComponent, u"validator write failed"_s);
        return;
    }
    file.write(*tag + '\n' + (total ? QByteArray::number(*total) : QByteArray()));
    if (!file.commit())
        devWarn(lcChatDownload(), kAttachmentRemoteComponent, u"validator write failed"_s);
}

} // namespace

AttachmentRemoteDataSource::AttachmentRemoteDataSource(BaseAPIService &service, Clock &clock)
    : BaseAPIRepo(service)
    , m_clock(clock)
{
}

AttachmentRemoteDataSource::~AttachmentRemoteDataSource() = default;

QString AttachmentRemoteDataSource::validatorPathOf(const QString &partialPath)
{
    return partialPath + u".etag"_s;
}

AttachmentRemoteDataSource::Validator
AttachmentRemoteDataSource::readValidator(const QString &partialPath)
{
    Validator validator;
    QFile file(validatorPathOf(partialPath));
    // No readable validator gives an empty tag and no total, which makes the next attempt run
    // without a tag.
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return validator;
    const QList<QByteArray> lines = file.readAll().split('\n');
    validator.tag = lines.value(0).trimmed();
    // A file ending in an empty second line, written when the size was unknown, fails the number
    // conversion, so the tag is kept and the total stays unset.
    if (lines.size() >= 2) {
        bool ok = false;
        const qint64 total = lines.at(1).trimmed().toLongLong(&ok);
        if (ok)
            validator.total = total;
    }
    return validator;
}

QCoro::Task<VoidResult> AttachmentRemoteDataSource::downloadFileTo(CancelToken cancel, QString url,
                                                                   Progress progress,
                                                                   std::chrono::milliseconds,
                                                                   QString targetPath)
{
    devLog(lcChatDownload(), kAttachmentRemoteComponent, u"Streaming attachment to disk"_s);
    int retries = 0;
    for (;;) {
        // Measured anew each round to tell later whether this attempt added bytes. The validator
        // is also reread, since the previous attempt may have rewritten it.
        const qint64 before = attachmentPartialLength(targetPath);
        const Validator stored = readValidator(targetPath);
        ResumableDownloadHooks hooks;
        // Writing the validator at the start means the tag is already on disk if the transfer
        // breaks midway. The path is captured by value because the hooks are moved into the
        // download.
        hooks.onStart = [targetPath](std::optional<QByteArray> tag, std::optional<qint64> total,
                                     bool) { writeAttachmentValidator(targetPath, tag, total); };
        // Copied rather than moved, as a retry needs the callback again.
        hooks.onProgress = progress;
        auto attempt = downloadResumable(
            url, targetPath,
            stored.tag.isEmpty() ? std::nullopt : std::optional<QByteArray>(stored.tag), cancel,
            std::move(hooks));
        Result<ResumableDownload> answer = co_await std::move(attempt);

        std::optional<Failure> failure;
        if (const Failure *failed = answer.failure()) {
            failure = *failed;
        } else {
            const qint64 length = attachmentPartialLength(targetPath);
            // With 1000 bytes announced, 700 on disk is an incomplete download that may be
            // retried. This check precedes the empty one, so 0 of 1000 also counts as incomplete.
            // When no size was announced, a non-empty file is accepted.
            if (answer.data()->total && length != *answer.data()->total) {
                failure = incompleteDownload();
            } else if (length == 0) {
                devWarn(lcChatDownload(), kAttachmentRemoteComponent,
                        u"Streamed download failed: empty response body"_s);
                co_return Failure{u"Empty response body"_s};
            } else {
                co_return VoidResult::success();
            }
        }
        // The limit counts attempts in a row that added nothing. Growing from 400 to 700 bytes
        // resets the count, so a long download over a poor connection can go on as long as it
        // advances.
        if (attachmentPartialLength(targetPath) > before)
            retries = 0;
        // The failure is certainly set here, because the other two outcomes have returned.
        if (!cancel.isCancelled() && isTransientDownloadFailure(*failure) &&
            retries < kTransientRetries) {
            ++retries;
            devLog(lcChatDownload(), kAttachmentRemoteComponent,
                   u"Streamed download broke, retry "_s + QString::number(retries) + u": "_s +
                       failureLogText(*failure));
            // The wait grows with the count: one kRetryStep before the first retry, two before the
            // second. A false result ends the download as cancelled.
            auto waiting = cancellableDelay(m_clock, kRetryStep * retries, cancel);
            if (!co_await std::move(waiting))
                co_return Failure::cancelled(u"Request cancelled."_s);
            continue;
        }
        devWarn(lcChatDownload(), kAttachmentRemoteComponent, u"Streamed download error"_s);
        // The message becomes display text while the original exception stays attached for the
        // caller.
        co_return Failure{ExceptionHandler::handleException(*failure), failure->exception};
    }
}

QCoro::Task<std::optional<double>>
AttachmentRemoteDataSource::partialDownloadProgress(QString targetPath)
{
    const qint64 length = attachmentPartialLength(targetPath);
    // No value means there is nothing to resume, whereas 0.0 below means a partial file exists but
    // its share is unknown.
    if (length == 0)
        co_return std::nullopt;
    const Validator validator = readValidator(targetPath);
    // 250 bytes of 1000 give 0.25. A total smaller than the file, such as 1000 against 1200,
    // cannot be right and falls through to 0.0, which keeps the result at 1.0 or below.
    if (validator.total && *validator.total > 0 && *validator.total >= length)
        co_return double(length) / double(*validator.total);
    co_return 0.0;
}

QCoro::Task<> AttachmentRemoteDataSource::discardPartialDownload(QString targetPath)
{
    // The data and its validator go together, since a tag left behind would describe bytes that no
    // longer exist. If one removal fails, the other is still tried.
    for (const QString &path : {targetPath, validatorPathOf(targetPath)}) {
        if (QFileInfo::exists(path) && !QFile::remove(path))
            devWarn(lcChatDownload(), kAttachmentRemoteComponent, u"partial delete failed"_s);
    }
    co_return;
}

// Holds the whole body in memory, with no partial file, resume or retry, unlike the streamed
// download.
QCoro::Task<Result<QByteArray>> AttachmentRemoteDataSource::downloadFileBytes(QString url)
{
    devLog(lcChatDownload(), kAttachmentRemoteComponent, u"Downloading attachment bytes"_s);
    auto fetching = downloadBytes(std::move(url));
    const Result<HttpResponse> answer = co_await std::move(fetching);
    if (const Failure *failure = answer.failure()) {
        devWarn(lcChatDownload(), kAttachmentRemoteComponent, u"Download error"_s);
        co_return Failure{ExceptionHandler::handleException(*failure), failure->exception};
    }
    // An empty body is a failure even though the request succeeded, matching the streamed
    // download.
    if (answer.data()->rawBody.isEmpty()) {
        devWarn(lcChatDownload(), kAttachmentRemoteComponent,
                u"Download failed: empty response body"_s);
        co_return Failure{u"Empty response body"_s};
    }
    co_return Success{answer.data()->rawBody};
}

} // namespace tavrin
