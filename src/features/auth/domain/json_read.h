#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace tavrin::auth_json {

/// Strict readers of the service's records: a key may be missing (or null),
/// but a present value of the wrong type fails the whole record.
struct StrictReader {
    const QJsonObject &object;
    bool failed = false;

    /// Text, or `fallback` when missing or null.
    QString text(const QString &key, const QString &fallback = {});
    /// Text, or nullopt when missing or null.
    std::optional<QString> optionalText(const QString &key);
    bool boolean(const QString &key, bool fallback);
    std::optional<bool> optionalBool(const QString &key);
};

/// The text form of any JSON value: a number becomes its decimal text; null,
/// missing, objects and lists give nullopt.
std::optional<QString> textForm(const QJsonValue &value);

} // namespace tavrin::auth_json
