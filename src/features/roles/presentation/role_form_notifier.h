#pragma once

#include "core/state/notifier_provider.h"
#include "core/state/state_notifier.h"
#include "features/roles/domain/permission_group.h"
#include "features/roles/domain/role_detail.h"
#include "shared/menus/system_role_type.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin {

/// The role form's choices: a system type and, per catalogue item id,
/// whether it is selected (an id without an entry is not).
struct RoleFormState {
    std::optional<SystemRoleType> selectedSystemType;
    QHash<QString, bool> selectedPermissions;
    bool isEditInitialized = false;

    [[nodiscard]] bool isSelected(const QString &id) const
    {
        return selectedPermissions.value(id, false);
    }
    bool operator==(const RoleFormState &other) const
    {
        return selectedSystemType == other.selectedSystemType &&
               (selectedSystemType ? selectedSystemType->name == other.selectedSystemType->name
                                   : true) &&
               selectedPermissions == other.selectedPermissions &&
               isEditInitialized == other.isEditInitialized;
    }
};

/// The role form's selection. Every change replaces the whole state.
class RoleFormNotifier final : public StateNotifier<RoleFormState> {
public:
    RoleFormNotifier();

    /// Back to nothing chosen, as a new form starts.
    void reset();

    /// Every item off, once per loaded catalogue: the same loaded list again
    /// keeps the user's choices, a list fetched again starts over.
    void initializeForCreate(const PermissionCatalogue &catalogue);
    /// Seeds the form from a role once: an item is selected when one of the
    /// role's permissions equals its slug or its name, in any letter case.
    void initializeForEdit(const RoleDetail &role, const PermissionCatalogue &catalogue);
    /// Chooses a type and replaces every catalogue item's selection with the
    /// type's default; none clears the type and every item.
    void setSelectedSystemType(const std::optional<SystemRoleType> &type,
                               const PermissionCatalogue &catalogue);
    void togglePermission(const QString &id, bool value);
    void toggleAllForSubGroup(const PermissionSubGroup &subGroup, bool value);
    void toggleAllForGroup(const PermissionGroup &group, bool value);
    void toggleSelectAll(const PermissionCatalogue &catalogue, bool value);

    [[nodiscard]] bool areAllSubGroupPermissionsSelected(const PermissionSubGroup &subGroup) const;
    [[nodiscard]] bool areAllGroupPermissionsSelected(const PermissionGroup &group) const;
    [[nodiscard]] bool areAllPermissionsSelected(const PermissionCatalogue &catalogue) const;
    /// The selected items' slugs in catalogue order.
    [[nodiscard]] QStringList
    getAllSelectedPermissionSlugs(const PermissionCatalogue &catalogue) const;
    /// The same over a given selection.
    [[nodiscard]] static QStringList selectedSlugs(const QHash<QString, bool> &selection,
                                                   const PermissionCatalogue &catalogue);

private:
    void setItems(const QList<PermissionItem> &items, bool value);
    [[nodiscard]] bool allSelected(const QList<PermissionItem> &items) const;

    /// The catalogue the create form was last set up from.
    std::optional<PermissionCatalogue> m_createdFrom;
};

/// The form's state, dropped with the last page that watches it, so every
/// opening of the form starts afresh.
extern const NotifierProvider<RoleFormNotifier> roleFormProvider;

} // namespace tavrin
