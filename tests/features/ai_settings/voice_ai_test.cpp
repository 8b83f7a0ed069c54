// The voice providers: the list as the service reports it, key tests with
// the typed key trimmed and never kept, the disconnect path, and the page's
// looks.
#include "ai_screen_fixture.h"

#include "features/ai_settings/domain/voice_providers.h"
#include "features/ai_settings/presentation/voice_ai_page.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/controls/common_button.h"
#include "shared/feedback/app_toast.h"
#include "shared/fields/common_text_field.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/kit_clock.h"
#include "shared/theme/theme_controller.h"
#include "support/case_name.h"
#include "support/render_output.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

// Adds waiting and page opening to the shared screen fixture. Tests prepare m_store or m_service
// first and only then create the container, so the first load already sees the prepared answer.
class VoiceProviders : public AiScreenFixture {
protected:
    // Settled means that loading has ended, not that it worked: a failed load also returns from
    // here, so callers check hasData before they use the providers.
    const VoiceProvidersState &settled()
    {
        EXPECT_TRUE(
            waitUntil([&] { return !m_container->read(voiceProvidersProvider).isLoading; }));
        return m_container->read(voiceProvidersProvider);
    }

    // container() has to come first, since the page is built on *m_container. The pump after
    // settling lets the page show the loaded state before a test looks for its widgets.
    void openVoicePage()
    {
        container();
        m_routes.push_back(m_window->push(new VoiceAiPage(*m_container, false)));
        (void)settled();
        pump();
    }
};

TEST_F(VoiceProviders, TheListIsWhatTheServiceReportsWithTheBuiltInVoiceAsItSaysAndNoSwitch)
{
    // One offered voice and one stored key give the two expected rows. Gemini is in neither, so it
    // must not appear from a list built into the app.
    m_store->offeredVoices = {u"miravel_tts"_s};
    m_store->addVoiceKey(u"acme_voice"_s, u"acme-voice-key-12345"_s);
    container();
    const VoiceProvidersState &state = settled();
    ASSERT_TRUE(state.hasData);
    ASSERT_EQ(state.providers.size(), 2) << "Gemini is gone once the service does not list it";
    EXPECT_TRUE(state.providers.at(0).isBuiltInVoice());
    EXPECT_FALSE(state.providers.at(0).isActive());
    EXPECT_EQ(state.providers.at(0).name, u"Miravel TTS"_s);
    // This provider has no display name of its own, so its key is shown as it came, while
    // miravel_tts becomes "Miravel TTS". It also gets the general voice icon.
    EXPECT_EQ(state.providers.at(1).name, u"acme_voice"_s);
    EXPECT_EQ(state.providers.at(1).icon, u"assets/svgs/voice_ai_integration_icon.svg"_s);
    EXPECT_TRUE(state.providers.at(1).isActive());
}

TEST_F(VoiceProviders, AKeyIsSentTrimmedAndOnlyItsMaskIsKept)
{
    openVoicePage();
    click(shown(u"voiceConnect"_s));
    auto *sheet = shown<VoiceConnectSheet>(u"voiceConnectSheet"_s);
    ASSERT_NE(sheet, nullptr);
    CommonTextField *field = sheet->keyField(u"gemini"_s);
    CommonButton *button = sheet->keyButton(u"gemini"_s);
    ASSERT_TRUE(field && button);
    EXPECT_EQ(field->lineEdit()->echoMode(), QLineEdit::Password);
    // These blanks stay in the field and end up in front of the key typed next, so the later check
    // covers trimming at both ends.
    QTest::keyClicks(field->lineEdit(), u"   "_s);
    pump();
    EXPECT_FALSE(button->isEnabled()) << "blanks alone are no key";
    QTest::keyClicks(field->lineEdit(), u"AIza-voice-sentinel-98765  "_s);
    pump();
    ASSERT_TRUE(button->isEnabled());
    click(button);
    // The sheet closing is the sign of success. If it stays open, the failure text gives the
    // number of requests sent and the current toast, which tells a click that sent nothing from a
    // refused key.
    EXPECT_TRUE(waitUntil([&] {
        pump();
        return shown(u"voiceConnectSheet"_s) == nullptr;
    })) << m_service.requests("POST", u"/voices/company-config/provider"_s).size()
        << " " << AppToast::liveMessage().value_or(QString()).toStdString();
    const std::optional<FakeRequest> sent =
        m_service.lastRequest("POST", u"/voices/company-config/provider"_s);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->json().value(u"api_key"_s).toString(), u"AIza-voice-sentinel-98765"_s);
    const VoiceProvidersState &state = m_container->read(voiceProvidersProvider);
    ASSERT_EQ(state.providers.size(), 1);
    EXPECT_TRUE(state.providers.first().isActive());
    // The mask keeps the end of the key, 98765, so a user can recognise it. The label check below
    // makes sure that its beginning, AIza, is not shown.
    EXPECT_TRUE(state.providers.first().maskedApiKey.endsWith(u"98765"_s));
    auto *masked = waitShown<QLabel>(u"voiceMaskedKey_gemini"_s);
    ASSERT_NE(masked, nullptr);
    EXPECT_FALSE(masked->text().contains(u"AIza"_s));
}

