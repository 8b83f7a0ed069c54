#pragma once

#include "core/time/instant.h"
#include "shared/files/file_source.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin {

enum class FileType : quint8 { Image, Document, Audio, Video, Other };
enum class UploadStatus : quint8 { Pending, Uploading, Completed, Failed };

/// The purpose of an upload; its wire text goes out as the init call's "type".
enum class FileUploadType : quint8 {
    conversation,
    conversationProfile,
    report,
    task,
    workRequest,
    coreMemory,
    coreKnowledge,
    llmAsk,
    llmAskImage,
    userProfile,
    memberProfile,
    companyProfile,
    contactBusinessCard,
    botBehaviorProfile,
    userSignature,
};

/// "conversation_profile", "user_profile"...
[[nodiscard]] QString fileUploadTypeWire(FileUploadType type);
/// "image", "document"...: the kind's name as metadata and logs write it.
[[nodiscard]] QString fileTypeName(FileType type);
[[nodiscard]] QString uploadStatusName(UploadStatus status);

/// The largest file the service takes: 200 MiB, that size itself included.
inline constexpr qint64 kMaxUploadBytes = 209'715'200;

/// The extensions an upload may have, lower-case without the dot, in their fixed order.
[[nodiscard]] const QStringList &allowedUploadExtensions();

/// The extension of a file name or path: the text after the last "." of its
/// last segment, lower-cased; empty when there is none or the segment starts
/// with its only dot (".profile").
[[nodiscard]] QString uploadExtensionOf(const QString &nameOrPath);

/// Changes to an UploadedFile: a given value replaces the field, none keeps it.
struct UploadedFileChanges {
    std::optional<qint64> fileSize = std::nullopt;
    std::optional<QString> mimeType = std::nullopt;
    std::optional<UploadStatus> uploadStatus = std::nullopt;
    std::optional<double> uploadProgress = std::nullopt;
    std::optional<QString> uploadUrl = std::nullopt;
    std::optional<QString> thumbnailUrl = std::nullopt;
    std::optional<QString> errorMessage = std::nullopt;
    std::optional<QJsonObject> metadata = std::nullopt;
};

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
    /// After an upload: {"disk", "status"} of the upload result.
    std::optional<QJsonObject> metadata;

    bool operator==(const UploadedFile &) const = default;

    /// A copy with the given changes; id, path, name, source, kind, the signed
    /// fields and the creation time are always kept, and nothing can be cleared.
    [[nodiscard]] UploadedFile copyWith(const UploadedFileChanges &changes) const;

    /// The content type for an extension (lower-cased, without the dot);
    /// "application/octet-stream" for any not in the table.
    [[nodiscard]] static QString getMimeTypeFromExtension(const QString &extension);
    [[nodiscard]] static FileType getFileTypeFromExtension(const QString &extension);
};

} // namespace tavrin
