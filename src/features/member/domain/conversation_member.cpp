/*
 * Translates conversation roles between enum, service key and display label, and reads chat roles
 * and conversation members from JSON. Looking up a key goes through the same function that writes
 * it, so the two directions cannot drift apart. The JSON readers are all or nothing: each field
 * read shares one flag, and a single bad field rejects the whole object.
 */
#include "features/member/domain/conversation_member.h"

#include "features/member/domain/member_json.h"
#include "shared/member_picker/company_member.h"

using namespace Qt::StringLiterals;

namespace tavrin {

QString conversationRoleKey(ConversationRole role)
{
    switch (role) {
    case ConversationRole::owner: return u"owner"_s;
    case ConversationRole::admin: return u"admin"_s;
    case ConversationRole::observer: return u"observer"_s;
    case ConversationRole::participant: return u"participant"_s;
    }
    // Reached only by a value outside the enumerators, such as one cast from a number. The switch
    // has no default, which lets compilers warn when a new role is left out.
    return u"participant"_s;
}

QString conversationRoleLabel(ConversationRole role)
{
    switch (role) {
    case ConversationRole::owner: return u"Owner"_s;
    case ConversationRole::admin: return u"Admin"_s;
    case ConversationRole::observer: return u"Observer"_s;
    case ConversationRole::participant: return u"Participant"_s;
    }
    return u"Participant"_s;
}

// Ignores case, so "OWNER" gives owner; an unset or unknown key gives nullopt. The loop lists the
// roles by hand, so a new role must be added there to be recognised.
std::optional<ConversationRole> conversationRoleFromKey(const std::optional<QString> &key)
{
    if (!key)
        return std::nullopt;
    const QString lower = key->toLower();
    for (ConversationRole role : {ConversationRole::owner, ConversationRole::admin,
                                  ConversationRole::observer, ConversationRole::participant})
        if (conversationRoleKey(role) == lower)
            return role;
    return std::nullopt;
}

// A known key gets its fixed label, so "ADMIN" becomes "Admin". An unknown one only has its first
// letter raised: "guest" becomes "Guest", and the remaining letters stay as they came.
QString conversationRoleLabelFor(const QString &key)
{
    if (const std::optional<ConversationRole> role = conversationRoleFromKey(key))
        return conversationRoleLabel(*role);
    if (key.isEmpty())
        return key;
    return key.left(1).toUpper() + key.mid(1);
}

std::optional<ChatRole> ChatRole::fromJson(const QJsonObject &json)
{
    bool ok = true;
    // Braces fill the fields in declaration order, value before label.
    ChatRole role{member_json::text(json, u"value"_s, ok), member_json::text(json, u"label"_s, ok)};
    if (!ok)
        return std::nullopt;
    return role;
}

std::optional<ConversationMember> ConversationMember::fromJson(const QJsonObject &json)
{
    // The conversation, user_status and status fields are read but not stored; their reads still
    // take part in this flag, so a bad one rejects the member.
    bool ok = true;
    ConversationMember member;
    member.id = member_json::text(json, u"id"_s, ok);
    member.participantId = member_json::text(json, u"participant_id"_s, ok);
    (void)member_json::text(json, u"conversation"_s, ok);
    member.conversationRole = member_json::text(json, u"conversation_role"_s, ok);
    member.systemRole = member_json::text(json, u"system_role"_s, ok);
    member.name = member_json::text(json, u"name"_s, ok);
    member.email = member_json::text(json, u"email"_s, ok);
    (void)member_json::text(json, u"user_status"_s, ok);
    member.isExternal = member_json::flag(json, u"is_external"_s, ok);
    member.profile = member_json::optionalText(json, u"profile"_s, ok);
    (void)member_json::text(json, u"status"_s, ok);
    if (!ok)
        return std::nullopt;
    return member;
}

QString ConversationMember::initials() const
{
    return memberInitials(name);
}

} // namespace tavrin
