/*
 * Checks how the assistant's conversation is set up for a company and how the scan areas are
 * chosen. The set-up asks the service to create the conversation, reads its slug and retention
 * days, and puts them into the selection providers that other parts of the feature read. The
 * providers keep their results, so a test that changes an input or wants a new request has to
 * invalidate the provider concerned first. Service answers are scripted in the fixture's store
 * before each request.
 */
#include "ask_conversation_fixture.h"

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

using ai_assistant::CleanupOption;

class AssistantSetupTest : public AskConversationFixture {
protected:
    // Adds to the fixture's overrides instead of replacing them. The repository is built on the
    // fixture's m_api, so its requests reach the scripted store.
    std::vector<Override> extraOverrides() override
    {
        std::vector<Override> overrides = AskConversationFixture::extraOverrides();
        overrides.push_back(ai_assistant::assistantSetupRepositoryProvider.overrideWith(
            [this](Ref &) { return ai_assistant::makeAssistantSetupRepository(m_api); }));
        // The function reads m_company when the provider is evaluated, so changing the member has
        // no effect until the provider is invalidated.
        overrides.push_back(ai_assistant::aiChatCompanyIdProvider.overrideWith(
            [this](Ref &) { return m_company; }));
        return overrides;
    }

    // Runs the set-up once from the start. The order matters: invalidate drops the former result,
    // future starts the new run, and the clock may move only after that, as the run is then
    // waiting for it.
    Result<std::optional<QString>> setUpConversation()
    {
        m_container->invalidate(ai_assistant::personalChatInitProvider);
        auto setUp = m_container->future(ai_assistant::personalChatInitProvider);
        // The set-up waits one turn of the clock before it changes anything.
        m_clock.advance(std::chrono::milliseconds(0));
        return runTask(std::move(setUp));
    }

    std::optional<QString> m_company = kSessionCompany;
};

// One answer to the create request and the selections it should lead to. Without a slug the set-up
// is expected to fail, and cleanup is not looked at.
struct SetupCase {
    const char *name;
    QJsonObject conversation;
    int status = 201;
    std::optional<QString> slug;
    CleanupOption cleanup = CleanupOption::None;
};

TEST_F(AssistantSetupTest, TheServicesConversationSetsTheSelections)
{
    const QJsonObject base{
        {u"id"_s, u"c-ask"_s}, {u"name"_s, u"Personal Chat Room"_s}, {u"slug"_s, kSlug}};
    // Copies the base conversation and sets one key, so each case differs from a good answer in a
    // single place.
    auto with = [&](const char *key, const QJsonValue &value) {
        QJsonObject object = base;
        object.insert(QString::fromLatin1(key), value);
        return object;
    };
    // 7 days give Week and 30 give Month, also when written as 30.0, while 14 matches no option
    // and gives None. Status 200 and 201 are accepted; 202 fails although the body is good.
    const std::vector<SetupCase> cases{
        {"a_week", with("retention_days", 7), 201, kSlug, CleanupOption::Week},
        {"a_month_written_as_a_fraction", with("retention_days", 30.0), 200, kSlug,
         CleanupOption::Month},
        {"other_days_are_none", with("retention_days", 14), 201, kSlug, CleanupOption::None},
        {"an_empty_slug_fails", with("slug", u""_s), 201, std::nullopt},
        {"another_success_status_fails", base, 202, std::nullopt},
        {"a_slug_of_the_wrong_kind_fails", with("slug", 5), 201, std::nullopt},
    };
    for (const SetupCase &c : cases) {
        SCOPED_TRACE(c.name);
        m_store->scripted[u"POST /conversation/create/ask"_s].push_back(
            FakeAnswer(FakeResponse::json(QJsonObject{{u"data"_s, c.conversation}}, c.status)));
        const Result<std::optional<QString>> slug = setUpConversation();
        // Different causes end in the same message, so an empty slug, a slug of the wrong kind and
        // an unexpected status look alike to the caller.
        if (!c.slug) {
            ASSERT_TRUE(slug.isFailure());
            EXPECT_EQ(slug.failure()->message, u"Personal chat initialization failed"_s);
            continue;
        }
        ASSERT_TRUE(slug.isSuccess());
        EXPECT_EQ(*slug.data(), c.slug);
        EXPECT_EQ(m_container->read(ai_assistant::personalChatSlugProvider), c.slug);
        EXPECT_EQ(m_container->read(ai_assistant::selectedChatProvider), c.slug);
        // The 14-day case runs after the one that gave Month, so None there shows that no old
        // choice is left over.
        EXPECT_EQ(m_container->read(ai_assistant::cleanupOptionProvider), c.cleanup);
    }
    // Compared as a whole object, so an additional key in the request would fail as well as a
    // missing one.
    EXPECT_EQ(m_store->createBodies.last(), (QJsonObject{{u"type"_s, u"private"_s},
                                                         {u"name"_s, u"Personal Chat Room"_s},
                                                         {u"company_id"_s, kSessionCompany}}));
    EXPECT_TRUE(waitUntil([&] { return state().hasLoadedOnce; })) << "its messages start loading";
}

