/*
 * Tests the admin side of keywords without widgets: the paged, searchable list, the saving of a
 * form, and the rules for when a form may be saved. The list tests drive the notifier on the fake
 * clock and look both at its state and at the `/keywords` requests the server saw. The form rules
 * are plain functions and need no fixture.
 */
#include "fake_service/fake_gate.h"
#include "fake_service/wait_until.h"
#include "features/ai_settings/ai_keyword_service_fixture.h"
#include "features/ai_settings/domain/ai_mention_list_notifier.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin::test {
namespace {

class AiMentionAdmin : public AiKeywordServiceFixture {
protected:
    void SetUp() override
    {
        // The base must run first, since it creates the store and the repository used below.
        AiKeywordServiceFixture::SetUp();
        // Twenty keywords and `Budget` make 21, so pages of 15 split into 15 and 6, and the second
        // page is the last.
        for (int i = 1; i <= 20; ++i)
            m_store->add(u"Keyword %1"_s.arg(i, 2, 10, QChar(u'0')), {u"w%1"_s.arg(i)});
        m_store->add(u"Budget"_s, {u"cost"_s});
        m_list = std::make_unique<AiMentionListNotifier>(m_repository, m_clock);
    }

    // Only list requests: a create goes to the same path, but as a POST.
    QList<FakeRequest> pages() const { return m_service.requests("GET", u"/keywords"_s); }

