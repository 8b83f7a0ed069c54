/*
 * Reads role types from JSON and ranks the built-in ones by tier, a lower number standing higher.
 * Key lookups go through builtInIndex, whose result indexes both builtIns() and the tier table, so
 * the two must keep the same order and length.
 */
#include "shared/menus/system_role_type.h"

#include <QJsonValue>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

QString systemRoleText(const QJsonObject &json, const QString &key)
{
    // A missing or null field reads as an empty string, while a number or other non-text value
    // throws.
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isString())
        throw std::runtime_error("system role field is not text");
    return value.toString();
}

// The tier of each built-in key, in the order of builtIns().
constexpr int kSystemRoleTiers[] = {0, 1, 2, 3, 4, 4, 5};

std::optional<qsizetype> builtInIndex(const std::optional<QString> &key)
{
    if (!key || key->isEmpty())
        return std::nullopt;
    // Only the given key is lowered, so built-in keys must be stored in lower case; "Staff" then
    // matches "staff" at index 4.
    const QString lowered = key->toLower();
    const QList<SystemRoleType> &all = SystemRoleType::builtIns();
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i].key == lowered)
            return i;
    }
    return std::nullopt;
}

} // namespace

SystemRoleType SystemRoleType::fromJson(const QJsonObject &json)
{
    return {systemRoleText(json, u"name"_s), systemRoleText(json, u"key"_s)};
}

const QList<SystemRoleType> &SystemRoleType::builtIns()
{
    static const QList<SystemRoleType> types{{u"Owner"_s, u"owner"_s},
                                             {u"BOD"_s, u"bod"_s},
                                             {u"Management"_s, u"management"_s},
                                             {u"Supervisor"_s, u"supervisor"_s},
                                             {u"Staff"_s, u"staff"_s},
                                             {u"Contractor"_s, u"contractor"_s},
                                             {u"Entry"_s, u"entry"_s}};
    return types;
}

std::optional<SystemRoleType> SystemRoleType::fromKey(const std::optional<QString> &key)
{
    const std::optional<qsizetype> index = builtInIndex(key);
    if (!index)
        return std::nullopt;
    return builtIns()[*index];
}

// The tier can differ from the index: "contractor" is at index 5 but has tier 4, level with
// "staff".
std::optional<int> SystemRoleType::rankOf(const std::optional<QString> &key)
{
    const std::optional<qsizetype> index = builtInIndex(key);
    if (!index)
        return std::nullopt;
    return kSystemRoleTiers[*index];
}

// An unknown, empty or absent key on either side gives false. Otherwise the higher role may start
// the chat: management (2) can write to staff (4), but not the reverse. On equal tiers, two
// supervisors (3) may, while staff and contractor (both 4) may not.
bool SystemRoleType::canStartPersonalChat(const std::optional<QString> &own,
                                          const std::optional<QString> &other)
{
    const std::optional<int> ownTier = rankOf(own);
    const std::optional<int> otherTier = rankOf(other);
    if (!ownTier || !otherTier)
        return false;
    if (*ownTier < *otherTier)
        return true;
    if (*ownTier > *otherTier)
        return false;
    // Peers: only the staff tier and below are kept from each other.
    return *ownTier < kSystemRoleTiers[4];
}

QString SystemRoleType::toString() const
{
    return u"SystemType(name: "_s + name + u", key: "_s + key + u")"_s;
}

} // namespace tavrin
