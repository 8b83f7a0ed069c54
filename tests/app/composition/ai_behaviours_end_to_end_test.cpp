// The AI behaviours through the program's composition: the settings hub
// leads to the behaviour list, a behaviour is created in the two-step editor,
// and the member list's action assigns one to a member.
#include "app/app_composition.h"
#include "composition_fixture.h"
#include "core/session/app_session_scope.h"
#include "core/state/provider_container.h"
#include "fake_service/ai_behaviour_routes.h"
#include "fake_service/auth_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/member_routes.h"
#include "fake_service/role_routes.h"
#include "fake_service/wait_until.h"
#include "fresh_machine.h"
#include "shared/fields/common_text_field.h"
#include "shared/permissions/current_permissions_provider.h"
#include "shared/theme/theme_controller.h"
#include "shared/typeahead/ai_behavior_type_ahead.h"
#include "shared/typeahead/common_type_ahead.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kGemOwnerEmail = u"gem.owner@example.test"_s;
const QString kGemOwnerId = u"82"_s;
const QString kGemCompanyId = u"402"_s;

// Signs in the owner of company 402, which also has two staff members: m1 without a behaviour and
// m2 holding gem-2. The role, member and behaviour stores serve one fake service and are shared
// with its routes, so a test can act in the window and then read the result from a store.
class AiBehavioursEndToEnd : public test::CompositionFixture {
protected:
    // Stores are filled and routes installed before the program starts. Within that, the role
    // comes first, because the member rows and the sign-in account are both built from it.
    void SetUp() override
    {
        themeController().setMotionEnabled(false);
        test::startFromAFreshMachine();
        ASSERT_TRUE(m_service.start());
        // The sign-in account below carries the same token, so requests made after sign-in belong
        // to user 82.
        m_service.addUser(test::FakeUser{kGemOwnerId, u"token-gem"_s, {}});
        m_roles = test::installRoleRoutes(m_service);
        const QString owner = m_roles->seedCompany(kGemCompanyId);
        m_roles->assign(kGemOwnerId, kGemCompanyId, owner);
        // The behaviour rights are added to the owner's defaults explicitly, so the test does not
        // depend on what those defaults contain.
        QStringList permissions = test::fakeDefaultPermissions(u"owner"_s);
        permissions << u"view_member"_s << u"view_gem"_s << u"create_gem"_s << u"update_gem"_s
                    << u"delete_gem"_s << u"user_gem_attach"_s;
        m_roles->setPermissions(owner, permissions);
        // Positions in this list matter below: the owner's row takes entry 0 and both staff rows
        // take entry 2, so at least three roles must have been seeded.
        const QList<QJsonObject> roles = m_roles->rolesOf(kGemCompanyId);
        m_members->put(kGemCompanyId, test::fakeMemberRow(kGemOwnerId, u"Khin Owner"_s, u"active"_s,
                                                          test::fakeMemberRole(roles.at(0))));
        m_members->put(kGemCompanyId, test::fakeMemberRow(u"m1"_s, u"Aung Staff"_s, u"active"_s,
                                                          test::fakeMemberRole(roles.at(2))));
        QJsonObject holder = test::fakeMemberRow(u"m2"_s, u"Su Staff"_s, u"active"_s,
                                                 test::fakeMemberRole(roles.at(2)));
        // m2's behaviour is recorded twice: here in the member row, and below in the behaviour
        // store's assignments. The two must name the same behaviour.
        holder.insert(u"gem"_s,
                      QJsonObject{{u"id"_s, u"gem-2"_s}, {u"name"_s, u"Support Helper"_s}});
        m_members->put(kGemCompanyId, holder);
        test::installMemberRoutes(m_service, m_members, m_roles);
        m_behaviours->seedSamples();
        m_behaviours->assignments.insert(u"m2"_s, u"gem-2"_s);
        // Hands over the same store object and not a copy, so both sets of routes work on one set
        // of member rows.
        m_behaviours->members = m_members;
        const std::shared_ptr<test::FakeRoleStore> roleStore = m_roles;
        // Captures its own shared pointer instead of the fixture. A request without a user, or a
        // user without a current company, ends in an empty string or a lookup with one.
        m_behaviours->companyOf = [roleStore](const test::FakeRequest &request) {
            return roleStore->currentCompanyOf(request.userId.value_or(QString()))
                .value_or(QString());
        };
        test::installAiBehaviourRoutes(m_service, m_behaviours);
        // The company's role is built from the same owner role as the store's, so the sign-in
        // reply and the role routes agree.
        test::installAuthRoutes(
            m_service,
            {test::FakeAccount{QJsonObject{{u"id"_s, kGemOwnerId},
                                           {u"name"_s, u"Khin Owner"_s},
                                           {u"email"_s, kGemOwnerEmail}},
                               u"token-gem"_s,
                               QJsonArray{QJsonObject{{u"id"_s, kGemCompanyId},
                                                      {u"name"_s, u"Gem Works"_s},
                                                      {u"role_name"_s, u"Owner"_s},
                                                      {u"role"_s, test::FakeRoleStore::companyRole(
                                                                      *m_roles->role(owner))}}}}});
        CompositionFixture::startProgram(m_service);
        m_app->window()->show();
        signInWithCode(m_service, kGemOwnerEmail);
        // The container is checked for null before it is read, as there may be no session yet.
        // Waiting for the attach permission keeps the tests from opening pages before the seeded
        // rights have loaded.
        ASSERT_TRUE(test::waitUntil([] {
            return currentSessionContainer() && currentSessionContainer()
                                                    ->read(currentPermissionsProvider)
                                                    .contains(u"user_gem_attach"_s);
        }));
    }

