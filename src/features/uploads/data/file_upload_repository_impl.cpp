/*
 * Checks local files, sends them through the uploader client and turns what comes back into
 * results a caller can show. uploadFile calls neither validateFile nor getFileMetadata, so
 * checking a file first is up to the caller. Its loop hands a failed attempt to
 * isTransientUploadFailure, which decides between another try after a back-off and a final failure
 * worded by uploadFailureMessage. The coroutines that suspend take their tokens beforehand and
 * test them on resuming, because the repository may be destroyed during a wait.
 */
#include "features/uploads/data/file_upload_repository_impl.h"

#include "core/async/cancellable_delay.h"
#include "core/logging/dev_log.h"
#include "core/network/exception_handler.h"
#include "core/network/retry_policy.h"
#include "core/time/clock.h"
#include "core/time/random_source.h"
#include "features/uploads/data/logging.h"
#include "features/uploads/domain/logging.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kUploadRepoComponent = u"FileUploadRepository";

void uploadRepoLog(const QString &text)
{
    devLog(lcFileUploadRepo(), kUploadRepoComponent, text);
}

void uploadRepoWarn(const QString &text)
{
    devWarn(lcFileUploadRepo(), kUploadRepoComponent, text);
}

// Divides by 1024 * 1024 and keeps one decimal without a unit: 1572864 bytes gives "1.5".
QString uploadMebibytesText(qint64 bytes)
{
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1);
}

// Validation from what the file system says and a read of the first bytes;
// pure, so it runs on a worker. None when the file may be uploaded.
std::optional<QString> validateUploadFile(QString path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return u"File does not exist: "_s + path;
    const QString extension = uploadExtensionOf(info.fileName());
    // The name and size checks come before the file is opened, so a refused type or an oversized
    // file costs no read.
    if (!allowedUploadExtensions().contains(extension))
        return u"File type not allowed. Allowed types: "_s +
               allowedUploadExtensions().join(u", "_s);
    const qint64 size = info.size();
    // The comparison is strict: a file of exactly kMaxUploadBytes passes.
    if (size > kMaxUploadBytes)
        return u"File size ("_s + uploadMebibytesText(size) +
               u" MB) exceeds maximum allowed size ("_s + uploadMebibytesText(kMaxUploadBytes) +
               u" MB)"_s;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return u"File appears to be corrupted and cannot be read"_s;
    // The read is capped at 64 KiB, so the cost does not grow with the file.
    const QByteArray head = file.read(FileUploadRepositoryImpl::kValidationHeadBytes);
    // read() returns an empty array both on error and at the end of the file. Empty bytes
    // therefore count as unreadable only when the size promised some; a zero-byte file passes.
    if (file.error() != QFileDevice::NoError || (size > 0 && head.isEmpty()))
        return u"File appears to be corrupted and cannot be read"_s;
    return std::nullopt;
}

std::optional<QString> uploadNonBlankString(const QJsonObject &json, const QString &key)
{
    // Trimming serves the test only: " a " comes back with its spaces. A missing, non-string or
    // blank value gives none, which lets callers fall through to their next source.
    const QJsonValue value = json.value(key);
    if (!value.isString() || value.toString().trimmed().isEmpty())
        return std::nullopt;
    return value.toString();
}

// "failed_reason", or "error" when that is absent or null.
std::optional<QString> uploadReasonText(const QJsonObject &json)
{
    const QJsonValue reason = json.value(u"failed_reason"_s);
    // The fallback depends on absence, not on usefulness: a blank or numeric "failed_reason" gives
    // none even when "error" holds text.
    if (reason.isUndefined() || reason.isNull())
        return uploadNonBlankString(json, u"error"_s);
    return uploadNonBlankString(json, u"failed_reason"_s);
}

