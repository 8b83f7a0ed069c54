#include "fake_service/fake_request.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace tavrin::test {

std::optional<QByteArray> FakeRequest::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

std::optional<QString> FakeRequest::bearerToken() const
{
    const auto value = header("Authorization");
    if (!value)
        return std::nullopt;
    const QByteArray trimmed = value->trimmed();
    constexpr QByteArrayView kBearerPrefix = "Bearer ";
    if (!trimmed.startsWith(kBearerPrefix) || trimmed.size() == kBearerPrefix.size())
        return std::nullopt;
    return QString::fromUtf8(trimmed.mid(kBearerPrefix.size()));
}

std::optional<QJsonValue> FakeRequest::jsonBody() const
{
    QJsonParseError error{};
    // QJsonDocument only takes arrays and objects at the top; wrap to accept scalars too.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + body + "]", &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return std::nullopt;
    return doc.array().first();
}

QJsonObject FakeRequest::json() const
{
    const auto value = jsonBody();
    return value && value->isObject() ? value->toObject() : QJsonObject();
}

} // namespace tavrin::test
