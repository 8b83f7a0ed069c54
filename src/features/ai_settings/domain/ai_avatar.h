#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace tavrin {

/// One predefined assistant avatar, and the shape of a persona's picture.
struct AiAvatar {
    QString id;
    QString name;
    /// An asset path of the program, or the web address of an SVG or raster picture.
    QString url;
    std::optional<QDateTime> createdAt;

    bool operator==(const AiAvatar &) const = default;
};

} // namespace tavrin
