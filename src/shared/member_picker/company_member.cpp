#include "shared/member_picker/company_member.h"

#include "core/state/required_override.h"
#include "shared/member_picker/company_select_members_provider.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QSet>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// A present, non-null value must be text; nullopt in `ok` marks a type fault.
std::optional<QString> memberOptionalText(const QJsonObject &json, const QString &key, bool &ok)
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

QString memberRequiredText(const QJsonObject &json, const QString &key, bool &ok)
{
    return memberOptionalText(json, key, ok).value_or(QString());
}

// Any JSON value's text form: numbers as their digits, booleans as words.
std::optional<QString> lastLoginText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined: return std::nullopt;
    case QJsonValue::String: return value.toString();
    case QJsonValue::Bool: return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Double: {
        const double number = value.toDouble();
        const qint64 whole = value.toInteger();
        if (double(whole) == number)
            return QString::number(whole);
        return QString::number(number, 'g', 17);
    }
    case QJsonValue::Array:
    case QJsonValue::Object:
        return QString::fromUtf8(
            value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                            : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    return std::nullopt;
}

} // namespace

std::optional<MemberRole> MemberRole::fromJson(const QJsonObject &json)
{
    bool ok = true;
    MemberRole role{memberRequiredText(json, u"id"_s, ok), memberRequiredText(json, u"name"_s, ok),
                    memberRequiredText(json, u"slug"_s, ok)};
    if (!ok)
        return std::nullopt;
    return role;
}

LastLogin LastLogin::fromJson(const QJsonObject &json)
{
    return LastLogin{lastLoginText(json.value(u"device"_s)),
                     lastLoginText(json.value(u"ip_address"_s))};
}

std::optional<CompanyMember> CompanyMember::fromJson(const QJsonObject &json)
{
    bool ok = true;
    CompanyMember member;
    member.id = memberRequiredText(json, u"id"_s, ok);
    member.name = memberRequiredText(json, u"name"_s, ok);
    member.email = memberOptionalText(json, u"email"_s, ok);
    member.phone = memberOptionalText(json, u"phone"_s, ok);
    if (const QJsonValue role = json.value(u"role"_s); role.isObject()) {
        member.role = MemberRole::fromJson(role.toObject());
        if (!member.role)
            ok = false;
    }
    // "company" is read for its type only.
    (void)memberOptionalText(json, u"company"_s, ok);
    if (const QJsonValue active = json.value(u"active"_s); active.isBool())
        member.active = active.toBool();
    else if (!active.isUndefined() && !active.isNull())
        ok = false;
    member.status = memberOptionalText(json, u"status"_s, ok);
    member.createdAt = memberOptionalText(json, u"created_at"_s, ok);
    member.profile = memberOptionalText(json, u"profile"_s, ok);
    if (const QJsonValue login = json.value(u"last_login"_s); login.isObject())
        member.lastLogin = LastLogin::fromJson(login.toObject());
    if (const QJsonValue gem = json.value(u"gem"_s); gem.isObject())
        member.gem = AiBehavior::fromJson(gem.toObject());
    if (!ok)
        return std::nullopt;
    return member;
}

QString memberInitials(const QString &name)
{
    const QStringList words = name.trimmed().split(u' ', Qt::SkipEmptyParts);
    if (words.size() >= 2)
        return (words[0].left(1) + words[1].left(1)).toUpper();
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return u"?"_s;
    return trimmed.left(1).toUpper();
}

QString CompanyMember::initials() const
{
    return memberInitials(name);
}

QList<CompanyMember> filterCompanyMembersByName(const QList<CompanyMember> &members,
                                                const QString &query)
{
    const QString needle = query.trimmed().toLower();
    if (needle.isEmpty())
        return members;
    QList<CompanyMember> matches;
    for (const CompanyMember &member : members)
        if (member.name.toLower().contains(needle))
            matches.append(member);
    return matches;
}

bool sameMemberIds(const QStringList &a, const QStringList &b)
{
    if (a.size() != b.size())
        return false;
    const QSet<QString> ids(a.begin(), a.end());
    for (const QString &id : b)
        if (!ids.contains(id))
            return false;
    return true;
}

const FutureProvider<QList<CompanyMember>> companySelectMembersProvider{
    [](Ref) -> QCoro::Task<Result<QList<CompanyMember>>> {
        reportMissingOverride("companySelectMembersProvider");
    },
    ProviderOptions{.autoDispose = true, .name = "companySelectMembersProvider"}};

} // namespace tavrin
