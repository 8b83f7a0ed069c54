/*
 * Reads the bot persona, its active behaviour with quota figures, the avatars and the persona's
 * option lists from JSON. BotBehaviorResponse::fromJson combines the smaller readers, and a part
 * that fails there usually fails the whole answer. The small readers catch AiJsonError and return
 * none, so callers test an optional instead of handling exceptions. Option categories keep the
 * service's key for lookup next to a title made from it.
 */
#include "features/ai_settings/domain/behaviours/bot_behavior_records.h"

#include "features/ai_settings/domain/behaviours/ai_behavior_json.h"

#include <QHash>
#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Absent gives an empty list; a list keeps its text elements; anything else
// fails the record.
QStringList textList(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isArray())
        throw ai_behavior_json::AiJsonError("unreadable list " + key.toStdString());
    QStringList out;
    for (const QJsonValue &each : value.toArray()) {
        // One element that is no text fails the record: ["formal", 3] throws here, whereas
        // CompanyAiBehavior's tone would keep "formal". Callers must therefore run inside a try
        // block for AiJsonError.
        if (!each.isString())
            throw ai_behavior_json::AiJsonError("unreadable list element " + key.toStdString());
        out.append(each.toString());
    }
    return out;
}

// Never throws: a missing, non-text or unknown profile type reads as none and the persona stays
// readable.
std::optional<BotProfileType> readProfileType(const QJsonObject &json)
{
    const QJsonValue value = json.value(u"profile_type"_s);
    return value.isString() ? botProfileTypeFromApi(value.toString()) : std::nullopt;
}

} // namespace

// Compares exactly, so "Avatar" gives none. The two texts must match those of
// botProfileTypeValue(), or a written type could not be read back.
std::optional<BotProfileType> botProfileTypeFromApi(const QString &text)
{
    if (text == u"avatar")
        return BotProfileType::avatar;
    if (text == u"attachment")
        return BotProfileType::attachment;
    return std::nullopt;
}

QString botProfileTypeValue(BotProfileType type)
{
    return type == BotProfileType::avatar ? u"avatar"_s : u"attachment"_s;
}

// Only the id is required. A missing name or url becomes empty text, and a creation time that
// cannot be parsed becomes none.
std::optional<AiAvatar> readAiAvatar(const QJsonObject &json)
{
    try {
        return AiAvatar{ai_behavior_json::requiredText(json, u"id"_s),
                        ai_behavior_json::text(json, u"name"_s),
                        ai_behavior_json::text(json, u"url"_s),
                        ai_behavior_json::optionalDateTime(json, u"created_at"_s)};
    } catch (const ai_behavior_json::AiJsonError &) {
        return std::nullopt;
    }
}

std::optional<BotBehavior> BotBehavior::fromJson(const QJsonObject &json)
{
    try {
        BotBehavior persona;
        persona.id = ai_behavior_json::requiredText(json, u"id"_s);
        persona.name = ai_behavior_json::optionalText(json, u"name"_s);
        persona.profileType = readProfileType(json);
        persona.profileId = ai_behavior_json::optionalText(json, u"profile_id"_s);
        // A profile that is no object, null included, is left out, but an object without a
        // readable id fails the persona.
        if (const QJsonValue profile = json.value(u"profile"_s); profile.isObject()) {
            persona.profile = readAiAvatar(profile.toObject());
            if (!persona.profile)
                return std::nullopt;
        }
        persona.gender = ai_behavior_json::optionalText(json, u"gender"_s);
        persona.tone = textList(json, u"tone"_s);
        persona.workingStyle = ai_behavior_json::optionalText(json, u"working_style"_s);
        return persona;
    } catch (const ai_behavior_json::AiJsonError &) {
        return std::nullopt;
    }
}

