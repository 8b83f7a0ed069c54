/*
 * Builds the JSON body of an invitation and turns the service's answers into records. The readers
 * share one pattern: a local `ok` starts true, goes by reference through the field reads and is
 * tested once at the end, so a single value of the wrong type rejects the record. Absent and null
 * fields pass with empty or false values.
 */
#include "features/member/domain/member_invitation.h"

#include "features/member/domain/member_json.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

QJsonValue invitationTextOrNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// An object or absent; another value clears `ok`.
QJsonObject invitationObject(const QJsonObject &json, const QString &key, bool &ok)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isObject()) {
        ok = false;
        return {};
    }
    return value.toObject();
}

} // namespace

QJsonObject InviteRequest::toJson() const
{
    // "slug" and "role_id" stay in the body as explicit nulls, while "chat_role" is left out when
    // unset.
    QJsonObject json{{u"emails"_s, QJsonArray::fromStringList(emails)},
                     {u"slug"_s, invitationTextOrNull(slug)},
                     {u"role_id"_s, invitationTextOrNull(roleId)}};
    if (chatRole)
        json.insert(u"chat_role"_s, chatRole->toLower());
    return json;
}

std::optional<InviteResponse> InviteResponse::fromJson(const QJsonObject &json)
{
    bool ok = true;
    // "success" is read for its type alone and its value dropped: a number there fails the read,
    // while false does not.
    InviteResponse response{member_json::optionalText(json, u"message"_s, ok)};
    (void)member_json::flag(json, u"success"_s, ok);
    if (!ok)
        return std::nullopt;
    return response;
}

std::optional<CheckInviteResponse> CheckInviteResponse::fromJson(const QJsonObject &json)
{
    bool ok = true;
    CheckInviteResponse response{member_json::flag(json, u"exists"_s, ok)};
    if (!ok)
        return std::nullopt;
    return response;
}

std::optional<ExternalInvitation> ExternalInvitation::fromJson(const QJsonObject &json)
{
    bool ok = true;
    ExternalInvitation invitation;
    invitation.id = member_json::text(json, u"id"_s, ok);
    invitation.email = member_json::text(json, u"email"_s, ok);
    (void)member_json::text(json, u"status"_s, ok);
    (void)member_json::text(json, u"chat_role"_s, ok);
    // An absent "user" gives an empty object, whose reads yield empty texts with `ok` untouched;
    // so the invitation survives without a name, and initials() falls back to the e-mail.
    const QJsonObject user = invitationObject(json, u"user"_s, ok);
    invitation.name = member_json::text(user, u"name"_s, ok);
    invitation.profile = member_json::optionalText(user, u"profile"_s, ok);
    const QJsonObject invitedBy = invitationObject(json, u"invited_by"_s, ok);
    invitation.invitedById = member_json::text(invitedBy, u"id"_s, ok);
    (void)member_json::text(invitedBy, u"name"_s, ok);
    if (!ok)
        return std::nullopt;
    return invitation;
}

QString ExternalInvitation::initials() const
{
    const QString trimmedName = name.trimmed();
    const QString source = trimmedName.isEmpty() ? email.trimmed() : trimmedName;
    if (source.isEmpty())
        return u"?"_s;
    const QStringList parts = source.split(u' ');
    // "anna maria lee" gives "AM", as just the first two parts count; "anna" gives "A".
    if (parts.size() >= 2 && !parts[0].isEmpty() && !parts[1].isEmpty())
        return (parts[0].left(1) + parts[1].left(1)).toUpper();
    return source.left(1).toUpper();
}

} // namespace tavrin
