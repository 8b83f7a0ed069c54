// The provider keys page, its connection sheet and the disconnect sheet in a
// window over the fake service, offscreen; their looks saved as PNG files in
// both themes and languages.
#include "ai_screen_fixture.h"

#include "features/ai_settings/domain/ai_settings_providers.h"
#include "features/ai_settings/presentation/ai_api_page.h"
#include "features/ai_settings/presentation/ai_disconnect_sheet.h"
#include "features/ai_settings/presentation/ai_provider_sheet.h"
#include "features/ai_settings/presentation/ai_usage_policy_page.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_check_box.h"
#include "shared/dialogs/api_disconnect_sheet.h"
#include "shared/feedback/app_toast.h"
#include "shared/fields/common_text_field.h"
#include "shared/lists/policy_option_card.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/kit_clock.h"
#include "shared/theme/theme_controller.h"
#include "support/case_name.h"
#include "support/render_output.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

const QString kSentinel = u"sk-SENTINEL-abcdefghijklmnop-Z9Y8X"_s;

using AiProviderScreens = AiScreenFixture;

TEST_F(AiProviderScreens, AKeyTheServiceAnswersWholeIsShownOnlyAsItsTail)
{
    m_store->addCompanyKey(u"chatgpt"_s, kSentinel);
    m_store->answerFullKeys = true;
    openPage();
    QLabel *masked = waitShown<QLabel>(u"aiMaskedKey_chatgpt"_s);
    ASSERT_NE(masked, nullptr);
    EXPECT_EQ(masked->text(), QString(22, QChar(0x2022)) + u"Z9Y8X"_s);
    click(shown(u"aiApiConnect"_s));
    ASSERT_NE(waitShown(u"aiProviderConnectSheet"_s), nullptr);
    click(sheet()->tileHeader(u"chatgpt"_s));
    for (const QString &text : shownTexts())
        EXPECT_FALSE(text.contains(kSentinel.left(20))) << text.toStdString();
    EXPECT_TRUE(sheet()->keyField(u"chatgpt"_s)->text().isEmpty())
        << "a connected tile opens empty: Update replaces the key";
}

