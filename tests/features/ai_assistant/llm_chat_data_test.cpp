/*
 * Tests how the LLM chat repository moves data between the service's JSON, the SQLite cache and
 * the caller. Messages and sessions are written through the repository and read back, while
 * damaged rows are put in through the DAOs. For the check, sync, list and message requests an
 * answer is scripted first and the repository call then reads it. The cases set the boundary
 * between an answer that fails as a whole and an entry that is merely skipped.
 */
#include "llm_chat_fixture.h"

#include "support/case_name.h"

#include "base_repositories/local_persistence/cached_llm_messages_dao.h"
#include "base_repositories/local_persistence/cached_llm_sessions_dao.h"

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

using ai_assistant::ChatHistorySession;
using ai_assistant::ChatMessage;
using ai_assistant::LlmCheckResult;
using ai_assistant::LlmMessageMapper;

class LlmChatDataTest : public LlmChatFixture {
protected:
    // The result is dereferenced unchecked, so the object has to be one that fromJson accepts.
    // Second 0 is the reading time, which a session without an update time would take over.
    static ChatHistorySession sessionOf(const QJsonObject &object)
    {
        return *ChatHistorySession::fromJson(QJsonDocument(object).toJson(QJsonDocument::Compact),
                                             Instant::fromSecs(0))
                    .data();
    }
    // Reads through the repository and not the DAO, so the list holds what a caller would see,
    // without the rows that fail to parse.
    QStringList cachedSessionIds(const QString &provider)
    {
        QStringList ids;
        for (const ChatHistorySession &s : runTask(repository().getCachedSessions(provider)))
            ids.append(s.id);
        return ids;
    }
};

TEST_F(LlmChatDataTest, OnlyTheServicesMessagesAreCached)
{
    QList<ChatMessage> messages;
    // The empty id and the prefixes user_, ai_stream_ and ai_ mark messages that have no id from
    // the service. All five copies are otherwise alike, so the id alone decides that just m-4 is
    // stored.
    for (const QString &id : {u""_s, u"user_1"_s, u"ai_stream_2"_s, u"ai_3"_s, u"m-4"_s}) {
        ChatMessage m = messageOf(serviceMessage(u"s-1"_s, 4));
        m.id = id;
        messages.append(m);
    }
    runTask(repository().cacheMessages(messages, u"s-1"_s));
    EXPECT_EQ(cachedIds(u"s-1"_s), QStringList{u"m-4"_s});
}

TEST_F(LlmChatDataTest, ACachedMessageReadsBackAsWritten)
{
    QJsonObject object = serviceMessage(u"s-1"_s, 3);
    // 16:30 at +06:30 is 10:00 UTC, the time the cursor below must give, and the six fraction
    // digits show whether precision survives the cache.
    object.insert(u"created_at"_s, u"2026-03-01T16:30:00.123456+06:30"_s);
    object.insert(u"attachments"_s,
                  QJsonArray{QJsonObject{{u"id"_s, u"f-1"_s},
                                         {u"data_type"_s, u"image"_s},
                                         {u"file_url"_s, u"https://files.example.test/a.png"_s},
                                         {u"file_name"_s, u"a.png"_s},
                                         {u"size"_s, 2048}}});
    const ChatMessage written = messageOf(object);
    runTask(repository().cacheMessages({written}, u"s-1"_s));
    const QList<ChatMessage> read = runTask(repository().getCachedMessages(u"s-1"_s));
    // Guards the read.first() below, which must not run on an empty list.
    ASSERT_EQ(read.size(), 1);
    ChatMessage expected = written;
    expected.sourceJson.reset();
    ChatMessage actual = read.first();
    EXPECT_EQ(actual.id, expected.id);
    EXPECT_EQ(actual.timestamp, expected.timestamp);
    EXPECT_TRUE(actual.isMe);
    EXPECT_EQ(actual.senderName, u"You"_s);
    EXPECT_EQ(actual.attachments, expected.attachments);
    const std::optional<ai_assistant::LlmMessageCursor> cursor =
        runTask(repository().getCachedMessageCursor(u"s-1"_s));
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->createdAt, u"2026-03-01T10:00:00.123456Z"_s)
        << "the cursor keeps the full precision in UTC";
    EXPECT_FALSE(runTask(repository().getCachedMessageCursor(u"s-none"_s)));
}

