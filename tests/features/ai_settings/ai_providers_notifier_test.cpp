// The session's provider list against the fake service: the merge, failed
// loads, the policy choosing the key path, overlapping key tests and the
// reload after a disconnect.
#include "ai_service_fixture.h"

#include "features/ai_settings/domain/ai_settings_providers.h"
#include "support/case_name.h"

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

class AiProvidersList : public AiServiceFixture {
protected:
    const AiProvidersState &settled()
    {
        EXPECT_TRUE(waitUntil([&] { return !m_container->read(aiProvidersProvider).isLoading; }));
        return m_container->read(aiProvidersProvider);
    }

    AiProvidersNotifier &notifier() { return m_container->read(aiProvidersProvider.notifier()); }

    static const AiProvider *find(const AiProvidersState &state, const QString &key)
    {
        for (const AiProvider &entry : state.providers)
            if (entry.provider == key)
                return &entry;
        return nullptr;
    }
};

TEST_F(AiProvidersList, StoredKeysJoinTheBuiltInListMaskedAndExtraProvidersFollow)
{
    m_store->addCompanyKey(u"ollama"_s, u"local-model-key-000111"_s);
    m_store->addCompanyKey(u"claude"_s, u"sk-ant-abcdefghijk-TAIL9"_s);
    container();
    const AiProvidersState &state = settled();
    ASSERT_TRUE(state.hasData);
    ASSERT_EQ(state.providers.size(), 9);
    EXPECT_EQ(state.providers.at(2).provider, u"claude"_s);
    EXPECT_TRUE(state.providers.at(2).keyConnected);
    EXPECT_TRUE(state.providers.at(2).maskedApiKey.endsWith(u"TAIL9"_s));
    EXPECT_EQ(state.providers.at(8).provider, u"ollama"_s);
    EXPECT_EQ(state.providers.at(8).name, u"Qxlama"_s);
}

TEST_F(AiProvidersList, AnUnreadableListIsAnErrorNeverAHalfList)
{
    m_store->addCompanyKey(u"claude"_s, u"sk-ant-abcdefghijk-TAIL9"_s);
    m_service.script("GET", u"/llm/configs"_s,
                     FakeAnswer{FakeResponse::json(QJsonObject{
                         {u"data"_s, QJsonArray{QJsonObject{{u"provider"_s, u"gemini"_s}},
                                                QJsonObject{{u"provider"_s, 7}}}}})});
    container();
    const AiProvidersState &failed = settled();
    EXPECT_FALSE(failed.hasData);
    EXPECT_EQ(failed.error, u"Something went wrong. Please try again."_s);
    for (const AiProvider &entry : failed.providers)
        EXPECT_FALSE(entry.keyConnected) << entry.provider.toStdString();

    (void)runTask(notifier().loadConfigs());
    ASSERT_TRUE(find(settled(), u"claude"_s)->keyConnected);
    m_service.script("GET", u"/llm/configs"_s, FakeAnswer{FakeResponse::message(500, u"down"_s)});
    (void)runTask(notifier().loadConfigs());
    const AiProvidersState &kept = settled();
    EXPECT_TRUE(kept.error);
    EXPECT_TRUE(find(kept, u"claude"_s)->keyConnected) << "a failed reload keeps the list";
}

struct PolicyPathCase {
    const char *name;
    std::optional<QString> mode;
    QString path;
};

class AiKeyPathByPolicy
    : public AiProvidersList
    , public ::testing::WithParamInterface<PolicyPathCase> {};

TEST_P(AiKeyPathByPolicy, TheCompanysPolicyChoosesWhoseKeyIsSaved)
{
    container({}, GetParam().mode);
    (void)settled();
    const AiKeySaveOutcome outcome =
        runTask(notifier().testAndSave(u"gemini"_s, u"AIza-sentinel-0123456789"_s));
    EXPECT_TRUE(outcome.saved) << outcome.message.toStdString();
    EXPECT_TRUE(m_service.lastRequest("POST", GetParam().path));
    EXPECT_EQ(m_service.requests("POST", u"/llm/company-config/provider"_s).size() +
                  m_service.requests("POST", u"/llm/individual-configs/provider"_s).size(),
              1);
    EXPECT_TRUE(find(m_container->read(aiProvidersProvider), u"gemini"_s)->isSetup);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AiKeyPathByPolicy,
    ::testing::Values(PolicyPathCase{"NoPolicy", std::nullopt, u"/llm/company-config/provider"_s},
                      PolicyPathCase{"Company", u"company"_s, u"/llm/company-config/provider"_s},
                      PolicyPathCase{"Individual", u"individual"_s,
                                     u"/llm/individual-configs/provider"_s}),
    CaseName{});

TEST_F(AiProvidersList, OverlappingTestsOfTwoProvidersKeepEachOther)
{
    container();
    (void)settled();
    FakeGate gate;
    m_service.script(
        "POST", u"/llm/company-config/provider"_s,
        FakeAnswer::stallBeforeHeaders(
            &gate,
            FakeResponse::json(QJsonObject{
                {u"data"_s, QJsonObject{{u"id"_s, u"slow"_s}, {u"provider"_s, u"claude"_s}}}})));
    auto slow = notifier().testAndSave(u"claude"_s, u"sk-ant-slow-0123456789"_s);
    EXPECT_EQ(m_container->read(aiProvidersProvider).testingProvider, u"claude"_s);
    const AiKeySaveOutcome quick =
        runTask(notifier().testAndSave(u"gemini"_s, u"AIza-quick-0123456789"_s));
    EXPECT_TRUE(quick.saved);
    gate.release();
    EXPECT_TRUE(runTask(std::move(slow)).saved);
    const AiProvidersState &state = m_container->read(aiProvidersProvider);
    EXPECT_EQ(find(state, u"claude"_s)->id, u"slow"_s);
    EXPECT_TRUE(find(state, u"gemini"_s)->isSetup);
    EXPECT_FALSE(state.testingProvider);
}

TEST_F(AiProvidersList, ARefusedKeyChangesNothingAndSaysWhy)
{
    m_store->refusedKeys.insert(u"sk-wrong-key-000"_s);
    container();
    const QList<AiProvider> before = settled().providers;
    const AiKeySaveOutcome outcome =
        runTask(notifier().testAndSave(u"claude"_s, u"sk-wrong-key-000"_s));
    EXPECT_FALSE(outcome.saved);
    EXPECT_EQ(outcome.message, m_store->refusalMessage);
    EXPECT_EQ(m_container->read(aiProvidersProvider).providers, before);
}

TEST_F(AiProvidersList, ADisconnectReloadsTheListBeforeItEnds)
{
    m_store->addCompanyKey(u"claude"_s, u"sk-ant-abcdefghijk-TAIL9"_s);
    container();
    ASSERT_TRUE(find(settled(), u"claude"_s)->keyConnected);
    AiDisconnectNotifier &disconnect = m_container->read(aiDisconnectProvider(false).notifier());
    const Subscription keep =
        m_container->listen(aiDisconnectProvider(false), [](const AiDisconnectState &) {});
    EXPECT_TRUE(runTask(disconnect.disconnect(
        find(m_container->read(aiProvidersProvider), u"claude"_s)->disconnectId())));
    EXPECT_FALSE(find(m_container->read(aiProvidersProvider), u"claude"_s)->keyConnected);
    EXPECT_FALSE(runTask(disconnect.disconnect(u"claude"_s)));
    EXPECT_EQ(m_container->read(aiDisconnectProvider(false)).error, u"Configuration not found."_s);
}

} // namespace
} // namespace tavrin::test
