#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

/// Strict readers of the AI answers: "absent" is a missing key or null, and a
/// value of another type throws, which fails the record that holds it.
namespace tavrin::ai_behavior_json {

class AiJsonError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Text, or "" when absent.
[[nodiscard]] QString text(const QJsonObject &json, const QString &key);
[[nodiscard]] std::optional<QString> optionalText(const QJsonObject &json, const QString &key);
/// A text that must be present.
[[nodiscard]] QString requiredText(const QJsonObject &json, const QString &key);
/// A whole number; none when absent. A fraction or another type throws.
[[nodiscard]] std::optional<qint64> optionalInteger(const QJsonObject &json, const QString &key);
[[nodiscard]] bool flag(const QJsonObject &json, const QString &key, bool absent);
/// An ISO-8601 text; none when absent or unparseable. Another type throws.
[[nodiscard]] std::optional<QDateTime> optionalDateTime(const QJsonObject &json,
                                                        const QString &key);

} // namespace tavrin::ai_behavior_json

namespace tavrin::ai_behavior_json {

/// The member names of the object a JSON text holds (or of its "data" object
/// when `underData`), in the order written; empty when it holds none. Qt's
/// objects keep their members sorted, and some answers give meaning to the order.
[[nodiscard]] QStringList memberOrder(const QByteArray &jsonText, bool underData);

} // namespace tavrin::ai_behavior_json
