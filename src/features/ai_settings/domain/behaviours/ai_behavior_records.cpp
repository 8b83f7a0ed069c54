/*
 * Builds the behaviour pages' records from JSON objects, and turns a status into its wire text.
 * The ai_behavior_json readers throw on a value of the wrong type; each reader here catches that
 * and returns none, so no AiJsonError reaches the caller. A record is read whole or not at all,
 * except that unusable elements of some lists are skipped.
 */
#include "features/ai_settings/domain/behaviours/ai_behavior_records.h"

#include "features/ai_settings/domain/behaviours/ai_behavior_json.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace tavrin {

std::optional<AiBehaviorProviderDetail> AiBehaviorProviderDetail::fromJson(const QJsonObject &json)
{
    try {
        AiBehaviorProviderDetail line;
        line.provider = ai_behavior_json::text(json, u"provider"_s);
        line.model = ai_behavior_json::text(json, u"model"_s);
        line.quota = ai_behavior_json::optionalInteger(json, u"quota"_s);
        line.canAttach = ai_behavior_json::flag(json, u"can_attach"_s, false);
        // A line that does not mention "enabled" counts as enabled, while a missing "can_attach"
        // counts as no.
        line.enabled = ai_behavior_json::flag(json, u"enabled"_s, true);
        return line;
    } catch (const ai_behavior_json::AiJsonError &) {
        return std::nullopt;
    }
}

std::optional<CompanyAiBehavior> CompanyAiBehavior::fromJson(const QJsonObject &json)
{
    try {
        CompanyAiBehavior behavior;
        behavior.id = ai_behavior_json::requiredText(json, u"id"_s);
        behavior.name = ai_behavior_json::text(json, u"name"_s);
        behavior.description = ai_behavior_json::optionalText(json, u"description"_s);
        behavior.instruction = ai_behavior_json::text(json, u"instruction"_s);
        // The status is known from the list that holds the record; it must
        // still be a text when sent.
        (void)ai_behavior_json::optionalText(json, u"status"_s);
        behavior.createdAt = ai_behavior_json::optionalDateTime(json, u"created_at"_s);
        behavior.workingStyle = ai_behavior_json::optionalText(json, u"working_style"_s);
        // ["formal", 3] gives ["formal"], and an empty array gives an empty list, which differs
        // from the none left by a missing key.
        if (const QJsonValue tone = json.value(u"tone"_s); tone.isArray()) {
            QStringList tones;
            for (const QJsonValue &each : tone.toArray())
                if (each.isString())
                    tones.append(each.toString());
            behavior.tone = tones;
        }
        if (const QJsonValue lines = json.value(u"providers"_s); lines.isArray()) {
            QList<AiBehaviorProviderDetail> details;
            for (const QJsonValue &each : lines.toArray()) {
                if (!each.isObject())
                    continue;
                std::optional<AiBehaviorProviderDetail> line =
                    AiBehaviorProviderDetail::fromJson(each.toObject());
                // An element that is no object is skipped, but an object that cannot be read fails
                // the whole behaviour: in [5, {"quota": 1.5}] the 5 is passed over and the
                // fraction ends the read.
                if (!line)
                    return std::nullopt;
                details.append(std::move(*line));
            }
            behavior.providers = std::move(details);
        }
        // A missing key gives an undefined value, not null, so the two cases stay distinguishable.
        behavior.extra = json.value(u"extra"_s);
        return behavior;
    } catch (const ai_behavior_json::AiJsonError &) {
        return std::nullopt;
    }
}

QString aiBehaviorStatusValue(AiBehaviorStatus status)
{
    return status == AiBehaviorStatus::active ? u"active"_s : u"inactive"_s;
}

std::optional<AiBehaviorOption> readAiBehaviorOption(const QJsonObject &json)
{
    try {
        return AiBehaviorOption{ai_behavior_json::text(json, u"id"_s),
                                ai_behavior_json::text(json, u"name"_s)};
    } catch (const ai_behavior_json::AiJsonError &) {
        return std::nullopt;
    }
}

} // namespace tavrin
