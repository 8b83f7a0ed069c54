/*
 * Runs the cache DAOs against a real database file and checks the limits, orderings, counts and
 * errors their queries give back. Each test creates its own TempDatabase, takes a DAO from it and
 * hands the DAO's tasks to runTask, whose result holds either data or an error. The tests for
 * mentionable users and keywords are written once and run for both tables through small adapter
 * structs. A DAO belongs to the open AppDatabase, so it has to be fetched again after a close and
 * reopen.
 */
#include "base_repositories/local_persistence/cache_entries_dao.h"
#include "base_repositories/local_persistence/cached_conversations_dao.h"
#include "base_repositories/local_persistence/cached_mentionable_keywords_dao.h"
#include "base_repositories/local_persistence/cached_mentionable_users_dao.h"
#include "base_repositories/local_persistence/cached_messages_dao.h"
#include "base_repositories/local_persistence/sql_connection.h"
#include "database_test_support.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using test::runTask;

// Size and cachedAt are fixed at 10 bytes and second 1000; the size totals checked below count on
// the 10.
CacheEntriesCompanion cacheRow(int n, qint64 lastUsedSecs)
{
    return CacheEntriesCompanion::insert(u"https://h/%1"_s.arg(n), u"/c/%1"_s.arg(n), 10,
                                         Instant::fromSecs(1000), Instant::fromSecs(lastUsedSecs));
}

TEST(CacheEntriesDaoTest, QueriesKeepTheirBoundaries)
{
    test::TempDatabase temp;
    CacheEntriesDao &dao = temp.db().cacheEntriesDao();
    EXPECT_EQ(*runTask(dao.totalSizeBytes()).data(), 0);
    // Row i is last used at second 2025 - i, so a higher number means an older row: row 0 has
    // 2025, row 24 has 2001.
    for (int i = 0; i < 25; ++i)
        ASSERT_TRUE(runTask(dao.insertRow(cacheRow(i, 2000 + 25 - i))).isSuccess());
    const auto oldest = *runTask(dao.findOldest()).data();
    // findOldest stops at 20 of the 25 rows, oldest first, so the result runs from row 24 down to
    // row 5.
    ASSERT_EQ(oldest.size(), 20u);
    EXPECT_EQ(oldest.front().cacheKey, u"https://h/24"_s);
    EXPECT_EQ(oldest.back().cacheKey, u"https://h/5"_s);
    const auto stale = *runTask(dao.findStale(Instant::fromSecs(2003))).data();
    // Rows 24 and 23, used at 2001 and 2002, lie before the cut-off; row 22 sits exactly on 2003.
    ASSERT_EQ(stale.size(), 2u) << "a row used exactly at the cut-off is not stale";
    const CacheEntryRow row = runTask(dao.findByKey(u"https://h/0"_s)).data()->value();
    // Given the row's own access time, the two deletes differ: this one needs a strictly earlier
    // access and removes nothing, the next accepts an equal time and removes the row.
    EXPECT_EQ(*runTask(dao.deleteIfStillStale(row.lastAccessed, row.id)).data(), 0);
    EXPECT_EQ(*runTask(dao.deleteIfNotTouchedSince(row.id, row.lastAccessed)).data(), 1);
    EXPECT_EQ(
        *runTask(dao.bumpLastAccessedByKey(Instant::fromSecs(9), u"https://h/unknown"_s)).data(),
        0);
    EXPECT_EQ(*runTask(dao.totalSizeBytes()).data(), 240);
}

TEST(CacheEntriesDaoTest, InsertRejectsDuplicatesAndMissingFieldsAndDropsSubSeconds)
{
    test::TempDatabase temp;
    CacheEntriesDao &dao = temp.db().cacheEntriesDao();
    // This is 1700000000.9 seconds, which must be stored cut to 1700000000, not rounded up.
    const Instant at = Instant::fromMicros(1700000000900000);
    ASSERT_TRUE(runTask(dao.insertRow(CacheEntriesCompanion::insert(u"k"_s, u"/p"_s, 1, at, at)))
                    .isSuccess());
    EXPECT_EQ(runTask(dao.findByKey(u"k"_s)).data()->value().cachedAt,
              Instant::fromSecs(1700000000));
    const auto duplicate =
        runTask(dao.insertRow(CacheEntriesCompanion::insert(u"k"_s, u"/q"_s, 1, at, at)));
    ASSERT_TRUE(duplicate.isFailure());
    ASSERT_TRUE(duplicate.failure()->as<DatabaseError>());
    EXPECT_TRUE(duplicate.failure()->as<DatabaseError>()->isConstraint());
    // Only the key is set, so the insert has to fail and list the other four required fields in
    // one message.
    CacheEntriesCompanion partial;
    partial.cacheKey = u"x"_s;
    const auto missing = runTask(dao.insertRow(partial));
    ASSERT_TRUE(missing.isFailure());
    EXPECT_TRUE(missing.error()->contains(u"cacheValue, sizeBytes, cachedAt, lastAccessed"_s));
}

