/*
 * Exercises the role form's selection state directly on RoleFormNotifier, with a small hand-built
 * catalogue and no service. The form is first seeded for a new or an existing role; toggles and a
 * chosen system type then change which item ids are selected. Toggles take ids while the selection
 * is often read back as slugs, so ids 1 to 4 correspond to slugs a to d.
 */
#include "features/roles/presentation/role_form_notifier.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// The name is the slug in upper case, so the two differ just in case. Owner is set on each item,
// while staff varies so that the staff defaults are a real subset.
PermissionItem formItem(const char *id, const char *slug, bool staff)
{
    PermissionItem item;
    item.id = QString::fromLatin1(id);
    item.slug = QString::fromLatin1(slug);
    item.name = item.slug.toUpper();
    item.staff = staff;
    item.owner = true;
    return item;
}

// Group "G": sub-group "S" with three items and an empty sub-group "E";
// group "H": one item.
PermissionCatalogue formCatalogue()
{
    PermissionGroup g{u"G"_s,
                      {PermissionSubGroup{u"S"_s,
                                          {formItem("1", "a", true), formItem("2", "b", false),
                                           formItem("3", "c", true)}},
                       PermissionSubGroup{u"E"_s, {}}}};
    PermissionGroup h{u"H"_s, {PermissionSubGroup{u"T"_s, {formItem("4", "d", false)}}}};
    return {g, h};
}

// GoogleTest builds a new fixture per test, so no selection carries over.
class RoleForm : public ::testing::Test {
protected:
    PermissionCatalogue catalogue = formCatalogue();
    RoleFormNotifier form;
};

TEST_F(RoleForm, CreateStartsEmptyOncePerLoadedCatalogue)
{
    form.initializeForCreate(catalogue);
    // Four entries with nothing selected: unticked items have an entry too, so the size is not the
    // number of ticked boxes.
    EXPECT_EQ(form.state().selectedPermissions.size(), 4);
    EXPECT_TRUE(form.getAllSelectedPermissionSlugs(catalogue).isEmpty());
    form.togglePermission(u"1"_s, true);
    const PermissionCatalogue sameList = catalogue; // the same loaded value, shared
    form.initializeForCreate(sameList);
    EXPECT_TRUE(form.state().isSelected(u"1"_s)) << "a rebuild keeps the choices";
    // Equal content in a newly built list counts as a new catalogue, so seeding runs again and
    // drops the choice; the copy above shares its data and does not.
    form.initializeForCreate(formCatalogue());
    EXPECT_FALSE(form.state().isSelected(u"1"_s)) << "a catalogue fetched again starts over";
}

TEST_F(RoleForm, ATypeReplacesEveryChoiceWithItsDefaults)
{
    form.initializeForCreate(catalogue);
    form.togglePermission(u"2"_s, true);
    form.togglePermission(u"4"_s, true);
    // Items 1 and 3 are marked staff, so a and c replace the earlier choice of b and d.
    form.setSelectedSystemType(SystemRoleType::fromKey(u"staff"_s), catalogue);
    EXPECT_EQ(form.getAllSelectedPermissionSlugs(catalogue), (QStringList{u"a"_s, u"c"_s}));
    EXPECT_EQ(form.state().selectedSystemType->key, u"staff"_s);

    // For admin the form ends with no type and no permissions; a and c from the previous type are
    // cleared too.
    form.setSelectedSystemType(SystemRoleType::fromKey(u"admin"_s), catalogue);
    EXPECT_TRUE(form.getAllSelectedPermissionSlugs(catalogue).isEmpty());
    EXPECT_FALSE(form.state().selectedSystemType.has_value());

    // Toggles leave the chosen type alone.
    form.setSelectedSystemType(SystemRoleType::fromKey(u"owner"_s), catalogue);
    form.toggleSelectAll(catalogue, false);
    EXPECT_EQ(form.state().selectedSystemType->key, u"owner"_s);
}

TEST_F(RoleForm, AllBoxesNeedEveryItemAndNeverHoldForEmptyParts)
{
    form.initializeForCreate(catalogue);
    const PermissionSubGroup &s = catalogue[0].subGroups[0];
    const PermissionSubGroup &e = catalogue[0].subGroups[1];
    form.togglePermission(u"1"_s, true);
    form.togglePermission(u"2"_s, true);
    EXPECT_FALSE(form.areAllSubGroupPermissionsSelected(s)) << "two of three";
    // Two of three gives false, so the call passes true and ticks the missing one. Group G then
    // counts as complete despite the empty E, but the catalogue does not, since item 4 in H is
    // off. The same call below passes false and clears the sub-group.
    form.toggleAllForSubGroup(s, !form.areAllSubGroupPermissionsSelected(s));
    EXPECT_TRUE(form.areAllSubGroupPermissionsSelected(s));
    EXPECT_TRUE(form.areAllGroupPermissionsSelected(catalogue[0]));
    EXPECT_FALSE(form.areAllSubGroupPermissionsSelected(e));
    EXPECT_FALSE(form.areAllPermissionsSelected(catalogue));
    form.toggleAllForSubGroup(s, !form.areAllSubGroupPermissionsSelected(s));
    EXPECT_TRUE(form.getAllSelectedPermissionSlugs(catalogue).isEmpty());
    form.toggleSelectAll(catalogue, true);
    EXPECT_TRUE(form.areAllPermissionsSelected(catalogue));
    EXPECT_FALSE(form.areAllPermissionsSelected({}));
}

TEST_F(RoleForm, EditSeedsOnceBySlugOrNameInAnyCase)
{
    RoleDetail role;
    role.permissions = {u"A"_s, u"b"_s.toUpper(), u"unknown"_s};
    role.systemType = u"Staff"_s;
    form.initializeForEdit(role, catalogue);
    EXPECT_EQ(form.getAllSelectedPermissionSlugs(catalogue), (QStringList{u"a"_s, u"b"_s}))
        << "'A' matches the slug a, 'B' the name of b";
    EXPECT_EQ(form.state().selectedSystemType->key, u"staff"_s);
    EXPECT_FALSE(form.state().selectedPermissions.contains(u"unknown"_s));
    // Item 4 is not among the role's permissions, so seeding again from the same role and
    // catalogue would lose this tick.
    form.togglePermission(u"4"_s, true);
    form.initializeForEdit(role, catalogue);
    EXPECT_TRUE(form.state().isSelected(u"4"_s)) << "seeded once";
}

} // namespace
} // namespace tavrin
