#pragma once

#include "core/time/instant.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tavrin {

enum class FileSource : quint8 { Camera, Gallery, File, Document };
enum class FileType : quint8 { Image, Document, Audio, Video, Other };
enum class UploadStatus : quint8 { Pending, Uploading, Completed, Failed };

/// One attachment before, during or after its upload. Once uploaded, `id` is the
/// service's upload id that messages and other requests carry.
struct UploadedFile {
    QString id;
    /// Local path (records rebuilt from a service attachment hold its URL or "").
    QString filePath;
    std::optional<QString> fileName;
    /// Bytes, as the caller knows them.
    std::optional<qint64> fileSize;
    std::optional<QString> mimeType;
    FileSource source = FileSource::File;
    FileType fileType = FileType::Other;
    UploadStatus uploadStatus = UploadStatus::Pending;
    /// Fraction sent, 0 to 1.
    double uploadProgress = 0.0;
    std::optional<QString> uploadUrl;
    std::optional<QString> signedUrl;
    std::optional<qint64> signedUrlExpiresIn;
    std::optional<QString> thumbnailUrl;
    std::optional<QString> errorMessage;
    Instant createdAt;
    /// The upload result's JSON object text, as received.
    std::optional<QByteArray> metadata;

    bool operator==(const UploadedFile &) const = default;
};

} // namespace tavrin
