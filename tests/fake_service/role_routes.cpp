/*
 * Keeps company roles and their holders in memory and serves them through the role and permission
 * routes. A static table of permissions with one default per system type feeds both the catalogue
 * answer and the permissions of seeded roles. Roles are JSON objects in one list; two hashes
 * record which role a user holds in each company and which company is current, and the permission
 * check of the write routes goes through both. Changes to a stored role end in a push to its
 * holders. A test normally seeds a company, assigns users, then lets requests come in.
 */
#include "fake_service/role_routes.h"

#include <QDateTime>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

// One permission with its place in the catalogue. fakePermissionCatalogue compares a row only with
// the one before it, so rows of the same group and subgroup must stay next to each other; a stray
// row would open a second group of the same name.
struct FakeCatalogueEntry {
    const char *group;
    const char *subGroup;
    const char *slug;
    const char *name;
    // owner, bod, management, supervisor, staff, contractor, entry
    bool defaults[7];
};

// Every slug the sidebar, the company menu, the hub and the role screens gate on.
const FakeCatalogueEntry kFakeCatalogue[] = {
    {"Workspace",
     "Company",
     "view_company_setting",
     "View Company Setting",
     {true, true, true, false, false, false, false}},
    {"Workspace",
     "Company",
     "edit_company_setting",
     "Edit Company Setting",
     {true, true, false, false, false, false, false}},
    {"Workspace",
     "Roles",
     "view_roles",
     "View Roles",
     {true, true, true, false, false, false, false}},
    {"Workspace",
     "Roles",
     "create_roles",
     "Create Roles",
     {true, true, true, false, false, false, false}},
    {"Workspace",
     "Roles",
     "edit_roles",
     "Edit Roles",
     {true, true, false, false, false, false, false}},
    {"Workspace",
     "Members",
     "view_members",
     "View Members",
     {true, true, true, true, false, false, false}},
    {"Workspace",
     "Members",
     "invite_user",
     "Invite User",
     {true, true, true, true, false, false, false}},
    {"Workspace",
     "Members",
     "view_user",
     "View User",
     {true, true, true, true, false, false, false}},
    {"Workspace",
     "Members",
     "remove_user",
     "Remove User",
     {true, true, true, false, false, false, false}},
    {"Workspace",
     "Members",
     "edit_member_profile",
     "Edit Member Profile",
     {true, true, true, false, false, false, false}},
    {"Workspace",
     "Members",
     "user_role_assign",
     "Assign User Role",
     {true, true, false, false, false, false, false}},
    {"Workspace",
     "Members",
     "user_gem_attach",
     "Attach AI Behaviors",
     {true, true, false, false, false, false, false}},
    {"Work", "Tasks", "view_task", "View Task", {true, true, true, true, true, true, false}},
    {"Work",
     "Tasks",
     "view_work_request",
     "View Work Request",
     {true, true, true, true, true, false, false}},
    {"Work",
     "Tasks",
     "view_work_request_template",
     "View Work Request Template",
     {true, true, true, true, false, false, false}},
    {"Work",
     "Tasks",
     "invite_work_request_client",
     "Invite Work Request Client",
     {true, true, true, false, false, false, false}},
    {"Work",
     "Tasks",
     "manage_expense_approver",
     "Manage Expense Approver",
     {true, true, false, false, false, false, false}},
    {"Work", "Notes", "view_note", "View Note", {true, true, true, true, true, true, true}},
    {"Work",
     "Notes",
     "view_meeting_minute",
     "View Meeting Minute",
     {true, true, true, true, true, false, false}},
    {"Communication",
     "Chat",
     "create_conversation",
     "Create Conversation",
     {true, true, true, true, true, true, false}},
    {"Communication",
     "Chat",
     "create_submit",
     "Create Submit",
     {true, true, true, true, true, true, true}},
    {"Communication",
     "Announcements",
     "view_announcement",
     "View Announcement",
     {true, true, true, true, true, true, true}},
    {"Communication",
     "Announcements",
     "create_core_memory",
     "Create Company Memory",
     {true, true, true, false, false, false, false}},
    {"Communication",
     "Announcements",
     "edit_core_memory",
     "Edit Company Memory",
     {true, true, true, false, false, false, false}},
    {"Communication",
     "Directory",
     "view_contact",
     "View Contact",
     {true, true, true, true, true, false, false}},
    {"Communication",
     "Directory",
     "view_event_calendar",
     "View Event Calendar",
     {true, true, true, true, true, true, false}},
};