    std::unique_ptr<AiMentionListNotifier> m_list;
};

TEST_F(AiMentionAdmin, PagesOf15AndADebouncedTrimmedSearch)
{
    runTask(m_list->refresh());
    EXPECT_EQ(m_list->state().items.size(), 15);
    EXPECT_TRUE(m_list->state().hasMore);
    runTask(m_list->loadMore());
    EXPECT_EQ(m_list->state().items.size(), 21);
    EXPECT_FALSE(m_list->state().hasMore);
    runTask(m_list->loadMore());
    EXPECT_EQ(pages().size(), 2) << "nothing is asked past the last page";
    EXPECT_EQ(pages().first().query.queryItemValue(u"per_page"_s), u"15"_s);
    EXPECT_EQ(pages().first().query.queryItemValue(u"status"_s), u"active"_s);

    // The second call restarts the wait although the trimmed text is the same. The request is due
    // 1000 ms after it, 1500 ms after the first call, and the two calls lead to one request.
    m_list->setSearchQuery(u" budget "_s);
    m_clock.advance(500ms);
    m_list->setSearchQuery(u"budget"_s); // the same once trimmed
    m_clock.advance(999ms);
    EXPECT_EQ(pages().size(), 2) << "1 s after the last change";
    m_clock.advance(1ms);
    // The request being counted is not enough; the state changes only when its answer has been
    // handled, so loading must be over as well.
    ASSERT_TRUE(waitUntil([&] { return pages().size() == 3 && !m_list->state().isLoading; }));
    EXPECT_EQ(pages().last().query.queryItemValue(u"search"_s), u"budget"_s);
    ASSERT_EQ(m_list->state().items.size(), 1);
    EXPECT_EQ(m_list->state().items.first().relatedWords, QStringList{u"cost"_s});
}

// The first request is held with an empty answer while a newer search completes. If the late
// answer were applied, the list would end up empty.
TEST_F(AiMentionAdmin, AnAnswerOvertakenByANewerSearchIsDropped)
{
    FakeGate gate;
    m_service.script("GET", u"/keywords"_s,
                     FakeAnswer::stallBeforeHeaders(
                         &gate, FakeResponse::json(QJsonObject{{u"data"_s, QJsonArray{}}})));
    QCoro::Task<> first = m_list->refresh();
    ASSERT_TRUE(waitUntil([&] { return gate.heldCount() == 1; }));
    m_list->setSearchQuery(u"Budget"_s);
    m_clock.advance(1s);
    ASSERT_TRUE(
        waitUntil([&] { return !m_list->state().isLoading && m_list->state().hasFetched; }));
    gate.release();
    ASSERT_TRUE(waitUntil([&] { return gate.heldCount() == 0; }));
    // Gives the released answer a chance to reach the notifier, so that the check below does not
    // pass merely because nothing has arrived yet.
    QCoreApplication::processEvents();
    ASSERT_EQ(m_list->state().items.size(), 1) << "the older, empty answer came last and lost";
    EXPECT_EQ(m_list->state().items.first().name, u"Budget"_s);
}

TEST_F(AiMentionAdmin, SavesCountAny2xxAndRefreshTheList)
{
    // A 204 has no body by the HTTP standard, so the name returned for it has to come from the
    // submitted form. The counter starts anew each round: one refresh per save.
    for (const int status : {200, 201, 204}) {
        m_store->updateStatus = status;
        int refreshed = 0;
        const Result<AiMention> saved = runTask(submitMentionForm(
            m_repository, u"1"_s, u"  Renamed  "_s, {u"a"_s, u"b"_s}, [&]() -> QCoro::Task<> {
                ++refreshed;
                co_return;
            }));
        ASSERT_TRUE(saved.isSuccess()) << status << " stored the change";
        EXPECT_EQ(saved.data()->name, u"Renamed"_s) << status;
        EXPECT_EQ(refreshed, 1) << status;
        EXPECT_EQ(m_store->keywords.first().relatedWords, (QStringList{u"a"_s, u"b"_s}));
    }
    // No id means create instead of update. The empty refresh callback is accepted too.
    const Result<AiMention> created =
        runTask(submitMentionForm(m_repository, std::nullopt, u"Fresh"_s, {u"x"_s}, {}));
    ASSERT_TRUE(created.isSuccess()) << "a create answered 201";
    EXPECT_EQ(created.data()->name, u"Fresh"_s);
    // A name of spaces is refused by the submit itself, not only by the form's button.
    const Result<AiMention> refused =
        runTask(submitMentionForm(m_repository, std::nullopt, u"   "_s, {u"x"_s}, {}));
    ASSERT_TRUE(refused.isFailure());
    EXPECT_FALSE(refused.failure()->message.isEmpty());
}

TEST(AiMentionForm, KeysAndTheSubmitRule)
{
    // Keys are trimmed, blank ones are ignored, and duplicates are found by exact comparison, so
    // `Cost` may stand next to `cost`.
    EXPECT_EQ(addMentionKey({u"cost"_s}, u" cost "_s), QStringList{u"cost"_s});
    EXPECT_EQ(addMentionKey({u"cost"_s}, u"Cost"_s), (QStringList{u"cost"_s, u"Cost"_s}));
    EXPECT_EQ(addMentionKey({u"cost"_s}, u"   "_s), QStringList{u"cost"_s});

    const AiMention edited{u"1"_s, u"Budget"_s, {u"cost"_s, u"spend"_s, u"plan"_s}};
    struct Case {
        const char *name;
        std::optional<AiMention> initial;
        QString typedName;
        QStringList keys;
        bool enabled;
    };
    // A form needs a name that is not blank and at least one key, and an edit also needs a
    // difference from the start. The name is compared trimmed, the keys with their order: `cost,
    // plan, spend` differs from `cost, spend, plan`.
    for (const Case &c : {
             Case{"new, complete", std::nullopt, u"Budget"_s, {u"cost"_s}, true},
             Case{"new, no key", std::nullopt, u"Budget"_s, {}, false},
             Case{"name of spaces", std::nullopt, u"   "_s, {u"cost"_s}, false},
             Case{"edit, unchanged", edited, u" Budget "_s, edited.relatedWords, false},
             Case{"edit, last key removed and added back",
                  edited,
                  u"Budget"_s,
                  {u"cost"_s, u"spend"_s, u"plan"_s},
                  false},
             Case{"edit, middle key moved to the end",
                  edited,
                  u"Budget"_s,
                  {u"cost"_s, u"plan"_s, u"spend"_s},
                  true},
             Case{"edit, renamed", edited, u"Budget 2027"_s, edited.relatedWords, true},
         }) {
        EXPECT_EQ(canSubmitMentionForm(c.initial, c.typedName, c.keys), c.enabled) << c.name;
    }
}

} // namespace
} // namespace tavrin::test
