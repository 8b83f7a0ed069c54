/*
 * Runs an upload as awaited repository calls in a fixed order, where a failed step ends the call,
 * so nothing is sent for a file whose check or metadata read failed. UploadFileUseCase holds only
 * the repository and hands it to the coroutine, which owns the request until the end.
 */
#include "features/uploads/domain/upload_file_use_case.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The use case keeps the repository alive for the whole call.
QCoro::Task<Result<UploadedFile>> runUploadFileUseCase(std::shared_ptr<FileUploadRepository> repo,
                                                       UploadFileRequest request)
{
    auto validating = repo->validateFile(request.filePath);
    const Result<bool> valid = co_await std::move(validating);
    if (const Failure *failure = valid.failure())
        co_return *failure;
    auto reading = repo->getFileMetadata(request.filePath);
    const Result<QJsonObject> metadata = co_await std::move(reading);
    // Prefixes the message with the step that failed but passes the original exception on, so the
    // cause is not lost.
    if (const Failure *failure = metadata.failure())
        co_return Failure{u"Failed to get file information: "_s + failure->message,
                          failure->exception};
    // The request is taken apart only here, because both earlier steps still need filePath.
    auto uploading = repo->uploadFile(std::move(request.fileName), std::move(request.filePath),
                                      std::move(request.onProgress), std::move(request.payload),
                                      request.typeOverride);
    co_return co_await std::move(uploading);
}

} // namespace

FileUploadRepository::~FileUploadRepository() = default;

UploadFileUseCase::UploadFileUseCase(std::shared_ptr<FileUploadRepository> repository)
    : m_repository(std::move(repository))
{
}

QCoro::Task<Result<UploadedFile>> UploadFileUseCase::call(UploadFileRequest request) const
{
    return runUploadFileUseCase(m_repository, std::move(request));
}

QString uploadFileNameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

} // namespace tavrin
