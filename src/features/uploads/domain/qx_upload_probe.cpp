/*
 * Wraps the upload use case for callers that send a single file: it fills in the request, awaits
 * the upload and writes one log line for success or failure. No progress callback is set. The
 * coroutine holds its own reference to the use case, so the probe itself may be gone before the
 * upload ends.
 */
#include "features/uploads/domain/qx_upload_probe.h"

#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "features/uploads/domain/logging.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

QCoro::Task<Result<UploadedFile>> runQxUploadProbe(std::shared_ptr<UploadFileUseCase> useCase,
                                                   QString filePath, FileUploadType type,
                                                   std::optional<QJsonObject> payload)
{
    UploadFileRequest request;
    // Must come before the next line, which moves filePath away and leaves nothing to take the
    // name from.
    request.fileName = uploadFileNameOf(filePath);
    request.filePath = std::move(filePath);
    request.payload = std::move(payload);
    request.typeOverride = type;
    auto uploading = useCase->call(std::move(request));
    Result<UploadedFile> result = co_await std::move(uploading);
    const QString wire = fileUploadTypeWire(type);
    if (const UploadedFile *file = result.data()) {
        // The address is redacted before it reaches the log; a file without one is logged with an
        // empty url.
        devLog(lcUploads(), u"QxUploadProbe",
               u"QxUploadProbe: "_s + wire + u" probe ok - id="_s + file->id + u" status="_s +
                   uploadStatusName(file->uploadStatus) + u" url="_s +
                   redactedUploadUrl(file->uploadUrl.value_or(QString())));
    } else {
        devWarn(lcUploads(), u"QxUploadProbe",
                u"QxUploadProbe: "_s + wire + u" probe failed - "_s +
                    failureLogText(*result.failure()));
    }
    co_return result;
}

} // namespace

QxUploadProbe::QxUploadProbe(std::shared_ptr<UploadFileUseCase> useCase)
    : m_useCase(std::move(useCase))
{
}

QCoro::Task<Result<UploadedFile>> QxUploadProbe::run(QString filePath, FileUploadType type,
                                                     std::optional<QJsonObject> payload) const
{
    return runQxUploadProbe(m_useCase, std::move(filePath), type, std::move(payload));
}

} // namespace tavrin
