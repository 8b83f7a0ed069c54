/*
 * Turns the data of socket events, which may be JSON values or text holding JSON, into objects,
 * ids and sizes for the log. decodeSocketPayload decodes text through tryJsonDecode, and
 * socketMessageId builds on it and on socketIdText. unwrapSocketData takes objects only and
 * decodes no text. Input that cannot be read gives nullopt, or an empty string for an id, and no
 * exception is thrown for it here.
 */
#include "core/socket/socket_payload.h"

#include "core/logging/dev_log.h"
#include "core/socket/logging.h"
#include "core/types/api_envelope.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin {

std::optional<QJsonValue> tryJsonDecode(QByteArrayView utf8)
{
    // Wraps the caller's bytes without copying them, so they must stay valid until parsing ends,
    // which is before this returns.
    const QByteArray text = QByteArray::fromRawData(utf8.data(), utf8.size());
    qsizetype first = 0;
    // Skips JSON whitespace only to see which character opens the value; the parser still gets the
    // whole text.
    while (first < utf8.size() && (utf8[first] == ' ' || utf8[first] == '\t' ||
                                   utf8[first] == '\n' || utf8[first] == '\r'))
        ++first;
    QJsonParseError error{};
    if (first < utf8.size() && (utf8[first] == '{' || utf8[first] == '[')) {
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        if (error.error != QJsonParseError::NoError)
            return std::nullopt;
        return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    }
    // QJsonDocument reads only objects and lists at the top; a one-element
    // list also reads scalars ("42", "\"x\"", "true").
    const QJsonDocument document = QJsonDocument::fromJson('[' + text + ']', &error);
    // The size test refuses text that is valid only inside the added brackets: "1,2" would give
    // two elements and empty text none.
    if (error.error != QJsonParseError::NoError || !document.isArray() ||
        document.array().size() != 1)
        return std::nullopt;
    return document.array().at(0);
}

std::optional<QJsonValue> tryJsonDecode(const QString &text)
{
    // The temporary UTF-8 array lives until the end of this full expression, so the view is valid
    // throughout the call.
    return tryJsonDecode(QByteArrayView(text.toUtf8()));
}

std::optional<QJsonObject> decodeSocketPayload(const QJsonValue &data, const QString &event)
{
    QJsonValue value = data;
    // Text that cannot be decoded becomes null, so it fails the object test below and is logged
    // like any other wrong type.
    if (data.isString())
        value = tryJsonDecode(data.toString()).value_or(QJsonValue(QJsonValue::Null));
    if (value.isObject())
        return value.toObject();
    devWarn(lcSocketPayload(), u"SocketPayload",
            u"Unexpected socket payload for "_s + event + u": "_s + ApiEnvelope::typeName(value));
    return std::nullopt;
}

QString socketPayloadSummary(const QJsonValue &payload)
{
    // Stays 0 for numbers, booleans and null. For objects and lists it is the size of a compact
    // re-encoding, which may differ from the text received.
    qsizetype bytes = 0;
    if (payload.isString())
        bytes = payload.toString().toUtf8().size();
    else if (payload.isObject())
        bytes = QJsonDocument(payload.toObject()).toJson(QJsonDocument::Compact).size();
    else if (payload.isArray())
        bytes = QJsonDocument(payload.toArray()).toJson(QJsonDocument::Compact).size();
    return ApiEnvelope::typeName(payload) + u", "_s + QString::number(bytes) + u" bytes"_s;
}

QString socketIdText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Below this limit, just under 2^53, a double holds whole numbers exactly, so the cast
        // loses nothing: 42.0 gives "42". Fractions, larger numbers and non-finite values take the
        // 17-digit form instead.
        if (std::isfinite(number) && number == std::floor(number) && std::abs(number) < 9.007e15)
            return QString::number(static_cast<qint64>(number));
        return QString::number(number, 'g', 17);
    }
    if (value.isBool())
        return value.toBool() ? u"true"_s : u"false"_s;
    return QString();
}

std::optional<QString> socketMessageId(const QJsonValue &data, const QString &event)
{
    std::optional<QJsonObject> map = decodeSocketPayload(data, event);
    if (!map)
        return std::nullopt;
    // The inner object replaces the outer one, so an id beside "data" is no longer considered.
    if (map->value(u"data"_s).isObject())
        map = map->value(u"data"_s).toObject();
    // The presence of "message_id" decides, not its value: with {"message_id": null, "id": 5} the
    // text is empty and the result is nullopt.
    const QString id = map->contains(u"message_id"_s) ? socketIdText(map->value(u"message_id"_s))
                                                      : socketIdText(map->value(u"id"_s));
    if (id.isEmpty())
        return std::nullopt;
    return id;
}

std::optional<QJsonObject> unwrapSocketData(const QJsonValue &payload)
{
    if (!payload.isObject())
        return std::nullopt;
    const QJsonObject object = payload.toObject();
    if (object.value(u"data"_s).isObject())
        return object.value(u"data"_s).toObject();
    return object;
}

} // namespace tavrin
