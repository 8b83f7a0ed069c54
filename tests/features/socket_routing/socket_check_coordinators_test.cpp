/*
 * Drives the socket check coordinators in a provider container, against a fake service and a clock
 * the tests move by hand. A check reads a cached cursor through its port, whispers it over the
 * socket and waits; an answer put into the feature's result provider ends the wait, while a
 * refused socket or five seconds of silence leads to the HTTP path. The ports are overridden with
 * ones that share a single FakeLists, so a test scripts the cursors, asks for a check and then
 * reads the counters. Tests that expect a whisper connect the session and confirm the user channel
 * first.
 */
#include "base_repositories/api/base_api_repo.h"
#include "core/async/detached_task.h"
#include "core/socket/routing/chat_list_signals.h"
#include "core/socket/routing/check_result_providers.h"
#include "features/chat/domain/conversation_socket_check.h"
#include "features/collections/data/collection_socket_check.h"
#include "features/memories/data/core_memory_socket_check.h"
#include "features/notes/data/note_socket_check.h"
#include "features/notes/data/note_socket_router.h"

#include "core/socket/session_socket_fixture.h"
#include "support/case_name.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

using test::runTask;
using test::waitUntil;

// The whispered text is compared with this exact string, six fractional digits included, so a
// cursor reformatted on its way out would fail.
const QString kNoteCursor = u"2024-05-01T10:00:00.000000Z"_s;

// The lists' side of the checks: cursors as scripted, and an HTTP path that
// really asks the fake service.
struct FakeLists {
    // Set by default so that a check has something to whisper; a test resets it to play an empty
    // cache.
    std::optional<QString> noteSince = kNoteCursor;
    QHash<QString, QString> memorySince; // "feed" / "pending" → time
    // The time is what goes into the whisper; the second part, "5", does not appear in the payload
    // the tests expect.
    std::optional<SyncCursor> conversationCursor = SyncCursor{kNoteCursor, u"5"_s};
    int noteRechecks = 0;
    int memoryRechecks = 0;
    /// Whether a memory list is shown; none: always.
    std::function<bool()> memoryListShown;
    int collectionRechecks = 0;
    // Stays empty until a request succeeds, so waiting for it proves a whole round trip and not
    // just that a recheck was asked.
    std::optional<QJsonObject> httpAnswer;
};

// The pointers are taken by value: the coroutine goes on after the recheck that started it has
// returned, and references to that caller's copies would dangle.
QCoro::Task<> askOverHttp(std::shared_ptr<BaseAPIService> api, std::shared_ptr<FakeLists> lists,
                          QString since)
{
    BaseAPIRepo repo(*api);
    QueryParams query;
    query.append({u"since"_s, QVariant(since)});
    const Result<HttpResponse> answer = co_await repo.get(u"/notes/check"_s, std::move(query));
    if (answer.isSuccess())
        lists->httpAnswer = answer.data()->data.toObject();
}

class CheckCoordinators : public test::SessionSocketFixture {
protected:
    std::vector<Override> extraOverrides() override
    {
        // The ports hold their own share of the lists, so the counters and the ports work on the
        // same object whichever goes first.
        auto lists = m_lists;
        auto api = [this] { return m_api; };
        ListCheckPort notes;
        notes.cachedSince = [lists](QString) -> QCoro::Task<std::optional<QString>> {
            co_return lists->noteSince;
        };
        // The counter goes up before the request starts, so it counts rechecks asked for, whether
        // or not HTTP succeeds. Without a cursor the request carries an empty since.
        notes.recheck = [lists, api] {
            ++lists->noteRechecks;
            QCoro::connect(askOverHttp(api(), lists, lists->noteSince.value_or(QString())),
                           QCoreApplication::instance(), [] {});
        };
        CoreMemoryCheckPort memories;
        memories.cachedSince = [lists](QString,
                                       QString list) -> QCoro::Task<std::optional<QString>> {
            // A missing key means that list has no cached time; a test can therefore give a time
            // to "feed" alone and leave "pending" empty.
            if (!lists->memorySince.contains(list))
                co_return std::nullopt;
            co_return lists->memorySince.value(list);
        };
        memories.recheck = [lists] {
            // A recheck that comes while the list is not shown is lost, not kept for later; this
            // is what makes the timing of the recheck visible to a test.
            if (!lists->memoryListShown || lists->memoryListShown())
                ++lists->memoryRechecks;
        };
        ListCheckPort collections;
        collections.cachedSince = [](QString) -> QCoro::Task<std::optional<QString>> {
            co_return std::nullopt;
        };
        collections.recheck = [lists] { ++lists->collectionRechecks; };
        ConversationCheckPort conversations;
        conversations.cachedCursor = [lists](QString,
                                             QString) -> QCoro::Task<std::optional<SyncCursor>> {
            co_return lists->conversationCursor;
        };
        // Report is sent as "feed" and the other types as "none", which is why the chat check
        // below expects "none".
        conversations.aiAction = [](ConversationListType type) {
            return type == ConversationListType::Report ? u"feed"_s : u"none"_s;
        };
        std::vector<Override> overrides;
        overrides.push_back(noteCheckPortProvider.overrideWithValue(notes));
        overrides.push_back(coreMemoryCheckPortProvider.overrideWithValue(memories));
        overrides.push_back(collectionCheckPortProvider.overrideWithValue(collections));
        overrides.push_back(conversationCheckPortProvider.overrideWithValue(conversations));
        return overrides;
    }

