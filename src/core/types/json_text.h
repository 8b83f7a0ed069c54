#pragma once

#include <QJsonValue>
#include <QString>

namespace tavrin {

/// A scalar JSON value as text, as the service's ids and codes come in any
/// type: a string as it is, a whole number without a fraction, a boolean as
/// "true"/"false"; empty for null, objects and lists.
[[nodiscard]] QString scalarJsonText(const QJsonValue &value);

} // namespace tavrin
