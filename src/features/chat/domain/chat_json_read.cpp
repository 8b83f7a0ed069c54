/*
 * Reads typed members out of JSON nodes for the chat's records. Most readers share one pattern:
 * look the key up, return the default for null, throw through wrongKind for another kind,
 * otherwise return the value. The time readers build on these and on parseTime, one throwing on
 * bad text and one giving nothing.
 */
#include "features/chat/domain/chat_json_read.h"

#include <QTimeZone>

#include <cmath>
#include <limits>

namespace tavrin::chat_json {

namespace {

// Builds messages such as "id" is not an integer, with the key in quotes. It never returns, so the
// lines after a call run only for a value of the right kind.
[[noreturn]] void wrongKind(const char *key, const char *expected)
{
    throw ShapeError(std::string("\"") + key + "\" is not " + expected);
}

} // namespace

// Only null gives the fallback; an empty string counts as a value and is returned as it is.
QString text(JsonNode object, const char *key, const QString &fallback)
{
    const JsonNode value = object[key];
    if (value.isNull())
        return fallback;
    if (!value.isString())
        wrongKind(key, "a string");
    return value.text();
}

std::optional<QString> optText(JsonNode object, const char *key)
{
    const JsonNode value = object[key];
    if (value.isNull())
        return std::nullopt;
    if (!value.isString())
        wrongKind(key, "a string");
    return value.text();
}

bool flag(JsonNode object, const char *key)
{
    // Absent and false look the same here; callers that must tell them apart need optFlag.
    return optFlag(object, key).value_or(false);
}

std::optional<bool> optFlag(JsonNode object, const char *key)
{
    const JsonNode value = object[key];
    if (value.isNull())
        return std::nullopt;
    if (!value.isBool())
        wrongKind(key, "a boolean");
    return value.boolean();
}

std::optional<qint64> optInteger(JsonNode object, const char *key)
{
    const JsonNode value = object[key];
    if (value.isNull())
        return std::nullopt;
    const std::optional<qint64> number = value.integer();
    if (!number)
        wrongKind(key, "an integer");
    return number;
}

std::optional<qint64> truncatedNumber(JsonNode value)
{
    // Whole numbers are taken directly, because a double holds integers exactly only up to 2^53.
    // Others go through the double: 12.7 gives 12 and -12.7 gives -12.
    if (const std::optional<qint64> whole = value.integer())
        return whole;
    const std::optional<double> number = value.number();
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    // Converting a double beyond the range of qint64 is undefined. The limit sits just under its
    // maximum of about 9.22e18, and larger magnitudes give nullopt.
    constexpr double kLimit = 9.2e18;
    if (std::abs(*number) >= kLimit)
        return std::nullopt;
    return qint64(std::trunc(*number));
}

JsonNode optObject(JsonNode object, const char *key)
{
    const JsonNode value = object[key];
    if (value.isNull())
        return {};
    if (!value.isObject())
        wrongKind(key, "an object");
    return value;
}

JsonNode optArray(JsonNode object, const char *key)
{
    const JsonNode value = object[key];
    if (value.isNull())
        return {};
    if (!value.isArray())
        wrongKind(key, "an array");
    return value;
}

QString textForm(JsonNode value)
{
    return value.scalarText().value_or(QString());
}

std::optional<Instant> parseTime(const QString &text)
{
    // The service's times end in "Z", which the zone cannot change; looking
    // the system's zone up checks its file each time, a cost every message of
    // a page would pay.
    if (text.endsWith(u'Z') || text.endsWith(u'z'))
        return Instant::parse(text);
    return Instant::parse(text, QTimeZone::systemTimeZone());
}

// Fails in two ways: optText throws when the member is not a string, and the check below throws
// when the string does not parse.
std::optional<Instant> strictTime(JsonNode object, const char *key)
{
    const std::optional<QString> value = optText(object, key);
    if (!value)
        return std::nullopt;
    const std::optional<Instant> parsed = parseTime(*value);
    if (!parsed)
        throw ShapeError(std::string("\"") + key + "\" is not a date-time");
    return parsed;
}

std::optional<Instant> lenientTime(JsonNode value)
{
    // Checked before reading, so a number or an object gives nullopt where strictTime would throw.
    if (!value.isString())
        return std::nullopt;
    return parseTime(value.text());
}

// Removes one level only: {"data":{"id":1}} gives {"id":1}. If "data" is an array or absent, the
// value comes back whole.
JsonNode unwrapData(JsonNode value)
{
    const JsonNode inner = value["data"];
    return inner.isObject() ? inner : value;
}

} // namespace tavrin::chat_json
