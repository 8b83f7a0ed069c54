/*
 * Tests the on-disk store of conversations: what it keeps per company and list type, which rows it
 * removes, and how its sync cursor moves. Rows live in a temporary database and cursors in a
 * preferences file, and the store combines the two when asked for a cursor. Most checks go through
 * the store itself; a few use the DAO directly to see the stored text or to plant a row the store
 * could not have parsed.
 */
#include "base_repositories/local_persistence/database_test_support.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/time/fake_clock.h"
#include "fake_service/chat_shapes.h"
#include "features/chat/data/conversation_local_data_source.h"
#include "support/log_capture.h"
#include "support/run_task.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kCompany = u"co-1"_s;

class ConversationStoreFixture : public ::testing::Test {
protected:
    ConversationStoreFixture()
    {
        m_prefs = std::make_unique<SharedPrefUtils>(SharedPrefUtils::Options{
            m_dir.filePath(u"preferences.ini"_s), nullptr, m_dir.path(), nullptr});
        test::runTask(m_prefs->init());
        m_store = std::make_unique<ConversationLocalDataSource>(m_db.db().cachedConversationsDao(),
                                                                *m_prefs, m_clock);
    }

    // Builds the model by parsing JSON, so it carries raw text as a conversation from the service
    // does. For id "a" the slug is "s-a" and the unread count is 2.
    ConversationModel conversation(const QString &id, const QString &updatedAt)
    {
        const QString json =
            u"{\"id\":\"%1\",\"slug\":\"s-%1\",\"updated_at\":\"%2\",\"unseen_messages_count\":2}"_s
                .arg(id, updatedAt);
        auto parsed = ConversationModel::fromJsonText(json.toUtf8(), m_clock.now());
        EXPECT_TRUE(parsed.isSuccess());
        return *parsed.data();
    }

    // The ids are sorted, so these comparisons test which rows a list holds and say nothing about
    // their order. The limit of 200 is far above what the tests store.
    QStringList idsOf(const QString &listType)
    {
        QStringList out;
        for (const ConversationModel &c :
             test::runTask(m_store->getConversations(kCompany, 200, listType)))
            out.append(c.id);
        out.sort();
        return out;
    }

