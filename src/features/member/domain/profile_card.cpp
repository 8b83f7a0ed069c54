/*
 * Turns the JSON of one person's card into a ProfileCard and derives what the card shows from it.
 * ProfileCard::fromJson reads the fields with one shared fault flag and hands the department and
 * the presence key to their own parsers. isActiveNow and positionLabel then work on the parsed
 * values alone.
 */
#include "features/member/domain/profile_card.h"

#include "features/member/domain/member_json.h"

#include <chrono>

using namespace Qt::StringLiterals;

namespace tavrin {

ProfileCardPresence profileCardPresenceFromKey(const std::optional<QString> &key)
{
    if (!key)
        return ProfileCardPresence::offline;
    const QString lower = key->toLower();
    if (lower == u"available")
        return ProfileCardPresence::available;
    if (lower == u"away")
        return ProfileCardPresence::away;
    if (lower == u"busy")
        return ProfileCardPresence::busy;
    return ProfileCardPresence::offline;
}

std::optional<ProfileCardDepartment> ProfileCardDepartment::fromJsonOrNull(const QJsonValue &value,
                                                                           bool &ok)
{
    // A missing key or null lands here too and leaves `ok` alone, so a card without a department
    // still parses.
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject json = value.toObject();
    bool fieldsOk = true;
    const QString name = member_json::text(json, u"name"_s, fieldsOk).trimmed();
    if (!fieldsOk) {
        ok = false;
        return std::nullopt;
    }
    // A blank name returns before "id" is read, so a wrongly typed id beside it does not fail the
    // card.
    if (name.isEmpty())
        return std::nullopt;
    const QString id = member_json::text(json, u"id"_s, ok);
    return ProfileCardDepartment{id, name};
}

std::optional<ProfileCard> ProfileCard::fromJson(const QJsonObject &json)
{
    // One flag for all reads: a type fault in a single field does not stop the reading, but
    // discards the whole card at the end.
    bool ok = true;
    ProfileCard card;
    card.id = member_json::text(json, u"id"_s, ok);
    card.name = member_json::text(json, u"name"_s, ok);
    card.profile = member_json::optionalText(json, u"profile"_s, ok);
    card.profileOriginal = member_json::optionalText(json, u"profile_original"_s, ok);
    card.applicationRole = member_json::optionalText(json, u"application_role"_s, ok);
    card.systemRole = member_json::optionalText(json, u"system_role"_s, ok);
    card.chatRole = member_json::optionalText(json, u"chat_role"_s, ok);
    card.email = member_json::optionalText(json, u"email"_s, ok);
    card.department = ProfileCardDepartment::fromJsonOrNull(json.value(u"department"_s), ok);
    card.presenceStatus =
        profileCardPresenceFromKey(member_json::optionalText(json, u"presence_status"_s, ok));
    if (const std::optional<QString> last =
            member_json::optionalText(json, u"last_active_at"_s, ok);
        last && !last->isEmpty())
        card.lastActiveAt = Instant::parse(*last);
    if (!ok)
        return std::nullopt;
    return card;
}

bool ProfileCard::isActiveNow(Instant now) const
{
    if (presenceStatus != ProfileCardPresence::available || !lastActiveAt)
        return false;
    // Both bounds matter: 4 min 59 s ago counts, exactly 5 min does not, and a time later than
    // `now`, as from clocks that differ, gives a negative span and does not count.
    const auto since = now - *lastActiveAt;
    return since >= std::chrono::microseconds(0) && since < std::chrono::minutes(5);
}

std::optional<QString> ProfileCard::positionLabel() const
{
    // A role of spaces counts as none. "Designer" in "Product" gives "Designer (Product)".
    const QString role = applicationRole.value_or(QString()).trimmed();
    const QString departmentName = department ? department->name : QString();
    if (!role.isEmpty() && !departmentName.isEmpty())
        return role + u" ("_s + departmentName + u')';
    if (!role.isEmpty())
        return role;
    if (!departmentName.isEmpty())
        return departmentName;
    return std::nullopt;
}

} // namespace tavrin
