/*
 * Tests the queue of announcements that a user must acknowledge one at a time. addForced() puts an
 * item into the fake service, loadIfNeeded() fetches the queue, and acknowledgeCurrent() reports
 * the first item and moves on. The tests watch the notifier's state while an acknowledgement
 * fails, a second trigger arrives during a fetch, or an answer cannot be read. In each case no
 * item may be lost or skipped.
 */
#include "core_memory_list_fixture.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using test::runTask;
using test::waitUntil;

const QString kForcedPath = u"/my-company-memories/pending-forced"_s;

class ForcedReadQueue : public test::CoreMemoryListFixture {
protected:
    // Adding the item and queuing its id are separate steps in the store. The order of the calls
    // is the order of the queue.
    QString addForced(const QString &title)
    {
        const QString id =
            m_store
                ->add(QJsonObject{
                    {u"type"_s, u"announcement"_s}, {u"title"_s, title}, {u"force_read"_s, true}})
                .value(u"id"_s)
                .toString();
        m_store->queueForced(id);
        return id;
    }

    PendingForcedNotifier &forced()
    {
        return m_container->read(pendingForcedNotifierProvider.notifier());
    }
    // Looked up again for each check, so a test sees the state after the latest change.
    const PendingForcedState &state() { return m_container->read(pendingForcedNotifierProvider); }

    static QStringList idsOf(const PendingForcedState &state)
    {
        QStringList ids;
        for (const CoreMemory &memory : state.queue)
            ids.append(memory.id);
        return ids;
    }
};

TEST_F(ForcedReadQueue, AFailedAcknowledgementKeepsTheItemUntilItsRetryAdvancesTheQueue)
{
    const QString first = addForced(u"Safety"_s);
    const QString second = addForced(u"Holidays"_s);
    runTask(forced().loadIfNeeded());
    ASSERT_EQ(idsOf(state()), (QStringList{first, second}));
    EXPECT_EQ(state().current()->id, first);

    // One report will fail. The second attempt below needs no reset to succeed.
    m_store->failingSeen = 1;
    EXPECT_FALSE(runTask(forced().acknowledgeCurrent()));
    EXPECT_TRUE(state().error.has_value());
    EXPECT_EQ(state().current()->id, first) << "nothing is skipped on a failure";
    EXPECT_FALSE(state().marking);

    EXPECT_TRUE(runTask(forced().acknowledgeCurrent()));
    EXPECT_EQ(state().error, std::nullopt);
    EXPECT_EQ(state().current()->id, second);
    // The service's queue is shorter too, so the acknowledgement arrived there and did not just
    // change the local state.
    EXPECT_EQ(m_store->forcedQueue(), QStringList{second});
    EXPECT_TRUE(runTask(forced().acknowledgeCurrent()));
    EXPECT_FALSE(state().hasPending());
}

TEST_F(ForcedReadQueue, ATriggerDuringTheFetchFetchesOnceMoreAndShowsTheNewItem)
{
    const QString first = addForced(u"Safety"_s);
    test::FakeGate gate;
    // A copy taken before the second item exists, so the held answer can contain only the first.
    QJsonArray held{*m_store->memory(first)};
    m_service.script("GET", kForcedPath,
                     test::FakeAnswer::stallBeforeHeaders(
                         &gate, test::FakeResponse::json(QJsonObject{{u"data"_s, held}})));
    // Started without waiting, because the answer is held until the test opens the gate further
    // down.
    startDetached(forced().loadIfNeeded());
    ASSERT_TRUE(waitUntil([&] { return gate.heldCount() == 1; }));
    EXPECT_TRUE(state().loading);

    // Released while the queue is on its way: the trigger must not be lost.
    const QString released = addForced(u"New rules"_s);
    // Returns while the first answer is still held, so it does not wait for that fetch; it must
    // leave a request for another one.
    runTask(forced().loadIfNeeded());
    gate.release();
    ASSERT_TRUE(waitUntil([&] { return idsOf(state()) == QStringList({first, released}); }));
    EXPECT_FALSE(state().loading);
    // Two requests: the held one and a single follow-up, which gets the store's current queue with
    // both items.
    EXPECT_EQ(m_service.requests("GET", kForcedPath).size(), 2);
}

TEST_F(ForcedReadQueue, AnUnreadableQueueIsAnErrorAndKeepsTheQueueShown)
{
    const QString first = addForced(u"Safety"_s);
    runTask(forced().loadIfNeeded());
    ASSERT_EQ(idsOf(state()), QStringList{first});
    // A string where the list belongs makes the answer unreadable. loadIfNeeded() asks again
    // although a queue is already shown.
    m_service.script("GET", kForcedPath,
                     test::FakeResponse::json(QJsonObject{{u"data"_s, u"later"_s}}));
    runTask(forced().loadIfNeeded());
    EXPECT_TRUE(state().error.has_value());
    EXPECT_TRUE(state().fetched);
    EXPECT_EQ(idsOf(state()), QStringList{first}) << "never an empty queue that lets the user on";

    // Null counts as a valid empty queue, unlike the string above: it clears both the error and
    // the item, although the store itself still has it queued.
    m_service.script("GET", kForcedPath,
                     test::FakeResponse::json(QJsonObject{{u"data"_s, QJsonValue::Null}}));
    runTask(forced().loadIfNeeded());
    EXPECT_EQ(state().error, std::nullopt);
    EXPECT_FALSE(state().hasPending()) << "the service's own empty queue";
}

} // namespace
} // namespace tavrin