    // Looks into the container at each call, so it must not be used once a test has reset the
    // container.
    SocketCheckCoordinator &notes() { return *m_container->read(noteSocketCheckProvider); }
    ConversationSocketCheckCoordinator &conversations()
    {
        return *m_container->read(conversationSocketCheckProvider);
    }
    quint64 silentRefreshes()
    {
        return m_container->read(conversationListSilentRefreshSignalProvider);
    }

    // The order matters: the session first, then the note router that receives answers, then the
    // channel's confirmation, without which a client event cannot be sent on it.
    void connectWithRouters()
    {
        connectSession();
        (void)runTask(m_container->future(noteSocketProvider(test::kSessionUser)));
        ASSERT_TRUE(userChannelConfirmed());
    }

    /// The lists after the rechecks asked so far have run (on the next
    /// turn of the event loop).
    const FakeLists &settled()
    {
        // Delivers what is already posted and does not wait for the network; HTTP answers need
        // waitUntil on top of this.
        QCoreApplication::sendPostedEvents();
        return *m_lists;
    }

    std::shared_ptr<FakeLists> m_lists = std::make_shared<FakeLists>();
};

TEST_F(CheckCoordinators, WithoutASocketTheHttpPathRunsAtOnce)
{
    // Has to come before the connection provider is first awaited, or the connection would already
    // have been made.
    m_service.pusher().setRefuseConnections(true);
    (void)runTask(m_container->future(reverbConnectionProvider));
    runTask(notes().requestCheck());
    EXPECT_EQ(settled().noteRechecks, 1);
    EXPECT_FALSE(notes().isWaiting());
    // The request count is read after the answer has come, since a recheck that was merely asked
    // may not have reached the service yet.
    EXPECT_TRUE(waitUntil([&] { return m_lists->httpAnswer.has_value(); }));
    EXPECT_EQ(m_service.requests("GET", u"/notes/check"_s).size(), 1);

    // The conversation lists reload silently; no list waits for an answer.
    runTask(conversations().requestCheck({test::kSessionCompany, ConversationListType::Chat}));
    // Conversation lists have no counter of their own here: their HTTP path is one step of a
    // shared signal, from 0 to 1.
    EXPECT_EQ(silentRefreshes(), 1u);
    EXPECT_FALSE(m_container->read(pendingConversationCheckKeyProvider).has_value());
    EXPECT_FALSE(conversations().isWaiting());
}

TEST_F(CheckCoordinators, NoAnswerWithinFiveSecondsGoesOverHttp)
{
    // The service still records the whisper but sends nothing back, which leaves the coordinator
    // waiting.
    m_feed->answerWhispers = false;
    // One day later than the cached cursor, so the HTTP answer has to say that a sync is needed.
    m_feed->latest.insert(u"/notes/check"_s, u"2024-05-02T08:00:00.000Z"_s);
    connectWithRouters();
    runTask(notes().requestCheck());
    ASSERT_TRUE(waitUntil([&] { return m_service.pusher().clientEvents().size() == 1; }));
    EXPECT_EQ(m_service.pusher().clientEvents().at(0).data.toObject().value(u"since"_s),
              kNoteCursor);
    EXPECT_TRUE(notes().isWaiting());
    // A second request while waiting is dropped.
    runTask(notes().requestCheck());
    // 4999 ms leaves the wait running and one more millisecond makes the full 5000, which pins the
    // limit from both sides.
    m_clock.advance(4999ms);
    EXPECT_EQ(settled().noteRechecks, 0);
    m_clock.advance(1ms);
    EXPECT_EQ(settled().noteRechecks, 1);
    ASSERT_TRUE(waitUntil([&] { return m_lists->httpAnswer.has_value(); }));
    EXPECT_EQ(m_lists->httpAnswer->value(u"need_to_sync"_s), true);
    // Still one whisper: the request made during the wait was neither sent nor queued for after
    // the timeout.
    EXPECT_EQ(m_service.pusher().clientEvents().size(), 1);
}

