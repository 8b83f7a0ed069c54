// The behaviour and persona operations of the AI client against the fake
// service over loopback, and the list, deletion, assignment and form
// notifiers over them.
#include "ai_behaviour_fixture.h"

#include "features/ai_settings/domain/behaviours/ai_behavior_providers.h"
#include "support/case_name.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

// The text a call fails with when its answer can't be read, as opposed to a message sent by the
// service, such as "busy" in the paging test.
const QString kGeneric = u"Something went wrong. Please try again."_s;

// One scripted answer and the number of records it must give. An answer without records counts 0,
// which is a success and distinct from a failure.
struct AnswerCase {
    const char *name;
    // Picks both the endpoint to script and, in countOf, the client call that reads it.
    const char *path;
    const char *body;
    /// -1: the call fails with the generic text.
    int count;
};

class AiBehaviourAnswers
    : public AiBehaviourFixture
    , public ::testing::WithParamInterface<AnswerCase> {};

// How many records one answer gives, or -1 when it fails whole.
template <class T, class Count>
int countOf(const Result<T> &result, Count count)
{
    // Checking the failure text here lets the caller compare a single number for both outcomes.
    if (const Failure *failure = result.failure()) {
        EXPECT_EQ(failure->message, kGeneric);
        return -1;
    }
    return int(count(*result.data()));
}

// Maps an endpoint's path to its client call and says what to count in the result. The last return
// takes any path not matched before it, so a new endpoint needs its own branch above, or the wrong
// call is made for it.
int countOf(AiApiService &service, const QString &path)
{
    const auto list = [](const auto &items) { return items.size(); };
    if (path == u"/gems")
        return countOf(runTask(service.getAiBehaviors(1, AiBehaviorStatus::active)),
                       [](const AiBehaviorsPage &page) { return page.items.size(); });
    if (path == u"/gems/options")
        return countOf(runTask(service.getAiBehaviorOptions()), list);
    if (path == u"/llm/models")
        return countOf(runTask(service.getLlmModels(u"claude"_s)), list);
    if (path == u"/llm/quota-options")
        return countOf(runTask(service.getQuotaOptions()), list);
    // A persona is a single record, so its provider lines are counted instead.
    if (path == u"/bot-behaviors")
        return countOf(runTask(service.getBotBehavior()),
                       [](const BotBehaviorResponse &r) { return r.providers.size(); });
    return countOf(runTask(service.getBotBehaviorOptions()),
                   [](const BotBehaviorOptionsResponse &r) { return r.categories.size(); });
}

TEST_P(AiBehaviourAnswers, ReadWholeOrFailWhole)
{
    const AnswerCase &c = GetParam();
    // Scripted before the call is made, as raw bytes with status 200, so that a failure comes from
    // reading the body and not from the status.
    m_service.script("GET", QString::fromUtf8(c.path),
                     FakeAnswer{FakeResponse::raw(200, QByteArray(c.body), "application/json")});
    EXPECT_EQ(countOf(service(), QString::fromUtf8(c.path)), c.count);
}

// Strictness differs by endpoint. Under /gems a null data is an empty page, but one bad element
// fails the page. The options list drops non-objects and empty or missing ids, leaving 1 of 4, yet
// fails on a numeric id. For the persona a null data makes the body itself the record, while a
// list there fails. Quota options need data to be present.
INSTANTIATE_TEST_SUITE_P(
    Answers, AiBehaviourAnswers,
    ::testing::Values(
        AnswerCase{"gems_data_null", "/gems", R"({"data":null})", 0},
        AnswerCase{"gems_data_object", "/gems", R"({"data":{"id":"g"}})", -1},
        AnswerCase{"gems_element_not_object", "/gems", R"({"data":[{"id":"g"},3]})", -1},
        AnswerCase{"gems_missing_id", "/gems", R"({"data":[{"id":"g"},{"name":"x"}]})", -1},
        AnswerCase{"options_drop_non_objects_and_empty_ids", "/gems/options",
                   R"({"data":[{"id":"a","name":"A"},7,{"id":"","name":"B"},{"name":"C"}]})", 1},
        AnswerCase{"options_numeric_id", "/gems/options", R"({"data":[{"id":1,"name":"A"}]})", -1},
        AnswerCase{"models_list", "/llm/models", R"({"data":["m1","m2"]})", 2},
        AnswerCase{"models_number", "/llm/models", R"({"data":["m1",2]})", -1},
        AnswerCase{"quota_missing_data", "/llm/quota-options", R"({})", -1},
        AnswerCase{"quota_text_value", "/llm/quota-options",
                   R"({"data":[{"key":"a","value":"lots"}]})", -1},
        AnswerCase{"persona_data_null_reads_body", "/bot-behaviors",
                   R"({"data":null,"id":"b","providers":[{"provider":"claude"}]})", 1},
        AnswerCase{"persona_data_list", "/bot-behaviors", R"({"data":[]})", -1},
        AnswerCase{"persona_options_text_member_skipped", "/llm/bot-behavior-options",
                   R"({"gender":[{"value":"male","label":"Male"}],"message":"ok"})", 1},
        AnswerCase{"persona_options_non_object", "/llm/bot-behavior-options",
                   R"({"tone":["calm"]})", -1},
        AnswerCase{"persona_options_list_body", "/llm/bot-behavior-options", R"([])", -1}),
    CaseName{});

