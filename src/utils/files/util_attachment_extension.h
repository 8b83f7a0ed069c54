#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace tavrin {

/// An attachment's extension, lower case without the dot: from its name, else
/// from its URL's path, else the fallback.
class UtilAttachmentExtension final {
public:
    UtilAttachmentExtension() = delete;

    static QString resolve(std::optional<QStringView> fileName, QStringView url,
                           QStringView fallback = {});

    /// The extension of a path's last segment ("" for none or a hidden file's dot).
    static QString pathExtension(QStringView path);
};

} // namespace tavrin