    QTemporaryDir m_dir;
    test::TempDatabase m_db;
    FakeClock m_clock{Instant::fromSecs(1'710'000'000)};
    std::unique_ptr<SharedPrefUtils> m_prefs;
    std::unique_ptr<ConversationLocalDataSource> m_store;
};

TEST_F(ConversationStoreFixture, MarkReadChangesOnlyTheUnreadCount)
{
    auto parsed = ConversationModel::fromJsonText(
        QByteArray(chat_shapes::kConversations[0].json.data(),
                   qsizetype(chat_shapes::kConversations[0].json.size())),
        m_clock.now());
    ASSERT_TRUE(parsed.isSuccess());
    test::runTask(
        m_store->upsertConversations(m_clock.now(), kCompany, {*parsed.data()}, u"chat"_s));
    test::runTask(m_store->markConversationRead(kCompany, u"chat"_s, u"room-a"_s));
    // Read through the DAO because the stored text itself is under test, not the model made from
    // it.
    auto row = test::runTask(
        m_db.db().cachedConversationsDao().rowForSlug(kCompany, u"chat"_s, u"room-a"_s));
    ASSERT_TRUE(row.isSuccess() && *row.data());
    // The expected text is the original bytes with one count replaced. Parsing and writing the
    // JSON again would break this: 9007199254740993 is 2^53 + 1, which a double cannot hold, and
    // 3.0 could come back as 3.
    QByteArray expected = parsed.data()->rawJson;
    expected.replace("\"unseen_messages_count\":3", "\"unseen_messages_count\":0");
    EXPECT_EQ((*row.data())->rawJson.toUtf8(), expected)
        << "the id 9007199254740993, 3.0 and the key order stay";
    const QList<ConversationModel> read =
        test::runTask(m_store->getConversations(kCompany, 10, u"chat"_s));
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read.front().unreadCount, 0);
}

TEST_F(ConversationStoreFixture, CollectionMembersStayOutOfTheFlatLists)
{
    test::runTask(m_store->upsertConversations(
        m_clock.now(), kCompany, {conversation(u"a"_s, u"2024-03-01T12:00:00Z"_s)}, u"chat"_s));
    // The same conversation now arrives as a member of a collection, and that must take it out of
    // the flat "chat" list.
    test::runTask(m_store->upsertConversations(m_clock.now(), kCompany,
                                               {conversation(u"a"_s, u"2024-03-01T12:00:00Z"_s)},
                                               u"collection:7"_s));
    EXPECT_TRUE(idsOf(u"chat"_s).isEmpty()) << "moving into a collection removes the flat row";
    // A later flat answer that still names the conversation must not bring it back while the
    // collection holds it.
    test::runTask(m_store->upsertConversations(
        m_clock.now(), kCompany, {conversation(u"a"_s, u"2024-03-01T12:00:00Z"_s)}, u"chat"_s));
    EXPECT_TRUE(idsOf(u"chat"_s).isEmpty());
    EXPECT_EQ(idsOf(u"collection:7"_s), QStringList{u"a"_s});
}

TEST_F(ConversationStoreFixture, ReconcileKeepsOlderRowsUnlessTheListIsComplete)
{
    test::runTask(m_store->upsertConversations(m_clock.now(), kCompany,
                                               {conversation(u"old"_s, u"2024-03-01T11:59:00Z"_s),
                                                conversation(u"gone"_s, u"2024-03-01T12:00:20Z"_s)},
                                               u"chat"_s));
    // The page spans 12:00:10 to 12:00:40. "gone" at 12:00:20 falls inside that span yet is not on
    // the page, so it is removed. "old" at 11:59:00 lies before it and might be on a later page,
    // so it stays.
    const QList<ConversationModel> page{conversation(u"a"_s, u"2024-03-01T12:00:10Z"_s),
                                        conversation(u"b"_s, u"2024-03-01T12:00:40Z"_s)};
    test::runTask(m_store->reconcileConversations(m_clock.now(), kCompany, page, false, u"chat"_s));
    EXPECT_EQ(idsOf(u"chat"_s), (QStringList{u"a"_s, u"b"_s, u"old"_s}));
    // The flag now says that the page is the whole list, so "old" has no later page to be on and
    // is removed as well.
    test::runTask(m_store->reconcileConversations(m_clock.now(), kCompany, page, true, u"chat"_s));
    EXPECT_EQ(idsOf(u"chat"_s), (QStringList{u"a"_s, u"b"_s}));
}

TEST_F(ConversationStoreFixture, CursorMovesForwardOnlyAndNeedsARealRow)
{
    // Records that "a" belongs to collection 7 without any conversation data. The cursor set next
    // therefore is not offered, as there is nothing cached that it could continue from.
    test::runTask(m_store->markConversationInCollection(u"7"_s, kCompany, u"a"_s));
    test::runTask(
        m_store->setSyncCursor(kCompany, {u"2024-03-01T12:00:00Z"_s, u"9"_s}, u"collection:7"_s));
    EXPECT_FALSE(test::runTask(m_store->getCursor(kCompany, u"collection:7"_s)))
        << "a placeholder row is no cache to sync";

    test::runTask(m_store->upsertConversations(
        m_clock.now(), kCompany, {conversation(u"c"_s, u"2024-03-01T12:00:00.5Z"_s)}, u"chat"_s));
    // No cursor was set for this list, so it is derived from the cached row: its update time, with
    // the half second kept, and its id.
    auto derived = test::runTask(m_store->getCursor(kCompany, u"chat"_s));
    ASSERT_TRUE(derived);
    EXPECT_EQ(derived->updatedSince, u"2024-03-01T12:00:00.5Z"_s);
    EXPECT_EQ(derived->sinceId, u"c"_s);

    // A stored cursor is now used in place of the derived one, even though the row's time is half
    // a second later.
    test::runTask(
        m_store->setSyncCursor(kCompany, {u"2024-03-01T12:00:00Z"_s, u"10"_s}, u"chat"_s));
    test::LogCapture logs;
    // With equal times the ids decide, and they compare as numbers: 9 is below 10 and is skipped.
    // Compared as text, "9" would sort after "10" and the cursor would move back.
    test::runTask(m_store->setSyncCursor(kCompany, {u"2024-03-01T12:00:00Z"_s, u"9"_s}, u"chat"_s));
    EXPECT_TRUE(logs.contains(u"setSyncCursor skipped"_s));
    EXPECT_EQ(test::runTask(m_store->getCursor(kCompany, u"chat"_s))->sinceId, u"10"_s);
    EXPECT_TRUE(m_prefs->getString(u"conv_sync_cursor_co-1_chat"_s));
    // Clearing has to reach the preferences as well as the table, or a cursor would outlive the
    // rows it belongs to.
    test::runTask(m_store->clearAll());
    EXPECT_FALSE(m_prefs->getString(u"conv_sync_cursor_co-1_chat"_s));
}

TEST_F(ConversationStoreFixture, AnUnreadableRowIsSkippedNotTheList)
{
    test::runTask(m_store->upsertConversations(
        m_clock.now(), kCompany, {conversation(u"a"_s, u"2024-03-01T12:00:00Z"_s)}, u"chat"_s));
    // Written through the DAO because the JSON has nothing but an id, which the model parser
    // rejects, so the helper above could not produce it.
    auto write = m_db.db().cachedConversationsDao().upsert(CachedConversationsCompanion::insert(
        u"b"_s, kCompany, u"chat"_s, u"s-b"_s, m_clock.now(), u"{\"id\":\"b\"}"_s, m_clock.now()));
    ASSERT_TRUE(test::runTask(std::move(write)).isSuccess());
    test::LogCapture logs;
    EXPECT_EQ(idsOf(u"chat"_s), QStringList{u"a"_s});
    EXPECT_EQ(idsOf(u"chat"_s), QStringList{u"a"_s});
    // Two reads met the bad row but one line was logged, so repeated reads do not fill the log
    // with the same failure.
    EXPECT_EQ(logs.lines().filter(u"row parse failed"_s).size(), 1);
}

} // namespace
} // namespace tavrin