struct SaveCase {
    const char *name;
    BotBehaviorSave save;
    // A list of pairs rather than a map, because tone[] repeats once per tone and the order of the
    // fields is checked too.
    QList<QPair<QString, QString>> fields;
};

class PersonaSave
    : public AiBehaviourFixture
    , public ::testing::WithParamInterface<SaveCase> {};

TEST_P(PersonaSave, SendsOnlyGivenFieldsInOrder)
{
    const SaveCase &c = GetParam();
    const Result<BotBehavior> saved = runTask(service().saveBotBehavior(c.save));
    // The streamed message is evaluated only when the check fails, which is when there is a
    // failure to read it from.
    ASSERT_NE(saved.data(), nullptr) << saved.failure()->message.toStdString();
    ASSERT_EQ(m_behaviours->personaSaves.size(), 1);
    EXPECT_EQ(m_behaviours->personaSaves.first(), c.fields);
}

// BotBehaviorSave is filled by position: gender, name, profile id, profile type, tones, working
// style. The fields go out in another order, with the tones last. In the second case an empty name
// and an empty tone list are left out just like absent values.
INSTANTIATE_TEST_SUITE_P(
    Saves, PersonaSave,
    ::testing::Values(
        SaveCase{"three_tones_after_every_field",
                 BotBehaviorSave{u"male"_s, u"Max"_s, u"av-2"_s, BotProfileType::avatar,
                                 QStringList{u"friendly"_s, u"humorous"_s, u"empathetic"_s},
                                 u"concise"_s},
                 {{u"name"_s, u"Max"_s},
                  {u"profile_type"_s, u"avatar"_s},
                  {u"profile_id"_s, u"av-2"_s},
                  {u"gender"_s, u"male"_s},
                  {u"working_style"_s, u"concise"_s},
                  {u"tone[]"_s, u"friendly"_s},
                  {u"tone[]"_s, u"humorous"_s},
                  {u"tone[]"_s, u"empathetic"_s}}},
        SaveCase{"empty_name_and_tones_send_nothing",
                 BotBehaviorSave{std::nullopt, u""_s, u"up-9"_s, BotProfileType::attachment,
                                 QStringList{}, std::nullopt},
                 {{u"profile_type"_s, u"attachment"_s}, {u"profile_id"_s, u"up-9"_s}}}),
    CaseName{});

TEST_F(AiBehaviourFixture, SavedPersonaComesBackAsTheServiceStoredIt)
{
    const Result<BotBehavior> saved = runTask(service().saveBotBehavior(
        BotBehaviorSave{std::nullopt, std::nullopt, u"av-2"_s, BotProfileType::avatar,
                        QStringList{u"formal"_s, u"concise"_s}, std::nullopt}));
    ASSERT_NE(saved.data(), nullptr);
    EXPECT_EQ(saved.data()->tone, (QStringList{u"formal"_s, u"concise"_s}));
    EXPECT_EQ(saved.data()->profileId, u"av-2"_s);
    // Read again from the service, so the checks cover what was stored and not just the answer to
    // the save. No name was sent, so the stored one must still be there, as must the gem.
    const Result<BotBehaviorResponse> read = runTask(service().getBotBehavior());
    ASSERT_NE(read.data(), nullptr);
    EXPECT_EQ(read.data()->botBehavior.name, u"Ava"_s);
    ASSERT_TRUE(read.data()->gem);
    EXPECT_EQ(read.data()->gem->quota, 10000);
}