    void TearDown() override { stopProgram(); }

    // Walks from the company pill to the settings hub and opens one category. The argument
    // completes the row's object name: "gem_manager" clicks "settingsCategory_gem_manager".
    void openCategory(const QString &category)
    {
        click(u"companyPill"_s);
        click(u"companySettingsRow"_s);
        click(u"settingsCategory_"_s + category);
    }

    test::FakeService m_service;
    std::shared_ptr<test::FakeRoleStore> m_roles;
    std::shared_ptr<test::FakeMemberStore> m_members = std::make_shared<test::FakeMemberStore>();
    std::shared_ptr<test::FakeAiBehaviourStore> m_behaviours =
        std::make_shared<test::FakeAiBehaviourStore>();
};

// Creates a behaviour through the widgets alone, then checks the stored record, the visible list
// and the requests that were made.
TEST_F(AiBehavioursEndToEnd, TheHubLeadsToTheListWhereABehaviourIsCreated)
{
    openCategory(u"gem_manager"_s);
    // The first row is asserted because it shows that the list has loaded; the check below that
    // gem-3 is absent would otherwise pass on an empty page.
    ASSERT_NE(waitForShown(u"aiBehaviorRow_gem-1"_s), nullptr);
    EXPECT_NE(waitForShown(u"aiBehaviorRow_gem-2"_s), nullptr);
    // The inactive behaviour lists only under its own tab.
    EXPECT_EQ(shown(u"aiBehaviorRow_gem-3"_s), nullptr);

    click(u"aiBehaviorCreate"_s);
    auto *name = waitForShown<CommonTextField>(u"createAiBehaviorName"_s);
    ASSERT_NE(name, nullptr);
    name->lineEdit()->setFocus();
    QTest::keyClicks(name->lineEdit(), u"Night Desk"_s);
    click(u"aiBehaviorTone_friendly"_s);
    click(u"aiBehaviorStyle_concise"_s);
    auto *instructions = waitForShown<CommonTextField>(u"createAiBehaviorInstructions"_s);
    ASSERT_NE(instructions, nullptr);
    instructions->textEdit()->setFocus();
    QTest::keyClicks(instructions->textEdit(), u"Answer overnight questions."_s);
    // The button is looked up on each poll and may be null. Waiting until it is enabled matters,
    // because a disabled button ignores the click that follows.
    ASSERT_TRUE(test::waitUntil([&] {
        auto *next = shown<QAbstractButton>(u"createAiBehaviorNext"_s);
        return next && next->isEnabled();
    }));
    click(u"createAiBehaviorNext"_s);
    click(u"createAiBehaviorConfirm"_s);

    // gem-1 and gem-2 are the active samples, so a third active entry means that the new one was
    // stored.
    ASSERT_TRUE(test::waitUntil([&] { return m_behaviours->behaviours(u"active"_s).size() == 3; }));
    const QJsonObject created = m_behaviours->behaviours(u"active"_s).last();
    EXPECT_EQ(created.value(u"name"_s), u"Night Desk"_s);
    EXPECT_EQ(created.value(u"instruction"_s), u"Answer overnight questions."_s);
    // The tone is stored as an array even though only one was picked.
    EXPECT_EQ(created.value(u"tone"_s), (QJsonArray{u"friendly"_s}));
    // The first quota option is the new behaviour's limit.
    EXPECT_EQ(created.value(u"quota"_s), 10000);
    // It joins the list without a reload, and the editor closes.
    ASSERT_NE(waitForShown(u"aiBehaviorRow_"_s + created.value(u"id"_s).toString()), nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return shown(u"createAiBehaviorSheet"_s) == nullptr; }));
    // One first page: no reload, and the hidden tab never loaded.
    QStringList pages;
    // Collected after the editor has closed, so requests made while creating the behaviour are
    // counted too.
    for (const test::FakeRequest &each : m_service.requests("GET", u"/gems"_s))
        pages.append(each.query.toString());
    // Compares the whole list: a second load of the page or a request with another status would
    // add an entry and fail.
    EXPECT_EQ(pages, QStringList{u"page=1&per_page=15&status=active"_s});
}

