#pragma once

#include "features/chat/domain/chat_message.h"
#include "utils/files/save_file_util.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace tavrin {

/// The two lanes of the download queue; manual jobs are always taken first.
enum class AttachmentDownloadKind : quint8 { Manual, Auto };

[[nodiscard]] QString attachmentDownloadKindName(AttachmentDownloadKind kind);

/// One attachment to fetch and save.
struct AttachmentDownloadJob {
    QString attachmentId;
    QString fileUrl;
    /// The saved file's name without its extension.
    QString baseName;
    /// Lower case, without the dot; may be empty.
    QString extension;
    AttachmentDownloadKind kind = AttachmentDownloadKind::Manual;

    /// The file name without its extension (the id when the name is missing
    /// or empty), the extension from the name, else from the URL's path.
    [[nodiscard]] static AttachmentDownloadJob forAttachment(const Attachment &attachment,
                                                             AttachmentDownloadKind kind);
    [[nodiscard]] AttachmentDownloadJob manualJob() const;

    bool operator==(const AttachmentDownloadJob &) const = default;
};

struct AttachmentDownloadProgress {
    /// 0.0 to 1.0.
    double fraction = 0.0;
    bool paused = false;

    bool operator==(const AttachmentDownloadProgress &) const = default;
};

/// What the user is told about one finished manual download.
struct AttachmentDownloadOutcome {
    /// Unique within one queue, in publication order.
    int id = 0;
    /// Set when the download failed (possibly an empty text).
    std::optional<QString> downloadError;
    /// Set when the save failed.
    std::optional<SaveFileFailure> saveFailure;
    /// False when the file stayed inside the application.
    bool publishedPublicly = true;

    bool operator==(const AttachmentDownloadOutcome &) const = default;
};

struct AttachmentDownloadQueueState {
    /// Insertion-ordered: attachment id → progress, while waiting, running or paused.
    std::vector<std::pair<QString, AttachmentDownloadProgress>> active;
    /// Not yet acknowledged, in publication order.
    QList<AttachmentDownloadOutcome> pendingOutcomes;

    [[nodiscard]] std::optional<AttachmentDownloadProgress> progressOf(const QString &id) const;
    [[nodiscard]] AttachmentDownloadQueueState
    withProgress(const QString &id, AttachmentDownloadProgress progress) const;
    [[nodiscard]] AttachmentDownloadQueueState without(const QString &id) const;

    bool operator==(const AttachmentDownloadQueueState &) const = default;
};

/// The names of partial downloads in the queue's folder. The service's id is
/// never used as a path: it is encoded in a file-name-safe alphabet
/// (base64url), so "/" or ".." in an id cannot reach outside the folder.
namespace attachment_partial {

inline constexpr QLatin1String kPartSuffix{".part"};
inline constexpr QLatin1String kValidatorSuffix{".etag"};

/// "b" + base64url(id) + ".part"; an id too long for one file name gets
/// "h" + its SHA-256 (such a partial cannot be restored after a restart).
[[nodiscard]] QString fileNameFor(const QString &attachmentId);
/// The id a partial file's name was made from; none for a hashed or foreign name.
[[nodiscard]] std::optional<QString> attachmentIdOf(const QString &fileName);
/// The partial file of the id inside `folder`, or none when the resolved path
/// would lie anywhere but directly inside it.
[[nodiscard]] std::optional<QString> pathFor(const QString &folder, const QString &attachmentId);
/// Whether `path` resolves to a file directly inside `folder`.
[[nodiscard]] bool isInside(const QString &folder, const QString &path);

} // namespace attachment_partial

} // namespace tavrin
