/*
 * Turns department records from JSON into the entities the chart uses, and hashes those entities
 * and derives initials from names. Reading takes two steps: fromJson checks kinds and fills
 * defaults in a model, then toEntity settles the direct parent and makes a creation stamp from the
 * list position. A text key of the wrong kind throws out of fromJson, so the caller gets a
 * complete model or none.
 */
#include "features/organization_chart/domain/department.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// null counts as absent, as a missing key does; any other kind refuses the record.
std::optional<QString> departmentText(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw DepartmentJsonError("department key of the wrong kind");
    return value.toString();
}

// Gives each kind of array element a text form, so an id sent as the number 42 matches one sent as
// "42".
QString departmentElementText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String: return value.toString();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // Whole numbers go through qint64 because QString::number on a double keeps six
        // significant digits: 1234567 would come out as "1.23457e+06". The bound lies below 2^53,
        // where doubles still hold every integer exactly and the cast cannot overflow.
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 9.0e15)
            return QString::number(qint64(number));
        return QString::number(number);
    }
    case QJsonValue::Bool: return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Null:
    case QJsonValue::Undefined: return u"null"_s;
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    return QString();
}

QStringList departmentTextArray(const QJsonValue &value)
{
    QStringList texts;
    if (!value.isArray())
        return texts;
    // Elements are converted, not filtered, so the result has as many entries as the array; a null
    // becomes the text "null".
    for (const QJsonValue &element : value.toArray())
        texts.append(departmentElementText(element));
    return texts;
}

} // namespace

QString departmentInitials(const QString &name)
{
    static const QRegularExpression blanks(u"\\s+"_s);
    // Trimming first keeps a leading blank from producing an empty first part: "  Human
    // resources" splits into two words and gives "HR".
    const QStringList parts = name.trimmed().split(blanks);
    if (parts.size() >= 2 && !parts[0].isEmpty() && !parts[1].isEmpty())
        return (parts[0].left(1) + parts[1].left(1)).toUpper();
    if (!name.isEmpty())
        return name.left(1).toUpper();
    return u"?"_s;
}

QString Department::initials() const
{
    return departmentInitials(name);
}

size_t qHash(const DepartmentMember &member, size_t seed)
{
    // has_value is hashed beside the text because an absent profile and an empty one compare
    // unequal, yet value_or makes them look the same.
    return qHashMulti(seed, member.id, member.name, member.initials,
                      member.profile.value_or(QString()), member.profile.has_value());
}

size_t qHash(const Department &department, size_t seed)
{
    // Must cover only what operator== compares, so that equal departments hash equally. The stamp
    // goes in as milliseconds since QDateTime equality is about the instant. Each step's result
    // seeds the next, which chains both lists onto the plain fields.
    size_t hash = qHashMulti(
        seed, department.id, department.name, department.status,
        department.parentId.value_or(QString()), department.parentId.has_value(),
        department.memberCount, department.color.value_or(QString()), department.color.has_value(),
        department.createdAt.toMSecsSinceEpoch(), department.membersShareReports);
    hash = qHashRange(department.members.cbegin(), department.members.cend(), hash);
    return qHashRange(department.memberIds.cbegin(), department.memberIds.cend(), hash);
}

bool readDepartmentFlag(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0;
    if (value.isString()) {
        const QString text = value.toString().toLower();
        return text == u"true"_s || text == u"1"_s;
    }
    // A missing key arrives here as Undefined and so reads as false, as do null, arrays and
    // objects.
    return false;
}

DepartmentMemberModel DepartmentMemberModel::fromJson(const QJsonObject &json)
{
    DepartmentMemberModel model;
    model.id = departmentText(json, u"id"_s).value_or(QString());
    model.name = departmentText(json, u"name"_s).value_or(QString());
    model.initials = departmentText(json, u"initials"_s).value_or(QString());
    model.profile = departmentText(json, u"profile"_s);
    return model;
}

DepartmentMember DepartmentMemberModel::toEntity() const
{
    // An empty profile becomes none here, so users of the entity need only one check for a missing
    // photo.
    return DepartmentMember{id, name, initials,
                            profile && !profile->isEmpty() ? profile : std::nullopt};
}

DepartmentModel DepartmentModel::fromJson(const QJsonObject &json)
{
    DepartmentModel model;
    model.id = departmentText(json, u"id"_s).value_or(QString());
    model.name = departmentText(json, u"name"_s).value_or(QString());
    // The default applies to a missing or null status only; an empty text stays empty.
    model.status = departmentText(json, u"status"_s).value_or(u"active"_s);
    model.parentIds = departmentTextArray(json.value(u"parent_ids"_s));
    const QJsonValue members = json.value(u"members"_s);
    if (members.isArray()) {
        for (const QJsonValue &member : members.toArray()) {
            // Elements that are not objects are skipped, but an object with a text key of the
            // wrong kind throws and refuses the whole department.
            if (member.isObject())
                model.members.append(DepartmentMemberModel::fromJson(member.toObject()));
        }
    }
    const QJsonValue count = json.value(u"member_count"_s);
    // Without a count, the members just read are counted, so this has to come after the loop
    // above.
    if (count.isUndefined() || count.isNull()) {
        model.memberCount = int(model.members.size());
    } else if (count.isDouble()) {
        // 12.9 becomes 12 and 3e9 becomes 2147483647. The clamp precedes the cast because
        // converting an out-of-range double to int is undefined.
        const double number = count.toDouble();
        // Truncated; a count outside the integer range is clamped rather than wrapped.
        model.memberCount = std::isfinite(number)
                                ? int(std::clamp(std::trunc(number), -2147483648.0, 2147483647.0))
                                : 0;
    } else {
        throw DepartmentJsonError("member_count of the wrong kind");
    }
    const QJsonValue ids = json.value(u"member_ids"_s);
    // An array is taken as sent, even an empty one; only a missing key or another kind falls back
    // to the ids of the embedded members.
    if (ids.isArray()) {
        model.memberIds = departmentTextArray(ids);
    } else {
        for (const DepartmentMemberModel &member : model.members)
            model.memberIds.append(member.id);
    }
    model.membersShareReports = readDepartmentFlag(json.value(u"members_share_reports"_s));
    std::optional<QString> color = departmentText(json, u"color"_s);
    if (color && !color->isEmpty())
        model.color = std::move(color);
    return model;
}

// The position should grow along the list, since computeOrgLayout sorts siblings by the stamp made
// from it: position 3 becomes three milliseconds after the epoch.
Department DepartmentModel::toEntity(qint64 position) const
{
    Department department;
    department.id = id;
    department.name = name;
    department.status = status;
    // The path ends with the direct parent, so ["root", "sales"] gives "sales". An empty path,
    // also the result of a key that is no array, leaves the department top-level.
    if (!parentIds.isEmpty())
        department.parentId = parentIds.last();
    for (const DepartmentMemberModel &member : members)
        department.members.append(member.toEntity());
    department.memberCount = memberCount;
    department.memberIds = memberIds;
    department.color = color;
    // UTC: the same point in time as local, without a zone lookup in every comparison.
    department.createdAt = QDateTime::fromMSecsSinceEpoch(position, Qt::UTC);
    department.membersShareReports = membersShareReports;
    return department;
}

} // namespace tavrin