std::optional<ActiveAiBehavior> ActiveAiBehavior::fromJson(const QJsonObject &json)
{
    try {
        ActiveAiBehavior active;
        active.id = ai_behavior_json::requiredText(json, u"id"_s);
        active.name = ai_behavior_json::text(json, u"name"_s);
        active.workingStyle = ai_behavior_json::optionalText(json, u"working_style"_s);
        active.tone = textList(json, u"tone"_s);
        active.quota = ai_behavior_json::optionalInteger(json, u"quota"_s);
        // A missing "used" counts as 0, while quota and remaining stay none, so an absent figure
        // is not mistaken for zero.
        active.used = ai_behavior_json::optionalInteger(json, u"used"_s).value_or(0);
        active.remaining = ai_behavior_json::optionalInteger(json, u"remaining"_s);
        active.periodKey = ai_behavior_json::text(json, u"period_key"_s);
        active.restartAt = ai_behavior_json::optionalDateTime(json, u"restart_at"_s);
        return active;
    } catch (const ai_behavior_json::AiJsonError &) {
        return std::nullopt;
    }
}

// Gives midnight, local time, at the start of the month's last day. "2024-02" splits into 2024 and
// 2, February 2024 has 29 days, and the result is 2024-02-29 00:00.
std::optional<QDateTime> ActiveAiBehavior::parsePeriodResetDate(const QString &periodKey)
{
    const QStringList pieces = periodKey.split(u'-');
    // Exactly two pieces are accepted: an empty key gives one piece and "2024-02-01" gives three,
    // so both return none.
    if (pieces.size() != 2)
        return std::nullopt;
    bool yearOk = false;
    bool monthOk = false;
    const int year = pieces.at(0).toInt(&yearOk);
    const int month = pieces.at(1).toInt(&monthOk);
    if (!yearOk || !monthOk || month < 1 || month > 12)
        return std::nullopt;
    const QDate first(year, month, 1);
    // Catches years that pass as numbers but do not exist in QDate, such as 0: "0-05" gets through
    // the month check and ends here.
    if (!first.isValid())
        return std::nullopt;
    return QDateTime(QDate(year, month, first.daysInMonth()), QTime(0, 0));
}

std::optional<BotBehaviorProvider> BotBehaviorProvider::fromJson(const QJsonObject &json)
{
    try {
        return BotBehaviorProvider{ai_behavior_json::text(json, u"provider"_s),
                                   ai_behavior_json::text(json, u"model"_s),
                                   ai_behavior_json::optionalInteger(json, u"quota"_s),
                                   ai_behavior_json::optionalInteger(json, u"used"_s).value_or(0),
                                   ai_behavior_json::optionalInteger(json, u"remaining"_s)};
    } catch (const ai_behavior_json::AiJsonError &) {
        return std::nullopt;
    }
}

// Accepts two shapes: the persona under "bot_behavior", or, when that key is missing, the whole
// object as the persona. A "bot_behavior" that is present but null or no object leaves nothing
// read, and the answer fails.
std::optional<BotBehaviorResponse> BotBehaviorResponse::fromJson(const QJsonObject &json)
{
    BotBehaviorResponse response;
    const QJsonValue persona = json.value(u"bot_behavior"_s);
    std::optional<BotBehavior> read;
    if (persona.isUndefined())
        read = BotBehavior::fromJson(json);
    else if (persona.isObject())
        read = BotBehavior::fromJson(persona.toObject());
    if (!read)
        return std::nullopt;
    response.botBehavior = std::move(*read);
    // No gem is a valid answer when the key is missing or null. Any other value must be a readable
    // object, or the whole response fails.
    if (const QJsonValue gem = json.value(u"gem"_s); gem.isObject()) {
        response.gem = ActiveAiBehavior::fromJson(gem.toObject());
        if (!response.gem)
            return std::nullopt;
    } else if (!gem.isUndefined() && !gem.isNull()) {
        return std::nullopt;
    }
    // toArray() gives an empty array for a missing key or another type, so the response then
    // simply has no provider lines. Elements that are no objects are skipped, but an unreadable
    // object fails the response.
    for (const QJsonValue &line : json.value(u"providers"_s).toArray()) {
        if (!line.isObject())
            continue;
        std::optional<BotBehaviorProvider> provider =
            BotBehaviorProvider::fromJson(line.toObject());
        if (!provider)
            return std::nullopt;
        response.providers.append(std::move(*provider));
    }
    return response;
}