QString uploadTypeText(FileType kind, const std::optional<FileUploadType> &typeOverride)
{
    if (typeOverride)
        return fileUploadTypeWire(*typeOverride);
    // There is no default label, so a compiler can warn about an enumerator left out; the return
    // after the switch covers values outside the list.
    switch (kind) {
    case FileType::Image: return u"image"_s;
    case FileType::Audio: return u"audio"_s;
    case FileType::Document:
    case FileType::Video:
    case FileType::Other: return u"file"_s;
    }
    return u"file"_s;
}

} // namespace

bool isTransientUploadFailure(const QxUploaderException &error)
{
    if (error.body) {
        // The upstream status is read before the HTTP one: a 502 reporting upstream 404 is final,
        // because the refusal came from behind the gateway and would be repeated. A fractional
        // value such as 404.5 fails the whole-number test and is ignored.
        const QJsonValue upstream = error.body->value(u"upstream_status"_s);
        if (upstream.isDouble() && upstream.toDouble() == double(upstream.toInt())) {
            const int status = upstream.toInt();
            if (status >= 400 && status <= 499)
                return false;
        }
    }
    if (error.statusCode >= 500)
        return true;
    // Any other real status is an answer already given, so a 413, or a 200 with an unusable body,
    // is not tried again.
    if (error.statusCode != 0)
        return false;
    // Status 0 alone does not prove that nothing arrived: UploadSession::fromJson also reports
    // malformedResponse with 0. These two reasons must be excluded by name or they would be
    // retried.
    return error.reason != UploadFailedReason::malformedResponse &&
           error.reason != UploadFailedReason::fileUnreadable;
}

bool isFileTypeRejection(const QxUploaderException &error)
{
    if (!error.body)
        return false;
    // toString() gives an empty string for an absent or non-string value, which matches neither
    // code.
    const auto blocked = [](const QJsonObject &json, const QString &key) {
        const QString value = json.value(key).toString();
        return value == u"extension_blocked"_s || value == u"mime_blocked"_s;
    };
    const QJsonObject &body = *error.body;
    // Both keys are tested even when "failed_reason" is present, unlike in uploadReasonText, where
    // "error" is only a fallback.
    if (blocked(body, u"failed_reason"_s) || blocked(body, u"error"_s))
        return true;
    const QJsonValue upstream = body.value(u"upstream_body"_s);
    return upstream.isObject() && (blocked(upstream.toObject(), u"failed_reason"_s) ||
                                   blocked(upstream.toObject(), u"error"_s));
}

QString uploadFailureMessage(const QxUploaderException &error)
{
    // Returning a key here keeps the client's own message, which contains the local path, out of
    // the text a caller may show.
    if (error.reason == UploadFailedReason::fileUnreadable)
        return u"upload_file_missing"_s;
    // This comes before the type check, so a 503 whose body says "mime_blocked" but has no
    // upstream 4xx still reads as a connection error. It is also the text left when the attempts
    // run out.
    if (isTransientUploadFailure(error))
        return u"upload_connection_error"_s;
    if (isFileTypeRejection(error))
        return u"upload_file_type_blocked"_s;
    if (error.body) {
        const QJsonValue upstream = error.body->value(u"upstream_body"_s);
        // The search goes from the inside out: upstream message, upstream reason, then the outer
        // message and reason. The nested body is nearest to the cause.
        if (upstream.isObject()) {
            if (auto text = uploadNonBlankString(upstream.toObject(), u"message"_s))
                return *text;
            if (auto text = uploadReasonText(upstream.toObject()))
                return *text;
        }
        if (auto text = uploadNonBlankString(*error.body, u"message"_s))
            return *text;
        if (auto text = uploadReasonText(*error.body))
            return *text;
    }
    return error.message;
}

// The unit is chosen before rounding: 1023 gives "1023B", 1536 gives "1.5KB", and 1048575, one
// byte short of the next unit, gives "1024.0KB".
QString formatUploadSize(qint64 bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + u"B"_s;
    if (bytes < 1024 * 1024)
        return QString::number(double(bytes) / 1024.0, 'f', 1) + u"KB"_s;
    if (bytes >= 1024LL * 1024 * 1024)
        return QString::number(double(bytes) / (1024.0 * 1024.0 * 1024.0), 'f', 1) + u"GB"_s;
    return uploadMebibytesText(bytes) + u"MB"_s;
}

