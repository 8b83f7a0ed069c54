/*
 * Converts the JSON of AI settings answers into domain values and writes the body of a key test.
 * The small readers for text, flags and lists set the strictness: a member of the wrong type
 * throws AiJsonError, which gives up the whole answer. Limits and extensions are lenient and
 * become none instead. The entry readers are built on these, and the "saved" variants first unwrap
 * "data" and insist on an id.
 */
#include "features/ai_settings/data/ai_json_readers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin {

AiJsonError::AiJsonError(const QString &key)
    : std::runtime_error("unreadable AI answer member: " + key.toStdString())
{
}

namespace ai_json {

namespace {

std::optional<qint64> nonNegative(double value)
{
    // NaN and infinity have no qint64 value, so they must go before the cast.
    if (!std::isfinite(value))
        return std::nullopt;
    const double truncated = std::trunc(value);
    // The sign is tested after truncation, so -0.5 counts as 0 while -1.5 becomes -1 and gives
    // none. The upper bound keeps the cast in range and lies below 2^53, where doubles still hold
    // each whole number exactly.
    if (truncated < 0 || truncated > 9.0e15)
        return std::nullopt;
    return qint64(truncated);
}

} // namespace

std::optional<QString> optionalText(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw AiJsonError(key);
    return value.toString();
}

QString requiredText(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    // An absent member reads as undefined, which is not a string, so this one test covers absent,
    // null and wrong type.
    if (!value.isString())
        throw AiJsonError(key);
    return value.toString();
}

bool flag(const QJsonObject &object, const QString &key, bool whenNull)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return whenNull;
    if (!value.isBool())
        throw AiJsonError(key);
    return value.toBool();
}

QList<QJsonObject> dataList(const QJsonValue &body)
{
    if (!body.isObject())
        throw AiJsonError(u"body"_s);
    const QJsonValue data = body.toObject().value(u"data"_s);
    // A body without its list is no answer; an explicit null is an empty list.
    if (data.isUndefined())
        throw AiJsonError(u"data"_s);
    if (data.isNull())
        return {};
    if (!data.isArray())
        throw AiJsonError(u"data"_s);
    QList<QJsonObject> rows;
    for (const QJsonValue &element : data.toArray()) {
        // One element that is not an object fails the list; skipping it would hide a damaged
        // answer.
        if (!element.isObject())
            throw AiJsonError(u"data"_s);
        rows.append(element.toObject());
    }
    return rows;
}

std::optional<qint64> limit(const QJsonValue &value)
{
    if (value.isDouble())
        return nonNegative(value.toDouble());
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString().trimmed();
    bool ok = false;
    // Whole text is tried first to keep its exact value, and the bound in nonNegative does not
    // apply to it. "25" gives 25 and "-1" none. "12.7" fails here and is read as a decimal, giving
    // 12; twenty nines overflow here and then exceed the bound, giving none.
    const qint64 whole = text.toLongLong(&ok);
    if (ok)
        return whole < 0 ? std::nullopt : std::optional<qint64>(whole);
    const double decimal = text.toDouble(&ok);
    return ok ? nonNegative(decimal) : std::nullopt;
}

std::optional<QStringList> allowedExtensions(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    static const QRegularExpression leadingDots(u"^\\.+"_s);
    QStringList extensions;
    for (const QJsonValue &element : value.toArray()) {
        // Numbers and booleans are taken as their text; null, arrays and objects become empty text
        // and are dropped below.
        QString text = element.isString()   ? element.toString()
                       : element.isDouble() ? QString::number(element.toDouble())
                       : element.isBool()   ? (element.toBool() ? u"true"_s : u"false"_s)
                                            : QString();
        // Trimming comes first so that the dots stand at the start: " .PDF " becomes "pdf", and
        // "..tar.gz" becomes "tar.gz" with its inner dot kept. Duplicates stay.
        text = text.trimmed().toLower().remove(leadingDots);
        if (!text.isEmpty())
            extensions.append(text);
    }
    if (extensions.isEmpty())
        return std::nullopt;
    return extensions;
}

namespace {

// Only whether a key is stored and its masked form outlive the read.
void takeMaskedKey(AiProvider &entry, const QJsonObject &object)
{
    const std::optional<QString> key = optionalText(object, u"api_key"_s);
    // Just an absent or null key counts as not connected.
    entry.keyConnected = key.has_value();
    entry.maskedApiKey = key ? maskProviderKey(*key) : QString();
}

} // namespace

