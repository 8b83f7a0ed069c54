// The program's own composition over the fake service: an owner reaches the
// provider keys from the settings hub, connects a key as a user would, and
// changes the AI usage policy; the key is found nowhere on the device but as
// its masked tail, and never in a widget or a log line.
#include "app/app_composition.h"
#include "composition_fixture.h"
#include "core/session/app_session_scope.h"
#include "core/state/provider_container.h"
#include "fake_service/ai_routes.h"
#include "fake_service/auth_routes.h"
#include "fake_service/company_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/role_routes.h"
#include "fake_service/wait_until.h"
#include "features/ai_settings/domain/ai_usage_policy_notifier.h"
#include "fresh_machine.h"
#include "shared/feedback/app_toast.h"
#include "shared/fields/common_text_field.h"
#include "shared/permissions/current_permissions_provider.h"
#include "shared/theme/theme_controller.h"
#include "support/log_capture.h"

#include <QAbstractButton>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kOwnerEmail = u"ai.owner@example.test"_s;
const QString kOwnerId = u"91"_s;
const QString kCompanyId = u"501"_s;
// Made up; its first 27 characters must never be found anywhere.
const QString kSentinel = u"sk-SENTINEL-e2e-4711-0815-abcdef-QZ7W2"_s;
// A key the service refuses first: its failed call is one the error
// reporter keeps.
const QString kRefused = u"sk-REFUSED-e2e-0042-1337-fedcba-RF5K1"_s;

class AiProvidersEndToEnd : public test::CompositionFixture {
protected:
    void SetUp() override
    {
        themeController().setMotionEnabled(false);
        test::startFromAFreshMachine();
        ASSERT_TRUE(m_service.start());
        m_service.addUser(test::FakeUser{kOwnerId, u"token-ai-owner"_s, {}});
        QStringList permissions = test::FakeCompanyDirectory::ownerPermissions();
        permissions << u"ai_api_config"_s << u"voice_api_config"_s;
        m_roles = test::installRoleRoutes(m_service);
        const QString role = m_roles->seedCompany(kCompanyId);
        m_roles->setPermissions(role, permissions);
        m_roles->assign(kOwnerId, kCompanyId, role);
        m_companies->putCompany(QJsonObject{{u"id"_s, kCompanyId},
                                            {u"name"_s, u"Shwe Tech"_s},
                                            {u"llm_config_mode"_s, u"company"_s}});
        m_companies->addMember(kOwnerId, kCompanyId,
                               test::FakeCompanyDirectory::role(u"owner"_s, permissions));
        const QJsonObject user{
            {u"id"_s, kOwnerId}, {u"name"_s, u"Hnin"_s}, {u"email"_s, kOwnerEmail}};
        test::installAuthRoutes(m_service, {test::FakeAccount{user, u"token-ai-owner"_s,
                                                              m_companies->companiesOf(kOwnerId)}});
        test::installCompanyRoutes(m_service, m_companies);
        const std::shared_ptr<test::FakeCompanyDirectory> companies = m_companies;
        m_keys->individualMode = [companies](const test::FakeRequest &) {
            const std::optional<QJsonObject> company = companies->company(kCompanyId);
            return company && company->value(u"llm_config_mode"_s).toString() == u"individual"_s;
        };
        test::installAiRoutes(m_service, m_keys);
        startProgram(m_service);
        m_app->window()->show();
    }

    void TearDown() override { stopProgram(); }

    void press(QWidget *widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        QCoreApplication::processEvents();
    }

    void openHubCategory(const QString &category)
    {
        ASSERT_TRUE(test::waitUntil([] {
            return currentSessionContainer() && currentSessionContainer()
                                                    ->read(currentPermissionsProvider)
                                                    .contains(u"ai_api_config"_s);
        }));
        if (!shown(u"settingsPage"_s)) {
            click(u"companyPill"_s);
            click(u"companySettingsRow"_s);
        }
        click(u"settingsCategory_"_s + category);
    }