FileUploadRepositoryImpl::FileUploadRepositoryImpl(std::unique_ptr<QxUploader> uploader,
                                                   Clock &clock, RandomSource &random)
    : m_uploader(std::move(uploader))
    , m_clock(clock)
    , m_random(random)
{
}

// Members are destroyed in reverse order of declaration: m_alive, then m_closing, then m_uploader.
// A coroutine woken by the ending wait or transfer finds its token dead and returns without
// touching a member.
FileUploadRepositoryImpl::~FileUploadRepositoryImpl() = default;

QCoro::Task<Result<bool>> FileUploadRepositoryImpl::validateFile(QString filePath)
{
    const AliveToken alive = m_alive.token();
    // The worker runs a free function on its own copy of the path and uses no member, so it may
    // finish after the repository is gone.
    QFuture<std::optional<QString>> checking =
        QtConcurrent::run(validateUploadFile, std::move(filePath));
    const std::optional<QString> problem = co_await std::move(checking);
    if (!alive)
        co_return Failure::cancelled();
    if (problem) {
        uploadRepoLog(u"validation refused the file"_s);
        co_return Failure{*problem};
    }
    co_return Success{true};
}

QCoro::Task<Result<QJsonObject>> FileUploadRepositoryImpl::getFileMetadata(QString filePath)
{
    const QFileInfo info(filePath);
    if (!info.exists())
        co_return Failure{u"File does not exist"_s};
    const QString extension = uploadExtensionOf(info.fileName());
    const FileType kind = UploadedFile::getFileTypeFromExtension(extension);
    // JSON numbers are doubles, hence the cast; sizes stay exact up to 2^53 bytes.
    QJsonObject metadata{
        {u"fileName"_s, info.fileName()},
        {u"fileSize"_s, double(info.size())},
        {u"extension"_s, extension},
        {u"mimeType"_s, UploadedFile::getMimeTypeFromExtension(extension)},
        {u"fileType"_s, fileTypeName(kind)},
        {u"formattedSize"_s, formatUploadSize(info.size())},
        {u"lastModified"_s, info.lastModified().toString(Qt::ISODateWithMs)},
    };
    // The key is added for images only, so a reader must take its absence as false.
    if (kind == FileType::Image)
        metadata.insert(u"isImage"_s, true);
    co_return Success{std::move(metadata)};
}

