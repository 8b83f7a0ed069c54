#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace tavrin {

/// A scalar JSON value as text, as the service's ids and codes come in any
/// type: a string as it is, a whole number without a fraction, a boolean as
/// "true"/"false"; empty for null, objects and lists.
[[nodiscard]] QString scalarJsonText(const QJsonValue &value);

/// The JSON object `text` holds (a cached row's raw record); none when it is
/// not JSON or not an object.
[[nodiscard]] std::optional<QJsonObject> jsonObjectOfText(const QString &text);

} // namespace tavrin
