/*
 * Reads typed fields from a JSON object for the member records. A mismatch clears `ok` and nothing
 * here sets it back to true, so one flag can collect the outcome of many reads.
 */
#include "features/member/domain/member_json.h"

#include <QJsonValue>

#include <cmath>

namespace tavrin::member_json {

std::optional<QString> optionalText(const QJsonObject &json, const QString &key, bool &ok)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString()) {
        ok = false;
        return std::nullopt;
    }
    return value.toString();
}

QString text(const QJsonObject &json, const QString &key, bool &ok)
{
    // A wrong type also comes back empty, so `ok` is what tells it from an absent text.
    return optionalText(json, key, ok).value_or(QString());
}

bool flag(const QJsonObject &json, const QString &key, bool &ok)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return false;
    if (!value.isBool()) {
        ok = false;
        return false;
    }
    return value.toBool();
}

qint64 integer(const QJsonObject &json, const QString &key, bool &ok)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return 0;
    const double number = value.toDouble();
    if (!value.isDouble() || std::trunc(number) != number) {
        ok = false;
        return 0;
    }
    return value.toInteger();
}

} // namespace tavrin::member_json
