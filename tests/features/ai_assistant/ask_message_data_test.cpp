/*
 * Drives the message repository through the conversation fixture and checks what it keeps, skips
 * and reports. Messages enter the local cache through the fixture's helper, the repository or, for
 * a damaged row, the DAO itself, and are read back as ids, newest first, or as a sync cursor.
 * List, sync and check calls get their answers from the fixture's store, which has to be filled
 * before the call runs. Cached rows stay for the length of a test, so later steps build on what
 * earlier ones left.
 */
#include "ask_conversation_fixture.h"

#include "base_repositories/local_persistence/cached_messages_dao.h"

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

using ai_assistant::ChatMessage;

class AskMessageDataTest : public AskConversationFixture {
protected:
    // Goes through the real parser, so sourceJson is filled as it is for a service answer. The
    // result is dereferenced without a check, so the object must be readable; returning by value
    // copies the message before the temporary Result is gone.
    static ChatMessage read(const QJsonObject &object)
    {
        return *ChatMessage::fromJson(QJsonDocument(object).toJson(QJsonDocument::Compact)).data();
    }
};

TEST_F(AskMessageDataTest, TheWindowKeepsTheTenNewestServiceMessagesOnly)
{
    // Ids 1 to 12 go in as one batch, and the cut to ten drops 2 and 1.
    QList<QJsonObject> twelve;
    for (int n = 1; n <= 12; ++n)
        twelve.append(serviceMessage(n));
    cache(twelve);
    EXPECT_EQ(cachedIds(), (QStringList{u"12"_s, u"11"_s, u"10"_s, u"9"_s, u"8"_s, u"7"_s, u"6"_s,
                                        u"5"_s, u"4"_s, u"3"_s}));
    // Message 1 is older than the whole window, so adding it makes eleven candidates and it is the
    // one cut again.
    cache({serviceMessage(1)});
    EXPECT_EQ(cachedIds().size(), 10) << "an older merge leaves ten";
    EXPECT_FALSE(cachedIds().contains(u"1"_s));

    QList<ChatMessage> local;
    // These differ from a service message by their id alone, so the id must be what keeps them out
    // of the cache.
    for (const char *id : {"temp_user_1", "user_2", "ai_stream_3"}) {
        ChatMessage m = read(serviceMessage(20));
        m.id = QString::fromLatin1(id);
        local.append(m);
    }
    ChatMessage entity = read(serviceMessage(21));
    // Its id looks like any service id; the missing sourceJson is the one thing that marks it as
    // not storable.
    entity.sourceJson.reset();
    local.append(entity);
    // The deletion takes 12 out of the window, which leaves 11 down to 3. Nothing refills the
    // tenth place, because 2 was dropped by the first merge.
    QJsonObject deleted = serviceMessage(12);
    deleted.insert(u"is_deleted"_s, true);
    local.append(read(deleted));
    runTask(repository().cacheMessages(local, kSlug));
    EXPECT_EQ(cachedIds().first(), u"11"_s) << "the deleted one went, nothing local came";
    EXPECT_EQ(cachedIds().size(), 9);
}

TEST_F(AskMessageDataTest, TheCursorComesFromTheNewestChangeAndAnUnreadableRowIsSkipped)
{
    QJsonObject changed = serviceMessage(2);
    // The middle row gets the latest change, so a cursor taken from the newest message, or from
    // the last one in the batch, would fail here.
    changed.insert(u"updated_at"_s, u"2030-05-06T07:08:09.000000Z"_s);
    cache({serviceMessage(1), changed, serviceMessage(3)});
    std::optional<MessageCursor> cursor = runTask(repository().getCachedMessageCursor(kSlug));
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->updatedSince, u"2030-05-06T07:08:09.000000Z"_s);

    // Written through the DAO because cacheMessages takes messages that are already parsed, and
    // this JSON is cut off in the middle. The read must pass over the row and still return the
    // other three.
    ASSERT_TRUE(runTask(m_db->cachedMessagesDao().upsert(CachedMessagesCompanion::insert(
                            u"broken"_s, kSlug, Instant::fromSecs(1'800'000'000), u"{\"id\":"_s,
                            m_clock.now())))
                    .isSuccess());
    EXPECT_EQ(cachedIds(), (QStringList{u"3"_s, u"2"_s, u"1"_s}));

    runTask(repository().clearCachedMessages(kSlug));
    EXPECT_FALSE(runTask(repository().getCachedMessageCursor(kSlug)));
}

// One answer body and the ids the page should hold. An empty list means a success with no
// messages, which is not the same as no list.
struct ListShape {
    const char *name;
    QByteArray body;
    std::optional<QStringList> ids; ///< none: the call fails
};

