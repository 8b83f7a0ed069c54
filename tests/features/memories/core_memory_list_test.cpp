/*
 * Runs the feed and the pending list against a fake service and checks that screen state, cached
 * rows and the sync cursor agree after loads, syncs and failures. Rows are put in the store or the
 * cache before a list is opened, because opening starts the first read. A test then either
 * connects the socket, so checks go out as whispers, or refuses it, so they go over HTTP. The
 * state, the cache and the cursor settle at different moments, so each is waited for before a
 * later step builds on it.
 */
#include "features/memories/data/core_memory_repository_impl.h"

#include "core_memory_list_fixture.h"
#include "support/next_timer.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

using test::runTask;
using test::waitUntil;

const QString kMemories = u"/core-company-memories"_s;

class CoreMemoryLists : public test::CoreMemoryListFixture {
protected:
    // Returns the rows oldest first. The store numbers its items in order of adding, so on an
    // empty store addSent(45) yields m1 to m45 and the lists show m45 first.
    QList<QJsonObject> addSent(int count)
    {
        QList<QJsonObject> added;
        for (int i = 0; i < count; ++i)
            added.append(m_store->add());
        return added;
    }

    qsizetype requestsTo(const QString &path, QByteArrayView method = "GET")
    {
        return m_service.requests(method, path).size();
    }
};

TEST_F(CoreMemoryLists, PaintTheNewestThirtyCachedAtOnceThenCheckOverHttpWhenTheWhisperIsIgnored)
{
    // The socket connects and takes the whisper but nobody answers it, which leaves the time-out
    // as the only way to an HTTP check.
    m_feed->answerWhispers = false;
    cache(u"feed"_s, addSent(45));
    connectWithRouter();

    open(coreMemoryListProvider);
    ASSERT_TRUE(waitUntil([&] { return !feed().isLoading; }));
    // One page is 30 rows, so of the 45 cached ones m45 down to m16 are painted. The total counts
    // the whole cache, and 30 of 45 is what makes hasMore true.
    EXPECT_EQ(feed().memories.size(), 30);
    EXPECT_EQ(feed().memories.first().id, u"m45"_s);
    EXPECT_EQ(feed().total, 45);
    EXPECT_TRUE(feed().hasMore);
    EXPECT_EQ(feed().currentPage, 1);
    // No list request has gone out yet, so the rows above can only come from the cache.
    EXPECT_EQ(requestsTo(kMemories), 0);

    // The whisper has to be out before the clock moves, since the wait for its answer is measured
    // on that clock.
    ASSERT_TRUE(waitUntil([&] { return m_service.pusher().clientEvents().size() == 1; }));
    EXPECT_EQ(m_service.pusher().clientEvents().at(0).event, u"client-core-company-memory-check"_s);
    // The fallback is due after 5 s: 4900 ms must not set it off, and the next 100 ms must.
    m_clock.advance(4900ms);
    EXPECT_EQ(requestsTo(kMemories + u"/check"_s), 0);
    m_clock.advance(100ms);
    ASSERT_TRUE(waitUntil([&] { return requestsTo(kMemories + u"/check"_s) == 1; }));
}

TEST_F(CoreMemoryLists, ASyncPageWithADeletionAndADraftThatWasSentUpdatesBothLists)
{
    addSent(2);
    const QString draft =
        m_store->add(QJsonObject{{u"status"_s, u"draft"_s}}).value(u"id"_s).toString();
    connectWithRouter();
    open(coreMemoryListProvider);
    open(coreMemoryPendingListProvider);
    ASSERT_TRUE(
        waitUntil([&] { return idsOf(feed()).size() == 2 && idsOf(pending()).size() == 1; }));
    // The sync below is judged by what it removes from the cache, so both caches must be filled
    // first, not only the screen.
    ASSERT_TRUE(
        waitUntil([&] { return cachedCount(u"feed"_s) == 2 && cachedCount(u"pending"_s) == 1; }));

    // The draft is m3, added after m1 and m2. One sync page drops m1 and turns m3 into a sent
    // item, so the feed goes from m2, m1 to m3, m2 and the pending list becomes empty.
    m_store->remove(u"m1"_s);
    m_store->change(draft, QJsonObject{{u"status"_s, u"sent"_s}});
    runTask(m_container->read(coreMemorySocketCheckProvider)->requestCheck());

    ASSERT_TRUE(waitUntil([&] { return idsOf(feed()) == QStringList({draft, u"m2"_s}); }));
    ASSERT_TRUE(waitUntil([&] { return pending().memories.isEmpty(); }));
    // The sent draft left the pending cache too, not only the screen.
    EXPECT_EQ(cachedCount(u"pending"_s), 0);
    // One row left the feed cache and one came in, so the count is 2 again.
    EXPECT_EQ(cachedCount(u"feed"_s), 2);
    EXPECT_EQ(pending().total, 0);
}

