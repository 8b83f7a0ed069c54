/*
 * Checks that a widget guarded by a permission appears, disappears and redraws as the current set
 * of permissions changes. The tests write a set into a state provider, the container feeds it to
 * the provider that the gate reads, and the gate reacts without being rebuilt.
 */
#include "core/state/provider_container.h"
#include "core/state/state_provider.h"
#include "shared/permissions/current_permissions_provider.h"
#include "shared/permissions/permission_gate.h"
#include "ui_kit_fixture.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Stands in for the roles module: the set of the current role, set by tests.
inline const StateProvider<QSet<QString>> testRolePermissions{
    [](Ref &) { return QSet<QString>{}; }};

class PermissionGateTest : public test::UiKitTest {
protected:
    // Replaces the real source of permissions with one that watches testRolePermissions, so a
    // later grant() reaches gates that already exist.
    PermissionGateTest()
        : container({currentPermissionsProvider.overrideWith(
              [](Ref &ref) { return ref.watch(testRolePermissions); })})
    {
    }
    // Sets the whole set rather than adding to it: grant({}) takes every permission away.
    void grant(QSet<QString> slugs)
    {
        container.read(testRolePermissions.notifier()).setState(std::move(slugs));
    }

    ProviderContainer container;
};

TEST_F(PermissionGateTest, ShowsChildOnlyWhileHeldAndUpdatesLive)
{
    auto *page = new QWidget(window.get());
    auto *layout = new QVBoxLayout(page);
    auto *child = new QLabel(u"Invite"_s);
    auto *gate = new PermissionGate(container, u"invite_user"_s, child);
    layout->addWidget(gate);
    // isVisible() is true only when the parents are shown too, so the page must be shown before
    // the gate's visibility means anything.
    page->show();
    EXPECT_FALSE(gate->isGranted());
    EXPECT_FALSE(gate->isVisible());
    EXPECT_FALSE(hasPermission(container, u"invite_user"_s));

    grant({u"invite_user"_s});
    EXPECT_TRUE(gate->isGranted());
    EXPECT_TRUE(child->isVisible());
    EXPECT_TRUE(hasPermission(container, u"invite_user"_s));

    grant({});
    EXPECT_FALSE(gate->isVisible());
}

TEST_F(PermissionGateTest, MembershipIsExact)
{
    // Three near misses: different case, a prefix of the slug, and a longer slug that starts with
    // it.
    grant({u"Invite_User"_s, u"invite"_s, u"invite_user_extra"_s});
    PermissionGate gate(container, u"invite_user"_s, new QLabel);
    EXPECT_FALSE(gate.isGranted());
}

TEST_F(PermissionGateTest, UnrelatedChangeDoesNotRerender)
{
    grant({u"invite_user"_s});
    PermissionGate gate(container, u"invite_user"_s, new QLabel);
    // Later counts are compared with this one, so the test does not depend on how often a gate
    // renders while it is built.
    const int renders = gate.renderCount();
    grant({u"invite_user"_s, u"edit_company"_s});
    EXPECT_EQ(gate.renderCount(), renders);
    // The watched slug is now gone, which must cost exactly one more render.
    grant({u"edit_company"_s});
    EXPECT_EQ(gate.renderCount(), renders + 1);
}

TEST_F(PermissionGateTest, FallbackShowsWhileMissing)
{
    auto *page = new QWidget(window.get());
    auto *layout = new QVBoxLayout(page);
    auto *child = new QLabel(u"child"_s);
    auto *fallback = new QLabel(u"fallback"_s);
    layout->addWidget(new PermissionGate(container, u"edit_company"_s, child, fallback));
    page->show();
    EXPECT_TRUE(fallback->isVisible());
    EXPECT_FALSE(child->isVisible());
    grant({u"edit_company"_s});
    EXPECT_TRUE(child->isVisible());
    EXPECT_FALSE(fallback->isVisible());
}

} // namespace
} // namespace tavrin