TEST(CachedMessagesDaoTest, PruneKeepsTheNewestAndOrderBreaksTiesById)
{
    test::TempDatabase temp;
    CachedMessagesDao &dao = temp.db().cachedMessagesDao();
    std::vector<CachedMessagesCompanion> rows;
    // Ids are zero-padded so that text order equals numeric order. i / 2 gives neighbours the same
    // second: m498 and m499 share 1249, while m500 is alone at 1250.
    for (int i = 0; i < 501; ++i)
        rows.push_back(CachedMessagesCompanion::insert(u"m%1"_s.arg(i, 3, 10, QLatin1Char('0')),
                                                       u"room"_s, Instant::fromSecs(1000 + i / 2),
                                                       u"{}"_s, Instant::fromSecs(1)));
    // Older than the rows of room, so a prune that ignored the slug would take this one first.
    rows.push_back(CachedMessagesCompanion::insert(u"other"_s, u"elsewhere"_s, Instant::fromSecs(1),
                                                   u"{}"_s, Instant::fromSecs(1)));
    ASSERT_TRUE(runTask(dao.upsertAll(std::move(rows))).isSuccess());
    const auto newest = *runTask(dao.messagesForSlug(u"room"_s, 2)).data();
    ASSERT_EQ(newest.size(), 2u);
    EXPECT_EQ(newest[0].messageId, u"m500"_s);
    EXPECT_EQ(newest[1].messageId, u"m499"_s);
    EXPECT_FALSE(newest[0].isDeleted) << "is_deleted takes its default";
    // room holds 501 rows: a limit of 502 removes nothing, and 500 removes one. m000 and m001 tie
    // at second 1000, and the lower id goes.
    EXPECT_EQ(*runTask(dao.pruneSlugBeyond(u"room"_s, 502)).data(), 0);
    EXPECT_EQ(*runTask(dao.pruneSlugBeyond(u"room"_s, 500)).data(), 1);
    EXPECT_FALSE(runTask(dao.rowById(u"m000"_s)).data()->has_value());
    EXPECT_TRUE(runTask(dao.rowById(u"other"_s)).data()->has_value());
    // The bound is inclusive: m020 and m021 both have second 1010, and the higher id comes first.
    EXPECT_EQ(
        runTask(dao.messagesBefore(u"room"_s, Instant::fromSecs(1010))).data()->front().messageId,
        u"m021"_s);
    EXPECT_EQ(*runTask(dao.deleteByIds({})).data(), 0);
}

TEST(CachedConversationsDaoTest, ReconcileWithAFloorKeepsOlderRows)
{
    test::TempDatabase temp;
    CachedConversationsDao &dao = temp.db().cachedConversationsDao();
    const auto row = [](const char *id, qint64 secs) {
        return CachedConversationsCompanion::insert(
            QString::fromLatin1(id), u"c1"_s, u"chat"_s, u"s-"_s + QString::fromLatin1(id),
            Instant::fromSecs(secs), u"{}"_s, Instant::fromSecs(1));
    };
    ASSERT_TRUE(runTask(dao.upsertAll({row("old", 100), row("mid", 120)})).isSuccess());
    // The floor of 110 limits what may be pruned: mid at 120 is not among the listed ids and goes,
    // while old at 100 is not listed either but lies below the floor.
    const auto pruned =
        runTask(dao.reconcileList(u"c1"_s, {u"a"_s, u"b"_s}, u"chat"_s,
                                  {row("a", 110), row("b", 140)}, Instant::fromSecs(110)));
    EXPECT_EQ(*pruned.data(), 1);
    QStringList ids;
    const auto list = runTask(dao.conversationsForList(u"c1"_s, 10, u"chat"_s));
    for (const auto &kept : *list.data())
        ids.append(kept.conversationId);
    EXPECT_EQ(ids, (QStringList{u"b"_s, u"a"_s, u"old"_s}));
    ASSERT_TRUE(
        runTask(dao.markConversationInCollection(u"7"_s, u"c1"_s, u"a"_s, Instant::fromSecs(5)))
            .isSuccess());
    EXPECT_TRUE(runTask(dao.collectionMemberIds(u"c1"_s)).data()->contains(u"a"_s));
    EXPECT_EQ(*runTask(dao.deleteFlatRowsForConversations(u"c1"_s, {u"a"_s})).data(), 1);
}