QCoro::Task<Result<UploadedFile>> FileUploadRepositoryImpl::uploadFile(
    QString fileName, QString filePath, UploadProgressCallback onProgress,
    std::optional<QJsonObject> payload, std::optional<FileUploadType> typeOverride)
{
    // Both tokens live in the coroutine frame: alive guards the use of members after a suspension,
    // and closing cuts a back-off short.
    const AliveToken alive = m_alive.token();
    const CancelToken closing = m_closing.token();
    // The kind follows the given name, not the path, so a temporary file without a suffix is still
    // classified by the name it is sent under.
    const QString extension = uploadExtensionOf(fileName);
    const FileType kind = UploadedFile::getFileTypeFromExtension(extension);
    const QString type = uploadTypeText(kind, typeOverride);
    const QFileInfo info(filePath);
    // The size is for the log only. A missing file is not refused here; the uploader reports it as
    // fileUnreadable.
    const QString sizeText = info.exists() ? QString::number(info.size()) : u"unknown"_s;
    // 256 of 1024 bytes reports 0.25. The total is tested because an unknown one may be zero or
    // negative. The same callback serves all attempts, so the fraction can fall back when a retry
    // starts.
    const QxUploader::SendProgress progress =
        onProgress ? QxUploader::SendProgress([onProgress](qint64 sent, qint64 total) {
            if (total > 0)
                onProgress(double(sent) / double(total));
        })
                   : QxUploader::SendProgress();

    // The loop has no condition of its own: its body either returns or continues after a transient
    // failure. Attempts count from 0 to 4.
    for (int attempt = 0;; ++attempt) {
        if (attempt == 0) {
            uploadRepoLog(u"qx_uploader.upload start: type="_s + type + u" ext="_s + extension +
                          u" sizeBytes="_s + sizeText);
        } else {
            uploadRepoLog(u"qx_uploader.upload retry "_s + QString::number(attempt) + u"/"_s +
                          QString::number(kMaxUploadAttempts - 1) + u": type="_s + type);
            // The back-off counts retries from zero, so attempt 1 waits according to index 0.
            auto waiting =
                cancellableDelay(m_clock, transientRetryBackoff(attempt - 1, m_random), closing);
            const bool waited = co_await std::move(waiting);
            if (!waited || !alive)
                co_return Failure::cancelled();
        }
        // The payload is passed as a copy because a later attempt needs it again. Every attempt
        // runs upload() in full and so opens a new session with its own token.
        auto uploading = m_uploader->upload(filePath, fileName, progress, payload, type);
        Result<UploadResult> result = co_await std::move(uploading);
        if (!alive)
            co_return Failure::cancelled();
        if (const UploadResult *uploaded = result.data()) {
            // The plain address wins over the signed one; with neither, the text is empty and
            // uploadUrl is left unset below.
            const QString url = uploaded->url.value_or(uploaded->signedUrl.value_or(QString()));
            uploadRepoLog(u"qx_uploader.upload ok: id="_s + uploaded->uploadId + u" status="_s +
                          uploaded->status + u" disk="_s + uploaded->disk + u" url="_s +
                          redactedUploadUrl(url));
            UploadedFile file;
            file.id = uploaded->uploadId;
            file.filePath = filePath;
            file.fileName = fileName;
            file.mimeType = UploadedFile::getMimeTypeFromExtension(extension);
            file.source = FileSource::File;
            file.fileType = kind;
            file.uploadStatus = UploadStatus::Completed;
            file.uploadProgress = 1.0;
            if (!url.isEmpty())
                file.uploadUrl = url;
            file.signedUrl = uploaded->signedUrl;
            file.signedUrlExpiresIn = uploaded->signedUrlExpiresIn;
            file.createdAt = m_clock.now();
            file.metadata =
                QJsonObject{{u"disk"_s, uploaded->disk}, {u"status"_s, uploaded->status}};
            co_return Success{std::move(file)};
        }
        const Failure &failure = *result.failure();
        // A cancellation goes back unchanged, with no retry and no warning.
        if (failure.isCancelled())
            co_return failure;
        const QxUploaderException *error = failure.as<QxUploaderException>();
        if (!error) {
            uploadRepoWarn(u"qx_uploader.upload failed outside the client"_s);
            co_return Failure{ExceptionHandler::handleException(failure)};
        }
        const QString state = u"status="_s + QString::number(error->statusCode) + u" reason="_s +
                              uploadFailedReasonName(error->reason);
        // With five attempts, the failure at index 4 falls through to the final report even if it
        // is transient.
        if (isTransientUploadFailure(*error) && attempt < kMaxUploadAttempts - 1) {
            uploadRepoLog(u"qx_uploader.upload transient failure ("_s + state + u") — retrying"_s);
            continue;
        }
        // The body and payload stay out of the log: they may hold signed
        // addresses and the user's data. Their sizes are enough to tell.
        uploadRepoWarn(
            u"qx_uploader.upload failed: "_s + state + u" sentType="_s + type + u" payloadKeys="_s +
            QString::number(payload ? payload->size() : 0) + u" bodyBytes="_s +
            QString::number(error->body
                                ? QJsonDocument(*error->body).toJson(QJsonDocument::Compact).size()
                                : 0));
        // The exception travels with the text, so a caller can still read the reason and status.
        co_return Failure{uploadFailureMessage(*error), failure.exception};
    }
}

} // namespace tavrin
