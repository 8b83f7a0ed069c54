#pragma once

#include "core/time/instant.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace tavrin::role_json {

/// Thrown by the readers below; the records' fromJson turns it into none.
class RoleJsonError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Text, or "" when missing or null; another type throws.
QString lenientText(const QJsonObject &json, const QString &key);
/// Text, or none when missing or null; another type throws.
std::optional<QString> optionalText(const QJsonObject &json, const QString &key);
/// Text that must be present.
QString requiredText(const QJsonObject &json, const QString &key);
/// A list of texts, empty when missing or null; anything else throws.
QStringList textList(const QJsonObject &json, const QString &key);
/// false when missing or null; a value other than a boolean throws.
bool flag(const QJsonObject &json, const QString &key);
/// A required ISO-8601 date-time.
Instant requiredInstant(const QJsonObject &json, const QString &key);
/// An ISO-8601 date-time, none when missing or null.
std::optional<Instant> optionalInstant(const QJsonObject &json, const QString &key);
/// A list that must be present, whose every element is an object.
QList<QJsonObject> requiredObjects(const QJsonObject &json, const QString &key);

/// Same length and every slug of `b` held by `a`: the order does not matter.
bool sameSlugs(const QStringList &a, const QStringList &b);

QJsonValue textOrNull(const std::optional<QString> &text);

} // namespace tavrin::role_json
