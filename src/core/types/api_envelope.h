#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace tavrin {

/// Tolerant readers of the service's JSON answers. The body may be a bare list
/// or an object with the payload under "data" (an object, a list, or the
/// paginated form holding the list under "data"."data"), paging numbers under
/// "meta", "data"."meta" or at the top level, and an optional "message".
class ApiEnvelope final {
public:
    ApiEnvelope() = delete;

    /// The list of rows; never fails: an unknown shape is logged and gives [].
    [[nodiscard]] static QJsonArray rows(const QJsonValue &body);

    /// The payload object: "data" when it is an object, the body itself when it
    /// has no "data" key, otherwise nullopt.
    [[nodiscard]] static std::optional<QJsonObject> object(const QJsonValue &body);

    /// The paging numbers; empty when none are found.
    [[nodiscard]] static QJsonObject meta(const QJsonValue &body);

    /// "message" when it is a string.
    [[nodiscard]] static std::optional<QString> message(const QJsonValue &body);

    /// The value as a string-keyed map, or nullopt when it is not a map.
    /// (JSON object keys are always strings, so no key conversion is needed.)
    [[nodiscard]] static std::optional<QJsonObject> _asMap(const QJsonValue &value);

    /// One developer log line naming the body's type (and keys, for a map).
    static void _logUnknownShape(const QJsonValue &body);

    /// The type name used in developer logs: "map", "list", "string",
    /// "number", "bool", "null" or "undefined".
    [[nodiscard]] static QString typeName(const QJsonValue &value);
};

} // namespace tavrin