// The order is shared by three tables: these keys, the names below and the columns of
// FakeCatalogueEntry::defaults. Index 2, for example, is "management", "Management" and the third
// default. A change to one has to be made in all, and in the loops that count to 7.
const char *const kFakeSystemKeys[] = {"owner", "bod",        "management", "supervisor",
                                       "staff", "contractor", "entry"};
const char *const kFakeSystemNames[] = {"Owner", "BOD",        "Management", "Supervisor",
                                        "Staff", "Contractor", "Entry"};

// Matches the exact, case-sensitive key. Unknown keys give -1, which callers must test before they
// index the defaults with it.
int fakeSystemIndex(const QString &key)
{
    for (int i = 0; i < 7; ++i) {
        if (key == QLatin1StringView(kFakeSystemKeys[i]))
            return i;
    }
    return -1;
}

// Turns a counter value into a repeatable time, n minutes after a fixed 09:00 UTC: 1 gives 09:01,
// 61 gives 10:01. No real clock is involved, so the same sequence of calls gives the same stamps
// in every run.
QString fakeRoleStamp(int n)
{
    return QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC)
        .addSecs(qint64(n) * 60)
        .toString(Qt::ISODateWithMs);
}

// Lowers the case and turns spaces into underscores, nothing more: "Team Lead" becomes
// "team_lead". Equal names give equal slugs, so roles are looked up by id.
QString fakeSlugOf(const QString &name)
{
    QString slug = name.toLower();
    slug.replace(u' ', u'_');
    return slug;
}

// Keeps the key in the answer with a JSON null instead of leaving it out.
QJsonValue textOrNullValue(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// All or nothing: a single entry that is not a text rejects the whole list. An empty array is
// accepted as an empty list, so a caller that needs at least one entry has to check for that
// itself.
std::optional<QStringList> textListOf(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList list;
    for (const QJsonValue &entry : value.toArray()) {
        if (!entry.isString())
            return std::nullopt;
        list.append(entry.toString());
    }
    return list;
}

// Missing, null, non-text and empty values all mean a role without a system type.
std::optional<QString> systemTypeOf(const QJsonObject &body)
{
    const QJsonValue value = body.value(u"system_type"_s);
    return value.isString() && !value.toString().isEmpty() ? std::optional(value.toString())
                                                           : std::nullopt;
}

// Looks at the role the caller holds in their current company. A request without a user id, a user
// without a current company and a user without a role there are all refused.
bool callerHolds(const FakeRoleStore &store, const FakeRequest &request, const QString &slug)
{
    if (!request.userId)
        return false;
    const std::optional<QJsonObject> role = store.currentRoleOf(*request.userId);
    return role && role->value(u"permissions"_s).toArray().contains(QJsonValue(slug));
}

// The short form of a stored role: the company id and the timestamps stay out. "/role/list" and
// the two write routes answer the full stored object instead.
QJsonObject roleAnswer(const QJsonObject &role)
{
    return QJsonObject{{u"id"_s, role.value(u"id"_s)},
                       {u"name"_s, role.value(u"name"_s)},
                       {u"slug"_s, role.value(u"slug"_s)},
                       {u"permissions"_s, role.value(u"permissions"_s)},
                       {u"system_type"_s, role.value(u"system_type"_s)}};
}

} // namespace

