#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>

namespace tavrin {

/// The update manifest the operators publish; every member is optional.
struct UpdateResponse {
    std::optional<QString> productName;
    std::optional<QString> packageName;
    std::optional<QString> version; ///< the published version name
    std::optional<QString> releaseDate;
    std::optional<QString> downloadLink;
    std::optional<bool> force;
    std::optional<QString> storeLink;
    /// Name → enabled; a value is true only when it is exactly the boolean true.
    std::optional<QMap<QString, bool>> markets;

    bool operator==(const UpdateResponse &) const = default;

    /// None when a present member has the wrong type ("markets" that is not an
    /// object is ignored instead); null counts as absent.
    [[nodiscard]] static std::optional<UpdateResponse> fromJson(const QJsonObject &json);
    /// The same members; "store_link" and "markets" only when present.
    [[nodiscard]] QJsonObject toJson() const;
};

} // namespace tavrin