    void connectSentinel()
    {
        openHubCategory(u"ai_api"_s);
        press(waitForShown(u"aiAvailableCard_claude"_s));
        auto *field = waitForShown<CommonTextField>(u"aiKeyField_claude"_s);
        ASSERT_NE(field, nullptr);
        field->lineEdit()->setFocus();
        QTest::keyClicks(field->lineEdit(), kRefused);
        click(u"aiKeyButton_claude"_s);
        ASSERT_TRUE(
            test::waitUntil([&] { return AppToast::liveMessage() == m_keys->refusalMessage; }));
        EXPECT_EQ(field->text(), kRefused) << "kept, hidden, for correction";
        field->lineEdit()->clear();
        QTest::keyClicks(field->lineEdit(), kSentinel);
        click(u"aiKeyButton_claude"_s);
        ASSERT_NE(waitForShown(u"aiSuccessDialog"_s), nullptr);
        click(u"confirmButton"_s);
        ASSERT_TRUE(test::waitUntil([&] { return shown(u"aiSuccessDialog"_s) == nullptr; }));
        ASSERT_EQ(m_keys->companyKeys().size(), 1);
        EXPECT_EQ(m_keys->companyKeys().first().apiKey, kSentinel);
    }

    void choosePolicy(const QString &mode)
    {
        openHubCategory(u"ai_usage_policy"_s);
        press(waitForShown(u"aiUsagePolicyCard_"_s + mode));
        click(u"aiUsagePolicyUpdate"_s);
        click(u"confirmButton"_s);
        ASSERT_TRUE(test::waitUntil([&] {
            const std::optional<QJsonObject> company = m_companies->company(kCompanyId);
            return company && company->value(u"llm_config_mode"_s).toString() == mode;
        }));
    }

    bool anyWidgetHolds(const QString &secret) const
    {
        for (QWidget *widget : m_app->window()->findChildren<QWidget *>()) {
            QStringList texts{widget->toolTip(), widget->accessibleName(),
                              widget->accessibleDescription()};
            if (auto *label = qobject_cast<QLabel *>(widget))
                texts << label->text();
            if (auto *button = qobject_cast<QAbstractButton *>(widget))
                texts << button->text();
            if (auto *edit = qobject_cast<QLineEdit *>(widget))
                texts << edit->text();
            for (const QString &text : texts)
                if (text.contains(secret))
                    return true;
        }
        return false;
    }

    /// Files under the program's home (preferences, database, logs, the
    /// error reporter's records) that hold `secret` in UTF-8 or UTF-16.
    static QStringList filesHolding(const QString &secret)
    {
        QStringList found;
        QDirIterator files(qEnvironmentVariable("HOME"), QDir::Files | QDir::Hidden,
                           QDirIterator::Subdirectories);
        const QByteArray utf8 = secret.toUtf8();
        const QByteArray utf16(reinterpret_cast<const char *>(secret.utf16()), secret.size() * 2);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            if (bytes.contains(utf8) || bytes.contains(utf16))
                found << file.fileName();
        }
        return found;
    }

    test::FakeService m_service;
    std::shared_ptr<test::FakeRoleStore> m_roles;
    std::shared_ptr<test::FakeCompanyDirectory> m_companies =
        std::make_shared<test::FakeCompanyDirectory>();
    std::shared_ptr<test::FakeAiStore> m_keys = std::make_shared<test::FakeAiStore>();
};