// Builds the nested answer in one pass over the flat table. The open group and subgroup are
// collected in locals and filed when the next row carries a different name.
QJsonArray fakePermissionCatalogue()
{
    QJsonArray groups;
    QString lastGroup;
    QString lastSub;
    QJsonObject group;
    QJsonArray subs;
    QJsonObject sub;
    QJsonArray items;
    int id = 1;
    // Files the open subgroup; an empty lastSub means none is open. The permissions go in before
    // the append because the array takes a copy, so later changes to sub would not reach it.
    const auto closeSub = [&] {
        if (lastSub.isEmpty())
            return;
        sub.insert(u"permissions"_s, items);
        subs.append(sub);
        items = {};
    };
    // The open subgroup has to be filed first, since the group receives a copy of subs as it
    // stands at that moment.
    const auto closeGroup = [&] {
        closeSub();
        if (lastGroup.isEmpty())
            return;
        group.insert(u"sub_groups"_s, subs);
        groups.append(group);
        subs = {};
    };
    for (const FakeCatalogueEntry &entry : kFakeCatalogue) {
        const QString groupName = QString::fromLatin1(entry.group);
        const QString subName = QString::fromLatin1(entry.subGroup);
        if (groupName != lastGroup) {
            closeGroup();
            lastGroup = groupName;
            // Marks that no subgroup is open in the new group. Otherwise the next closeSub would
            // file the previous one again: "Work" would begin with an empty "Members" left over
            // from "Workspace".
            lastSub.clear();
            group = QJsonObject{{u"name"_s, groupName}};
        }
        if (subName != lastSub) {
            closeSub();
            lastSub = subName;
            sub = QJsonObject{{u"name"_s, subName}};
        }
        // Ids are texts counted from "1" in table order, so a row inserted in the middle shifts
        // the ids of all rows after it.
        QJsonObject item{{u"id"_s, QString::number(id++)},
                         {u"name"_s, QString::fromLatin1(entry.name)},
                         {u"slug"_s, QString::fromLatin1(entry.slug)}};
        // Each system key becomes a boolean field of the item; "view_task" gets "contractor": true
        // and "entry": false.
        for (int i = 0; i < 7; ++i)
            item.insert(QString::fromLatin1(kFakeSystemKeys[i]), entry.defaults[i]);
        items.append(item);
    }
    // Groups are otherwise filed only when a new one starts, so the last one needs this call.
    closeGroup();
    return groups;
}

// Reads one column of the table in row order. For "entry" that gives "view_note", "create_submit"
// and "view_announcement"; an unknown type gives an empty list.
QStringList fakeDefaultPermissions(const QString &systemType)
{
    const int index = fakeSystemIndex(systemType);
    QStringList slugs;
    if (index < 0)
        return slugs;
    for (const FakeCatalogueEntry &entry : kFakeCatalogue) {
        if (entry.defaults[index])
            slugs.append(QString::fromLatin1(entry.slug));
    }
    return slugs;
}

// Only a reference is kept, so the service must outlive any call that pushes an event.
FakeRoleStore::FakeRoleStore(FakeService &service)
    : m_service(service)
{
}

QString FakeRoleStore::addRole(const QString &companyId, const QString &name,
                               const std::optional<QString> &systemType,
                               const QStringList &permissions)
{
    return storeRole(companyId, name, systemType, permissions).value(u"id"_s).toString();
}

// Appends the full role object and returns a copy. Nothing is pushed here, as holders are recorded
// separately through assign.
QJsonObject FakeRoleStore::storeRole(const QString &companyId, const QString &name,
                                     const std::optional<QString> &systemType,
                                     const QStringList &permissions)
{
    // One number serves as id and as both timestamps. updateRole draws from the same counter, so
    // ids can have gaps: after four seeded roles and one update, the next role is "role-6".
    const int n = m_nextRole++;
    QJsonObject role{{u"id"_s, u"role-"_s + QString::number(n)},
                     {u"name"_s, name},
                     {u"slug"_s, fakeSlugOf(name)},
                     {u"company_id"_s, companyId},
                     {u"permissions"_s, QJsonArray::fromStringList(permissions)},
                     {u"system_type"_s, textOrNullValue(systemType)},
                     {u"created_at"_s, fakeRoleStamp(n)},
                     {u"updated_at"_s, fakeRoleStamp(n)},
                     {u"deleted_at"_s, QJsonValue(QJsonValue::Null)}};
    m_roles.append(role);
    return role;
}

