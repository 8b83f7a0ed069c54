// The AI keyword administration through the program's composition: the
// settings hub's "AI Mention" leads to the keyword page, where a keyword is
// created and then edited from its details, against the fake service.
#include "composition_fixture.h"
#include "core/session/app_session_scope.h"
#include "core/state/provider_container.h"
#include "fake_service/ai_keyword_routes.h"
#include "fake_service/auth_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/role_routes.h"
#include "fake_service/wait_until.h"
#include "fresh_machine.h"
#include "shared/fields/common_text_field.h"
#include "shared/permissions/current_permissions_provider.h"
#include "shared/theme/theme_controller.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kKeywordAdminEmail = u"kw.admin@example.test"_s;
const QString kKeywordAdminId = u"85"_s;
const QString kKeywordCompanyId = u"405"_s;

class AiMentionAdminEndToEnd : public test::CompositionFixture {
protected:
    void SetUp() override
    {
        themeController().setMotionEnabled(false);
        test::startFromAFreshMachine();
        ASSERT_TRUE(m_service.start());
        m_service.addUser(test::FakeUser{kKeywordAdminId, u"token-kw-admin"_s, {}});
        m_roles = test::installRoleRoutes(m_service);
        const QString owner = m_roles->seedCompany(kKeywordCompanyId);
        m_roles->assign(kKeywordAdminId, kKeywordCompanyId, owner);
        QStringList permissions = test::fakeDefaultPermissions(u"owner"_s);
        permissions << u"view_ai_mention"_s << u"create_ai_mention"_s << u"edit_ai_mention"_s;
        m_roles->setPermissions(owner, permissions);
        m_keywords = test::installAiKeywordRoutes(m_service);
        m_keywords->add(u"Budget"_s, {u"cost"_s});
        test::installAuthRoutes(
            m_service,
            {test::FakeAccount{QJsonObject{{u"id"_s, kKeywordAdminId},
                                           {u"name"_s, u"Nanda"_s},
                                           {u"email"_s, kKeywordAdminEmail}},
                               u"token-kw-admin"_s,
                               QJsonArray{QJsonObject{{u"id"_s, kKeywordCompanyId},
                                                      {u"name"_s, u"Word Works"_s},
                                                      {u"role_name"_s, u"Owner"_s},
                                                      {u"role"_s, test::FakeRoleStore::companyRole(
                                                                      *m_roles->role(owner))}}}}});
        startProgram(m_service);
        m_app->window()->resize(1280, 800);
        m_app->window()->show();
        signInWithCode(m_service, kKeywordAdminEmail);
        ASSERT_TRUE(test::waitUntil([] {
            return currentSessionContainer() && currentSessionContainer()
                                                    ->read(currentPermissionsProvider)
                                                    .contains(u"create_ai_mention"_s);
        }));
    }

    void TearDown() override { stopProgram(); }

    void typeInto(const QString &field, const QString &text, bool enter = false)
    {
        auto *box = waitForShown<CommonTextField>(field);
        ASSERT_NE(box, nullptr) << field.toStdString();
        box->lineEdit()->setFocus();
        QTest::keyClicks(box->lineEdit(), text);
        if (enter)
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    }

    test::FakeService m_service;
    std::shared_ptr<test::FakeRoleStore> m_roles;
    std::shared_ptr<test::FakeAiKeywordStore> m_keywords;
};

TEST_F(AiMentionAdminEndToEnd, TheHubLeadsToTheKeywordsWhereOneIsCreatedAndEdited)
{
    click(u"companyPill"_s);
    click(u"companySettingsRow"_s);
    click(u"settingsCategory_ai_mention"_s);
    ASSERT_NE(waitForShown(u"aiMentionSettingsView"_s), nullptr);
    ASSERT_NE(waitForShown(u"aiMentionRow_1"_s), nullptr);

    click(u"aiMentionCreate"_s);
    typeInto(u"aiMentionNameField"_s, u"Training"_s);
    typeInto(u"aiMentionKeyField"_s, u"course"_s, true);
    typeInto(u"aiMentionKeyField"_s, u"workshop"_s, true);
    click(u"aiMentionSave"_s);
    ASSERT_TRUE(test::waitUntil([&] { return m_keywords->keywords.size() == 2; }));
    EXPECT_EQ(m_keywords->keywords.last().name, u"Training"_s);
    EXPECT_EQ(m_keywords->keywords.last().relatedWords, (QStringList{u"course"_s, u"workshop"_s}));
    const QString id = m_keywords->keywords.last().id;
    ASSERT_NE(waitForShown(u"aiMentionRow_"_s + id), nullptr) << "the list reloads";

    click(u"aiMentionOpen_"_s + id);
    click(u"aiMentionDetailEdit"_s);
    click(u"aiMentionChip_0"_s);
    click(u"aiMentionSave"_s);
    ASSERT_TRUE(test::waitUntil(
        [&] { return m_keywords->keywords.last().relatedWords == QStringList{u"workshop"_s}; }));
}

} // namespace
} // namespace tavrin