// Covers both directions of the member list's action: m1 gains a behaviour, then m2 loses the one
// it holds.
TEST_F(AiBehavioursEndToEnd, TheMemberListAssignsAndRemovesABehaviour)
{
    openCategory(u"member_list"_s);
    click(u"memberAiBehaviors_m1"_s);
    auto *field = waitForShown<AiBehaviorTypeAhead>(u"addAiBehaviorsField"_s);
    ASSERT_NE(field, nullptr);
    auto *save = waitForShown<QAbstractButton>(u"addAiBehaviorsSave"_s);
    ASSERT_NE(save, nullptr);
    // Nothing has been picked for m1 yet, so there is nothing to save.
    EXPECT_FALSE(save->isEnabled());
    field->typeAhead()->field()->lineEdit()->setFocus();
    QWidget *row = nullptr;
    // The list widget may not exist yet, and its rows may come later. The condition also stores
    // the first row in `row`, which is therefore set once the wait succeeds.
    ASSERT_TRUE(test::waitUntil([&] {
        QWidget *list = field->typeAhead()->listWidget();
        const QList<QWidget *> rows =
            list ? list->findChildren<QWidget *>(u"typeAheadRow"_s) : QList<QWidget *>{};
        return !rows.isEmpty() && (row = rows.first());
    }));
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return save->isEnabled(); }));
    QTest::mouseClick(save, Qt::LeftButton);
    // The first row offered was gem-1, so that is the behaviour m1 must now hold.
    ASSERT_TRUE(
        test::waitUntil([&] { return m_behaviours->assignments.value(u"m1"_s) == u"gem-1"_s; }));
    const std::optional<test::FakeRequest> sent =
        m_service.lastRequest("POST", u"/gems/{id}/users"_s);
    ASSERT_TRUE(sent);
    // The body names only the member; the behaviour is given by the {id} in the path.
    EXPECT_EQ(sent->json(), (QJsonObject{{u"user_ids"_s, QJsonArray{u"m1"_s}}}));
    // Waiting for this sheet to go also keeps the lookups for m2 below from finding its widgets,
    // which have the same object names.
    EXPECT_TRUE(test::waitUntil([&] { return shown(u"addAiBehaviorsSheet"_s) == nullptr; }));

    // A member holding a behaviour: the sheet opens on it, and clearing it
    // and saving takes it away.
    click(u"memberAiBehaviors_m2"_s);
    // The field and the save button are fetched again, because the earlier pointers belong to the
    // first sheet.
    field = waitForShown<AiBehaviorTypeAhead>(u"addAiBehaviorsField"_s);
    ASSERT_NE(field, nullptr);
    // On failure the message prints the field's text and m2's stored row, which shows whether the
    // seed or the sheet is at odds.
    ASSERT_TRUE(test::waitUntil([&] { return field->text() == u"Support Helper"_s; }))
        << field->text().toStdString() << " "
        << QJsonDocument(*m_members->member(kGemCompanyId, u"m2"_s)).toJson().toStdString();
    ASSERT_TRUE(field->typeAhead()->hasClearButton());
    QWidget *clear = field->typeAhead()->findChild<QWidget *>(u"typeAheadClear"_s);
    ASSERT_NE(clear, nullptr);
    QTest::mouseClick(clear, Qt::LeftButton);
    save = waitForShown<QAbstractButton>(u"addAiBehaviorsSave"_s);
    // Clearing the held behaviour counts as a change, so an empty field can be saved here, unlike
    // on m1's untouched sheet.
    ASSERT_TRUE(test::waitUntil([&] { return save->isEnabled(); }));
    QTest::mouseClick(save, Qt::LeftButton);
    // Checks for the key itself: an entry left behind with an empty value would still count as
    // contained.
    ASSERT_TRUE(test::waitUntil([&] { return !m_behaviours->assignments.contains(u"m2"_s); }));
    // Removal goes out as a DELETE with the member in the path, where assigning used a POST with a
    // list of members.
    EXPECT_TRUE(m_service.lastRequest("DELETE", u"/gems/{id}/users/{uid}"_s).has_value());
}

} // namespace
} // namespace tavrin
