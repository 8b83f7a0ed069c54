/*
 * Signs an owner in, opens the organization chart through the settings menus and builds and
 * deletes departments there with mouse and keys, against a fake service. SetUp fills the role,
 * department and account stores before the program starts, and the test reads the same stores to
 * check what arrived. A change of the role's permissions has to show in the open window, while a
 * department added straight to the store has to wait for the next program start. Nearly every step
 * is followed by a wait, because replies and pushed events arrive through the event loop.
 */
#include "app/app_composition.h"
#include "composition_fixture.h"
#include "core/session/app_session_scope.h"
#include "core/state/provider_container.h"
#include "fake_service/auth_routes.h"
#include "fake_service/department_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/role_routes.h"
#include "fake_service/wait_until.h"
#include "features/organization_chart/domain/organization_providers.h"
#include "features/organization_chart/presentation/department_add_button.h"
#include "features/organization_chart/presentation/department_form_side_sheet.h"
#include "features/organization_chart/presentation/organization_chart_canvas.h"
#include "fresh_machine.h"
#include "shared/controls/common_button.h"
#include "shared/menus/anchored_dropdown.h"
#include "shared/menus/common_popup_menu_button.h"
#include "shared/permissions/current_permissions_provider.h"
#include "shared/theme/theme_controller.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kChartOwnerEmail = u"chart.owner@example.test"_s;
const QString kChartOwnerId = u"81"_s;
const QString kChartCompanyId = u"401"_s;

// Adds the department slugs to the fake service's defaults for an owner. Calls with true and false
// differ by create_department, so swapping one result for the other leaves view_department in
// place and the chart stays reachable.
QStringList chartOwnerPermissions(bool create)
{
    QStringList permissions = test::fakeDefaultPermissions(u"owner"_s);
    permissions << u"view_department"_s << u"update_department"_s << u"delete_department"_s;
    if (create)
        permissions << u"create_department"_s;
    return permissions;
}

// The program over the fake service with its role and department routes: the
// owner reaches the chart from the settings hub.
class OrganizationChartEndToEnd : public test::CompositionFixture {
protected:
    void SetUp() override
    {
        themeController().setMotionEnabled(false);
        test::startFromAFreshMachine();
        // A fatal failure here ends SetUp and gtest skips the test body, but TearDown still runs.
        ASSERT_TRUE(m_service.start());
        // The id and token are the same pair as in the account below. If they differed, the token
        // received at sign-in would not belong to the user who is given the owner role.
        m_service.addUser(test::FakeUser{kChartOwnerId, u"token-chart"_s, {}});
        m_roles = test::installRoleRoutes(m_service);
        // The role has to exist before it can be assigned, given permissions or dereferenced for
        // the account's company.
        m_ownerRole = m_roles->seedCompany(kChartCompanyId);
        m_roles->assign(kChartOwnerId, kChartCompanyId, m_ownerRole);
        m_roles->setPermissions(m_ownerRole, chartOwnerPermissions(true));
        m_departments = std::make_shared<test::FakeDepartmentStore>();
        // The lambda holds its own reference to the role store instead of capturing the fixture. A
        // request without a user looks up an empty id, and a user without a current company yields
        // an empty company id.
        const std::shared_ptr<test::FakeRoleStore> roles = m_roles;
        m_departments->companyOf = [roles](const test::FakeRequest &request) {
            return roles->currentCompanyOf(request.userId.value_or(QString())).value_or(QString());
        };
        test::installDepartmentRoutes(m_service, m_departments);
        // Built after setPermissions, so the role sent along with the company is taken from the
        // store with its department slugs already set.
        test::installAuthRoutes(
            m_service,
            {test::FakeAccount{
                QJsonObject{{u"id"_s, kChartOwnerId},
                            {u"name"_s, u"Nilar"_s},
                            {u"email"_s, kChartOwnerEmail}},
                u"token-chart"_s,
                QJsonArray{QJsonObject{
                    {u"id"_s, kChartCompanyId},
                    {u"name"_s, u"Nilar Foods"_s},
                    {u"role_name"_s, u"Owner"_s},
                    {u"role"_s, test::FakeRoleStore::companyRole(*m_roles->role(m_ownerRole))}}}}});
        startProgram();
    }