TEST_F(CheckCoordinators, AnAnswerInTimeStopsTheWait)
{
    m_feed->latest.insert(u"/notes/check"_s, u"2024-05-02T08:00:00.000Z"_s);
    connectWithRouters();
    runTask(notes().requestCheck());
    ASSERT_TRUE(
        waitUntil([&] { return m_container->read(noteSocketCheckResultProvider).has_value(); }));
    EXPECT_EQ(m_container->read(noteSocketCheckResultProvider)->gen, 1u);
    EXPECT_FALSE(notes().isWaiting());
    // Well past the five seconds; a timer left running by the answer would show up here as a
    // recheck.
    m_clock.advance(6s);
    EXPECT_EQ(settled().noteRechecks, 0);
}

TEST_F(CheckCoordinators, ALateAnswerOfAnOlderGenerationDoesNotEndTheWait)
{
    m_feed->answerWhispers = false;
    connectWithRouters();
    auto &results = m_container->read(noteSocketCheckResultProvider.notifier());
    (void)notes();
    // The coordinator exists by now, so it notes generation 3 before the wait begins. From then on
    // 2 is too old and leaves it waiting, while 4 ends the wait.
    results.setState(SocketCheckAnswer{3, {}});
    runTask(notes().requestCheck());
    ASSERT_TRUE(notes().isWaiting());
    results.setState(SocketCheckAnswer{2, {}}); // older than the last one seen
    EXPECT_TRUE(notes().isWaiting());
    results.setState(SocketCheckAnswer{4, {}});
    EXPECT_FALSE(notes().isWaiting());
    m_clock.advance(5s);
    EXPECT_EQ(settled().noteRechecks, 0);
}

TEST_F(CheckCoordinators, EmptyCachesBumpOnlyTheListsThatLoadOverHttp)
{
    connectWithRouters();
    // The memory list needs no reset, as its times start out empty, and the collection port has no
    // cursor at all.
    m_lists->noteSince.reset();
    m_lists->conversationCursor.reset();
    runTask(notes().requestCheck());
    runTask(m_container->read(coreMemorySocketCheckProvider)->requestCheck());
    runTask(m_container->read(collectionSocketCheckProvider)->requestCheck());
    runTask(conversations().requestCheck({test::kSessionCompany, ConversationListType::Chat}));
    EXPECT_EQ(settled().noteRechecks, 1);
    EXPECT_TRUE(waitUntil([&] { return m_lists->httpAnswer.has_value(); }));
    EXPECT_EQ(settled().memoryRechecks, 1);
    // Without a cursor, collections and conversations do nothing: no recheck, no signal and no
    // whisper. Notes and memories go over HTTP instead.
    EXPECT_EQ(settled().collectionRechecks, 0);
    EXPECT_EQ(silentRefreshes(), 0u);
    EXPECT_TRUE(m_service.pusher().clientEvents().isEmpty());
}

// A list that paints from the device at once asks for its check while its
// provider is still being built; the HTTP path must reach it all the same.
const Provider<int> kAskingMemoryList{
    [](Ref &ref) {
        // Runs inside this provider's own build, which cannot wait for the check. The recheck has
        // to come on a later turn of the event loop to find the list in the container.
        startDetached(ref.read(coreMemorySocketCheckProvider)->requestCheck());
        return 0;
    },
    {.name = "askingMemoryList"}};

TEST_F(CheckCoordinators, ACheckAskedWhileTheAskingListIsBuiltStillReachesIt)
{
    m_service.pusher().setRefuseConnections(true);
    (void)runTask(m_container->future(reverbConnectionProvider));
    // With a cursor present, the refused socket is the reason for the HTTP path, not an empty
    // cache.
    m_lists->memorySince.insert(u"feed"_s, kNoteCursor);
    ProviderContainer *container = m_container.get();
    m_lists->memoryListShown = [container] { return container->exists(kAskingMemoryList); };
    (void)m_container->read(kAskingMemoryList);
    EXPECT_TRUE(waitUntil([&] { return m_lists->memoryRechecks == 1; }));
}

struct MemorySinceCase {
    const char *name;
    std::optional<QString> feed;
    std::optional<QString> pending;
    std::optional<QString> expected;
};

class CoreMemorySince : public ::testing::TestWithParam<MemorySinceCase> {};

TEST_P(CoreMemorySince, WhispersTheEarlierTime)
{
    EXPECT_EQ(coreMemoryCheckSince(GetParam().feed, GetParam().pending), GetParam().expected);
}

