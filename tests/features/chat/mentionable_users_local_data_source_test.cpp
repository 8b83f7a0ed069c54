/*
 * Tests the local store of the people who can be mentioned in a room, kept in a database table,
 * with a sync cursor in the preferences. A full list replaces the room's rows and a delta page is
 * merged into them. Reading the cursor prefers a usable stored one and otherwise derives it from
 * the cached rows. The steps of the main test build on each other, so their order matters. A
 * second test covers how strictly the JSON fields are typed.
 */
#include "base_repositories/local_persistence/database_test_support.h"
#include "core/prefs/shared_pref_utils.h"
#include "features/chat/data/mentionable_users_local_data_source.h"
#include "support/run_task.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kMentionRoom = u"room-m"_s;

class MentionStoreFixture : public ::testing::Test {
protected:
    MentionStoreFixture()
    {
        m_prefs = std::make_unique<SharedPrefUtils>(SharedPrefUtils::Options{
            m_dir.filePath(u"preferences.ini"_s), nullptr, m_dir.path(), nullptr});
        test::runTask(m_prefs->init());
        m_store = std::make_unique<MentionableUsersLocalDataSource>(
            m_db.db().cachedMentionableUsersDao(), *m_prefs);
    }

    // Needs valid JSON in a form that the model accepts, since the parsed tree and the result are
    // dereferenced directly.
    static MentionableUserModel candidate(const char *json)
    {
        const std::optional<JsonTree> tree = JsonTree::parse(json);
        auto parsed = MentionableUserModel::fromJson(tree->root());
        EXPECT_TRUE(parsed.isSuccess());
        return *parsed.data();
    }

    QStringList cachedIds()
    {
        QStringList out;
        for (const MentionableUserModel &m :
             test::runTask(m_store->getMentionableUsers(kMentionRoom)))
            out.append(m.id);
        return out;
    }

    QTemporaryDir m_dir;
    test::TempDatabase m_db;
    std::unique_ptr<SharedPrefUtils> m_prefs;
    // Declared last, so it is destroyed before the preferences and the database that it was built
    // on.
    std::unique_ptr<MentionableUsersLocalDataSource> m_store;
};

TEST_F(MentionStoreFixture, FullListsReplaceDeltaPagesReconcileAndTheCursorFollows)
{
    const Instant now = Instant::fromSecs(1'710'000'000);
    // Neither a stored cursor nor a cached row exists yet, so there is nothing to derive one from.
    EXPECT_FALSE(test::runTask(m_store->getCursor(kMentionRoom)));
    // The second argument is a fallback time for candidates without updated_at. u2 takes it,
    // 10:00:00.5, and so ranks before u1 at 09:00. The removed u3 and the entry with an empty id
    // are not stored.
    ASSERT_TRUE(test::runTask(m_store->replaceAllForSlug(
        now, u"2024-03-01T10:00:00.5Z"_s, kMentionRoom,
        {candidate(R"({"id":"u1","name":"Ann","updated_at":"2024-03-01T09:00:00Z"})"),
         candidate(R"({"id":"u2","name":"Bo"})"),
         candidate(R"({"id":"u3","name":"Cy","is_removed":true})"),
         candidate(R"({"id":"","name":"nobody"})")})));
    EXPECT_EQ(cachedIds(), (QStringList{u"u2"_s, u"u1"_s}));
    const auto derived = test::runTask(m_store->getCursor(kMentionRoom));
    ASSERT_TRUE(derived);
    EXPECT_EQ(*derived, (MentionableUsersCursor{u"2024-03-01T10:00:00.5Z"_s, u"u2"_s}))
        << "the fallback's own text, on the candidate that lacked a time";

    // A delta page touches only the ids it names: u2 is removed, u4 is added, and u1 stays
    // although the page does not mention it.
    test::runTask(m_store->reconcileMentionableUsers(
        now, kMentionRoom,
        {candidate(R"({"id":"u2","is_removed":true})"), candidate(R"({"id":"u4","name":"Di"})")}));
    EXPECT_EQ(cachedIds(), (QStringList{u"u1"_s, u"u4"_s})) << "no fallback in a delta page";

    ASSERT_TRUE(test::runTask(m_prefs->saveString(
        u"mention_sync_cursor_room-m"_s, u"{\"updated_since\":\"\",\"since_id\":\"x\"}"_s)));
    // The cursor is derived from the rows again. u4 has no time, so u1 supplies it.
    EXPECT_EQ(test::runTask(m_store->getCursor(kMentionRoom))->sinceId, u"u1"_s)
        << "an empty stored time is ignored";
    // An empty id is accepted in a stored cursor as long as its time is set, and this cursor then
    // wins over the derived one.
    test::runTask(m_store->setSyncCursor({u"2024-03-02T00:00:00Z"_s, u""_s}, kMentionRoom));
    EXPECT_EQ(*test::runTask(m_store->getCursor(kMentionRoom)),
              (MentionableUsersCursor{u"2024-03-02T00:00:00Z"_s, u""_s}));

    // A key with another prefix for the same room, to show that clearAll() removes the mention
    // cursors without touching other preferences.
    ASSERT_TRUE(test::runTask(m_prefs->saveString(u"msg_sync_cursor_room-m"_s, u"{}"_s)));
    test::runTask(m_store->clearAll());
    EXPECT_TRUE(cachedIds().isEmpty());
    EXPECT_FALSE(m_prefs->getString(u"mention_sync_cursor_room-m"_s));
    EXPECT_TRUE(m_prefs->getString(u"msg_sync_cursor_room-m"_s));
}

TEST(MentionableUserModel, StrictByType)
{
    // A number as the id, or the text "true" as a flag, fails the whole parse; neither is
    // converted.
    for (const char *bad : {R"({"id":12})", R"({"id":"u","is_removed":"true"})"}) {
        const std::optional<JsonTree> tree = JsonTree::parse(bad);
        EXPECT_TRUE(MentionableUserModel::fromJson(tree->root()).isFailure()) << bad;
    }
    // An explicit null for the flag is accepted and read as false.
    const std::optional<JsonTree> ok = JsonTree::parse(R"({"id":"u","is_removed":null})");
    EXPECT_FALSE(MentionableUserModel::fromJson(ok->root()).data()->isRemoved);
    EXPECT_TRUE(
        MentionableUsersSyncResult::fromJsonText(R"({"data":{"has_next":"no"}})").isFailure());
}

} // namespace
} // namespace tavrin