TEST_F(LlmChatDataTest, RowsThatNoLongerReadAreSkipped)
{
    cacheMessages(u"s-1"_s, {serviceMessage(u"s-1"_s, 1)});
    const Instant at = Instant::fromSecs(1'700'000'100);
    // Written through the DAO because the repository takes parsed messages and so could not be
    // handed such text. The first row is no JSON at all; the second is valid JSON whose id is a
    // number.
    std::vector<CachedLlmMessagesCompanion> bad{
        CachedLlmMessagesCompanion::insert(u"broken"_s, u"s-1"_s, at, u"{not json"_s, at),
        CachedLlmMessagesCompanion::insert(u"wrong"_s, u"s-1"_s, at, u"{\"id\":7}"_s, at)};
    ASSERT_TRUE(runTask(m_db->cachedLlmMessagesDao().upsertAll(std::move(bad))).isSuccess());
    EXPECT_EQ(cachedIds(u"s-1"_s), QStringList{u"1"_s});

    // The session's stored text is an array where an object is needed. The good session cached
    // next shows that one bad row is skipped without failing the whole read.
    std::vector<CachedLlmSessionsCompanion> badSession{CachedLlmSessionsCompanion::insert(
        u"s-bad"_s, kProvider, kConfig, u"x"_s, at, u"[]"_s, at)};
    ASSERT_TRUE(runTask(m_db->cachedLlmSessionsDao().upsertAll(std::move(badSession))).isSuccess());
    runTask(repository().cacheSessions(
        kProvider,
        {sessionOf(fakeLlmSession(u"s-1"_s, kProvider, kConfig, u"ok"_s, instantText(5)))}));
    EXPECT_EQ(cachedSessionIds(kProvider), QStringList{u"s-1"_s});
}

TEST_F(LlmChatDataTest, SessionsTheServiceFlagsDeletedLeaveTheCache)
{
    // The same object is cached twice, first plain and then with the deletion flag, so that there
    // is a row and a message to remove.
    QJsonObject flagged = fakeLlmSession(u"s-1"_s, kProvider, kConfig, u"A"_s, instantText(3));
    runTask(repository().cacheSessions(kProvider, {sessionOf(flagged)}));
    cacheMessages(u"s-1"_s, {serviceMessage(u"s-1"_s, 1)});
    flagged.insert(u"is_deleted"_s, true);
    // This session names claude as its provider but is cached under the chatgpt list below, which
    // is where it must turn up.
    QJsonObject textFlag = fakeLlmSession(u"s-2"_s, u"claude"_s, kConfig, u"B"_s, instantText(2));
    textFlag.insert(u"is_deleted"_s, u"true"_s);
    runTask(repository().cacheSessions(kProvider, {sessionOf(flagged), sessionOf(textFlag)}));
    EXPECT_EQ(cachedSessionIds(kProvider), QStringList{u"s-2"_s})
        << "a text flag is no deletion; the list's key wins over the session's own";
    // The deletion takes the session's cached messages along with its row.
    EXPECT_TRUE(cachedIds(u"s-1"_s).isEmpty());

    const std::optional<ai_assistant::LlmSessionCursor> cursor =
        runTask(repository().getCachedSessionCursor(kProvider));
    ASSERT_TRUE(cursor);
    // Only s-2 is left, so the cursor carries its update time and not the later one of the deleted
    // s-1.
    EXPECT_EQ(cursor->updatedAt, instantText(2)) << "the service's own text";

    // An empty first page empties the provider's list but keeps messages.
    cacheMessages(u"s-2"_s, {serviceMessage(u"s-2"_s, 1)});
    runTask(repository().reconcileCachedSessions(kProvider, {}));
    EXPECT_TRUE(cachedSessionIds(kProvider).isEmpty());
    EXPECT_EQ(cachedIds(u"s-2"_s), QStringList{u"1"_s});
}

struct CheckCase {
    const char *name;
    QJsonValue answer;
    // Goes both into the request and into hasChangesSince; no value means that the caller has no
    // cursor yet.
    std::optional<Instant> since;
    bool expectedChanges;
};

class LlmCheckReading
    : public LlmChatFixture
    , public ::testing::WithParamInterface<CheckCase> {};

TEST_P(LlmCheckReading, TellsWhetherToSync)
{
    // The answer has to be scripted before the call, as the repository sends its request to this
    // route at once.
    m_service.script("GET", u"/llm/chat-histories/{session}/check"_s,
                     FakeResponse::json(GetParam().answer));
    const Result<LlmCheckResult> check =
        runTask(repository().checkMessages(u"s-1"_s, GetParam().since));
    ASSERT_TRUE(check.isSuccess());
    EXPECT_EQ(check.data()->hasChangesSince(GetParam().since), GetParam().expectedChanges);
}

// This second is 2023-11-14T22:13:20Z, so the last two rows below sit one second after it and
// exactly on it.
const Instant kCheckSince = Instant::fromSecs(1'700'000'000);

// The rows fix an order of precedence. A reset, here nested under `data`, means change; a
// need_to_sync of false wins even over a time years later. Without either flag the times decide:
// 22:13:21 is later than the cursor and means change, the equal 22:13:20 does not, and with no
// cursor an old time is enough.
INSTANTIATE_TEST_SUITE_P(
    Cases, LlmCheckReading,
    ::testing::Values(
        CheckCase{"ResetWins", QJsonObject{{u"data"_s, QJsonObject{{u"reset"_s, true}}}},
                  kCheckSince, true},
        CheckCase{"AFalseVerdictWinsOverTimes",
                  QJsonObject{{u"need_to_sync"_s, false},
                              {u"latest_updated_at"_s, u"2030-01-01T00:00:00Z"_s}},
                  kCheckSince, false},
        CheckCase{"NoTimeOnTheServiceMeansNoChange", QJsonObject{}, kCheckSince, false},
        CheckCase{"NoCursorMeansChange",
                  QJsonObject{{u"latest_updated_at"_s, u"2020-01-01T00:00:00Z"_s}}, std::nullopt,
                  true},
        CheckCase{"ALaterTimeMeansChange",
                  QJsonObject{{u"latest_updated_at"_s, u"2023-11-14T22:13:21Z"_s}}, kCheckSince,
                  true},
        CheckCase{"TheSameTimeMeansNoChange",
                  QJsonObject{{u"latest_updated_at"_s, u"2023-11-14T22:13:20Z"_s}}, kCheckSince,
                  false}),
    CaseName{});

TEST_F(LlmChatDataTest, AnswersOfTheWrongShapeAreFailures)
{
    // Each answer is valid JSON with a wrong type or without a required list. The repository has
    // to report a failure, since an empty result would look like a session or list with nothing in
    // it.
    struct Case {
        const char *name;
        QByteArray method;
        QString pattern;
        QJsonValue answer;
    };
    const std::vector<Case> cases{
        {"check flag of text", "GET", u"/llm/chat-histories/{session}/check"_s,
         QJsonObject{{u"reset"_s, u"yes"_s}}},
        {"check of a number", "GET", u"/llm/chat-histories/{session}/check"_s, QJsonValue(3)},
        {"sync cursor of a number", "GET", u"/llm/chat-histories/{session}/sync"_s,
         QJsonObject{{u"data"_s, QJsonArray{}}, {u"has_next"_s, true}, {u"next_since"_s, 5}}},
        {"sync rows of an object", "GET", u"/llm/chat-histories/{session}/sync"_s,
         QJsonObject{{u"data"_s, QJsonObject{{u"data"_s, u"x"_s}}}}},
        {"message without an object", "GET", u"/llm/chat-messages/{message}"_s, QJsonArray{u"a"_s}},
        {"sync without its list", "GET", u"/llm/chat-histories/{session}/sync"_s,
         QJsonObject{{u"has_next"_s, false}}},
        {"session list without its list", "GET", u"/llm/chat-histories"_s,
         QJsonObject{{u"meta"_s, QJsonObject{}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_service.script(c.method, c.pattern, FakeResponse::json(c.answer));
        // The end of the route picks the repository call that reads it. The session list route
        // ends in /chat-histories itself, so the routes below it do not match that branch, and the
        // single message route is what remains.
        if (c.pattern.endsWith(u"/check"))
            EXPECT_TRUE(runTask(repository().checkMessages(u"s-1"_s, std::nullopt)).isFailure());
        else if (c.pattern.endsWith(u"/sync"))
            EXPECT_TRUE(runTask(repository().syncMessages(u"x"_s, u"s-1"_s)).isFailure());
        else if (c.pattern.endsWith(u"/chat-histories"))
            EXPECT_TRUE(runTask(repository().getChatHistories(1, u"openai"_s)).isFailure());
        else
            EXPECT_TRUE(runTask(repository().getChatMessage(u"m-1"_s)).isFailure());
    }
}

TEST_F(LlmChatDataTest, ASyncPageReadsItsDeletionsAndMessages)
{
    // Readable in spite of two oddities: its deletion flag is text, and its session id is taken
    // out below, so the reader must fill in the session that was asked for.
    QJsonObject live = serviceMessage(u"s-1"_s, 2);
    live.insert(u"is_deleted"_s, u"true"_s);
    // A number as content makes this one entry unreadable; the page as a whole must still succeed.
    QJsonObject unreadable = serviceMessage(u"s-1"_s, 4);
    unreadable.insert(u"content"_s, 12);
    live.remove(u"session_id"_s);
    // The page is a bare array, with no has_next beside it, which is why hasNext is expected to be
    // false.
    m_service.script(
        "GET", u"/llm/chat-histories/{session}/sync"_s,
        FakeResponse::json(QJsonArray{QJsonObject{{u"id"_s, u"1"_s}, {u"is_deleted"_s, true}},
                                      QJsonObject{{u"id"_s, u""_s}, {u"is_deleted"_s, true}}, live,
                                      unreadable, u"not an object"_s}));
    const Result<ai_assistant::LlmMessageSyncResult> page =
        runTask(repository().syncMessages(std::nullopt, u"s-1"_s));
    ASSERT_TRUE(page.isSuccess());
    // The entry with the empty id is flagged too but names nothing to delete, so it is not listed.
    EXPECT_EQ(page.data()->deletedIds, QStringList{u"1"_s});
    ASSERT_EQ(page.data()->messages.size(), 1) << "an unreadable message is left out";
    EXPECT_EQ(page.data()->messages[0].id, u"2"_s) << "a text flag is no deletion";
    EXPECT_EQ(page.data()->messages[0].conversationId, u"s-1"_s) << "the asked session";
    EXPECT_FALSE(page.data()->hasNext);
    // Called without a cursor, the sync must leave `since` out of the query altogether.
    EXPECT_EQ(m_service.lastRequest("GET", u"/llm/chat-histories/{session}/sync"_s)
                  ->query.hasQueryItem(u"since"_s),
              false);
}

} // namespace
} // namespace tavrin::test