TEST_F(CoreMemoryLists, TheWhisperAsksFromTheOlderCursorSoAChangeOnlyInPendingIsFound)
{
    const QString draft =
        m_store->add(QJsonObject{{u"status"_s, u"draft"_s}}).value(u"id"_s).toString();
    addSent(1);
    connectWithRouter();
    open(coreMemoryListProvider);
    open(coreMemoryPendingListProvider);
    ASSERT_TRUE(
        waitUntil([&] { return cachedCount(u"feed"_s) == 1 && cachedCount(u"pending"_s) == 1; }));

    m_store->change(draft, QJsonObject{{u"title"_s, u"Edited"_s}});
    // The feed synced after that change: its cursor is newer than it.
    runTask(repository().persistCoreMemorySince(test::kSessionCompany, u"feed"_s,
                                                u"2026-01-05T10:00:00.000Z"_s));
    runTask(m_container->read(coreMemorySocketCheckProvider)->requestCheck());

    ASSERT_TRUE(waitUntil([&] {
        return !pending().memories.isEmpty() && pending().memories.first().title == u"Edited"_s;
    }));
    // Connecting may already have sent a whisper, so the last one is read.
    const auto whisper = m_service.pusher().clientEvents().last();
    // The feed's cursor was set to 10:00 while the pending one is still at 09:00. The single
    // whisper serves both lists and carries the older time; with 10:00 the edited draft would be
    // missed.
    EXPECT_EQ(whisper.data.toObject().value(u"since"_s).toString(), u"2026-01-05T09:00:00.000Z"_s);
}

TEST_F(CoreMemoryLists, AMalformedListAnswerIsAnErrorWithRetryAndDeletesNothing)
{
    cache(u"feed"_s, addSent(3));
    m_service.pusher().setRefuseConnections(true);
    open(coreMemoryListProvider);
    ASSERT_TRUE(waitUntil([&] { return feed().memories.size() == 3; }));
    ASSERT_TRUE(waitUntil([&] { return requestsTo(kMemories + u"/check"_s) == 1; }));

    // Shown items stay; the cache keeps its rows.
    m_service.script("GET", kMemories,
                     test::FakeResponse::json(QJsonObject{{u"data"_s, QJsonObject{}}}));
    runTask(m_container->read(coreMemoryListProvider.notifier()).load());
    EXPECT_FALSE(feed().isLoading);
    // The failure is kept off the state because there are rows to show. The test of a failed first
    // load has none, and there the error appears.
    EXPECT_EQ(feed().error, std::nullopt);
    EXPECT_EQ(feed().memories.size(), 3);
    EXPECT_EQ(cachedCount(u"feed"_s), 3);

    // A sync page that cannot be read changes neither the cache nor the cursor.
    m_store->remove(u"m1"_s);
    m_service.script("GET", kMemories + u"/sync"_s,
                     test::FakeResponse::json(QJsonObject{{u"data"_s, u"rows"_s}}));
    runTask(m_container->read(coreMemoryListProvider.notifier()).recheck());
    EXPECT_EQ(cachedCount(u"feed"_s), 3);
    // The sync failed before any cursor was stored, so the key is still absent. Storing one here
    // would skip the deletion of m1 for good.
    EXPECT_FALSE(
        m_prefs->getString(CoreMemoryRepositoryImpl::cursorKey(test::kSessionCompany, u"feed"_s)));
    // The scripted answer served one request only. This recheck reaches the store, and the
    // deletion that the unreadable page held back now arrives.
    runTask(m_container->read(coreMemoryListProvider.notifier()).recheck());
    EXPECT_EQ(idsOf(feed()), (QStringList{u"m3"_s, u"m2"_s}));
}