// In the tie both texts name the same instant, and only the ".000" shows that the pending one was
// taken. "soon" and "later" are not times and count as absent, so the last case has nothing to
// whisper.
INSTANTIATE_TEST_SUITE_P(
    Lists, CoreMemorySince,
    ::testing::Values(MemorySinceCase{"feed_newer", u"2024-05-02T00:00:00Z"_s,
                                      u"2024-05-01T00:00:00Z"_s, u"2024-05-01T00:00:00Z"_s},
                      MemorySinceCase{"pending_newer", u"2024-05-01T00:00:00Z"_s,
                                      u"2024-05-02T00:00:00Z"_s, u"2024-05-01T00:00:00Z"_s},
                      MemorySinceCase{"tie_takes_pending", u"2024-05-01T00:00:00Z"_s,
                                      u"2024-05-01T00:00:00.000Z"_s, u"2024-05-01T00:00:00.000Z"_s},
                      MemorySinceCase{"feed_unparsable", u"soon"_s, u"2024-05-01T00:00:00Z"_s,
                                      u"2024-05-01T00:00:00Z"_s},
                      MemorySinceCase{"pending_absent", u"2024-05-01T00:00:00Z"_s, std::nullopt,
                                      u"2024-05-01T00:00:00Z"_s},
                      MemorySinceCase{"neither", std::nullopt, u"later"_s, std::nullopt}),
    test::CaseName{});

TEST_F(CheckCoordinators, CompanyMemoriesWhisperTheEarlierListTime)
{
    m_lists->memorySince = {{u"feed"_s, u"2024-05-01T00:00:00Z"_s},
                            {u"pending"_s, u"2024-05-03T00:00:00Z"_s}};
    m_feed->answerWhispers = false;
    connectWithRouters();
    runTask(m_container->read(coreMemorySocketCheckProvider)->requestCheck());
    ASSERT_TRUE(waitUntil([&] { return m_service.pusher().clientEvents().size() == 1; }));
    const auto whisper = m_service.pusher().clientEvents().at(0);
    EXPECT_EQ(whisper.event, u"client-core-company-memory-check"_s);
    // The whole object is compared, so the payload may hold nothing but the earlier time, 1 May
    // rather than 3 May.
    EXPECT_EQ(whisper.data.toObject(), (QJsonObject{{u"since"_s, u"2024-05-01T00:00:00Z"_s}}));
}

TEST_F(CheckCoordinators, AConversationCheckForAnotherListBumpsAtOnce)
{
    m_feed->answerWhispers = false;
    connectWithRouters();
    const ConversationListKey chat{test::kSessionCompany, ConversationListType::Chat};
    runTask(conversations().requestCheck(chat));
    ASSERT_TRUE(waitUntil([&] { return m_service.pusher().clientEvents().size() == 1; }));
    // Remembers which list the wait is for, because an answer does not name its list.
    EXPECT_EQ(m_container->read(pendingConversationCheckKeyProvider), chat);
    EXPECT_EQ(m_service.pusher().clientEvents().at(0).data.toObject(),
              (QJsonObject{{u"company_id"_s, test::kSessionCompany},
                           {u"ai_action"_s, u"none"_s},
                           {u"since"_s, kNoteCursor},
                           {u"is_external_enabled"_s, false}}));

    runTask(conversations().requestCheck(chat)); // the same list: nothing
    EXPECT_EQ(silentRefreshes(), 0u);
    // Another list cannot share the wait, so it falls back to the silent reload at once: the
    // signal goes from 0 to 1 and no second whisper is sent.
    runTask(conversations().requestCheck({QString(), ConversationListType::Client}));
    EXPECT_EQ(silentRefreshes(), 1u);
    EXPECT_EQ(m_service.pusher().clientEvents().size(), 1);

    // The wait runs out: the pending key goes, every list reloads.
    m_clock.advance(5s);
    EXPECT_EQ(silentRefreshes(), 2u);
    EXPECT_FALSE(m_container->read(pendingConversationCheckKeyProvider).has_value());
}

TEST_F(CheckCoordinators, DisposingTheContainerCancelsTheWait)
{
    m_feed->answerWhispers = false;
    connectWithRouters();
    runTask(notes().requestCheck());
    ASSERT_TRUE(notes().isWaiting());
    // Takes the coordinator and its wait along. The lists are held by the fixture, so the counter
    // can still be read afterwards.
    m_container.reset();
    m_clock.advance(10s);
    EXPECT_EQ(settled().noteRechecks, 0);
}

} // namespace
} // namespace tavrin