TEST_F(AiBehaviourFixture, AssignChangeAndDetachAMember)
{
    ProviderContainer &c = container();
    AiBehaviorAssignUsersNotifier &assign = c.read(aiBehaviorAssignUsersProvider.notifier());
    EXPECT_TRUE(runTask(assign.submit(u"gem-1"_s, {u"m7"_s})));
    // Requests are looked up by route template, while the path checked below has the real id
    // filled in.
    const std::optional<FakeRequest> sent = m_service.lastRequest("POST", u"/gems/{id}/users"_s);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->path, m_service.apiPath(u"/gems/gem-1/users"_s));
    EXPECT_EQ(sent->json(), (QJsonObject{{u"user_ids"_s, QJsonArray{u"m7"_s}}}));
    // Assigning a member who already has a behaviour moves them: the service's entry for m7 goes
    // from gem-1 to gem-2 with this one request.
    EXPECT_TRUE(runTask(assign.submit(u"gem-2"_s, {u"m7"_s})));
    EXPECT_EQ(m_behaviours->assignments.value(u"m7"_s), u"gem-2"_s);
    // No separate removal of the old behaviour went out.
    EXPECT_TRUE(m_service.requests("DELETE", u"/gems/{id}/users/{uid}"_s).isEmpty());

    EXPECT_TRUE(runTask(assign.detach(u"gem-2"_s, u"m7"_s)));
    EXPECT_FALSE(m_behaviours->assignments.contains(u"m7"_s));

    // Each failure reaches the state once, also when the same text comes again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // m7 was detached above, so both attempts fail with the same text. Clearing the error in
        // between matters: otherwise the second check could pass on the text left by the first
        // attempt.
        EXPECT_FALSE(runTask(assign.detach(u"gem-2"_s, u"m7"_s)));
        EXPECT_EQ(c.read(aiBehaviorAssignUsersProvider).error, u"Not attached."_s);
        assign.clearError();
        EXPECT_EQ(c.read(aiBehaviorAssignUsersProvider).error, std::nullopt);
    }
}

TEST_F(AiBehaviourFixture, ListPagesDeletesAndTakesSavedBehavioursWithoutReload)
{
    // Sixteen extra behaviours bring the active list to 18, more than the 15 of one page, so the
    // second page adds 3 and ends the list.
    for (int i = 0; i < 16; ++i)
        m_behaviours->add(QJsonObject{{u"name"_s, u"Extra "_s + QString::number(i)}});
    ProviderContainer &c = container();
    auto keep =
        c.listen(aiBehaviorsProvider(AiBehaviorStatus::active), [](const AiBehaviorsState &) {});
    // The first page arrives asynchronously, so the counts below hold only once loading has
    // finished.
    ASSERT_TRUE(waitUntil(
        [&] { return !c.read(aiBehaviorsProvider(AiBehaviorStatus::active)).isLoading; }));
    AiBehaviorsNotifier &list = c.read(aiBehaviorsProvider(AiBehaviorStatus::active).notifier());
    EXPECT_EQ(c.read(aiBehaviorsProvider(AiBehaviorStatus::active)).items.size(), 15);
    EXPECT_TRUE(c.read(aiBehaviorsProvider(AiBehaviorStatus::active)).hasMore);

    // A failed further page keeps the items and asks for the same page again.
    m_service.script("GET", u"/gems"_s, FakeAnswer{FakeResponse::message(500, u"busy"_s)});
    runTask(list.loadMore());
    EXPECT_EQ(c.read(aiBehaviorsProvider(AiBehaviorStatus::active)).loadMoreError, u"busy"_s);
    // After a failure another loadMore sends nothing: the count stays at 2, the first page and the
    // failed one. It takes retryLoadMore to ask for page 2 again.
    runTask(list.loadMore());
    EXPECT_EQ(m_service.requests("GET", u"/gems"_s).size(), 2);
    runTask(list.retryLoadMore());
    const QList<FakeRequest> pages = m_service.requests("GET", u"/gems"_s);
    EXPECT_EQ(pages.last().query.queryItemValue(u"page"_s), u"2"_s);
    EXPECT_EQ(pages.last().query.queryItemValue(u"per_page"_s), u"15"_s);
    EXPECT_EQ(pages.last().query.queryItemValue(u"status"_s), u"active"_s);
    EXPECT_EQ(c.read(aiBehaviorsProvider(AiBehaviorStatus::active)).items.size(), 18);
    EXPECT_FALSE(c.read(aiBehaviorsProvider(AiBehaviorStatus::active)).hasMore);

    AiBehaviorDeleteNotifier &remove = c.read(aiBehaviorDeleteProvider.notifier());
    // Deleting marks the behaviour inactive at the service, which keeps the record, while the open
    // list drops it and has gem-2 in front.
    EXPECT_TRUE(runTask(remove.remove(u"gem-1"_s)));
    EXPECT_EQ(c.read(aiBehaviorsProvider(AiBehaviorStatus::active)).items.first().id, u"gem-2"_s);
    EXPECT_EQ(m_behaviours->behaviour(u"gem-1"_s)->value(u"status"_s), u"inactive"_s);

    AiBehaviorFormNotifier &form = c.read(aiBehaviorFormProvider.notifier());
    AiBehaviorWrite write;
    write.name = u"Fresh"_s;
    // No id means create, and the new behaviour goes to the front of the open list. Submitting
    // again with the created id updates that entry, which keeps its place.
    const std::optional<CompanyAiBehavior> created = runTask(form.submit(std::nullopt, write));
    ASSERT_TRUE(created);
    EXPECT_EQ(c.read(aiBehaviorsProvider(AiBehaviorStatus::active)).items.first().name, u"Fresh"_s);
    write.name = u"Renamed"_s;
    const std::optional<CompanyAiBehavior> updated = runTask(form.submit(created->id, write));
    ASSERT_TRUE(updated);
    EXPECT_EQ(c.read(aiBehaviorsProvider(AiBehaviorStatus::active)).items.first().name,
              u"Renamed"_s);
    // Only the two first-page and further-page loads: nothing reloaded.
    EXPECT_EQ(m_service.requests("GET", u"/gems"_s).size(), 3);

    // A blank name makes submit return nothing, and the reason is then read from the form
    // provider's state.
    write.name = u"  "_s;
    EXPECT_FALSE(runTask(form.submit(std::nullopt, write)));
    EXPECT_EQ(c.read(aiBehaviorFormProvider).error, u"The name field is required."_s);
}