// Creates roles only and gives them to nobody; pass the returned owner id to assign to make
// someone the owner. The role named "Manager" has the system type "management".
QString FakeRoleStore::seedCompany(const QString &companyId)
{
    const QString owner =
        addRole(companyId, u"Owner"_s, u"owner"_s, fakeDefaultPermissions(u"owner"_s));
    addRole(companyId, u"Manager"_s, u"management"_s, fakeDefaultPermissions(u"management"_s));
    addRole(companyId, u"Staff"_s, u"staff"_s, fakeDefaultPermissions(u"staff"_s));
    addRole(companyId, u"Entry"_s, u"entry"_s, fakeDefaultPermissions(u"entry"_s));
    return owner;
}

// Replaces the role the user had in this company and leaves those in other companies alone. The
// ids are not checked here; a role id that is not stored makes currentRoleOf come back empty.
void FakeRoleStore::assign(const QString &userId, const QString &companyId, const QString &roleId)
{
    m_holders[userId].insert(companyId, roleId);
    if (!m_currentCompany.contains(userId))
        m_currentCompany.insert(userId, companyId);
    // Pushed last, so that whoever reacts to the event by reading the store finds the new role.
    m_service.pusher().trigger(u"private-App.Models.User."_s + userId, u"RolePermissionUpdated"_s,
                               QJsonObject());
}

// Switches without a push, unlike assign. If the user holds no role in that company, currentRoleOf
// returns nothing and the write routes answer 403.
void FakeRoleStore::setCurrentCompany(const QString &userId, const QString &companyId)
{
    m_currentCompany.insert(userId, companyId);
}

// Changes the permissions alone; "updated_at" keeps its value, unlike in updateRole. An id that is
// not stored changes no role.
void FakeRoleStore::setPermissions(const QString &roleId, const QStringList &permissions)
{
    for (QJsonObject &role : m_roles) {
        if (role.value(u"id"_s).toString() == roleId)
            role.insert(u"permissions"_s, QJsonArray::fromStringList(permissions));
    }
    notifyHolders(roleId);
}

// Replaces name, system type and permissions together, so a caller must pass the values it wants
// to keep as well. Id, slug, company and creation time stay as they were.
void FakeRoleStore::updateRole(const QString &roleId, const QString &name,
                               const std::optional<QString> &systemType,
                               const QStringList &permissions)
{
    for (QJsonObject &role : m_roles) {
        if (role.value(u"id"_s).toString() != roleId)
            continue;
        role.insert(u"name"_s, name);
        role.insert(u"system_type"_s, textOrNullValue(systemType));
        role.insert(u"permissions"_s, QJsonArray::fromStringList(permissions));
        // Taking a fresh number makes this stamp later than every one handed out before it.
        role.insert(u"updated_at"_s, fakeRoleStamp(m_nextRole++));
    }
    notifyHolders(roleId);
}

// Reaches users who hold the role in any company, not just in their current one. The break limits
// it to one event per user, even when the same role id is recorded under two companies.
void FakeRoleStore::notifyHolders(const QString &roleId)
{
    for (auto user = m_holders.cbegin(); user != m_holders.cend(); ++user) {
        for (const QString &held : user.value()) {
            if (held == roleId) {
                m_service.pusher().trigger(u"private-App.Models.User."_s + user.key(),
                                           u"RolePermissionUpdated"_s, QJsonObject());
                break;
            }
        }
    }
}

// Returns a copy; to change the stored role, go through setPermissions or updateRole.
std::optional<QJsonObject> FakeRoleStore::role(const QString &roleId) const
{
    for (const QJsonObject &role : m_roles) {
        if (role.value(u"id"_s).toString() == roleId)
            return role;
    }
    return std::nullopt;
}

