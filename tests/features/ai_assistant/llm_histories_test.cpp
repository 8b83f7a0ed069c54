/*
 * Drives one provider's chat list through its notifier, against a scripted service and a local
 * cache, and checks how the three stay in step. The first histories() call in a test starts the
 * load, so served sessions, cached rows and the answers meant for that load are set up before it.
 * A scripted answer is used up by the request it meets; later requests are answered from m_store.
 * Results arrive asynchronously, so the tests use waitUntil or runTask before comparing, and a
 * FakeGate holds an answer back where the order of two events matters. The search filter is tested
 * alone at the end.
 */
#include "llm_chat_fixture.h"

#include "fake_service/fake_gate.h"

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

using ai_assistant::ChatHistorySession;

class LlmHistoriesTest : public LlmChatFixture {
protected:
    // The time falls as n grows: session 1 gets 999 and session 3 gets 997. Lower numbers are
    // therefore newer, which agrees with the s-1, s-2, s-3 order the tests expect.
    static QJsonObject session(int n)
    {
        return fakeLlmSession(u"s-%1"_s.arg(n), kProvider, kConfig, u"Chat %1"_s.arg(n),
                              instantText(1000 - n));
    }
    void serveSessions(int count)
    {
        // Appends to what is already served, so a second call in one test would serve the same ids
        // twice.
        for (int n = 1; n <= count; ++n)
            m_store->llmSessions[kProvider].append(session(n));
    }
    ai_assistant::LlmChatHistoriesNotifier &histories()
    {
        return m_container->read(ai_assistant::llmChatHistoriesProvider(kProvider).notifier());
    }
    // Reads the container on each call, so a waitUntil condition built on it sees the current
    // state.
    const ai_assistant::LlmChatHistoriesState &listed()
    {
        return m_container->read(ai_assistant::llmChatHistoriesProvider(kProvider));
    }
    QStringList listedIds()
    {
        QStringList ids;
        for (const ChatHistorySession &s : listed().sessions)
            ids.append(s.id);
        return ids;
    }
    // Asks the repository rather than the notifier, so a test can tell a change to the list from a
    // change to the cache.
    QStringList cachedSessionIds()
    {
        QStringList ids;
        for (const ChatHistorySession &s : runTask(repository().getCachedSessions(kProvider)))
            ids.append(s.id);
        return ids;
    }
    void waitListed()
    {
        // isLoading alone is not enough: a list painted from the cache already shows it false
        // while lastPage is still 0. A failed ASSERT here leaves only this helper, and the calling
        // test runs on.
        ASSERT_TRUE(waitUntil([&] { return !listed().isLoading && listed().lastPage > 0; }));
    }
    static ChatHistorySession sessionOf(const QJsonObject &object)
    {
        // The parse result is dereferenced directly, so the object must be a complete session such
        // as fakeLlmSession makes.
        return *ChatHistorySession::fromJson(QJsonDocument(object).toJson(QJsonDocument::Compact),
                                             Instant::fromSecs(0))
                    .data();
    }
};