    // Members of this class are destroyed before those of its base, so the program has to stop
    // here, while the service it talks to still exists.
    void TearDown() override { stopProgram(); }

    // Hides the base method of the same name, hence the qualified call inside. The test calls it a
    // second time to get a new session over the same, already filled stores.
    void startProgram()
    {
        CompositionFixture::startProgram(m_service);
        m_app->window()->show();
    }

    void signIn()
    {
        QWidget *email = waitForShown(u"authEmailField"_s);
        ASSERT_NE(email, nullptr);
        // The named widget wraps the line edit, and the keys have to go to the inner edit. The
        // code field further down takes them itself.
        QLineEdit *edit = email->findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        QTest::keyClicks(edit, kChartOwnerEmail);
        click(u"loginButton"_s);
        // The service makes the code in answer to the click, so it cannot be read until that
        // request has been handled.
        ASSERT_TRUE(test::waitUntil(
            [&] { return m_service.lastOneTimeCode(kChartOwnerEmail).has_value(); }));
        QWidget *otp = waitForShown(u"otpField"_s);
        ASSERT_NE(otp, nullptr);
        otp->setFocus();
        QTest::keyClicks(otp, *m_service.lastOneTimeCode(kChartOwnerEmail));
        ASSERT_TRUE(waitForRoute(RootRoute::mainLayout));
        // The main layout can be up before the socket has joined the user's channel. The test
        // expects later role changes to show without a restart, so it must not go on before
        // somebody is subscribed.
        ASSERT_TRUE(test::waitUntil([&] {
            return !m_service.pusher()
                        .channelSockets(u"private-App.Models.User."_s + kChartOwnerId)
                        .isEmpty();
        }));
    }

    // Gives false while there is no session container, so it can be polled during startup.
    static bool holds(const QString &slug)
    {
        return currentSessionContainer() &&
               currentSessionContainer()->read(currentPermissionsProvider).contains(slug);
    }

    // The company menu's "Company Settings", then the hub's "Organization Chart".
    void openChart()
    {
        ASSERT_TRUE(test::waitUntil([] { return holds(u"view_department"_s); }));
        click(u"companyPill"_s);
        click(u"companySettingsRow"_s);
        click(u"settingsCategory_organization_chart"_s);
        ASSERT_NE(waitForShown(u"organizationChartPage"_s), nullptr);
    }

    // The hub may build its page again while the role settles: found afresh each time.
    OrganizationChartCanvas *canvas() const
    {
        // Null while no canvas is shown, which is why conditions that poll it test the pointer
        // first.
        return shown<OrganizationChartCanvas>(u"organizationChartCanvas"_s);
    }

    // Also true for a widget that was never shown, so the test first sees the widget appear and
    // then waits for it to go.
    bool gone(const QString &name)
    {
        return test::waitUntil([&] { return shown(name) == nullptr; });
    }

    test::FakeService m_service;
    std::shared_ptr<test::FakeRoleStore> m_roles;
    std::shared_ptr<test::FakeDepartmentStore> m_departments;
    QString m_ownerRole;
};