// Returns a copy of the first line whose provider equals the key exactly, or none, so the result
// stays valid after the response is gone.
std::optional<BotBehaviorProvider>
BotBehaviorResponse::quotaLineFor(const QString &providerKey) const
{
    for (const BotBehaviorProvider &line : providers) {
        if (line.provider == providerKey)
            return line;
    }
    return std::nullopt;
}

std::optional<BotBehaviorOption> BotBehaviorOption::fromJson(const QJsonObject &json)
{
    try {
        return BotBehaviorOption{ai_behavior_json::text(json, u"value"_s),
                                 ai_behavior_json::text(json, u"label"_s)};
    } catch (const ai_behavior_json::AiJsonError &) {
        return std::nullopt;
    }
}

QJsonObject BotBehaviorOption::toJson() const
{
    return QJsonObject{{u"value"_s, value}, {u"label"_s, label}};
}

// Makes the title from the key: "working_style" becomes "Working Style", and "_a__b" becomes "A
// B". The key itself is stored unchanged because optionsFor() searches by it.
BotBehaviorCategory BotBehaviorCategory::fromEntry(const QString &key,
                                                   QList<BotBehaviorOption> options)
{
    QStringList pieces = key.split(u'_');
    for (QString &piece : pieces)
        if (!piece.isEmpty())
            piece[0] = piece.at(0).toUpper();
    // Empty pieces (doubled or edge "_") are dropped so the title has no
    // stray spaces.
    pieces.removeAll(QString());
    return BotBehaviorCategory{key, pieces.join(u' '), std::move(options)};
}

// Keeps the given order, which a QJsonObject loses by sorting its keys. With the order tone,
// gender and the members gender, style, tone, the categories come out as tone, gender, style.
std::optional<BotBehaviorOptionsResponse>
BotBehaviorOptionsResponse::fromJson(const QJsonObject &json, const QStringList &order)
{
    QStringList keys = order;
    // Members the order does not name (or no order at all) follow in Qt's order.
    for (const QString &key : json.keys())
        if (!keys.contains(key))
            keys.append(key);
    BotBehaviorOptionsResponse response;
    for (const QString &key : keys) {
        const QJsonValue value = json.value(key);
        // Passes over members that are no lists, and also names from the order that the object
        // lacks, since those read as undefined.
        if (!value.isArray())
            continue;
        QList<BotBehaviorOption> options;
        for (const QJsonValue &each : value.toArray()) {
            // Inside a list the reading is strict: one element that is no object, or has a value
            // or label of another type, fails the whole response.
            if (!each.isObject())
                return std::nullopt;
            std::optional<BotBehaviorOption> option = BotBehaviorOption::fromJson(each.toObject());
            if (!option)
                return std::nullopt;
            options.append(std::move(*option));
        }
        response.categories.append(BotBehaviorCategory::fromEntry(key, std::move(options)));
    }
    return response;
}

// An unknown key gives an empty list, so the caller cannot tell it from a category without
// options.
QList<BotBehaviorOption> BotBehaviorOptionsResponse::optionsFor(const QString &key) const
{
    for (const BotBehaviorCategory &category : categories)
        if (category.key == key)
            return category.options;
    return {};
}

QString botBehaviorEmojiFor(const QString &value)
{
    // Built once, on the first call, and shared by later ones. Keys are matched exactly, and a
    // value outside the table gets the sparkles sign as a fallback, so the result is never empty.
    static const QHash<QString, QString> table{
        {u"male"_s, u"\U0001F466"_s},         {u"female"_s, u"\U0001F467"_s},
        {u"formal"_s, u"\U0001F935"_s},       {u"casual"_s, u"\U0001F9D1"_s},
        {u"friendly"_s, u"\U0001F60A"_s},     {u"professional"_s, u"\U0001F575\uFE0F"_s},
        {u"humorous"_s, u"\U0001F921"_s},     {u"empathetic"_s, u"\U0001F497"_s},
        {u"concise"_s, u"\U0001F3AF"_s},      {u"detailed"_s, u"\U0001F50D"_s},
        {u"step_by_step"_s, u"\U0001F463"_s}, {u"creative"_s, u"\U0001F4A1"_s},
        {u"analytical"_s, u"\U0001F4CA"_s}};
    return table.value(value, u"\u2728"_s);
}

} // namespace tavrin