// With 30 sessions a page, 65 make three pages of 30, 30 and 5.
TEST_F(LlmHistoriesTest, PagesMergeByIdAndTheFirstPageReplacesTheCache)
{
    serveSessions(65);
    // The check reports a change, so the first page is fetched although the cache already holds a
    // row.
    m_store->llmSessionsCheck = QJsonObject{{u"need_to_sync"_s, true}};
    runTask(repository().cacheSessions(
        kProvider,
        {sessionOf(fakeLlmSession(u"gone"_s, kProvider, kConfig, u"Old"_s, instantText(10)))}));
    (void)histories();
    waitListed();
    EXPECT_EQ(listed().sessions.size(), 30);
    EXPECT_EQ(listed().currentPage, 1);
    EXPECT_EQ(listed().lastPage, 3);
    // Waits because the cache can be written after the list is shown; 30 rows means the old one
    // went and the page came in.
    EXPECT_TRUE(waitUntil([&] { return cachedSessionIds().size() == 30; }))
        << "the first page's reconcile drops what the service no longer lists";
    EXPECT_FALSE(cachedSessionIds().contains(u"gone"_s));

    // A session announced by the channel that page 2 repeats shows once, in front.
    histories().addSessionFromSocket(sessionOf(session(31)));
    // Announced a second time with the same id, which must not add a second row.
    histories().addSessionFromSocket(sessionOf(session(31)));
    // Both calls start before either is awaited, so the second meets a page load still under way.
    // The two requests counted below are page 1 and page 2.
    auto first = histories().loadMoreSessions();
    auto second = histories().loadMoreSessions();
    runTask(std::move(first));
    runTask(std::move(second));
    EXPECT_EQ(m_service.requests("GET", u"/llm/chat-histories"_s).size(), 2)
        << "two quick calls fetch one page";
    EXPECT_EQ(listedIds().first(), u"s-31"_s);
    EXPECT_EQ(listedIds().count(u"s-31"_s), 1);
    // The first page and the announced s-31 make 31 rows; page 2 brings s-31 to s-60, of which 29
    // are new, giving 60.
    EXPECT_EQ(listed().sessions.size(), 60);
    runTask(histories().loadMoreSessions());
    EXPECT_EQ(listed().sessions.size(), 65);
    EXPECT_EQ(listed().currentPage, 3);
    // currentPage has reached lastPage, so this call must end without a request and the count
    // stays at three.
    runTask(histories().loadMoreSessions());
    EXPECT_EQ(m_service.requests("GET", u"/llm/chat-histories"_s).size(), 3)
        << "nothing after the last page";
    for (const FakeRequest &request : m_service.requests("GET", u"/llm/chat-histories"_s))
        EXPECT_EQ(request.query.queryItemValue(u"per_page"_s), u"30"_s);
}

TEST_F(LlmHistoriesTest, TheCachePaintsFirstAndAnUnchangedListSettles)
{
    serveSessions(12);
    QList<ChatHistorySession> cached;
    for (int n = 1; n <= 12; ++n)
        cached.append(sessionOf(session(n)));
    // Fills the cache with the same 12 sessions the service lists, so there is nothing to sync.
    runTask(repository().reconcileCachedSessions(kProvider, cached));
    // Holding the check's answer keeps open the moment when only the cache can have filled the
    // list.
    FakeGate gate;
    m_service.script("GET", u"/llm/chat-histories/check"_s,
                     FakeAnswer::stallBeforeHeaders(
                         &gate, FakeResponse::json(QJsonObject{
                                    {u"data"_s, QJsonObject{{u"need_to_sync"_s, false}}}})));
    (void)histories();
    ASSERT_TRUE(waitUntil([&] { return listed().sessions.size() == 12; }));
    EXPECT_FALSE(listed().isLoading) << "painted before the check answers";
    EXPECT_EQ(listed().lastPage, 0) << "no paging until the check ends";
    gate.release();
    waitListed();
    EXPECT_EQ(listed().currentPage, 1);
    EXPECT_EQ(listed().lastPage, 1);
    EXPECT_TRUE(m_service.requests("GET", u"/llm/chat-histories"_s).isEmpty())
        << "nothing changed: no page is fetched";
}