TEST_F(OrganizationChartEndToEnd, TheHubLeadsToTheChartWhichFollowsTheRoleAndTheService)
{
    signIn();
    openChart();
    ASSERT_NE(waitForShown(u"organizationEmptyState"_s), nullptr);
    ASSERT_NE(waitForShown(u"createFirstDepartmentButton"_s), nullptr);

    // An administrator takes "create_department" away: the button goes at once.
    m_roles->setPermissions(m_ownerRole, chartOwnerPermissions(false));
    EXPECT_TRUE(gone(u"createFirstDepartmentButton"_s));
    EXPECT_NE(shown(u"organizationEmptyState"_s), nullptr);
    m_roles->setPermissions(m_ownerRole, chartOwnerPermissions(true));
    ASSERT_NE(waitForShown(u"createFirstDepartmentButton"_s), nullptr);

    // The first department, through the form, over the service.
    click(u"createFirstDepartmentButton"_s);
    auto *form = waitForShown<DepartmentFormSideSheet>(u"departmentFormSheet"_s);
    ASSERT_NE(form, nullptr);
    form->nameEdit()->setFocus();
    QTest::keyClicks(form->nameEdit(), u"Kitchen"_s);
    click(u"departmentFormSubmit"_s);
    ASSERT_TRUE(gone(u"departmentFormSheet"_s));
    // The sheet closes and the chart redraws as separate steps, so the closed sheet does not yet
    // prove that the card is drawn.
    ASSERT_TRUE(test::waitUntil([&] { return canvas() && canvas()->drawnIds().size() == 1; }));
    ASSERT_EQ(m_departments->departmentsOf(kChartCompanyId).size(), 1);

    // Selected, the card offers the add button until the role loses "create_department".
    const QString kitchen = canvas()->drawnIds().first();
    // The rectangle is in the canvas's coordinates: a card with its corner at (100, 40) is clicked
    // at (130, 120).
    const QRectF card = *canvas()->cardRect(kitchen);
    QTest::mouseClick(canvas(), Qt::LeftButton, Qt::NoModifier,
                      card.topLeft().toPoint() + QPoint(30, 80));
    ASSERT_TRUE(test::waitUntil([&] { return canvas() && canvas()->addButton()->isVisible(); }));

    // A sub-department from the add menu.
    QTest::mouseClick(canvas()->addButton()->dropdown()->trigger(), Qt::LeftButton);
    QWidget *subRow = waitForShown(u"departmentAddSubRow"_s);
    ASSERT_NE(subRow, nullptr);
    QTest::mouseClick(subRow, Qt::LeftButton);
    auto *subForm = waitForShown<DepartmentFormSideSheet>(u"departmentFormSheet"_s);
    ASSERT_NE(subForm, nullptr);
    subForm->nameEdit()->setFocus();
    QTest::keyClicks(subForm->nameEdit(), u"Prep"_s);
    click(u"departmentFormSubmit"_s);
    ASSERT_TRUE(gone(u"departmentFormSheet"_s));
    ASSERT_TRUE(test::waitUntil([&] { return canvas() && canvas()->drawnIds().size() == 2; }));
    // Index 1 is the department added second. Its single parent shows that the form took over the
    // selected card.
    EXPECT_EQ(m_departments->departmentsOf(kChartCompanyId).at(1).value(u"parent_ids"_s),
              QJsonArray{kitchen});

    m_roles->setPermissions(m_ownerRole, chartOwnerPermissions(false));
    // The null check keeps a page that is being rebuilt from counting as a hidden button.
    EXPECT_TRUE(test::waitUntil([&] { return canvas() && !canvas()->addButton()->isVisible(); }));

    // Another client adds a department: this session keeps its list; the next
    // session container reads it.
    m_departments->add(kChartCompanyId, u"Delivery"_s, kitchen);
    // Gives an unwanted update the chance to arrive before the count is checked.
    QCoreApplication::processEvents();
    ASSERT_NE(canvas(), nullptr);
    EXPECT_EQ(canvas()->drawnIds().size(), 2);
    // No sign-in follows: the session kept from the first run has to lead straight to the main
    // layout.
    startProgram();
    ASSERT_TRUE(waitForRoute(RootRoute::mainLayout));
    openChart();
    ASSERT_TRUE(test::waitUntil([&] { return canvas() && canvas()->drawnIds().size() == 3; }));

    // Deleting the top department tells how many go with it, and they all go.
    const std::optional<QRectF> dots = canvas()->cardMenuRect(kitchen);
    ASSERT_TRUE(dots.has_value());
    QTest::mouseClick(canvas(), Qt::LeftButton, Qt::NoModifier, dots->center().toPoint());
    ASSERT_TRUE(
        test::waitUntil([&] { return canvas()->cardMenu() && canvas()->cardMenu()->menu(); }));
    for (auto *item : canvas()->cardMenu()->menu()->findChildren<CommonPopupMenuItem *>()) {
        if (item->label() == u"Delete"_s)
            QTest::mouseClick(item, Qt::LeftButton);
    }
    auto *message = waitForShown<QLabel>(u"dialogMessage"_s);
    ASSERT_NE(message, nullptr);
    // Prep and Delivery both have Kitchen as parent, which makes two.
    EXPECT_TRUE(message->text().contains(u"remove 2 sub-departments"_s));
    click(u"confirmButton"_s);
    ASSERT_NE(waitForShown(u"organizationEmptyState"_s), nullptr);
    EXPECT_TRUE(m_departments->departmentsOf(kChartCompanyId).isEmpty());
}

} // namespace
} // namespace tavrin
