/*
 * Reads typed fields out of a JSON object for the role records and throws RoleJsonError at the
 * first value that does not fit, so a caller can build a whole record in one expression and catch
 * once. Readers of optional fields treat a missing key and an explicit null alike; the required
 * ones refuse both. The date readers go through the text readers, so a wrong type and an
 * unparsable date end in the same error.
 */
#include "features/roles/domain/role_json.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace tavrin::role_json {

namespace {

// The message names the key alone, never the value found there.
[[noreturn]] void failRead(const QString &key)
{
    throw RoleJsonError("unreadable role field " + key.toStdString());
}

} // namespace

std::optional<QString> optionalText(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        failRead(key);
    return value.toString();
}

QString lenientText(const QJsonObject &json, const QString &key)
{
    return optionalText(json, key).value_or(QString());
}

QString requiredText(const QJsonObject &json, const QString &key)
{
    // A missing key yields an undefined value, which is not a string either, so this one check
    // covers missing, null and wrong types. Empty text passes.
    const QJsonValue value = json.value(key);
    if (!value.isString())
        failRead(key);
    return value.toString();
}

QStringList textList(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isArray())
        failRead(key);
    QStringList list;
    for (const QJsonValue &entry : value.toArray()) {
        // One unfit entry refuses the whole list instead of being skipped: ["a", 1] throws rather
        // than giving ["a"].
        if (!entry.isString())
            failRead(key);
        list.append(entry.toString());
    }
    return list;
}

bool flag(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return false;
    if (!value.isBool())
        failRead(key);
    return value.toBool();
}

Instant requiredInstant(const QJsonObject &json, const QString &key)
{
    const std::optional<Instant> parsed = Instant::parse(requiredText(json, key));
    if (!parsed)
        failRead(key);
    return *parsed;
}

std::optional<Instant> optionalInstant(const QJsonObject &json, const QString &key)
{
    const std::optional<QString> text = optionalText(json, key);
    if (!text)
        return std::nullopt;
    const std::optional<Instant> parsed = Instant::parse(*text);
    if (!parsed)
        failRead(key);
    return parsed;
}

QList<QJsonObject> requiredObjects(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (!value.isArray())
        failRead(key);
    QList<QJsonObject> objects;
    for (const QJsonValue &entry : value.toArray()) {
        if (!entry.isObject())
            failRead(key);
        objects.append(entry.toObject());
    }
    return objects;
}

bool sameSlugs(const QStringList &a, const QStringList &b)
{
    if (a.size() != b.size())
        return false;
    // One direction is enough as long as neither list repeats a slug: with equal lengths, `a` then
    // has no room for a slug that `b` lacks.
    for (const QString &slug : b) {
        if (!a.contains(slug))
            return false;
    }
    return true;
}

QJsonValue textOrNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

} // namespace tavrin::role_json