TEST_F(LlmHistoriesTest, FailuresKeepWhatIsListed)
{
    // The answer is valid JSON with a string where the array of sessions belongs, so it gets past
    // the transport and fails on its shape.
    m_service.script("GET", u"/llm/chat-histories"_s,
                     FakeResponse::json(QJsonObject{{u"data"_s, u"oops"_s}}));
    (void)histories();
    // waitListed() would also demand a lastPage above 0, and no valid page has arrived to give
    // one.
    ASSERT_TRUE(waitUntil([&] { return !listed().isLoading; }));
    EXPECT_TRUE(listed().error) << "a list of the wrong shape is an error, not an empty list";

    serveSessions(45);
    // Discards the failed state, so the next histories() call starts a new load, now with 45
    // sessions served.
    m_container->invalidate(ai_assistant::llmChatHistoriesProvider);
    (void)histories();
    waitListed();
    // Scripted only after the first page is in, so that the 500 meets page 2.
    m_service.script("GET", u"/llm/chat-histories"_s, FakeResponse::message(500, u"Down"_s));
    runTask(histories().loadMoreSessions());
    EXPECT_TRUE(listed().loadMoreError);
    runTask(histories().loadMoreSessions());
    // The three are the misshapen answer, the good first page and the failed second page; the call
    // just above added none.
    EXPECT_EQ(m_service.requests("GET", u"/llm/chat-histories"_s).size(), 3)
        << "no page while the failure shows";
    // Unlike loadMoreSessions(), a retry goes ahead while the error shows. It brings the remaining
    // 15 sessions: 30 + 15 = 45.
    runTask(histories().retryLoadMore());
    EXPECT_EQ(listed().sessions.size(), 45);
    EXPECT_FALSE(listed().loadMoreError);
}

TEST_F(LlmHistoriesTest, DeletionsWaitForTheService)
{
    serveSessions(3);
    // The messages are put in both the service and the cache, so the test can see whether deleting
    // the session also clears its cached messages.
    m_store->llmMessages[u"s-2"_s] = {serviceMessage(u"s-2"_s, 1)};
    cacheMessages(u"s-2"_s, {serviceMessage(u"s-2"_s, 1)});
    (void)histories();
    waitListed();
    // The later checks compare cached rows, so the first page must have reached the cache before
    // anything is deleted.
    ASSERT_TRUE(waitUntil([&] { return cachedSessionIds().size() == 3; }));

    m_service.script("DELETE", u"/llm/delete-session/{session}"_s,
                     FakeResponse::message(403, u"Not yours"_s));
    const VoidResult refused = runTask(histories().deleteSession(u"s-2"_s));
    EXPECT_TRUE(refused.isFailure());
    EXPECT_EQ(listedIds(), (QStringList{u"s-1"_s, u"s-2"_s, u"s-3"_s})) << "put back";
    EXPECT_TRUE(listed().error);
    EXPECT_EQ(cachedIds(u"s-2"_s), QStringList{u"1"_s}) << "the cache keeps it";

    // The scripted 403 is spent, so the same call now succeeds, and only now do the session and
    // its messages leave the cache.
    EXPECT_TRUE(runTask(histories().deleteSession(u"s-2"_s)).isSuccess());
    EXPECT_EQ(listedIds(), (QStringList{u"s-1"_s, u"s-3"_s}));
    EXPECT_TRUE(cachedIds(u"s-2"_s).isEmpty());
    EXPECT_FALSE(cachedSessionIds().contains(u"s-2"_s));

    // Holds the refusal back so the emptied list can be observed before the answer restores it.
    FakeGate gate;
    m_service.script("DELETE", u"/llm/sessions/by-provider"_s,
                     FakeAnswer::stallBeforeHeaders(&gate, FakeResponse::message(500, u"No"_s)));
    // The second call is made while the first still waits on the gate; it must join that clear
    // instead of sending its own request.
    auto first = histories().clearAllSessions();
    auto second = histories().clearAllSessions();
    EXPECT_TRUE(listed().sessions.isEmpty()) << "emptied at once";
    gate.release();
    const VoidResult a = runTask(std::move(first));
    const VoidResult b = runTask(std::move(second));
    EXPECT_TRUE(a.isFailure());
    EXPECT_TRUE(b.isFailure()) << "both callers get the one result";
    EXPECT_EQ(m_service.requests("DELETE", u"/llm/sessions/by-provider"_s).size(), 1);
    EXPECT_EQ(listedIds(), (QStringList{u"s-1"_s, u"s-3"_s})) << "a refused clear puts them back";

    EXPECT_TRUE(runTask(histories().clearAllSessions()).isSuccess());
    EXPECT_TRUE(listed().sessions.isEmpty());
    EXPECT_TRUE(cachedSessionIds().isEmpty());
}