// Both mentionables tables share one implementation: each must still write
// and order its own table and key column.
struct MentionableUsers {
    using Companion = CachedMentionableUsersCompanion;
    static CachedMentionableUsersDao &dao(AppDatabase &db)
    {
        return db.cachedMentionableUsersDao();
    }
    static auto rows(CachedMentionableUsersDao &dao, QString slug)
    {
        return runTask(dao.usersForSlug(std::move(slug)));
    }
    static QString id(const CachedMentionableUserRow &row) { return row.userId; }
    // Used to query the file directly, so it has to match the real table name.
    static constexpr const char *kTable = "cached_mentionable_users";
    static constexpr const char *kIdField = "userId";
};
struct MentionableKeywords {
    using Companion = CachedMentionableKeywordsCompanion;
    static CachedMentionableKeywordsDao &dao(AppDatabase &db)
    {
        return db.cachedMentionableKeywordsDao();
    }
    static auto rows(CachedMentionableKeywordsDao &dao, QString slug)
    {
        return runTask(dao.keywordsForSlug(std::move(slug)));
    }
    static QString id(const CachedMentionableKeywordRow &row) { return row.keywordId; }
    static constexpr const char *kTable = "cached_mentionable_keywords";
    static constexpr const char *kIdField = "keywordId";
};

// Holds no state; the tests reach the adapter for the current table through TypeParam.
template <class Table>
class MentionablesDaoTest : public ::testing::Test {
};
using MentionableTables = ::testing::Types<MentionableUsers, MentionableKeywords>;
TYPED_TEST_SUITE(MentionablesDaoTest, MentionableTables);

TYPED_TEST(MentionablesDaoTest, OrdersNewestFirstUndatedLastAndReconcilesPerSlug)
{
    using C = typename TypeParam::Companion;
    test::TempDatabase temp;
    auto &dao = TypeParam::dao(temp.db());
    const Instant at = Instant::fromSecs(1);
    // The slug argument does not filter the given rows: the one for hall is stored too, and the
    // checks on hall rely on it.
    ASSERT_TRUE(runTask(dao.replaceForSlug(
                            {C::insert(u"room"_s, u"a"_s, Instant::fromSecs(20), u"{}"_s, at),
                             C::insert(u"room"_s, u"b"_s, std::nullopt, u"{}"_s, at),
                             C::insert(u"room"_s, u"c"_s, Instant::fromSecs(20), u"{}"_s, at),
                             C::insert(u"room"_s, u"d"_s, Instant::fromSecs(30), u"{}"_s, at),
                             C::insert(u"hall"_s, u"a"_s, Instant::fromSecs(99), u"{}"_s, at)},
                            u"room"_s))
                    .isSuccess());
    auto ids = [&](QString slug) {
        QStringList out;
        const auto rows = TypeParam::rows(dao, std::move(slug));
        for (const auto &row : *rows.data())
            out.append(TypeParam::id(row));
        return out.join(u',');
    };
    // d is newest at 30, c and a tie at 20 with the higher id first, and b has no date.
    EXPECT_EQ(ids(u"room"_s), u"d,c,a,b"_s);
    EXPECT_EQ(runTask(dao.newestRowForSlug(u"room"_s)).data()->value().updatedAt,
              Instant::fromSecs(30));

    // The first list names ids to delete, unlike reconcileList above, where the ids are the ones
    // to keep. d and a go, and b gets second 40 and so moves ahead of c at 20.
    ASSERT_TRUE(runTask(dao.reconcile({u"d"_s, u"a"_s},
                                      {C::insert(u"room"_s, u"b"_s, Instant::fromSecs(40),
                                                 u"{\"v\":2}"_s, at)},
                                      u"room"_s))
                    .isSuccess());
    EXPECT_EQ(ids(u"room"_s), u"b,c"_s);
    EXPECT_EQ(ids(u"hall"_s), u"a"_s) << "another conversation's row with the same id stays";
    temp.close();
    EXPECT_EQ(test::queryText(temp.file(), u"SELECT count(*) FROM %1;"_s.arg(
                                               QLatin1StringView(TypeParam::kTable))),
              u"3"_s);
    temp.reopen();
    // The earlier reference died with the closed database. The rows counted here come from the
    // file, so they outlived the first connection.
    auto &reopened = TypeParam::dao(temp.db());
    EXPECT_EQ(*runTask(reopened.deleteAll()).data(), 3);
}

TYPED_TEST(MentionablesDaoTest, InsertNamesTheMissingIdField)
{
    using C = typename TypeParam::Companion;
    test::TempDatabase temp;
    C partial = C::insert(u"room"_s, u"x"_s, std::nullopt, u"{}"_s, Instant::fromSecs(1));
    // insert() takes an id, so the companion is rebuilt by position with an empty one. The id
    // field is userId in one type and keywordId in the other; its position is the same in both.
    partial = C{partial.conversationSlug, std::nullopt, partial.updatedAt, partial.rawJson,
                partial.cachedAt};
    const auto missing = runTask(TypeParam::dao(temp.db()).replaceForSlug({partial}, u"room"_s));
    ASSERT_TRUE(missing.isFailure());
    EXPECT_TRUE(missing.error()->contains(QLatin1StringView(TypeParam::kIdField)))
        << missing.error()->toStdString();
}

} // namespace
} // namespace tavrin
