/*
 * Runs MessageLocalDataSource against a temporary database, a preferences file and a clock that
 * the tests move by hand. Messages start as service JSON, are parsed into models, go through the
 * store's writes and are read back through the store or straight from the DAO. Cached messages and
 * pending sends have separate DAOs, while sync cursors sit in the preferences, so clearing rows
 * has to clear cursors too. Store calls return tasks: most are run to completion at once, and one
 * test holds several open so that they overlap.
 */
#include "base_repositories/local_persistence/database_test_support.h"
#include "base_repositories/local_persistence/pending_messages_dao.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/time/fake_clock.h"
#include "fake_service/chat_shapes.h"
#include "features/chat/data/message_local_data_source.h"
#include "features/chat/domain/chat_cursor_keys.h"
#include "support/log_capture.h"
#include "support/run_task.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kRoom = u"room-a"_s;

// Members are destroyed in reverse order, so the store, declared last, goes before the
// preferences, clock and database it was built from. The constructor likewise initialises the
// preferences before it builds the store on them.
class MessageStoreFixture : public ::testing::Test {
protected:
    MessageStoreFixture()
    {
        m_prefs = std::make_unique<SharedPrefUtils>(SharedPrefUtils::Options{
            m_dir.filePath(u"preferences.ini"_s), nullptr, m_dir.path(), nullptr});
        test::runTask(m_prefs->init());
        rebuildStore();
    }

    // Takes the DAOs afresh from m_db, so a test that reopens the database has to call this
    // afterwards. The preferences and the clock carry over.
    void rebuildStore()
    {
        m_store = std::make_unique<MessageLocalDataSource>(
            m_db.db().cachedMessagesDao(), m_db.db().pendingMessagesDao(), *m_prefs, m_clock);
    }

    // createdAt serves as both created_at and updated_at. extra is pasted in after the last
    // member, so it has to start with a comma. Passing the three values in one arg() call keeps a
    // percent sign inside one of them from being taken for a placeholder.
    ChatMessageModel message(const QString &id, const QString &createdAt, const QString &extra = {})
    {
        const QString json =
            u"{\"id\":\"%1\",\"sender_id\":\"u1\",\"message\":\"m %1\","
            "\"created_at\":\"%2\",\"updated_at\":\"%2\"%3}"_s.arg(id, createdAt, extra);
        auto parsed = ChatMessageModel::fromJsonText(json.toUtf8(), m_clock.now());
        EXPECT_TRUE(parsed.isSuccess());
        return *parsed.data();
    }

    QStringList ids(const QList<ChatMessageModel> &messages)
    {
        QStringList out;
        for (const ChatMessageModel &m : messages)
            out.append(m.id);
        return out;
    }

