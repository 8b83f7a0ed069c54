#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace tavrin {

/// Content another program handed to the application. Immutable.
struct SharePayload {
    QStringList filePaths; ///< local paths of shared files, never an empty string
    std::optional<QString> text;
    QString mimeType; ///< empty when the sender gave none

    [[nodiscard]] bool hasText() const { return text && !text->trimmed().isEmpty(); }
    [[nodiscard]] bool hasFiles() const { return !filePaths.isEmpty(); }
    [[nodiscard]] bool isEmpty() const { return !hasText() && !hasFiles(); }

    bool operator==(const SharePayload &) const = default;

    /// Reads a map of the share channel: "filePaths" (its non-empty strings
    /// when it is a list, else none), "text" (string or null), "mimeType"
    /// (string; null is empty). Members of other types count as absent.
    [[nodiscard]] static SharePayload fromChannel(const QVariantMap &map);
    /// The same map, as the channel carries it.
    [[nodiscard]] QVariantMap toChannel() const;
};

} // namespace tavrin