TEST_F(AskMessageDataTest, AListAnswerOfAnotherShapeIsAnErrorNeverAnEmptyPage)
{
    const QByteArray one = R"({"id":"m1","message":"a","created_at":"2024-01-02T03:04:05Z"})";
    const QByteArray two = R"({"id":"m2","message":"b","created_at":"2024-01-02T03:04:06Z"})";
    // A list, a single object and null are accepted under "data", and a bare list without it. A
    // message with a numeric id is dropped without failing its page, while a body with no "data"
    // key or no JSON at all fails the call.
    const std::vector<ListShape> shapes{
        {"data_list", "{\"data\":[" + one + "," + two + "]}", QStringList{u"m1"_s, u"m2"_s}},
        {"data_object", "{\"data\":" + one + "}", QStringList{u"m1"_s}},
        {"data_null", R"({"data":null})", QStringList{}},
        {"bare_list", "[" + two + "]", QStringList{u"m2"_s}},
        {"an_unreadable_message_is_left_out", "{\"data\":[" + one + R"(,{"id":5}]})",
         QStringList{u"m1"_s}},
        {"no_data", R"({"items":[]})", std::nullopt},
        {"not_json", "<html>", std::nullopt},
    };
    for (const ListShape &shape : shapes) {
        SCOPED_TRACE(shape.name);
        m_store->scripted[u"GET /message/list"_s].push_back(
            FakeAnswer(FakeResponse::raw(200, shape.body, "application/json")));
        // Page 2 is asked for on purpose: the successful shapes must leave the cache empty for the
        // check after the loop.
        Result<QList<ChatMessage>> page = runTask(repository().getMessageList(2, kSlug));
        ASSERT_EQ(page.isSuccess(), shape.ids.has_value());
        // A failed result has no page to read, so the loop goes on before data() is dereferenced.
        if (!shape.ids)
            continue;
        QStringList ids;
        for (const ChatMessage &m : *page.data())
            ids.append(m.id);
        EXPECT_EQ(ids, *shape.ids);
    }
    EXPECT_TRUE(cachedIds().isEmpty()) << "only page 1 writes the window";
}

TEST_F(AskMessageDataTest, SyncAndCheckAnswersAreReadByTheirRules)
{
    // Three entries test the reading of deletions: x is marked deleted, y is explicitly not, and 7
    // is no object at all. The call still succeeds and reports x alone.
    m_store->syncPages.push_back(QJsonObject{
        {u"data"_s, QJsonArray{QJsonObject{{u"id"_s, u"x"_s}, {u"is_deleted"_s, true}},
                               QJsonObject{{u"id"_s, u"y"_s}, {u"is_deleted"_s, false}}, 7}},
        {u"meta"_s, QJsonObject{{u"has_more"_s, true},
                                {u"next_since"_s, u"2030-01-01T00:00:00Z"_s},
                                {u"next_since_id"_s, 42}}}});
    Result<ai_assistant::AskMessageSyncResult> sync =
        runTask(repository().syncMessages(u"9"_s, kSlug, u"2029-01-01T00:00:00Z"_s));
    ASSERT_TRUE(sync.isSuccess());
    EXPECT_EQ(sync.data()->deletedIds, QStringList{u"x"_s});
    EXPECT_TRUE(sync.data()->hasMore);
    // The service sent the number 42; it is kept as text, the same form in which since_id is
    // passed in.
    EXPECT_EQ(sync.data()->nextSinceId, u"42"_s);
    EXPECT_EQ(m_service.lastRequest("GET", u"/message/sync"_s)->query.queryItemValue(u"since_id"_s),
              u"9"_s);

    // An answer without "meta" must fail, since reading it as "no more pages" would end a sync
    // early without a word.
    m_store->syncPages.push_back(QJsonObject{{u"data"_s, QJsonArray{}}});
    Result<ai_assistant::AskMessageSyncResult> noMeta =
        runTask(repository().syncMessages(std::nullopt, kSlug, u"2029-01-01T00:00:00Z"_s));
    ASSERT_TRUE(noMeta.isFailure());
    EXPECT_EQ(noMeta.failure()->message, u"Unexpected message sync response"_s);

    m_store->checkAnswer = QJsonObject{{u"latest_updated_at"_s, u"2030-01-01T00:00:00Z"_s}};
    Result<MessageCheckResult> check = runTask(repository().checkMessages(std::nullopt, kSlug));
    ASSERT_TRUE(check.isSuccess());
    // A key the answer leaves out stays without a value here, so "not said" can be told from
    // false, whereas reset falls back to false.
    EXPECT_FALSE(check.data()->needToSync.has_value());
    EXPECT_FALSE(check.data()->reset);
    EXPECT_EQ(check.data()->latestUpdatedAt, Instant::parse(u"2030-01-01T00:00:00Z"));
}

} // namespace

} // namespace tavrin::test
