#pragma once

#include "core/types/json_text.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace tavrin {

/// The area's strict member readers. A text member: absent or null gives
/// none, a string its value; false (the whole record unreadable) for any
/// other JSON type.
[[nodiscard]] bool readOptionalJsonText(const QJsonObject &object, const QString &key,
                                        std::optional<QString> &out);

} // namespace tavrin
