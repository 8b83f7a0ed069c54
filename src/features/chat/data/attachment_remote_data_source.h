#pragma once

#include "base_repositories/api/base_api_repo.h"
#include "features/chat/domain/chat_repositories.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <optional>

namespace tavrin {

class Clock;

/// Attachment files over the shared client: a streamed download into a
/// partial file that resumes with "Range" and "If-Range" (the validator file
/// beside it holds the entity tag and the whole size), and a download of a
/// whole file into memory. Credentials go only to the service's own origin
/// (the client's token step), whatever host an attachment URL names.
class AttachmentRemoteDataSource final
    : public AttachmentRepository
    , private BaseAPIRepo {
public:
    static constexpr int kTransientRetries = 3;
    static constexpr std::chrono::seconds kRetryStep{2};

    /// `service` and `clock` must outlive the data source.
    AttachmentRemoteDataSource(BaseAPIService &service, Clock &clock);
    ~AttachmentRemoteDataSource() override;

    [[nodiscard]] QCoro::Task<Result<QByteArray>> downloadFileBytes(QString url) override;
    /// Breaks on the way (a reset, a silent stream, a short body) are retried
    /// after 2, 4 and 6 s; an attempt that added bytes starts the count again.
    /// The receive time-out is the client's 20 s for downloads.
    [[nodiscard]] QCoro::Task<VoidResult> downloadFileTo(CancelToken cancel, QString url,
                                                         Progress progress,
                                                         std::chrono::milliseconds receiveTimeout,
                                                         QString targetPath) override;
    [[nodiscard]] QCoro::Task<std::optional<double>>
    partialDownloadProgress(QString targetPath) override;
    [[nodiscard]] QCoro::Task<> discardPartialDownload(QString targetPath) override;

    /// The validator file of a partial file: its path + ".etag".
    [[nodiscard]] static QString validatorPathOf(const QString &partialPath);
    struct Validator {
        QByteArray tag;
        std::optional<qint64> total;
    };
    /// An empty tag when the file is missing or its first line is empty.
    [[nodiscard]] static Validator readValidator(const QString &partialPath);

private:
    Clock &m_clock;
};

} // namespace tavrin