// Takes a behaviour through a whole edit: detail and options from the service, seeding, a rename
// and the write back. The write carries more than the name, so the values the form doesn't show
// must survive in the seeded state or the service would lose them.
TEST_F(AiBehaviourFixture, RenamingAnEditedBehaviourKeepsWhatItDoesNotShow)
{
    ProviderContainer &c = container();
    const Result<CompanyAiBehavior> detail = runTask(service().getAiBehaviorDetail(u"gem-1"_s));
    const Result<QList<QuotaOption>> options = runTask(service().getQuotaOptions());
    ASSERT_NE(detail.data(), nullptr);
    ASSERT_NE(options.data(), nullptr);
    auto keep =
        c.listen(aiBehaviorFormUiProvider(u"gem-1"_s), [](const AiBehaviorFormUiState &) {});
    AiBehaviorFormUiNotifier &ui = c.read(aiBehaviorFormUiProvider(u"gem-1"_s).notifier());
    // Seeding has to come before the rename: hasChanges compares with the seeded values, and the
    // write takes its untouched fields from them.
    ui.seedFromDetail(*detail.data(), *options.data());
    ui.setName(u"Sales Lead"_s);
    const AiBehaviorFormUiState &state = c.read(aiBehaviorFormUiProvider(u"gem-1"_s));
    ASSERT_TRUE(state.hasChanges());
    // The limit is looked up in the same options the form was seeded with, because its key has a
    // meaning only within that list.
    const std::optional<qint64> quota = quotaFor(*options.data(), state.usageLimit);
    ASSERT_TRUE(runTask(c.read(aiBehaviorFormProvider.notifier())
                            .submit(u"gem-1"_s, aiBehaviorWriteFrom(state, quota))));
    // Taken after the submit, so it shows what the service stored rather than what the form meant
    // to send.
    const QJsonObject stored = *m_behaviours->behaviour(u"gem-1"_s);
    EXPECT_EQ(stored.value(u"name"_s), u"Sales Lead"_s);
    EXPECT_EQ(stored.value(u"description"_s), u"Set by the company's administrators elsewhere"_s);
    EXPECT_EQ(stored.value(u"extra"_s), (QJsonObject{{u"source"_s, u"admin"_s}}));
    QList<QJsonValue> quotas;
    for (const QJsonValue &line : stored.value(u"providers"_s).toArray())
        quotas.append(line.toObject().value(u"quota"_s));
    // The lines keep their own quotas although the form has a single limit. QJsonValue() is null,
    // which differs from the undefined value a missing key would give, so the last line must hold
    // an explicit null.
    EXPECT_EQ(quotas, (QList<QJsonValue>{10000, 50000, QJsonValue()}));
}

} // namespace
} // namespace tavrin::test