// The order is that of creation, and a company without roles gives an empty list.
QList<QJsonObject> FakeRoleStore::rolesOf(const QString &companyId) const
{
    QList<QJsonObject> roles;
    for (const QJsonObject &role : m_roles) {
        if (role.value(u"company_id"_s).toString() == companyId)
            roles.append(role);
    }
    return roles;
}

std::optional<QString> FakeRoleStore::currentCompanyOf(const QString &userId) const
{
    const auto found = m_currentCompany.constFind(userId);
    if (found == m_currentCompany.cend())
        return std::nullopt;
    return *found;
}

// Goes from user to current company to role id to role. The value() calls give an empty id when
// the user or the company has no entry, which ends here as nullopt, like an id that no stored role
// has.
std::optional<QJsonObject> FakeRoleStore::currentRoleOf(const QString &userId) const
{
    const std::optional<QString> company = currentCompanyOf(userId);
    if (!company)
        return std::nullopt;
    const QString roleId = m_holders.value(userId).value(*company);
    return roleId.isEmpty() ? std::nullopt : role(roleId);
}

QJsonObject FakeRoleStore::companyRole(const QJsonObject &role)
{
    return roleAnswer(role);
}

std::shared_ptr<FakeRoleStore> installRoleRoutes(FakeService &service)
{
    auto store = std::make_shared<FakeRoleStore>(service);
    // The write handlers capture this plain pointer and own nothing. They rely on the shared
    // copies in the read handlers, or on the returned pointer, to keep the store alive.
    FakeRoleStore *roles = store.get();
    // Without a user or a role the answer is still a success, with an empty object as "data".
    service.route("GET", u"/role/current"_s, [store](const FakeRequest &request) {
        const std::optional<QJsonObject> role =
            request.userId ? store->currentRoleOf(*request.userId) : std::nullopt;
        return FakeAnswer(
            FakeResponse::json(QJsonObject{{u"data"_s, role ? roleAnswer(*role) : QJsonObject()}}));
    });
    service.route("GET", u"/permission/list"_s, [](const FakeRequest &) {
        return FakeAnswer(FakeResponse::json(QJsonObject{{u"data"_s, fakePermissionCatalogue()}}));
    });
    service.route("GET", u"/system-role/list"_s, [](const FakeRequest &) {
        QJsonArray rows;
        for (int i = 0; i < 7; ++i)
            rows.append(QJsonObject{{u"name"_s, QString::fromLatin1(kFakeSystemNames[i])},
                                    {u"key"_s, QString::fromLatin1(kFakeSystemKeys[i])}});
        return FakeAnswer(FakeResponse::json(QJsonObject{{u"data"_s, rows}}));
    });
    service.route("GET", u"/role/list"_s, [store](const FakeRequest &request) {
        const QString company = request.query.queryItemValue(u"company_id"_s, QUrl::FullyDecoded);
        if (company.isEmpty())
            return FakeAnswer(FakeResponse::message(422, u"The company id field is required."_s));
        const QString name = request.query.queryItemValue(u"name"_s, QUrl::FullyDecoded);
        const QString type = request.query.queryItemValue(u"system_type"_s, QUrl::FullyDecoded);
        QJsonArray rows;
        for (const QJsonObject &role : store->rolesOf(company)) {
            // Both filters must match, and an absent one lets everything through. The name may
            // match in part and in any case ("man" finds "Manager"), while the type must be equal;
            // a role without a type drops out under any type filter.
            if (!name.isEmpty() &&
                !role.value(u"name"_s).toString().contains(name, Qt::CaseInsensitive))
                continue;
            if (!type.isEmpty() && role.value(u"system_type"_s).toString() != type)
                continue;
            rows.append(role);
        }
        return FakeAnswer(FakeResponse::json(QJsonObject{{u"data"_s, rows}}));
    });
    // The company comes from the caller's current one, not from the query. A caller without one
    // gets an empty list.
    service.route("GET", u"/role/options"_s, [store](const FakeRequest &request) {
        const std::optional<QString> company =
            request.userId ? store->currentCompanyOf(*request.userId) : std::nullopt;
        QJsonArray rows;
        if (company) {
            for (const QJsonObject &role : store->rolesOf(*company))
                rows.append(QJsonObject{{u"id"_s, role.value(u"id"_s)},
                                        {u"name"_s, role.value(u"name"_s)},
                                        {u"system_type"_s, role.value(u"system_type"_s)}});
        }
        return FakeAnswer(FakeResponse::json(QJsonObject{{u"data"_s, rows}}));
    });
    service.route("GET", u"/role/detail/{role}"_s, [store](const FakeRequest &request) {
        const std::optional<QJsonObject> role = store->role(request.params.value(u"role"_s));
        const QString company = request.query.queryItemValue(u"company_id"_s, QUrl::FullyDecoded);
        // "company_id" is optional here, but when it is given, a role of another company is
        // answered as not found.
        if (!role || (!company.isEmpty() && role->value(u"company_id"_s).toString() != company))
            return FakeAnswer(FakeResponse::notFound());
        return FakeAnswer(FakeResponse::json(QJsonObject{{u"data"_s, roleAnswer(*role)}}));
    });
    // Returns the refusal to send, or nullopt when the body may be stored. The name is tested
    // first, so a body lacking both fields hears about the name. Once this passes, textListOf is
    // known to succeed on the same body, which is why both write handlers dereference its result
    // directly.
    const auto validWrite = [](const QJsonObject &body) -> std::optional<FakeAnswer> {
        if (body.value(u"name"_s).toString().trimmed().isEmpty())
            return FakeAnswer(FakeResponse::message(422, u"The name field is required."_s));
        const std::optional<QStringList> permissions = textListOf(body.value(u"permissions"_s));
        if (!permissions || permissions->isEmpty())
            return FakeAnswer(FakeResponse::message(422, u"The permissions field is required."_s));
        return std::nullopt;
    };
    // The caller's permission is tested before the body, so a caller without it gets 403 even for
    // an invalid body.
    service.route("POST", u"/role/store"_s, [roles, validWrite](const FakeRequest &request) {
        if (!callerHolds(*roles, request, u"create_roles"_s))
            return FakeAnswer(FakeResponse::message(403, u"permission_denied"_s));
        const QJsonObject body = request.json();
        if (std::optional<FakeAnswer> refused = validWrite(body))
            return *refused;
        // The name is stored trimmed, and the slug follows from the trimmed text: " Lead " gives
        // "Lead" and "lead".
        const QJsonObject role = roles->storeRole(
            body.value(u"company_id"_s).toString(), body.value(u"name"_s).toString().trimmed(),
            systemTypeOf(body), *textListOf(body.value(u"permissions"_s)));
        return FakeAnswer(FakeResponse::json(
            QJsonObject{{u"success"_s, true}, {u"message"_s, u"Role created"_s}, {u"data"_s, role}},
            201));
    });
    // Refusals come in a fixed order: 403 for the caller, 404 for the role, 422 for the body.
    service.route(
        "POST", u"/role/update/{role}"_s, [roles, validWrite](const FakeRequest &request) {
            if (!callerHolds(*roles, request, u"edit_roles"_s))
                return FakeAnswer(FakeResponse::message(403, u"permission_denied"_s));
            const QString roleId = request.params.value(u"role"_s);
            if (!roles->role(roleId))
                return FakeAnswer(FakeResponse::notFound());
            const QJsonObject body = request.json();
            if (std::optional<FakeAnswer> refused = validWrite(body))
                return *refused;
            roles->updateRole(roleId, body.value(u"name"_s).toString().trimmed(),
                              systemTypeOf(body), *textListOf(body.value(u"permissions"_s)));
            // The role is read again so that the answer shows the values just written. The
            // dereference holds because its existence was checked above and the store never
            // removes a role.
            return FakeAnswer(FakeResponse::json(QJsonObject{{u"success"_s, true},
                                                             {u"message"_s, u"Role updated"_s},
                                                             {u"data"_s, *roles->role(roleId)}}));
        });
    return store;
}

} // namespace tavrin::test