TEST_F(AssistantSetupTest, WithoutACompanyThereIsNoConversation)
{
    m_company.reset();
    // Needed because the provider may still hold the company it read before the member was
    // cleared.
    m_container->invalidate(ai_assistant::aiChatCompanyIdProvider);
    const Result<std::optional<QString>> slug = setUpConversation();
    // Having no company is a success without a slug, not a failure, and no create request may be
    // sent for it.
    ASSERT_TRUE(slug.isSuccess());
    EXPECT_FALSE(slug.data()->has_value());
    EXPECT_TRUE(m_store->createBodies.isEmpty());
}

TEST_F(AssistantSetupTest, ScanAreasAreChosenInOrderAndSentOnlyWhenChosen)
{
    // Three areas are offered and two remain: the one with an empty value is dropped although it
    // has a label, and "note" is kept without one.
    m_store->askTypes =
        QJsonArray{QJsonObject{{u"value"_s, u"all"_s}, {u"label"_s, u"All areas"_s}},
                   QJsonObject{{u"value"_s, u"note"_s}},
                   QJsonObject{{u"value"_s, u""_s}, {u"label"_s, u"Nothing"_s}}};
    const Result<QList<ai_assistant::AskScanType>> types =
        runTask(m_container->future(ai_assistant::askScanTypesProvider));
    ASSERT_TRUE(types.isSuccess());
    ASSERT_EQ(types.data()->size(), 2);
    EXPECT_EQ(types.data()->at(1).label, u"note"_s) << "a type without a label shows its value";

    auto &selection =
        m_container->read(ai_assistant::askScanTypeSelectionProvider(kSlug).notifier());
    // Held until the end of the test, so the provider has a listener throughout while the
    // selection under it changes.
    Subscription kept =
        m_container->listen(ai_assistant::effectiveAskTypesProvider(kSlug), [](const auto &) {});
    // No value means that nothing was chosen, which is kept apart from an empty list.
    EXPECT_FALSE(m_container->read(ai_assistant::effectiveAskTypesProvider(kSlug)));
    // The second "tasks" takes the first one out again: note, then note and tasks, then note,
    // tasks and chat, then note and chat. The rest keep the order in which they were chosen.
    for (const char *value : {"note", "tasks", "chat", "tasks"})
        selection.update([&](QStringList s) {
            return ai_assistant::toggledScanTypes(std::move(s), QString::fromLatin1(value));
        });
    EXPECT_EQ(m_container->read(ai_assistant::effectiveAskTypesProvider(kSlug)),
              (QStringList{u"note"_s, u"chat"_s}));
    // Choosing "all" clears the single areas, and the effective value is again none rather than a
    // list holding "all".
    selection.update(
        [](QStringList s) { return ai_assistant::toggledScanTypes(std::move(s), u"all"_s); });
    EXPECT_FALSE(m_container->read(ai_assistant::effectiveAskTypesProvider(kSlug)));

    // This answer has no "data" list. The reading must end in a success with no areas, so that a
    // failed picker does not turn into an error for the chat.
    m_store->scripted[u"GET /message/ask-types"_s].push_back(
        FakeAnswer(FakeResponse::json(QJsonObject{{u"items"_s, QJsonArray{}}})));
    // Without this the future would give the two areas loaded earlier, and the scripted answer
    // would not be asked for.
    m_container->invalidate(ai_assistant::askScanTypesProvider);
    const Result<QList<ai_assistant::AskScanType>> none =
        runTask(m_container->future(ai_assistant::askScanTypesProvider));
    ASSERT_TRUE(none.isSuccess());
    EXPECT_TRUE(none.data()->isEmpty()) << "no picker when the list cannot be read";
}

} // namespace

} // namespace tavrin::test