TEST_F(AiProvidersEndToEnd, AConnectedKeyLivesOnlyWithTheServiceEvenWhenItAnswersItWhole)
{
    test::LogCapture logs;
    // A service that answers stored keys whole, in the save's answer and in
    // every list after it.
    m_keys->answerFullKeys = true;
    m_keys->refusedKeys.insert(kRefused);
    signInWithCode(m_service, kOwnerEmail);
    connectSentinel();
    const QString masked = QString(22, QChar(0x2022)) + kSentinel.right(5);
    auto *shownKey = waitForShown<QLabel>(u"aiMaskedKey_claude"_s);
    ASSERT_NE(shownKey, nullptr);
    EXPECT_EQ(shownKey->text(), masked);
    const QString whole = kSentinel.left(kSentinel.size() - 5);
    EXPECT_FALSE(anyWidgetHolds(whole));

    // Restarted, the list comes again (whole from the service), and the
    // device holds nothing of the key but its tail.
    const qsizetype loads = m_service.requests("GET", u"/llm/configs"_s).size();
    startProgram(m_service);
    m_app->window()->show();
    ASSERT_TRUE(waitForRoute(RootRoute::mainLayout));
    openHubCategory(u"ai_api"_s);
    shownKey = waitForShown<QLabel>(u"aiMaskedKey_claude"_s);
    ASSERT_NE(shownKey, nullptr);
    EXPECT_EQ(shownKey->text(), masked);
    EXPECT_GT(m_service.requests("GET", u"/llm/configs"_s).size(), loads);
    EXPECT_FALSE(anyWidgetHolds(whole));
    const QString refused = kRefused.left(kRefused.size() - 5);
    EXPECT_EQ(filesHolding(whole), QStringList());
    EXPECT_EQ(filesHolding(refused), QStringList());
    EXPECT_EQ(logs.linesWithAny({whole, refused}), QStringList());
    EXPECT_FALSE(anyWidgetHolds(refused));
}

TEST_F(AiProvidersEndToEnd, TheUsagePolicyHidesTheCompanyKeysPageAtOnceAndBringsItBack)
{
    signInWithCode(m_service, kOwnerEmail);
    openHubCategory(u"ai_api"_s);
    ASSERT_NE(waitForShown(u"aiApiPage"_s), nullptr);
    const qsizetype loadsBefore = m_service.requests("GET", u"/llm/configs"_s).size();

    choosePolicy(u"individual"_s);
    // What depends on the policy beyond the company record hears of it.
    EXPECT_TRUE(test::waitUntil(
        [] { return currentSessionContainer()->read(aiUsagePolicyRevisionProvider) == 1; }));
    EXPECT_TRUE(test::waitUntil([&] { return shown(u"settingsCategory_ai_api"_s) == nullptr; }));
    EXPECT_NE(shown(u"settingsCategory_ai_usage_policy"_s), nullptr);

    choosePolicy(u"company"_s);
    EXPECT_NE(waitForShown(u"settingsCategory_ai_api"_s), nullptr);
    click(u"settingsCategory_ai_api"_s);
    ASSERT_NE(waitForShown(u"aiApiPage"_s), nullptr);
    EXPECT_TRUE(test::waitUntil([&] {
        return m_service.requests("GET", u"/llm/configs"_s).size() > loadsBefore;
    })) << "the provider list is read again after a policy change";
}

TEST_F(AiProvidersEndToEnd, ARefusedPolicyChangeKeepsTheChoiceAndTheCompanyAsTheyWere)
{
    signInWithCode(m_service, kOwnerEmail);
    openHubCategory(u"ai_usage_policy"_s);
    m_service.script("POST", u"/company/update-detail/{id}"_s,
                     test::FakeAnswer{test::FakeResponse::message(422, u"Policy is locked."_s)});
    press(waitForShown(u"aiUsagePolicyCard_individual"_s));
    click(u"aiUsagePolicyUpdate"_s);
    click(u"confirmButton"_s);
    ASSERT_TRUE(test::waitUntil([&] {
        return AppToast::liveMessage().has_value() &&
               !m_service.requests("POST", u"/company/update-detail/{id}"_s).isEmpty();
    }));
    EXPECT_EQ(m_companies->company(kCompanyId)->value(u"llm_config_mode"_s).toString(),
              u"company"_s);
    EXPECT_NE(waitForShown(u"aiUsagePolicyUpdate"_s), nullptr) << "the choice stays to retry";
    EXPECT_NE(shown(u"settingsCategory_ai_api"_s), nullptr);
}

} // namespace
} // namespace tavrin