TEST_F(VoiceProviders, DisconnectNamesTheProviderKeyWithoutAnId)
{
    // The scripted row carries no id, so disconnectId() has to fall back to the provider key,
    // gemini.
    m_service.script("GET", u"/voices/configs"_s,
                     FakeAnswer{FakeResponse::json(QJsonObject{
                         {u"data"_s, QJsonArray{QJsonObject{{u"provider"_s, u"gemini"_s},
                                                            {u"api_key"_s, u"xxxxxxxxxx12345"_s},
                                                            {u"is_setup"_s, true}}}}})});
    // The script replaces only the GET answer. The disconnect still reaches the store, which needs
    // a real key for the final check to mean something.
    m_store->addVoiceKey(u"gemini"_s, u"AIza-stored-0000000"_s);
    container();
    const VoiceProvidersState &state = settled();
    ASSERT_EQ(state.providers.size(), 1);
    EXPECT_EQ(state.providers.first().disconnectId(), u"gemini"_s);
    // Held to the end of the test so that the disconnect provider has a listener while its task
    // runs.
    const Subscription keep =
        m_container->listen(voiceDisconnectProvider, [](const AiDisconnectState &) {});
    EXPECT_TRUE(
        runTask(m_container->read(voiceDisconnectProvider.notifier()).disconnect(u"gemini"_s)));
    EXPECT_TRUE(m_service.lastRequest("POST", u"/voices/company-config/provider/gemini"_s));
    EXPECT_TRUE(m_store->voiceKeys().isEmpty());
}

// is_setup arrives as the text "yes" instead of a boolean. The whole list is refused rather than
// one row skipped, and the page shows the load failure in place of the connect button.
TEST_F(VoiceProviders, AMemberOfTheWrongTypeFailsTheList)
{
    m_service.script("GET", u"/voices/configs"_s,
                     FakeAnswer{FakeResponse::json(QJsonObject{
                         {u"data"_s, QJsonArray{QJsonObject{{u"provider"_s, u"gemini"_s},
                                                            {u"is_setup"_s, u"yes"_s}}}}})});
    openVoicePage();
    EXPECT_FALSE(m_container->read(voiceProvidersProvider).hasData);
    EXPECT_NE(shown(u"aiLoadFailed"_s), nullptr);
    EXPECT_EQ(shown(u"voiceConnect"_s), nullptr);
}

// The name labels both the test case and the saved pictures, so it must be unique within the
// suite.
struct VoiceLook {
    const char *name;
    ThemeMode mode;
    const char *language;
};

class VoiceRenders
    : public VoiceProviders
    , public ::testing::WithParamInterface<VoiceLook> {};

TEST_P(VoiceRenders, PageWithAndWithoutAnActiveKey)
{
    // Theme and language are set before the page is opened, so it is built in the look being
    // saved.
    themeController().setMode(GetParam().mode);
    m_scope.setLanguageCode(QString::fromLatin1(GetParam().language));
    m_store->offeredVoices = {u"gemini"_s, u"miravel_tts"_s};
    openVoicePage();
    const auto save = [&](const QString &screen) { saveRender(screen, GetParam().name); };
    save(u"voice_page_terms"_s);
    // This changes the service's store behind the app's back, so the configs must be loaded again
    // before the page can show the key as active.
    m_store->addVoiceKey(u"gemini"_s, u"AIza-render-0000012345"_s);
    (void)runTask(m_container->read(voiceProvidersProvider.notifier()).loadConfigs());
    save(u"voice_page_active"_s);
    click(shown(u"voiceConnect"_s));
    save(u"voice_connect_sheet"_s);
}

INSTANTIATE_TEST_SUITE_P(Looks, VoiceRenders,
                         ::testing::Values(VoiceLook{"light_en", ThemeMode::Light, "en"},
                                           VoiceLook{"dark_en", ThemeMode::Dark, "en"},
                                           VoiceLook{"light_my", ThemeMode::Light, "my"},
                                           VoiceLook{"dark_my", ThemeMode::Dark, "my"}),
                         CaseName{});

} // namespace
} // namespace tavrin::test