TEST_F(AiProviderScreens, TheSheetTestsAKeyKeepsARefusedOneMaskedAndClearsASavedOne)
{
    m_store->refusedKeys.insert(u"sk-wrong-000"_s);
    openPage();
    click(waitShown(u"aiAvailableCard_claude"_s));
    ASSERT_NE(waitShown(u"aiProviderConnectSheet"_s), nullptr);
    CommonTextField *field = sheet()->keyField(u"claude"_s);
    CommonButton *button = sheet()->keyButton(u"claude"_s);
    ASSERT_TRUE(field && button);
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(field->lineEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(button->options().label, u"Test"_s);
    EXPECT_FALSE(button->isEnabled());

    type(field, u"sk-wrong-000"_s);
    ASSERT_TRUE(button->isEnabled());
    click(button);
    EXPECT_TRUE(waitUntil([&] { return AppToast::liveMessage() == m_store->refusalMessage; }));
    ASSERT_NE(sheet(), nullptr) << "a refusal leaves the sheet open";
    EXPECT_EQ(field->text(), u"sk-wrong-000"_s);

    field->setText(QString());
    type(field, kSentinel);
    click(button);
    ASSERT_NE(waitShown(u"aiSuccessDialog"_s), nullptr);
    EXPECT_EQ(sheet(), nullptr);
    ASSERT_EQ(m_store->companyKeys().size(), 1);
    EXPECT_EQ(m_store->companyKeys().first().apiKey, kSentinel);
    EXPECT_EQ(m_store->companyKeys().first().provider, u"claude"_s);
    for (const QString &text : shownTexts())
        EXPECT_FALSE(text.contains(kSentinel)) << text.toStdString();

    // Reopened: the saved tile still expanded, linked, "Update", empty.
    m_window->popUntilFirst();
    pump();
    click(waitShown(u"aiApiConnect"_s));
    ASSERT_NE(waitShown(u"aiProviderConnectSheet"_s), nullptr);
    EXPECT_TRUE(sheet()->keyField(u"claude"_s)->isVisible());
    EXPECT_TRUE(sheet()->keyField(u"claude"_s)->text().isEmpty());
    EXPECT_EQ(sheet()->keyButton(u"claude"_s)->options().label, u"Update"_s);
    EXPECT_FALSE(sheet()->keyButton(u"claude"_s)->isEnabled());
}

TEST_F(AiProviderScreens, OneTileIsExpandedAtATime)
{
    openPage();
    click(waitShown(u"aiApiConnect"_s));
    ASSERT_NE(waitShown(u"aiProviderConnectSheet"_s), nullptr);
    click(sheet()->tileHeader(u"gemini"_s));
    EXPECT_TRUE(sheet()->keyField(u"gemini"_s)->isVisible());
    type(sheet()->keyField(u"gemini"_s), u"AIza-partly-typed"_s);
    click(sheet()->tileHeader(u"deepseek"_s));
    EXPECT_FALSE(sheet()->keyField(u"gemini"_s)->isVisible());
    EXPECT_TRUE(sheet()->keyField(u"deepseek"_s)->isVisible());
    click(sheet()->tileHeader(u"gemini"_s));
    EXPECT_EQ(sheet()->keyField(u"gemini"_s)->text(), u"AIza-partly-typed"_s)
        << "collapsing keeps what was typed until the sheet closes";
    click(sheet()->tileHeader(u"gemini"_s));
    EXPECT_EQ(m_container->read(expandedProviderIdProvider), std::nullopt);
}

struct DisconnectCase {
    const char *name;
    std::optional<QString> mode;
    QString path;
};

class AiDisconnectScreens
    : public AiProviderScreens
    , public ::testing::WithParamInterface<DisconnectCase> {};

TEST_P(AiDisconnectScreens, ConfirmWaitsForIUnderstandAndRemovesTheRightKey)
{
    const bool individual = GetParam().mode == u"individual"_s;
    if (individual)
        m_store->addMemberKey(kUserId, u"claude"_s, u"sk-ant-member-0123456789"_s);
    else
        m_store->addCompanyKey(u"claude"_s, u"sk-ant-company-0123456789"_s);
    m_store->individualMode = [individual](const FakeRequest &) { return individual; };
    openPage(GetParam().mode);
    click(waitShown(u"aiDisconnect_claude"_s));
    auto *body = waitShown<ApiDisconnectSheet>(u"apiDisconnectSheet"_s);
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->confirmButton()->isEnabled());
    click(body->acknowledgement());
    EXPECT_TRUE(body->confirmButton()->isEnabled());
    click(body->acknowledgement());
    EXPECT_FALSE(body->confirmButton()->isEnabled()) << "unticking disables it again";
    click(body->acknowledgement());
    click(body->confirmButton());
    EXPECT_TRUE(waitUntil([&] {
        pump();
        return AppToast::liveMessage() == u"API disconnected successfully"_s;
    }));
    EXPECT_TRUE(m_service.lastRequest("POST", GetParam().path + u"/{id}"_s));
    EXPECT_TRUE((individual ? m_store->memberKeys(kUserId) : m_store->companyKeys()).isEmpty());
    EXPECT_NE(waitShown(u"aiAvailableCard_claude"_s), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, AiDisconnectScreens,
                         ::testing::Values(DisconnectCase{"Company", u"company"_s,
                                                          u"/llm/company-config/provider"_s},
                                           DisconnectCase{"Individual", u"individual"_s,
                                                          u"/llm/individual-configs/provider"_s}),
                         CaseName{});

TEST_F(AiProviderScreens, AFailedFirstLoadOffersRetryAndNoCards)
{
    m_service.script("GET", u"/llm/configs"_s,
                     FakeAnswer{FakeResponse::json(QJsonObject{{u"data"_s, QJsonObject{}}})});
    openPage();
    ASSERT_NE(waitShown(u"aiLoadFailed"_s), nullptr);
    EXPECT_EQ(shown(u"aiAvailableCard_chatgpt"_s), nullptr);
    click(shown(u"aiRetry"_s));
    EXPECT_NE(waitShown(u"aiAvailableCard_chatgpt"_s), nullptr);
}

TEST_F(AiProviderScreens, ThePolicyOffersUpdateOnlyWhileTheChoiceDiffersFromTheSavedOne)
{
    container();
    m_routes.push_back(m_window->push(new AiUsagePolicyPage(*m_container, false)));
    pump();
    auto *company = shown<PolicyOptionCard>(u"aiUsagePolicyCard_company"_s);
    ASSERT_NE(company, nullptr);
    EXPECT_TRUE(company->isChosen()) << "a company without a policy counts as company-wide";
    EXPECT_EQ(shown(u"aiUsagePolicyUpdate"_s), nullptr);
    click(shown(u"aiUsagePolicyCard_individual"_s));
    EXPECT_NE(shown(u"aiUsagePolicyUpdate"_s), nullptr);
    EXPECT_TRUE(shown<PolicyOptionCard>(u"aiUsagePolicyCard_individual"_s)->isChosen());
    click(shown(u"aiUsagePolicyCard_company"_s));
    EXPECT_EQ(shown(u"aiUsagePolicyUpdate"_s), nullptr);
}

struct AiLook {
    const char *name;
    ThemeMode mode;
    const char *language;
};

class AiProviderRenders
    : public AiProviderScreens
    , public ::testing::WithParamInterface<AiLook> {
protected:
    void save(const QString &screen) { saveRender(screen, GetParam().name); }
};

TEST_P(AiProviderRenders, PageAndConnectionSheet)
{
    themeController().setMode(GetParam().mode);
    m_scope.setLanguageCode(QString::fromLatin1(GetParam().language));
    m_store->addCompanyKey(u"chatgpt"_s, kSentinel);
    m_store->addCompanyKey(u"ollama"_s, u"local-0123456789"_s);
    openPage();
    ASSERT_NE(waitShown(u"aiMaskedKey_chatgpt"_s), nullptr);
    save(u"provider_page"_s);
    click(shown(u"aiAvailableCard_gemini"_s));
    ASSERT_NE(waitShown(u"aiProviderConnectSheet"_s), nullptr);
    save(u"provider_connect_sheet"_s);
    m_window->popUntilFirst();
    pump();
    click(waitShown(u"aiDisconnect_chatgpt"_s));
    ASSERT_NE(waitShown(u"apiDisconnectSheet"_s), nullptr);
    save(u"provider_disconnect_sheet"_s);
    m_window->popUntilFirst();
    pump();
    click(waitShown(u"aiTermsLink"_s));
    ASSERT_NE(waitShown(u"aiTermsSheet"_s), nullptr);
    save(u"provider_terms_sheet"_s);
    m_window->popUntilFirst();
    m_window->resize(420, 820);
    pump();
    save(u"provider_page_narrow"_s);
}

TEST_P(AiProviderRenders, PolicyCards)
{
    themeController().setMode(GetParam().mode);
    m_scope.setLanguageCode(QString::fromLatin1(GetParam().language));
    container({}, u"individual"_s);
    m_routes.push_back(m_window->push(new AiUsagePolicyPage(*m_container, false)));
    save(u"policy_page"_s);
    click(shown(u"aiUsagePolicyCard_company"_s));
    save(u"policy_page_changed"_s);
    m_window->resize(420, 820);
    save(u"policy_page_narrow"_s);
}

INSTANTIATE_TEST_SUITE_P(Looks, AiProviderRenders,
                         ::testing::Values(AiLook{"light_en", ThemeMode::Light, "en"},
                                           AiLook{"dark_en", ThemeMode::Dark, "en"},
                                           AiLook{"light_my", ThemeMode::Light, "my"},
                                           AiLook{"dark_my", ThemeMode::Dark, "my"}),
                         CaseName{});

} // namespace
} // namespace tavrin::test
