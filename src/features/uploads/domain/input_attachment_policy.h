#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin {

/// What a composer accepts as attachments; an immutable value its host gives.
struct InputAttachmentPolicy {
    static constexpr int kDefaultMaxFiles = 10;

    bool allowImages = true;
    bool allowFiles = true;
    bool allowCamera = true;
    /// Lower-case extensions without the dot; none means the upload service's list.
    std::optional<QStringList> documentExtensionList;
    std::optional<int> maxFiles;
    /// Bytes; none or non-positive accepts any size (the service still refuses
    /// anything over 200 MiB).
    std::optional<qint64> maxFileSize;

    bool operator==(const InputAttachmentPolicy &) const = default;

    /// Every kind allowed, default extensions, no limit of its own: the chat page's.
    [[nodiscard]] static InputAttachmentPolicy everything() { return {}; }

    /// `maxFiles` when at least 1, else 10.
    [[nodiscard]] int effectiveMaxFiles() const;
    /// Only over a positive limit; a file exactly at the limit is accepted.
    [[nodiscard]] bool exceedsMaxSize(qint64 bytes) const;
    /// The extensions of documents: the list given or the service's, without
    /// image extensions when images are not allowed.
    [[nodiscard]] QStringList documentExtensions() const;
    /// None (no filter of its own) when images and files are both allowed and
    /// no list is given; else documents (when files are allowed) then image
    /// extensions (when images are), each once.
    [[nodiscard]] std::optional<QStringList> combinedExtensions() const;
    /// Whether a file of this name may be attached at all.
    [[nodiscard]] bool acceptsFileName(const QString &fileName) const;
    [[nodiscard]] static bool isImageExtension(const QString &extension);
};

} // namespace tavrin
