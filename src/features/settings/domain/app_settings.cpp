/*
 * Turns the settings answer into typed optional fields in two steps. fromResponse() sorts the rows
 * by key into texts and lists, skipping each row it cannot use, and toEntity() picks out the five
 * keys the application knows. Keys outside those five stay in the model and go no further.
 */
#include "features/settings/domain/app_settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// A text holding JSON gives the JSON; an empty or invalid text gives nothing.
std::optional<QJsonValue> decodeSettingsJson(const QJsonValue &value)
{
    if (!value.isString())
        return value;
    const QString text = value.toString();
    if (text.isEmpty())
        return std::nullopt;
    // Wrapped in an array so that a bare scalar ("\"dark\"", "3") parses too.
    QJsonParseError error{};
    const QJsonDocument doc =
        QJsonDocument::fromJson(u"["_s.append(text).append(u"]"_s).toUtf8(), &error);
    // The size check rejects text that is not exactly one value: "1,2" wraps to [1,2] with two
    // elements, and blanks wrap to an empty array.
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return std::nullopt;
    return doc.array().at(0);
}

std::optional<QString> scalarOf(const QHash<QString, QString> &map, const QString &key)
{
    const auto it = map.constFind(key);
    return it == map.cend() ? std::nullopt : std::optional<QString>(*it);
}

} // namespace

AppSettingsModel AppSettingsModel::fromResponse(const QJsonValue &body)
{
    AppSettingsModel model;
    std::optional<QJsonValue> decoded = decodeSettingsJson(body);
    if (!decoded)
        return model;
    QJsonValue rows = *decoded;
    // An object without "data" yields an undefined value, which the array test below turns into
    // the empty model.
    if (rows.isObject())
        rows = rows.toObject().value(u"data"_s);
    if (!rows.isArray())
        return model;
    for (const QJsonValue &element : rows.toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject row = element.toObject();
        const QJsonValue keyValue = row.value(u"key"_s);
        if (!keyValue.isString() || keyValue.toString().isEmpty())
            continue;
        // A row with no source reads as empty text here and is kept.
        if (row.value(u"source"_s).toString() == u"default"_s)
            continue;
        const QString key = keyValue.toString();
        const QJsonValue received = row.value(u"value"_s);
        // The text ["a","b"] decodes to an array and goes to the lists; the text "3" decodes to a
        // number, so its raw text is kept as a scalar. A value that arrives as a bare number,
        // boolean or object is dropped.
        const std::optional<QJsonValue> value =
            received.isString() ? decodeSettingsJson(received) : std::optional(received);
        if (value && value->isArray()) {
            QStringList texts;
            for (const QJsonValue &item : value->toArray()) {
                if (item.isString())
                    texts.append(item.toString());
            }
            // An array without any texts is stored as an empty list, which differs from an absent
            // key. For a repeated key the later list replaces the earlier one.
            model.lists.insert(key, texts);
        } else if (received.isString()) {
            // The text as received: "dark" is no JSON and stays "dark".
            model.scalars.insert(key, received.toString());
        }
    }
    return model;
}

AppSettings AppSettingsModel::toEntity() const
{
    AppSettings settings;
    settings.theme = scalarOf(scalars, u"theme"_s);
    settings.conversationSorting = scalarOf(scalars, u"conversation_sorting"_s);
    settings.language = scalarOf(scalars, u"language"_s);
    settings.fontSize = scalarOf(scalars, u"font_size"_s);
    const auto list = lists.constFind(u"auto_download"_s);
    if (list != lists.cend())
        settings.autoDownload = *list;
    return settings;
}

} // namespace tavrin
