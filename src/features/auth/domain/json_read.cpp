/*
 * Reads JSON values in two ways: StrictReader accepts one type per key and records a mismatch,
 * while textForm converts what it can. A mismatch sets `failed`, which no reader method clears, so
 * a caller can read many keys and test it once after the last. The reader only refers to its
 * object, which must outlive it.
 */
#include "features/auth/domain/json_read.h"

namespace tavrin::auth_json {

QString StrictReader::text(const QString &key, const QString &fallback)
{
    // A wrong type also yields the fallback: for {"a": 5}, text("a", "x") returns "x" and only
    // `failed` shows the mismatch.
    return optionalText(key).value_or(fallback);
}

std::optional<QString> StrictReader::optionalText(const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString()) {
        failed = true;
        return std::nullopt;
    }
    return value.toString();
}

bool StrictReader::boolean(const QString &key, bool fallback)
{
    return optionalBool(key).value_or(fallback);
}

std::optional<bool> StrictReader::optionalBool(const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    // The number 1 and the text "true" count as mismatches here.
    if (!value.isBool()) {
        failed = true;
        return std::nullopt;
    }
    return value.toBool();
}

std::optional<QString> textForm(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String: return value.toString();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // A whole number survives the round trip through qint64 and prints without a fraction or
        // exponent, so 42.0 gives "42". Others get 17 significant digits, enough to restore the
        // same double: 0.1 gives "0.10000000000000001".
        if (number == static_cast<double>(static_cast<qint64>(number)))
            return QString::number(static_cast<qint64>(number));
        return QString::number(number, 'g', 17);
    }
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null:
    case QJsonValue::Undefined:
    case QJsonValue::Array:
    case QJsonValue::Object: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace tavrin::auth_json
