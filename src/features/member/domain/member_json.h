#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace tavrin::member_json {

/// Strict readers of the member records: a present, non-null value of the
/// wrong type clears `ok`, and the caller fails the whole read.
[[nodiscard]] std::optional<QString> optionalText(const QJsonObject &json, const QString &key,
                                                  bool &ok);
[[nodiscard]] QString text(const QJsonObject &json, const QString &key, bool &ok);
[[nodiscard]] bool flag(const QJsonObject &json, const QString &key, bool &ok);
[[nodiscard]] qint64 integer(const QJsonObject &json, const QString &key, bool &ok);

} // namespace tavrin::member_json