    QTemporaryDir m_dir;
    test::TempDatabase m_db;
    FakeClock m_clock{Instant::fromSecs(1'710'000'000)};
    std::unique_ptr<SharedPrefUtils> m_prefs;
    std::unique_ptr<MessageLocalDataSource> m_store;
};

// Forty messages in one second, ids 1..40, over twenty older ones: paging back
// from the newest page reaches every message once, in order.
TEST_F(MessageStoreFixture, PagingBackReachesEveryMessageOnceWhenManyShareASecond)
{
    QList<ChatMessageModel> page;
    for (int i = 1; i <= 20; ++i)
        page.append(message(u"old-%1"_s.arg(i, 2, 10, QChar(u'0')),
                            u"2024-03-01T09:00:%1Z"_s.arg(i, 2, 10, QChar(u'0'))));
    for (int i = 1; i <= 40; ++i)
        page.append(
            message(QString::number(i), u"2024-03-01T10:00:00.%1Z"_s.arg(i, 3, 10, QChar(u'0'))));
    test::runTask(m_store->upsertMessages(m_clock.now(), page, kRoom));

    QStringList seen;
    QList<ChatMessageModel> shown = test::runTask(m_store->getMessages(kRoom, u"u1"_s, 15));
    seen += ids(shown);
    // Sixty messages at 15 a page give 40 to 26, 25 to 11, 10 to 1 with old-20 to old-16, then
    // old-15 to old-01, and a fifth, empty page ends the loop. The position is the last row's time
    // and id together, because the time alone could not tell apart rows that count as
    // simultaneous.
    while (!shown.isEmpty()) {
        const ChatMessageModel &oldest = shown.back();
        shown = test::runTask(
            m_store->getMessagesOlderThan(kRoom, u"u1"_s, oldest.timestamp, oldest.id, 15));
        EXPECT_LE(shown.size(), 15);
        seen += ids(shown);
    }
    QStringList expected;
    for (int i = 40; i >= 1; --i)
        expected.append(QString::number(i));
    for (int i = 20; i >= 1; --i)
        expected.append(u"old-%1"_s.arg(i, 2, 10, QChar(u'0')));
    EXPECT_EQ(seen, expected) << "numeric order inside the second: 10 after 9";
}

TEST_F(MessageStoreFixture, CachesTheServiceObjectVerbatimSkippingOptimisticOnesAndCapping)
{
    // 9007199254740993 is 2 to the power 53 plus 1, which a double would round to
    // 9007199254740992. Together with 3.0 it shows whether the stored text went through a number
    // conversion.
    ChatMessageModel mine =
        message(u"1"_s, u"2024-03-01T10:00:00Z"_s,
                u",\"type\":\"receive\",\"metadata\":{\"n\":9007199254740993,\"r\":3.0}"_s);
    // The flag contradicts the "receive" in the JSON on purpose: the store has to write it into
    // the cached object, where it appears as "send".
    mine.isMe = true;
    ChatMessageModel optimistic = message(u"temp_x"_s, u"2024-03-01T10:00:01Z"_s);
    test::runTask(m_store->upsertMessages(m_clock.now(), {mine, optimistic}, kRoom));
    auto row = test::runTask(m_db.db().cachedMessagesDao().rowById(u"1"_s));
    ASSERT_TRUE(row.isSuccess() && *row.data());
    EXPECT_EQ(
        (*row.data())->rawJson,
        u"{\"id\":\"1\",\"sender_id\":\"u1\",\"message\":\"m "
        u"1\",\"created_at\":\"2024-03-01T10:00:00Z\","
        "\"updated_at\":\"2024-03-01T10:00:00Z\",\"type\":\"send\",\"metadata\":{\"n\":9007199254740993,\"r\":3.0}}"_s)
        << "only \"type\" changes; the big id and 3.0 stay";
    EXPECT_FALSE(*test::runTask(m_db.db().cachedMessagesDao().rowById(u"temp_x"_s)).data());

    const QList<ChatMessageModel> read = test::runTask(m_store->getMessages(kRoom, u"u2"_s, 10));
    ASSERT_EQ(read.size(), 1);
    EXPECT_FALSE(read.front().isMe) << "another viewer's cache reads as theirs";

    // x000 to x500 are one second apart, from 10:00:00 to 10:08:20. Although 1000 rows are asked
    // for, 500 come back. The list runs newest first, so x001 at its end means that the oldest
    // row, x000, was dropped.
    QList<ChatMessageModel> many;
    for (int i = 0; i < 501; ++i)
        many.append(message(u"x%1"_s.arg(i, 3, 10, QChar(u'0')),
                            u"2024-03-02T10:%1:%2Z"_s.arg(i / 60, 2, 10, QChar(u'0'))
                                .arg(i % 60, 2, 10, QChar(u'0'))));
    test::runTask(m_store->upsertMessages(m_clock.now(), many, u"room-b"_s));
    EXPECT_EQ(test::runTask(m_store->getMessages(u"room-b"_s, {}, 1000)).size(), 500);
    EXPECT_EQ(test::runTask(m_store->getMessages(u"room-b"_s, {}, 1000)).back().id, u"x001"_s);
}

TEST_F(MessageStoreFixture, AnUnreadableRowIsSkippedAndReportedOncePerConversation)
{
    test::runTask(m_store->upsertMessages(m_clock.now(),
                                          {message(u"1"_s, u"2024-03-01T10:00:00Z"_s)}, kRoom));
    // Written through the DAO because the store takes parsed models and could not be handed
    // cut-off JSON. The row is dated 10:01:40, later than message 1, so it would lead the page if
    // it were not skipped.
    auto write = m_db.db().cachedMessagesDao().upsert(CachedMessagesCompanion::insert(
        u"2"_s, kRoom, Instant::fromSecs(1'709'287'300), u"{\"id\":2"_s, m_clock.now()));
    ASSERT_TRUE(test::runTask(std::move(write)).isSuccess());
    test::LogCapture logs;
    EXPECT_EQ(ids(test::runTask(m_store->getMessages(kRoom, {}, 10))), QStringList{u"1"_s});
    EXPECT_EQ(ids(test::runTask(m_store->getMessages(kRoom, {}, 10))), QStringList{u"1"_s});
    EXPECT_EQ(logs.lines().filter(u"row parse failed"_s).size(), 1);
}

TEST_F(MessageStoreFixture, CursorMovesOnlyForwardAndNeedsCachedRows)
{
    // The cursor is stored even though getCursor holds it back: once a row is cached, the same
    // time and id are read below.
    test::runTask(m_store->setSyncCursor({u"2024-03-01T10:00:00Z"_s, u"9"_s}, kRoom));
    EXPECT_FALSE(test::runTask(m_store->getCursor(kRoom))) << "no cached rows, no cursor";
    test::runTask(m_store->upsertMessages(m_clock.now(),
                                          {message(u"1"_s, u"2024-03-01T09:00:00Z"_s)}, kRoom));
    // One second earlier loses even with the larger id 99, since time is compared before id.
    test::runTask(m_store->setSyncCursor({u"2024-03-01T09:59:59Z"_s, u"99"_s}, kRoom));
    EXPECT_EQ(test::runTask(m_store->getCursor(kRoom)),
              (MessageCursor{u"2024-03-01T10:00:00Z"_s, u"9"_s}));
    // With equal times the id decides, and as a number: 10 is past 9, whereas as text it would
    // sort before 9 and the cursor would not move.
    test::runTask(m_store->setSyncCursor({u"2024-03-01T10:00:00Z"_s, u"10"_s}, kRoom));
    EXPECT_EQ(test::runTask(m_store->getCursor(kRoom)),
              (MessageCursor{u"2024-03-01T10:00:00Z"_s, u"10"_s}));
    // A cursor under another key, which clearing the cached messages must leave alone.
    test::runTask(m_prefs->saveString(u"conv_sync_cursor_c_chat"_s, u"x"_s));
    test::runTask(m_store->clearCachedOnly());
    EXPECT_FALSE(m_prefs->getString(chat_cursor_keys::message(kRoom)));
    EXPECT_TRUE(m_prefs->getString(u"conv_sync_cursor_c_chat"_s));
}

TEST_F(MessageStoreFixture, IdleConversationsAreReclaimedWithTheirCursors)
{
    test::runTask(m_store->upsertMessages(m_clock.now(),
                                          {message(u"1"_s, u"2024-03-01T09:00:00Z"_s)}, kRoom));
    test::runTask(m_store->setSyncCursor({u"2024-03-01T10:00:00Z"_s, {}}, kRoom));
    m_clock.advance(std::chrono::hours(24 * 7 - 1));
    // 167 hours after the write, one short of a week. The message itself is dated over eight days
    // before the clock's start, so idleness does not count from the message's own time.
    EXPECT_EQ(test::runTask(m_store->sweepIdleConversations()), 0);
    m_clock.advance(std::chrono::hours(2));
    // Now 169 hours have passed; the sweep two hours ago did not restart the count.
    EXPECT_EQ(test::runTask(m_store->sweepIdleConversations()), 1);
    EXPECT_TRUE(test::runTask(m_store->getMessages(kRoom, {}, 10)).isEmpty());
    EXPECT_FALSE(m_prefs->getString(chat_cursor_keys::message(kRoom)));
}

// Reads the stored text without going through the store, so a test sees what was written and not
// what parsing made of it. A failed read or a missing row gives an empty string, on which the
// contains() checks fail.
QString cachedJson(test::TempDatabase &db, const QString &id)
{
    auto row = test::runTask(db.db().cachedMessagesDao().rowById(id));
    return row.isSuccess() && *row.data() ? (*row.data())->rawJson : QString();
}

TEST_F(MessageStoreFixture, RealTimeEventsMergeIntoTheCachedCopyOnce)
{
    test::runTask(m_store->upsertMessages(
        m_clock.now(),
        {message(u"1"_s, u"2024-03-01T10:00:00Z"_s,
                 u",\"react_ids\":[{\"id\":\"r1\",\"user_id\":\"u2\",\"type\":\"like\"}],"
                 "\"reacts_count\":1,\"seen_user_ids\":[\"u2\"],\"unseen_user_ids\":[\"u3\"]"_s)},
        kRoom));
    // A user who already reacted changes the reaction: replaced, count unchanged; twice is once.
    for (int delivery = 0; delivery < 2; ++delivery)
        test::runTask(m_store->mergeReactionIntoCache(true, u"love"_s, u"1"_s, u"r2"_s, u"u2"_s));
    EXPECT_TRUE(
        cachedJson(m_db, u"1"_s)
            .contains(u"\"react_ids\":[{\"id\":\"r2\",\"user_id\":\"u2\",\"type\":\"love\"}]"_s));
    EXPECT_TRUE(cachedJson(m_db, u"1"_s).contains(u"\"reacts_count\":1"_s));
    // The first removal takes the count from 1 to 0; the second finds no such reaction and must
    // not take it to -1.
    test::runTask(m_store->mergeReactionIntoCache(false, u"love"_s, u"1"_s, u"r2"_s, u"u2"_s));
    test::runTask(m_store->mergeReactionIntoCache(false, u"love"_s, u"1"_s, u"r2"_s, u"u2"_s));
    EXPECT_TRUE(cachedJson(m_db, u"1"_s).contains(u"\"reacts_count\":0"_s));

    // u3 starts in the unseen list. The receipt moves the id to the seen list, giving counts of 2
    // and 0, and the repeated delivery must change neither.
    const SeenBy reader{u"u3"_s, u"Cy"_s, std::nullopt, Instant::fromSecs(1'709'287'300)};
    for (int delivery = 0; delivery < 2; ++delivery)
        test::runTask(m_store->mergeSeenIntoCache({u"1"_s}, reader, kRoom));
    const QList<ChatMessageModel> read = test::runTask(m_store->getMessages(kRoom, {}, 10));
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read.front().seenUserIds, (QStringList{u"u2"_s, u"u3"_s}));
    EXPECT_TRUE(read.front().unseenUserIds.isEmpty());
    EXPECT_EQ(read.front().seenCount, 2);
    EXPECT_EQ(read.front().unseenCount, 0);
    EXPECT_FALSE(read.front().isSeen);
    // Receipts from other users left isSeen false; this call sets it. The limit is
    // 2024-03-01T10:00:00Z, exactly the message's own time, so it is inclusive.
    test::runTask(m_store->markSeenUpTo(kRoom, Instant::fromSecs(1'709'287'200)));
    EXPECT_TRUE(test::runTask(m_store->getMessages(kRoom, {}, 10)).front().isSeen);

    // The service's later copy says unseen: the local mark stays.
    test::runTask(m_store->upsertReconciledMessage(
        m_clock.now(), message(u"1"_s, u"2024-03-01T10:00:00Z"_s, u",\"is_seen\":false"_s), kRoom));
    EXPECT_TRUE(test::runTask(m_store->getMessages(kRoom, {}, 10)).front().isSeen);
}

// A seen receipt and a reaction of one cached message, merged at the same
// time: each read, merge and write is one transaction of the database file,
// so neither works from the copy the other is replacing and both survive.
TEST_F(MessageStoreFixture, ConcurrentMergesOfOneMessageAllSurvive)
{
    test::runTask(m_store->upsertMessages(
        m_clock.now(),
        {message(u"1"_s, u"2024-03-01T10:00:00Z"_s,
                 u",\"seen_user_ids\":[],\"unseen_user_ids\":[\"u3\",\"u4\"]"_s)},
        kRoom));
    const SeenBy reader{u"u3"_s, u"Cy"_s, std::nullopt, Instant::fromSecs(1'709'287'300)};
    const SeenBy second{u"u4"_s, u"Di"_s, std::nullopt, Instant::fromSecs(1'709'287'301)};
    // Started together: every read is queued before any write.
    auto seen = m_store->mergeSeenIntoCache({u"1"_s}, reader, kRoom);
    auto reacted = m_store->mergeReactionIntoCache(true, u"like"_s, u"1"_s, u"r1"_s, u"u2"_s);
    auto seenAgain = m_store->mergeSeenIntoCache({u"1"_s}, second, kRoom);
    auto batch = m_store->mergeReactionsIntoCache(
        {MessageRepository::ReactionChange{true, u"love"_s, u"1"_s, u"r5"_s, u"u5"_s}});
    auto marked = m_store->markSeenUpTo(kRoom, Instant::fromSecs(1'709'287'200));
    // Waiting begins once all five tasks exist. Running each one where it is created would put the
    // merges one after another, and a lost update could not show.
    test::runTask(std::move(seen));
    test::runTask(std::move(reacted));
    test::runTask(std::move(seenAgain));
    test::runTask(std::move(batch));
    test::runTask(std::move(marked));

    const QList<ChatMessageModel> read = test::runTask(m_store->getMessages(kRoom, {}, 10));
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read.front().seenUserIds, (QStringList{u"u3"_s, u"u4"_s}));
    QStringList reactors;
    for (const MessageReaction &r : read.front().reactions)
        reactors.append(r.userId);
    EXPECT_EQ(reactors, (QStringList{u"u2"_s, u"u5"_s}));
    EXPECT_TRUE(read.front().isSeen);
}

// What a write of the service's copy leaves of the cached one.
struct CachedMergeCase {
    // Becomes the suffix of the generated test name, so it has to be unique and keep to letters,
    // digits and underscores.
    const char *name;
    // Starts with a comma, as does incoming, because copy() appends it right after created_at.
    QString stored;   // extra members of the cached copy
    QString incoming; // extra members of the copy written over it
    // This and the next two fields are what has to be read back after both writes.
    bool deleted;
    QString text;
    bool seen;
};

// MessageStoreFixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class CachedMerges
    : public MessageStoreFixture
    , public ::testing::WithParamInterface<CachedMergeCase> {};

TEST_P(CachedMerges, ATombstoneStaysAnOlderCopyNeverWinsASeenMarkStays)
{
    const CachedMergeCase &row = GetParam();
    // message() does not fit here: it writes its own message and updated_at, which the cases need
    // to vary. The id and created_at stay fixed so that both writes land on one row.
    const auto copy = [&](const QString &extra) {
        const QString json = u"{\"id\":\"1\",\"sender_id\":\"u1\",\"created_at\":"
                             "\"2024-03-01T10:00:00Z\""_s +
                             extra + u"}"_s;
        return *ChatMessageModel::fromJsonText(json.toUtf8(), m_clock.now()).data();
    };
    test::runTask(m_store->upsertMessages(m_clock.now(), {copy(row.stored)}, kRoom));
    test::runTask(m_store->upsertMessages(m_clock.now(), {copy(row.incoming)}, kRoom));
    const QList<ChatMessageModel> read = test::runTask(m_store->getMessages(kRoom, {}, 10));
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read.front().isDeleted, row.deleted);
    EXPECT_EQ(read.front().message, row.text);
    EXPECT_EQ(read.front().isSeen, row.seen);
}

// The later updated_at wins whichever copy arrives last: 10:00:05 beats 10:00:00 in both of the
// first two cases. Deletion outranks time: a live copy from 10:00:09 does not revive a tombstone
// from 10:00:05, and the text stays "gone" too. In the last case the times are equal and the
// incoming copy says unseen, but the stored mark remains.
INSTANTIATE_TEST_SUITE_P(
    Rows, CachedMerges,
    ::testing::Values(
        CachedMergeCase{
            "newer_copy_wins", u",\"message\":\"a\",\"updated_at\":\"2024-03-01T10:00:00Z\""_s,
            u",\"message\":\"b\",\"updated_at\":\"2024-03-01T10:00:05Z\""_s, false, u"b"_s, false},
        CachedMergeCase{"late_echo_from_before_an_edit_loses",
                        u",\"message\":\"edited\",\"updated_at\":\"2024-03-01T10:00:05Z\""_s,
                        u",\"message\":\"first\",\"updated_at\":\"2024-03-01T10:00:00Z\""_s, false,
                        u"edited"_s, false},
        CachedMergeCase{"a_tombstone_stays_under_a_newer_live_copy",
                        u",\"message\":\"gone\",\"is_deleted\":true,"
                        "\"updated_at\":\"2024-03-01T10:00:05Z\""_s,
                        u",\"message\":\"back\",\"updated_at\":\"2024-03-01T10:00:09Z\""_s, true,
                        u"gone"_s, false},
        CachedMergeCase{"the_services_tombstone_replaces_the_live_copy",
                        u",\"message\":\"here\",\"updated_at\":\"2024-03-01T10:00:00Z\""_s,
                        u",\"message\":\"here\",\"is_deleted\":true,"
                        "\"updated_at\":\"2024-03-01T10:00:05Z\""_s,
                        true, u"here"_s, false},
        CachedMergeCase{"a_seen_mark_made_here_stays",
                        u",\"message\":\"a\",\"is_seen\":true,"
                        "\"updated_at\":\"2024-03-01T10:00:00Z\""_s,
                        u",\"message\":\"a\",\"is_seen\":false,"
                        "\"updated_at\":\"2024-03-01T10:00:00Z\""_s,
                        false, u"a"_s, true}),
    [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

// Fills in what a restart could lose: the auto-delete time, the spotlight flag, the upload ids and
// the quote. Three upload ids stand against one attachment, so a restore that rebuilt the ids from
// the attachments would be caught.
ChatMessage outgoing(const QString &id, Instant at)
{
    ChatMessage m;
    m.id = id;
    m.message = u"secret plan"_s;
    m.messageType = MessageType::Image;
    m.timestamp = at;
    m.createdAt = at;
    m.autoDeleteSeconds = 3600;
    m.uploadIds = QStringList{u"up1"_s, u"up2"_s, u"up3"_s};
    Attachment a;
    a.id = u"up1"_s;
    a.type = AttachmentType::Image;
    a.isSpotlight = true;
    a.localPath = u"/tmp/p.png"_s;
    m.attachments = {a};
    ChatMessage quoted;
    quoted.id = u"77"_s;
    quoted.message = u"earlier"_s;
    m.replyTo = QuotedMessage(quoted);
    return m;
}

// A kill after the request left: the row written before the send comes back
// as a failed message with its privacy settings, ready for a retry.
TEST_F(MessageStoreFixture, ASendInterruptedByAKillComesBackFailedWithItsPrivacy)
{
    EXPECT_TRUE(test::runTask(m_store->savePending(outgoing(u"temp_1"_s, m_clock.now()), kRoom,
                                                   MessageLocalDataSource::SendState::Sending)));
    m_db.reopen();
    // The previous store was built on DAOs taken before the reopen, so it is replaced before any
    // further call.
    rebuildStore();
    // After a restart no request stands behind a row still marked Sending, so it is turned to
    // Failed where the user can retry it; the result counts the one row saved above.
    EXPECT_EQ(test::runTask(m_store->failInterruptedSends()), 1);
    const QList<ChatMessage> restored =
        test::runTask(m_store->pendingForSlug(std::nullopt, u"u1"_s, u"Ann"_s, kRoom));
    ASSERT_EQ(restored.size(), 1);
    const ChatMessage &m = restored.front();
    EXPECT_EQ(m.status, MessageStatus::Failed);
    EXPECT_TRUE(m.isMe);
    EXPECT_EQ(m.autoDeleteSeconds, 3600);
    EXPECT_EQ(m.uploadIds, (QStringList{u"up1"_s, u"up2"_s, u"up3"_s}));
    ASSERT_EQ(m.attachments.size(), 1);
    EXPECT_TRUE(m.attachments.front().isSpotlight);
    EXPECT_FALSE(m.attachments.front().localPath);
    ASSERT_TRUE(m.replyTo);
    // Failed and isMe belong to the restored message and must not spread to the one it quotes.
    EXPECT_EQ(m.replyTo->status, MessageStatus::Sent);
    EXPECT_FALSE(m.replyTo->isMe);

    test::runTask(m_store->removePending(u"temp_1"_s));
    EXPECT_FALSE(test::runTask(m_store->hasPendingMessages()));
}

TEST_F(MessageStoreFixture, OutboxRowsWithUploadsExpireAfterSevenDays)
{
    ChatMessage withUploads = outgoing(u"temp_up"_s, m_clock.now());
    ChatMessage textOnly = outgoing(u"temp_text"_s, m_clock.now());
    textOnly.uploadIds.reset();
    textOnly.attachments.clear();
    test::runTask(
        m_store->savePending(withUploads, kRoom, MessageLocalDataSource::SendState::Failed));
    test::runTask(m_store->savePending(textOnly, kRoom, MessageLocalDataSource::SendState::Failed));
    // 604,800 seconds are seven days. One minute short of that both rows come back; the next
    // advance lands exactly on the limit, which already counts as expired.
    m_clock.advance(std::chrono::seconds(604'800 - 60));
    EXPECT_EQ(test::runTask(m_store->pendingForSlug({}, {}, {}, kRoom)).size(), 2);
    m_clock.advance(std::chrono::seconds(60));
    test::LogCapture logs;
    // Expiry happens during this read: the capture began after the clock had moved, and the expiry
    // line is in it. The text-only row stays despite its autoDeleteSeconds of 3600, which does not
    // limit the wait in the outbox.
    const QList<ChatMessage> kept = test::runTask(m_store->pendingForSlug({}, {}, {}, kRoom));
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.front().id, u"temp_text"_s);
    EXPECT_TRUE(logs.contains(u"temp_up expired"_s));
    EXPECT_FALSE(logs.contains(u"secret plan"_s)) << "message text never reaches the log";
    EXPECT_TRUE(test::runTask(m_store->hasPendingMessages()));
}

} // namespace
} // namespace tavrin