TEST_F(CoreMemoryLists, AFirstLoadThatFailsShowsTheErrorUntilARetrySucceeds)
{
    addSent(2);
    m_service.pusher().setRefuseConnections(true);
    // A bare array where an object with the list is expected, used for the first request only; the
    // retry below is answered from the store.
    m_service.script("GET", kMemories, test::FakeResponse::json(QJsonArray()));
    open(coreMemoryListProvider);
    ASSERT_TRUE(waitUntil([&] { return !feed().isLoading; }));
    EXPECT_EQ(feed().error, u"Failed to fetch core memories"_s);
    EXPECT_TRUE(feed().memories.isEmpty());

    runTask(m_container->read(coreMemoryListProvider.notifier()).load(true));
    EXPECT_EQ(feed().error, std::nullopt);
    EXPECT_EQ(idsOf(feed()), (QStringList{u"m2"_s, u"m1"_s}));
}

TEST_F(CoreMemoryLists, PagesAskForTheListsStatusesAndMergeRepeatedItems)
{
    addSent(45);
    // The draft becomes m46 and must stay out of the feed, which asks for sent items only.
    m_store->add(QJsonObject{{u"status"_s, u"draft"_s}});
    m_service.pusher().setRefuseConnections(true);
    open(coreMemoryListProvider);
    ASSERT_TRUE(waitUntil([&] { return feed().memories.size() == 30; }));
    EXPECT_TRUE(feed().hasMore);
    // A new item moves page 2 down by one: its first row repeats one shown.
    m_store->add();
    runTask(m_container->read(coreMemoryListProvider.notifier()).loadMore());
    // With m47 on top, page 2 holds m16 down to m1, which is 16 rows. m16 is already shown, so 30
    // + 16 - 1 gives 45.
    EXPECT_EQ(feed().memories.size(), 45);
    // The last page has been read, so there is no more to load although 45 rows are shown and the
    // total is 46. The missing one is m47, which now belongs to page 1.
    EXPECT_FALSE(feed().hasMore);
    EXPECT_EQ(feed().total, 46);
    const auto request = m_service.requests("GET", kMemories).last();
    EXPECT_EQ(request.query.toString(QUrl::FullyDecoded),
              u"status[]=sent&type=memory&page=2&per_page=30"_s);
    EXPECT_TRUE(waitUntil([&] { return cachedCount(u"feed"_s) == 45; }));
}

TEST_F(CoreMemoryLists, AResetAnswerReloadsPageOneAndDropsTheCursor)
{
    cache(u"feed"_s, addSent(2));
    runTask(repository().persistCoreMemorySince(test::kSessionCompany, u"feed"_s,
                                                u"2026-01-05T09:00:01.000Z"_s));
    m_service.pusher().setRefuseConnections(true);
    open(coreMemoryListProvider);
    ASSERT_TRUE(waitUntil([&] { return feed().memories.size() == 2; }));
    // A check asked for while the refused socket still seemed to connect went
    // out as a whisper; its HTTP fallback waits 5 s on the test's clock. Time
    // moves only to that timer: a second at each poll soon ran out the HTTP
    // check's own time-out on a loaded machine, before the request was sent.
    ASSERT_TRUE(waitUntil([&] {
        if (requestsTo(kMemories + u"/check"_s) >= 1)
            return true;
        test::advanceToNextTimerWithin(m_clock, 5s);
        return false;
    }));
    m_store->add();
    // With the reset flag up, the sync rows cannot be added to the cache. The list has to read
    // page one again, which is how m3 gets in.
    m_feed->reset = true;
    runTask(m_container->read(coreMemoryListProvider.notifier()).recheck());
    EXPECT_EQ(idsOf(feed()), (QStringList{u"m3"_s, u"m2"_s, u"m1"_s}));
    // The cursor is removed as part of the reset; if it stayed, the next check would go on from a
    // time that no longer holds.
    ASSERT_TRUE(waitUntil([&] {
        return !m_prefs->getString(
            CoreMemoryRepositoryImpl::cursorKey(test::kSessionCompany, u"feed"_s));
    }));
    EXPECT_TRUE(waitUntil([&] { return cachedCount(u"feed"_s) == 3; }));
}

} // namespace
} // namespace tavrin
