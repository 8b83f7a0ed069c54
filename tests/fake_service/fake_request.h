#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

#include <optional>

namespace tavrin::test {

/// One part of a multipart/form-data body.
struct FakeFormPart {
    QByteArray name;
    QByteArray fileName;
    QByteArray contentType;
    QByteArray content;
};

/// One HTTP request as the fake service received it, kept for assertions.
struct FakeRequest {
    QByteArray method; ///< "GET", "POST", ...
    QString path;      ///< decoded path as sent, without the query ("/api/message/send")
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers; ///< in arrival order, names as sent
    QByteArray body;
    QHash<QString, QString> params; ///< values of the route pattern's {name} segments
    std::optional<QString> userId;  ///< the user of an accepted bearer token
    quint64 connectionId = 0;       ///< same value for requests on one kept-alive connection

    /// Header value by case-insensitive name; std::nullopt when absent.
    std::optional<QByteArray> header(QByteArrayView name) const;
    bool hasHeader(QByteArrayView name) const { return header(name).has_value(); }
    /// The token of "Authorization: Bearer <token>", when present.
    std::optional<QString> bearerToken() const;
    /// The body as a JSON value; std::nullopt when it is not JSON.
    std::optional<QJsonValue> jsonBody() const;
    /// The body as a JSON object; an empty object when it is not one.
    QJsonObject json() const;
    /// The parts of a multipart/form-data body, in order; none for another body.
    QList<FakeFormPart> formParts() const;
};

/// A positive whole number under `key` of `query`, else `fallback` (a page
/// or page size as routes read them).
[[nodiscard]] int positiveQuery(const QUrlQuery &query, const QString &key, int fallback);

} // namespace tavrin::test
