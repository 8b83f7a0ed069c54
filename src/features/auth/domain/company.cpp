/*
 * Turns the service's company and role records into value types and back into JSON. Scalar fields
 * are read leniently through auth_json::textForm, so an odd value costs one field, while a role,
 * permission list or company list of the wrong shape makes the read return nullopt. Failure
 * travels upward: a bad permission entry fails the role, the role fails its company, and the
 * company fails the list. Writing puts null where a value is absent, which the readers take as
 * absent again.
 */
#include "features/auth/domain/company.h"

#include "features/auth/domain/json_read.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The number 7 and the text "7" both give "7", so an id compares equal whichever form the service
// sends. A list, an object, null or a missing key gives nullopt.
std::optional<QString> companyText(const QJsonObject &json, const QString &key)
{
    return auth_json::textForm(json.value(key));
}

// True for the boolean true, the number 1 or the exact text "true".
bool companyFlag(const QJsonObject &json, const QString &key)
{
    // The type decides which test applies: the number 2 and the texts "1" and "TRUE" all give
    // false, and so does a missing key.
    const QJsonValue value = json.value(key);
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() == 1.0;
    return value.isString() && value.toString() == u"true"_s;
}

// Goes through the text form so that 12 and "12" both give 12. A fraction such as 12.5 becomes
// "12.5", which is not a base-10 integer, so the count is absent rather than rounded.
std::optional<qint64> companyCount(const QJsonObject &json, const QString &key)
{
    const std::optional<QString> text = auth_json::textForm(json.value(key));
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 number = text->toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

// A value without a text form skips the parser and is absent; otherwise the parser's own result is
// passed on.
std::optional<Instant> companyInstant(const QJsonObject &json, const QString &key)
{
    const std::optional<QString> text = auth_json::textForm(json.value(key));
    return text ? Instant::parse(*text) : std::nullopt;
}

// Keeps absent apart from empty: nullopt becomes JSON null, while an empty text stays a JSON
// string.
QJsonValue optionalJson(const std::optional<QString> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// Serves toString only. An absent field and a field holding the text "null" print the same, so the
// output cannot be read back.
QString orNull(const std::optional<QString> &value)
{
    return value.value_or(u"null"_s);
}

} // namespace

std::optional<Role> Role::fromJson(const QJsonObject &json)
{
    Role role;
    role.id = companyText(json, u"id"_s);
    role.name = companyText(json, u"name"_s);
    role.slug = companyText(json, u"slug"_s);
    role.systemType = companyText(json, u"system_type"_s);
    const QJsonValue permissions = json.value(u"permissions"_s);
    // A missing or null list leaves the permissions absent, while [] gives a present but empty
    // list; toJson keeps the two apart.
    if (!permissions.isUndefined() && !permissions.isNull()) {
        if (!permissions.isArray())
            return std::nullopt;
        QStringList list;
        for (const QJsonValue &entry : permissions.toArray()) {
            // One bad entry, as in ["read", 1], rejects the whole role, so no silently shortened
            // permission list reaches a caller.
            if (!entry.isString())
                return std::nullopt;
            list.append(entry.toString());
        }
        role.permissions = list;
    }
    return role;
}

QJsonObject Role::toJson() const
{
    return QJsonObject{
        {u"id"_s, optionalJson(id)},
        {u"name"_s, optionalJson(name)},
        {u"slug"_s, optionalJson(slug)},
        {u"system_type"_s, optionalJson(systemType)},
        {u"permissions"_s, permissions ? QJsonValue(QJsonArray::fromStringList(*permissions))
                                       : QJsonValue(QJsonValue::Null)},
    };
}

std::optional<Company> Company::fromJson(const QJsonObject &json)
{
    Company company;
    company.id = companyText(json, u"id"_s);
    company.name = companyText(json, u"name"_s);
    company.profile = companyText(json, u"profile"_s);
    const QJsonValue role = json.value(u"role"_s);
    // The role is the one part that can fail a company: "role": "admin" gives nullopt here, while
    // a "name" of the wrong type merely becomes absent.
    if (!role.isUndefined() && !role.isNull()) {
        if (!role.isObject())
            return std::nullopt;
        std::optional<Role> read = Role::fromJson(role.toObject());
        if (!read)
            return std::nullopt;
        // The role is const, so copies of a company can share one object without one copy changing
        // it for the others.
        company.role = std::make_shared<const Role>(std::move(*read));
    }
    company.email = companyText(json, u"email"_s);
    company.phone = companyText(json, u"phone"_s);
    company.address = companyText(json, u"address"_s);
    company.description = companyText(json, u"description"_s);
    company.ownerName = companyText(json, u"owner_name"_s);
    company.ownerEmail = companyText(json, u"owner_email"_s);
    company.memberCount = companyCount(json, u"member_count"_s);
    company.llmConfigMode = companyText(json, u"llm_config_mode"_s);
    company.roleName = companyText(json, u"role_name"_s);
    company.canCancelRegistration = companyFlag(json, u"can_cancel_registration"_s);
    company.isVendorCompany = companyFlag(json, u"is_vendor_company"_s);
    company.isWazoConfigured = companyFlag(json, u"is_wazo_configured"_s);
    company.createdAt = companyInstant(json, u"created_at"_s);
    company.updatedAt = companyInstant(json, u"updated_at"_s);
    return company;
}

QJsonObject Company::toJson() const
{
    // Dates go out as ISO text, the form that companyInstant hands back to the parser on reading.
    const auto instantJson = [](const std::optional<Instant> &at) {
        return at ? QJsonValue(at->toIsoString()) : QJsonValue(QJsonValue::Null);
    };
    return QJsonObject{
        {u"id"_s, optionalJson(id)},
        {u"name"_s, optionalJson(name)},
        {u"profile"_s, optionalJson(profile)},
        {u"role"_s, role ? QJsonValue(role->toJson()) : QJsonValue(QJsonValue::Null)},
        {u"email"_s, optionalJson(email)},
        {u"phone"_s, optionalJson(phone)},
        {u"address"_s, optionalJson(address)},
        {u"description"_s, optionalJson(description)},
        {u"owner_name"_s, optionalJson(ownerName)},
        {u"owner_email"_s, optionalJson(ownerEmail)},
        {u"member_count"_s, memberCount ? QJsonValue(*memberCount) : QJsonValue(QJsonValue::Null)},
        {u"llm_config_mode"_s, optionalJson(llmConfigMode)},
        {u"role_name"_s, optionalJson(roleName)},
        {u"can_cancel_registration"_s, canCancelRegistration},
        {u"is_vendor_company"_s, isVendorCompany},
        {u"is_wazo_configured"_s, isWazoConfigured},
        {u"created_at"_s, instantJson(createdAt)},
        {u"updated_at"_s, instantJson(updatedAt)},
    };
}

// The text contains contact details such as e-mail, phone and address. It leaves out the profile,
// the role object and the three flags, so companies that differ only there print alike.
QString Company::toString() const
{
    const auto instantText = [](const std::optional<Instant> &at) {
        return at ? at->toIsoString() : u"null"_s;
    };
    return u"Company(id: "_s + orNull(id) + u", name: "_s + orNull(name) + u", email: "_s +
           orNull(email) + u", phone: "_s + orNull(phone) + u" , address: "_s + orNull(address) +
           u", description: "_s + orNull(description) + u", ownerName: "_s + orNull(ownerName) +
           u", ownerEmail: "_s + orNull(ownerEmail) + u", memberCount: "_s +
           (memberCount ? QString::number(*memberCount) : u"null"_s) + u", llmConfigMode: "_s +
           orNull(llmConfigMode) + u", roleName: "_s + orNull(roleName) + u", createdAt: "_s +
           instantText(createdAt) + u", updatedAt: "_s + instantText(updatedAt) + u")"_s;
}

// The id cannot be changed here and operator== looks at ids alone, so the result equals the
// original even when its fields differ. Compare the fields themselves to detect a change.
Company Company::copyWith(CompanyChanges changes) const
{
    Company next = *this;
    // Presence decides, not content: an empty but present text replaces the old one, and only
    // nullopt keeps it.
    if (changes.name)
        next.name = std::move(changes.name);
    if (changes.profile)
        next.profile = std::move(changes.profile);
    // A null pointer means "keep the role". The role and roleName are replaced independently, so a
    // caller that changes one must pass the other too if they are to match.
    if (changes.role)
        next.role = std::move(changes.role);
    if (changes.roleName)
        next.roleName = std::move(changes.roleName);
    if (changes.llmConfigMode)
        next.llmConfigMode = std::move(changes.llmConfigMode);
    return next;
}

// Null or a missing value is not an array and gives nullopt, so LoginResponse::fromJson tests for
// both before calling. An empty array gives an empty list.
std::optional<QList<Company>> companiesFromJson(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QList<Company> companies;
    for (const QJsonValue &entry : value.toArray()) {
        if (!entry.isObject())
            return std::nullopt;
        std::optional<Company> company = Company::fromJson(entry.toObject());
        if (!company)
            return std::nullopt;
        companies.append(std::move(*company));
    }
    return companies;
}

QJsonArray companiesToJson(const QList<Company> &companies)
{
    QJsonArray array;
    for (const Company &company : companies)
        array.append(company.toJson());
    return array;
}

} // namespace tavrin
