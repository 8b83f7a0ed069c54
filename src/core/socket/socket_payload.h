#pragma once

#include <QByteArrayView>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace tavrin {

/// The JSON value a text holds (objects, lists and scalars alike), or nullopt.
[[nodiscard]] std::optional<QJsonValue> tryJsonDecode(const QString &text);
/// The same for UTF-8 text, read where it lies.
[[nodiscard]] std::optional<QJsonValue> tryJsonDecode(QByteArrayView utf8);

/// An event's data as an object: text is decoded first; anything that is not
/// an object is logged (naming `event`) and gives nullopt.
[[nodiscard]] std::optional<QJsonObject> decodeSocketPayload(const QJsonValue &data,
                                                             const QString &event);

/// The message id of an event: "message_id", else "id", of the object (or of
/// its "data" object); numbers become their decimal text; empty is nullopt.
[[nodiscard]] std::optional<QString> socketMessageId(const QJsonValue &data, const QString &event);

/// How routers read a payload: an object's "data" member when that is an
/// object, else the object itself; anything else is nullopt. Nothing is logged.
[[nodiscard]] std::optional<QJsonObject> unwrapSocketData(const QJsonValue &payload);

/// What a log line says of a payload: its size, never its content (names,
/// addresses and message text are the users' own). Ids are logged apart.
[[nodiscard]] QString socketPayloadSummary(const QJsonValue &payload);

/// An id member as text whatever its JSON type ("" when absent or null).
[[nodiscard]] QString socketIdText(const QJsonValue &value);

} // namespace tavrin