TEST_F(LlmHistoriesTest, APageArrivingDuringAClearIsDropped)
{
    serveSessions(3);
    FakeGate gate;
    m_service.script(
        "GET", u"/llm/chat-histories"_s,
        FakeAnswer::stallBeforeHeaders(
            &gate, FakeResponse::json(QJsonObject{{u"data"_s, QJsonArray{session(1)}}})));
    (void)histories();
    // Makes sure the page request is already in flight. Without this wait the clear could come
    // before the request, and the case in question would not arise.
    ASSERT_TRUE(waitUntil([&] { return gate.heldCount() > 0; }));
    EXPECT_TRUE(runTask(histories().clearAllSessions()).isSuccess());
    gate.release();
    ASSERT_TRUE(waitUntil([&] { return !listed().isLoading; }));
    EXPECT_TRUE(listed().sessions.isEmpty());
}

TEST_F(LlmHistoriesTest, APageAskedForBeforeADeletionDoesNotBringItBack)
{
    FakeGate gate;
    m_service.script("GET", u"/llm/chat-histories"_s,
                     FakeAnswer::stallBeforeHeaders(
                         &gate, FakeResponse::json(
                                    QJsonObject{{u"data"_s, QJsonArray{session(1), session(2)}}})));
    (void)histories();
    ASSERT_TRUE(waitUntil([&] { return gate.heldCount() > 0; }));
    // No page has landed yet, so there is no row to take out. The removal has to be remembered and
    // applied to the late page, turning s-1, s-2 into s-2.
    histories().removeSessionFromSocket(u"s-1"_s);
    gate.release();
    ASSERT_TRUE(waitUntil([&] { return !listed().isLoading; }));
    EXPECT_EQ(listedIds(), QStringList{u"s-2"_s});
}

TEST_F(LlmHistoriesTest, TheChannelsCopiesChangeOnlyTheList)
{
    serveSessions(2);
    (void)histories();
    waitListed();
    // An id that is not listed must leave the list as it is.
    histories().removeSessionFromSocket(u"s-9"_s);
    EXPECT_EQ(listedIds(), (QStringList{u"s-1"_s, u"s-2"_s}));
    histories().removeSessionFromSocket(u"s-1"_s);
    EXPECT_EQ(listedIds(), QStringList{u"s-2"_s});
    // The list is down to one row while the cache still reaches both, since a removal told by the
    // channel does not delete from it.
    EXPECT_TRUE(waitUntil([&] { return cachedSessionIds().size() == 2; }))
        << "the cache is not touched";
}

// The query is trimmed and compared without case, a blank query matches everything, and matches
// keep their original order.
TEST(LlmSessionSearch, MatchesTitlesIgnoringCaseAndBlanks)
{
    QList<ChatHistorySession> sessions;
    for (const QString &title : {u"Weekly Plan"_s, u"Recipes"_s, u"plan B"_s}) {
        ChatHistorySession s;
        // The id repeats the title so that the expected lists below can be read as titles.
        s.id = title;
        s.title = title;
        sessions.append(s);
    }
    struct Case {
        QString query;
        QStringList ids;
    };
    for (const Case &c :
         {Case{u"  PLAN "_s, {u"Weekly Plan"_s, u"plan B"_s}},
          Case{u"   "_s, {u"Weekly Plan"_s, u"Recipes"_s, u"plan B"_s}}, Case{u"zzz"_s, {}}}) {
        QStringList ids;
        for (const ChatHistorySession &s : ai_assistant::sessionsMatching(sessions, c.query))
            ids.append(s.id);
        EXPECT_EQ(ids, c.ids) << c.query.toStdString();
    }
}

} // namespace
} // namespace tavrin::test
