#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

namespace tavrin {

/// A role offered by a picker (a "position").
struct RoleOption {
    QString id;
    QString name;
    std::optional<QString> systemType;

    /// Missing or null texts are empty; a value of another type gives none.
    [[nodiscard]] static std::optional<RoleOption> fromJson(const QJsonObject &json);
    bool operator==(const RoleOption &) const = default;
};

} // namespace tavrin

Q_DECLARE_METATYPE(tavrin::RoleOption)
