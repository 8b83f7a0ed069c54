/*
 * Checks the local store of a room's pinned messages against a temporary database. A page holds up
 * to thirty pins, newest first, together with a total that may exceed the stored rows and a cursor
 * for the next sync. Pages are saved whole, then changed by single pins and unpins or by merged
 * sync rows. Writes of fetched data carry the generation read beforehand, so that a clear in
 * between makes them void.
 */
#include "base_repositories/local_persistence/database_test_support.h"
#include "core/time/fake_clock.h"
#include "features/chat/data/pinned_messages_local_data_source.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kPinnedRoom = u"room-p"_s;

class PinnedStoreFixture : public ::testing::Test {
protected:
    // m_store is built from m_db and m_clock, so both must stay declared above it.
    PinnedStoreFixture()
        : m_store(m_db.db().cachedPinnedMessagesDao(), m_clock)
    {
    }

    // Pinned at minute `minute` of an hour; ids are numbers.
    ChatMessageModel pinned(int id, int minute, const QString &extra = {})
    {
        // Both %2 places are filled by one arg() call, padded to two digits: minute 5 gives
        // 10:05:00. The extra text lands behind the last field, so it has to bring its own leading
        // comma.
        const QString json =
            u"{\"id\":\"%1\",\"message\":\"p\",\"pinned_at\":\"2024-03-01T10:%2:00Z\","
            "\"updated_at\":\"2024-03-01T10:%2:00Z\"%3}"_s.arg(id)
                .arg(minute, 2, 10, QChar(u'0'))
                .arg(extra);
        auto parsed = ChatMessageModel::fromJsonText(json.toUtf8(), m_clock.now());
        EXPECT_TRUE(parsed.isSuccess());
        return *parsed.data();
    }

    QStringList pageIds()
    {
        const auto page = test::runTask(m_store.getPage(std::nullopt, kPinnedRoom));
        QStringList out;
        if (page)
            for (const ChatMessageModel &m : page->messages)
                out.append(m.id);
        return out;
    }

    // Gives -1 when there is no page, which keeps that apart from a stored page with a total of 0.
    qint64 pageTotal()
    {
        const auto page = test::runTask(m_store.getPage(std::nullopt, kPinnedRoom));
        return page ? page->total : -1;
    }

    test::TempDatabase m_db;
    FakeClock m_clock{Instant::fromSecs(1'710'000'000)};
    PinnedMessagesLocalDataSource m_store;
};

TEST_F(PinnedStoreFixture, PrependKeepsThirtyAndNeverDuplicates)
{
    test::runTask(m_store.prependMessage(pinned(1, 0), kPinnedRoom));
    EXPECT_FALSE(test::runTask(m_store.getPage(std::nullopt, kPinnedRoom)))
        << "a pin never creates a page";
    QList<ChatMessageModel> page;
    // Ids double as minutes, so the list runs from 30 at 10:30 down to 1 at 10:01, and the cursor
    // expected below is the newest pin's time.
    for (int i = 30; i >= 1; --i)
        page.append(pinned(i, i));
    test::runTask(m_store.savePage(m_store.generation(), page, kPinnedRoom, 31));
    EXPECT_EQ(test::runTask(m_store.getCursor(kPinnedRoom)), u"2024-03-01T10:30:00Z"_s);
    test::runTask(m_store.prependMessage(pinned(30, 30), kPinnedRoom));
    EXPECT_EQ(pageTotal(), 31) << "an already stored pin changes nothing";
    // The page is full, so 40 goes in front and 1 falls off the end, leaving 40 and 30 down to 2.
    // The total still rises from 31 to 32, since it also counts pins that are not stored.
    test::runTask(m_store.prependMessage(pinned(40, 40), kPinnedRoom));
    const QStringList ids = pageIds();
    ASSERT_EQ(ids.size(), 30);
    EXPECT_EQ(ids.front(), u"40"_s);
    EXPECT_EQ(ids.back(), u"2"_s);
    EXPECT_EQ(pageTotal(), 32);
    // No stored row has this id, yet the total drops by one: the pin may lie beyond the thirty
    // kept.
    test::runTask(m_store.removeMessage(u"999"_s, kPinnedRoom));
    EXPECT_EQ(pageTotal(), 31) << "the callers remove only pins they know of";
}

TEST_F(PinnedStoreFixture, APageFetchedBeforeAClearIsNotWritten)
{
    // Read before the clear, as a fetch already under way would have done; clearAll() makes this
    // value stale.
    const int before = m_store.generation();
    test::runTask(m_store.clearAll());
    test::runTask(m_store.savePage(before, {pinned(1, 1)}, kPinnedRoom, 1));
    EXPECT_FALSE(test::runTask(m_store.getPage(std::nullopt, kPinnedRoom)));
    EXPECT_FALSE(test::runTask(m_store.applySyncRows(kPinnedRoom, u"2024-03-01T10:00:00Z"_s, {},
                                                     before, std::nullopt, std::nullopt)));
}

TEST_F(PinnedStoreFixture, SyncMergesPinsUnpinsAndTrustsOnlyAConsistentCount)
{
    test::runTask(
        m_store.savePage(m_store.generation(), {pinned(2, 2), pinned(1, 1)}, kPinnedRoom, 2));
    const QString since = u"2024-03-01T10:02:00Z"_s;
    // A new pin after the cursor and an unpin of a stored one.
    EXPECT_TRUE(test::runTask(m_store.applySyncRows(
        kPinnedRoom, since, {pinned(3, 5), pinned(1, 1, u",\"is_pinned\":false"_s)},
        m_store.generation(), u"2024-03-01T10:05:00Z"_s, std::nullopt)));
    EXPECT_EQ(pageIds(), (QStringList{u"3"_s, u"2"_s}));
    EXPECT_EQ(pageTotal(), 2);
    EXPECT_EQ(test::runTask(m_store.getCursor(kPinnedRoom)), u"2024-03-01T10:05:00Z"_s);

    // An unknown unpin is the cursor's own row only when it carries the cursor's instant.
    EXPECT_TRUE(test::runTask(m_store.applySyncRows(
        kPinnedRoom, u"2024-03-01T10:05:00.000Z"_s, {pinned(9, 5, u",\"is_pinned\":false"_s)},
        m_store.generation(), std::nullopt, std::nullopt)));
    EXPECT_FALSE(test::runTask(
        m_store.applySyncRows(kPinnedRoom, since, {pinned(9, 7, u",\"is_pinned\":false"_s)},
                              m_store.generation(), std::nullopt, std::nullopt)));
    // A pin older than the cursor on a page that is not full means a missed page.
    EXPECT_FALSE(test::runTask(m_store.applySyncRows(
        kPinnedRoom, since, {pinned(8, 0)}, m_store.generation(), std::nullopt, std::nullopt)));
    // The service's total must match what the page can hold.
    EXPECT_FALSE(test::runTask(m_store.applySyncRows(kPinnedRoom, since, {}, m_store.generation(),
                                                     std::nullopt, qint64(45))));
    EXPECT_EQ(pageIds(), (QStringList{u"3"_s, u"2"_s})) << "a refused merge writes nothing";
}

} // namespace
} // namespace tavrin
