#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace tavrin {

/// One frame as JSON text with its keys in protocol order: "event", then
/// "channel" when given, then "data" (QJsonObject would sort them).
[[nodiscard]] QString pusherFrame(const QString &event, const QJsonValue &data,
                                  const std::optional<QString> &channel = std::nullopt);

} // namespace tavrin
