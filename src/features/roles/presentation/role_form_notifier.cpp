/*
 * Keeps the choices of the role form: a system type and an on or off value per permission id. Each
 * change copies the current state or starts a new one, edits it and passes it to setState() once,
 * so listeners do not see a half-made change. The catalogue is flattened by catalogueWalk()
 * wherever all its items are needed, and its order becomes the order of the slugs handed out. The
 * two initialize methods guard against running twice, and reset() lifts both guards.
 */
#include "features/roles/presentation/role_form_notifier.h"

namespace tavrin {

namespace {

QList<PermissionItem> catalogueWalk(const PermissionCatalogue &catalogue)
{
    QList<PermissionItem> items;
    for (const PermissionGroup &group : catalogue)
        items.append(group.allPermissions());
    return items;
}

// A role may list a permission by slug or by name, so either one is enough: "Create_Roles" matches
// the slug "create_roles". A role without permissions holds nothing.
bool roleHolds(const QStringList &permissions, const PermissionItem &item)
{
    for (const QString &slug : permissions) {
        if (slug.compare(item.slug, Qt::CaseInsensitive) == 0 ||
            slug.compare(item.name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

const NotifierProvider<RoleFormNotifier> roleFormProvider{
    [](Ref &) { return std::make_unique<RoleFormNotifier>(); }, kAutoDispose};

RoleFormNotifier::RoleFormNotifier()
    : StateNotifier<RoleFormState>(RoleFormState{})
{
}

void RoleFormNotifier::reset()
{
    // The remembered catalogue has to go as well. If it stayed, initializeForCreate() would take
    // the same list for one already set up and return, leaving the selection without entries.
    m_createdFrom.reset();
    setState(RoleFormState{});
}

void RoleFormNotifier::initializeForCreate(const PermissionCatalogue &catalogue)
{
    // The very loaded list (shared data, kept alive by the copy held here so
    // its address cannot be reused): a rebuild keeps the choices, a list
    // fetched again starts over.
    if (m_createdFrom && m_createdFrom->constData() == catalogue.constData())
        return;
    m_createdFrom = catalogue;
    // Starting from the current state keeps a system type chosen earlier. Only the selection is
    // cleared, which also drops ids that the new catalogue no longer has.
    RoleFormState next = state();
    next.selectedPermissions.clear();
    for (const PermissionItem &item : catalogueWalk(catalogue))
        next.selectedPermissions.insert(item.id, false);
    setState(std::move(next));
}

void RoleFormNotifier::initializeForEdit(const RoleDetail &role,
                                         const PermissionCatalogue &catalogue)
{
    // Without this check, a second call for the same form would put the role's stored permissions
    // back over what the user has changed since.
    if (state().isEditInitialized)
        return;
    RoleFormState next;
    for (const PermissionItem &item : catalogueWalk(catalogue))
        next.selectedPermissions.insert(item.id, roleHolds(role.permissions, item));
    next.selectedSystemType = SystemRoleType::fromKey(role.systemType);
    next.isEditInitialized = true;
    setState(std::move(next));
}

// Choices made by hand are overwritten for each catalogue item, so toggles are kept only when made
// after the type is chosen. Type and selection change in the same step.
void RoleFormNotifier::setSelectedSystemType(const std::optional<SystemRoleType> &type,
                                             const PermissionCatalogue &catalogue)
{
    RoleFormState next = state();
    for (const PermissionItem &item : catalogueWalk(catalogue))
        next.selectedPermissions.insert(item.id, item.isDefaultFor(type));
    next.selectedSystemType = type;
    setState(std::move(next));
}

// Sets the given value and does not flip the old one, so repeating a call changes nothing. The
// system type stays as it is.
void RoleFormNotifier::togglePermission(const QString &id, bool value)
{
    RoleFormState next = state();
    next.selectedPermissions.insert(id, value);
    setState(std::move(next));
}

// The group, subgroup and select-all toggles all end here, so a large group is one state change
// and not one per item.
void RoleFormNotifier::setItems(const QList<PermissionItem> &items, bool value)
{
    RoleFormState next = state();
    for (const PermissionItem &item : items)
        next.selectedPermissions.insert(item.id, value);
    setState(std::move(next));
}

void RoleFormNotifier::toggleAllForSubGroup(const PermissionSubGroup &subGroup, bool value)
{
    setItems(subGroup.permissions, value);
}

void RoleFormNotifier::toggleAllForGroup(const PermissionGroup &group, bool value)
{
    setItems(group.allPermissions(), value);
}

void RoleFormNotifier::toggleSelectAll(const PermissionCatalogue &catalogue, bool value)
{
    setItems(catalogueWalk(catalogue), value);
}

bool RoleFormNotifier::allSelected(const QList<PermissionItem> &items) const
{
    // An empty list would pass the loop below and count as fully selected, so it is answered here:
    // a group without permissions is not "all selected".
    if (items.isEmpty())
        return false;
    for (const PermissionItem &item : items) {
        if (!state().isSelected(item.id))
            return false;
    }
    return true;
}

bool RoleFormNotifier::areAllSubGroupPermissionsSelected(const PermissionSubGroup &subGroup) const
{
    return allSelected(subGroup.permissions);
}

bool RoleFormNotifier::areAllGroupPermissionsSelected(const PermissionGroup &group) const
{
    return allSelected(group.allPermissions());
}

bool RoleFormNotifier::areAllPermissionsSelected(const PermissionCatalogue &catalogue) const
{
    return allSelected(catalogueWalk(catalogue));
}

QStringList
RoleFormNotifier::getAllSelectedPermissionSlugs(const PermissionCatalogue &catalogue) const
{
    return selectedSlugs(state().selectedPermissions, catalogue);
}

// Walks the catalogue and not the hash, because a QHash has no fixed order. With a catalogue of a,
// b, c and a selection of b on, a on and c off, the result is the slugs of a and b. Ids that the
// catalogue lacks are left out.
QStringList RoleFormNotifier::selectedSlugs(const QHash<QString, bool> &selection,
                                            const PermissionCatalogue &catalogue)
{
    QStringList slugs;
    for (const PermissionItem &item : catalogueWalk(catalogue)) {
        if (selection.value(item.id, false))
            slugs.append(item.slug);
    }
    return slugs;
}

} // namespace tavrin
