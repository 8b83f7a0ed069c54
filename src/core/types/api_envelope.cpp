/*
 * Picks rows, payload, paging numbers and message out of JSON bodies of several shapes. Each
 * reader goes through _asMap and tries the accepted shapes in a fixed order, returning an empty
 * result when none fits. Only rows() logs a mismatch.
 */
#include "core/types/api_envelope.h"

#include "core/logging/dev_log.h"
#include "core/types/logging.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace tavrin {

std::optional<QJsonObject> ApiEnvelope::_asMap(const QJsonValue &value)
{
    if (value.isObject())
        return value.toObject();
    return std::nullopt;
}

QJsonArray ApiEnvelope::rows(const QJsonValue &body)
{
    if (body.isArray())
        return body.toArray();
    // A missing key reads as Undefined, which is neither list nor null nor map, so an object
    // without "data" falls through to the log line.
    if (const std::optional<QJsonObject> map = _asMap(body)) {
        const QJsonValue data = map->value(u"data"_s);
        if (data.isArray())
            return data.toArray();
        // An explicit null payload is an empty list, not an odd shape.
        if (data.isNull() && map->contains(u"data"_s))
            return {};
        // The paginated form: {"data": {"data": [1, 2]}} gives [1, 2]. Only this one extra level
        // is searched.
        if (const std::optional<QJsonObject> page = _asMap(data)) {
            const QJsonValue inner = page->value(u"data"_s);
            if (inner.isArray())
                return inner.toArray();
        }
    }
    _logUnknownShape(body);
    return {};
}

std::optional<QJsonObject> ApiEnvelope::object(const QJsonValue &body)
{
    const std::optional<QJsonObject> map = _asMap(body);
    if (!map)
        return std::nullopt;
    if (!map->contains(u"data"_s))
        return map;
    // A "data" key that holds null, a list or a scalar gives nullopt; the surrounding object is
    // not used in its place.
    return _asMap(map->value(u"data"_s));
}

QJsonObject ApiEnvelope::meta(const QJsonValue &body)
{
    const std::optional<QJsonObject> map = _asMap(body);
    if (!map)
        return {};
    // The outermost "meta" wins over one inside "data". A "meta" that is not an object is passed
    // over and the search goes on.
    if (const std::optional<QJsonObject> meta = _asMap(map->value(u"meta"_s)))
        return *meta;
    if (const std::optional<QJsonObject> data = _asMap(map->value(u"data"_s))) {
        if (const std::optional<QJsonObject> meta = _asMap(data->value(u"meta"_s)))
            return *meta;
    }
    // Here the paging numbers sit beside the rows, so the whole body is returned and the caller
    // also gets its other keys.
    if (map->contains(u"current_page"_s))
        return *map;
    return {};
}

std::optional<QString> ApiEnvelope::message(const QJsonValue &body)
{
    if (const std::optional<QJsonObject> map = _asMap(body)) {
        const QJsonValue message = map->value(u"message"_s);
        // A missing, null or non-string message gives nullopt, while an empty string is returned
        // as it is.
        if (message.isString())
            return message.toString();
    }
    return std::nullopt;
}

QString ApiEnvelope::typeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null: return u"null"_s;
    case QJsonValue::Bool: return u"bool"_s;
    case QJsonValue::Double: return u"number"_s;
    case QJsonValue::String: return u"string"_s;
    case QJsonValue::Array: return u"list"_s;
    case QJsonValue::Object: return u"map"_s;
    case QJsonValue::Undefined: return u"undefined"_s;
    }
    return u"unknown"_s;
}

void ApiEnvelope::_logUnknownShape(const QJsonValue &body)
{
    // Only the shape and key names are logged, never the values.
    QString line = u"Unexpected "_s + u"rows"_s + u" shape: "_s + typeName(body);
    if (const std::optional<QJsonObject> map = _asMap(body))
        line += u" keys=["_s + map->keys().join(u", "_s) + u']';
    devLog(lcApiEnvelope(), u"ApiEnvelope", line);
}

} // namespace tavrin
