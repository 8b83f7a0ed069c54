#include "shared/member_picker/ai_behavior.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace tavrin {

AiBehavior AiBehavior::fromJson(const QJsonObject &json)
{
    AiBehavior behavior;
    behavior.id = json.value(u"id"_s).toString();
    behavior.name = json.value(u"name"_s).toString();
    behavior.description = json.value(u"description"_s).toString();
    behavior.instruction = json.value(u"instruction"_s).toString();
    behavior.createdAt = json.value(u"created_at"_s).toString();
    for (const QJsonValue &tone : json.value(u"tones"_s).toArray())
        if (tone.isString())
            behavior.tones.append(tone.toString());
    behavior.workingStyle = json.value(u"working_style"_s).toString();
    behavior.providerDetails = json.value(u"details"_s).toObject();
    return behavior;
}

} // namespace tavrin