AiProvider provider(const QJsonObject &object)
{
    // Starts from the built-in entry for the name, then overwrites it with what the answer says.
    // The provider name is required here, unlike in savedProvider.
    AiProvider entry = AiProvider::builtIn(requiredText(object, u"provider"_s));
    entry.id = optionalText(object, u"id"_s);
    takeMaskedKey(entry, object);
    entry.keyAlias = optionalText(object, u"key_alias"_s);
    entry.botBehaviorId = optionalText(object, u"bot_behavior_id"_s);
    entry.isSetup = flag(object, u"is_setup"_s, false);
    entry.supportsVision = flag(object, u"supports_vision"_s, false);
    entry.enabled = flag(object, u"enabled"_s, true);
    entry.maxFiles = limit(object.value(u"max_files"_s));
    entry.maxFileSize = limit(object.value(u"max_file_size"_s));
    entry.allowedExtensions = allowedExtensions(object.value(u"allowed_extensions"_s));
    return entry;
}

std::optional<AiProvider> savedProvider(const QJsonValue &body, const QString &requestedProvider)
{
    // A body that is not an object is treated like one with null "data": no saved configuration,
    // rather than an error.
    const QJsonValue data = body.isObject() ? body.toObject().value(u"data"_s) : QJsonValue();
    if (data.isUndefined() || data.isNull())
        return std::nullopt;
    if (!data.isObject())
        throw AiJsonError(u"data"_s);
    const QJsonObject object = data.toObject();
    const std::optional<QString> id = optionalText(object, u"id"_s);
    if (!id)
        return std::nullopt;
    // The answer may leave out the provider, in which case the one asked for stands in.
    // "supports_vision" and "enabled" are not read here, so both keep the values of the built-in
    // entry.
    AiProvider entry =
        AiProvider::builtIn(optionalText(object, u"provider"_s).value_or(requestedProvider));
    entry.id = id;
    takeMaskedKey(entry, object);
    entry.keyAlias = optionalText(object, u"key_alias"_s);
    entry.botBehaviorId = optionalText(object, u"bot_behavior_id"_s);
    entry.isSetup = true;
    entry.maxFiles = limit(object.value(u"max_files"_s));
    entry.maxFileSize = limit(object.value(u"max_file_size"_s));
    entry.allowedExtensions = allowedExtensions(object.value(u"allowed_extensions"_s));
    return entry;
}

AiAvatar avatar(const QJsonObject &object)
{
    AiAvatar entry;
    entry.id = requiredText(object, u"id"_s);
    entry.name = optionalText(object, u"name"_s).value_or(QString());
    entry.url = optionalText(object, u"url"_s).value_or(QString());
    if (const std::optional<QString> created = optionalText(object, u"created_at"_s)) {
        // Text that is no valid ISO date leaves createdAt as it was instead of failing the avatar,
        // but a "created_at" that is not text still throws.
        const QDateTime parsed = QDateTime::fromString(*created, Qt::ISODateWithMs);
        if (parsed.isValid())
            entry.createdAt = parsed;
    }
    return entry;
}

VoiceProvider voiceProvider(const QJsonObject &object)
{
    VoiceProvider entry =
        VoiceProvider::forKey(optionalText(object, u"provider"_s).value_or(QString()));
    entry.id = optionalText(object, u"id"_s);
    const std::optional<QString> key = optionalText(object, u"api_key"_s);
    entry.keyConnected = key.has_value();
    entry.maskedApiKey = key ? maskProviderKey(*key) : QString();
    entry.keyAlias = optionalText(object, u"key_alias"_s);
    entry.isSetup = flag(object, u"is_setup"_s, false);
    return entry;
}

std::optional<VoiceProvider> savedVoiceProvider(const QJsonValue &body,
                                                const QString &requestedProvider,
                                                const QString &maskedSentKey)
{
    const QJsonValue data = body.isObject() ? body.toObject().value(u"data"_s) : QJsonValue();
    if (data.isUndefined() || data.isNull())
        return std::nullopt;
    if (!data.isObject())
        throw AiJsonError(u"data"_s);
    QJsonObject object = data.toObject();
    if (!optionalText(object, u"id"_s))
        return std::nullopt;
    // Filled in before voiceProvider runs, because that function would otherwise look up an empty
    // name. A provider of a wrong type is left alone and throws there.
    if (!object.contains(u"provider"_s) || object.value(u"provider"_s).isNull())
        object.insert(u"provider"_s, requestedProvider);
    VoiceProvider entry = voiceProvider(object);
    // The answer may omit the key just sent, so the entry is marked connected and shows the masked
    // form the caller passed in.
    if (!entry.keyConnected) {
        entry.keyConnected = true;
        entry.maskedApiKey = maskedSentKey;
    }
    entry.isSetup = true;
    return entry;
}

QByteArray keyTestBody(const QString &provider, const QString &apiKey)
{
    // QJsonObject orders its members by name; the service's order is kept by hand.
    const auto text = [](const QString &value) {
        // Wrapping the value in an array lets Qt do the quoting and escaping: abc becomes ["abc"],
        // and cutting the first and last byte leaves "abc" with its quotes.
        return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    };
    return "{\"provider\":" + text(provider) + ",\"api_key\":" + text(apiKey) + '}';
}

} // namespace ai_json

} // namespace tavrin
