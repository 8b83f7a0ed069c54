/*
 * Exercises the conversation lists end to end against a fake HTTP service, a real database file
 * and a fake clock, and then the parts built on them: archiving, search, opening, permissions,
 * downloads and sorting. In the central fixture, rooms are put into the service's model, a
 * notifier loads them, and tests compare the list's state, the device copy and the requests the
 * service saw. The device copy is written behind the list, so tests wait for it before a step that
 * reads it. The last part checks membership, order and answer reading as plain functions.
 */
#include "base_repositories/local_persistence/database_test_support.h"
#include "core/lifecycle/app_resumed_provider.h"
#include "core/network/http_test_fixture.h"
#include "core/network/liveness_providers.h"
#include "core/prefs/data_storage_repository.h"
#include "core/prefs/session_token_source.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/socket/reverb_providers.h"
#include "core/socket/routing/chat_list_signals.h"
#include "core/socket/routing/conversation_list_socket_target.h"
#include "core/state/provider_container.h"
#include "core/sync/delta_cursor.h"
#include "fake_service/chat_routes.h"
#include "fake_service/fake_answer.h"
#include "fake_service/fake_gate.h"
#include "features/auth/domain/session_providers.h"
#include "features/chat/data/conversation_local_data_source.h"
#include "features/chat/data/conversation_remote_data_source.h"
#include "features/chat/data/conversation_repository_impl.h"
#include "features/chat/domain/attachment_auto_download_service.h"
#include "features/chat/domain/chat_providers.h"
#include "features/company/domain/company_providers.h"
#include "features/company/domain/company_settings.h"
#include "features/conversations/presentation/archive_notifiers.h"
#include "features/conversations/presentation/conversation_list_drivers.h"
#include "features/conversations/presentation/conversation_list_order.h"
#include "features/conversations/presentation/conversation_list_providers.h"
#include "features/conversations/presentation/conversation_opener.h"
#include "features/conversations/presentation/conversation_search.h"
#include "features/conversations/presentation/room_auto_download.h"
#include "features/conversations/presentation/screen_capture_host.h"
#include "features/settings/domain/account_setting_notifier.h"
#include "features/settings/domain/settings_providers.h"
#include "support/case_name.h"
#include "utils/screen_capture/screen_capture_guard.h"
#include "utils/screen_capture/screen_capture_protection.h"

#include "fake_service/fake_answer.h"
#include "fake_service/fake_gate.h"
#include <QJsonDocument>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

// The client list's key has no company, unlike the other two; the tests fill it with rooms that
// have an empty company and the external flag set.
const ConversationListKey kChatList{u"co-1"_s, ConversationListType::Chat};
const ConversationListKey kClientList{QString(), ConversationListType::Client};
const ConversationListKey kReportList{u"co-1"_s, ConversationListType::Report};

// The smallest room the tests need: slug and name derive from the id, so "7" gives room-7 and Room
// 7. It starts with one unread message, which the unread tests below count on.
QJsonObject roomJson(const QString &id, const QString &companyId = u"co-1"_s, bool external = false,
                     const QString &aiAction = u"none"_s)
{
    return QJsonObject{{u"id"_s, id},
                       {u"slug"_s, u"room-"_s + id},
                       {u"name"_s, u"Room "_s + id},
                       {u"company_id"_s, companyId},
                       {u"ai_action"_s, aiAction},
                       {u"is_external_enabled"_s, external},
                       {u"unseen_messages_count"_s, 1}};
}

// Reads the row from JSON text with a fixed time as the second argument. A row that cannot be read
// marks the test as failed but still returns an empty model, so the caller needs no check of its
// own.
ConversationModel modelOf(const QJsonObject &json)
{
    Result<ConversationModel> read = ConversationModel::fromJsonText(
        QJsonDocument(json).toJson(QJsonDocument::Compact), Instant::fromSecs(1'700'000'000));
    EXPECT_TRUE(read.isSuccess());
    return read.isSuccess() ? *read.data() : ConversationModel{};
}

QStringList slugsOf(const QList<ConversationModel> &rows)
{
    QStringList out;
    for (const ConversationModel &row : rows)
        out.append(row.slug);
    return out;
}

/// The lists over the fake service on loopback, a real database file and the
/// service-backed repository, in a container with the chat's socket target.
class ConversationLists : public HttpFixture {
protected:
    void SetUp() override
    {
        HttpFixture::SetUp();
        // The routes answer from the same model object the tests change, so a room put later shows
        // up in the next answer.
        installChatRoutes(service, model);
        prefs = std::make_unique<SharedPrefUtils>(SharedPrefUtils::Options{
            dir.filePath(u"preferences.ini"_s), nullptr, dir.path(), nullptr});
        // Run to the end before the local data source below is handed the preferences.
        runTask(prefs->init());
        auto remote = std::make_shared<ConversationRemoteDataSource>(*api, clock, random);
        auto local = std::make_shared<ConversationLocalDataSource>(db.db().cachedConversationsDao(),
                                                                   *prefs, clock);
        repository = std::make_shared<ConversationRepositoryImpl>(remote, local, nullptr, clock);
        // The container's override keeps its own share of the repository. TearDown counts on that:
        // once the container is gone and background work has ended, the fixture's share is the
        // last one.
        std::shared_ptr<ConversationRepository> repo = repository;
        container = std::make_unique<ProviderContainer>(
            std::vector<Override>{
                conversationRepositoryProvider.overrideWith([repo](Ref &) { return repo; }),
                conversationListSocketTargetOverride(),
                conversationListExternalOnlyProvider.overrideWith([](Ref &) { return false; }),
                canAddOwnerToGroupProvider.overrideWith([this](Ref &) { return transparency; }),
                isCurrentCompanyOwnerProvider.overrideWith([this](Ref &) { return owner; }),
                currentCompanyProvider.overrideWith([](Ref &) {
                    Company company;
                    company.id = u"co-1"_s;
                    return std::optional<Company>(company);
                })},
            clock);
    }
    void TearDown() override
    {
        // Writes the lists leave running reach the database before it closes:
        // the store's one worker answers in order, each read a step behind them.
        for (int i = 0; i < 4; ++i)
            (void)cached(kChatList, 1);
        // This comes before the wait because the container's override holds a share of the
        // repository; with it alive the count below could not fall to one.
        container.reset();
        // Cache work a list hands off keeps the repository until it ends (a
        // reload's reply may still be on its way): the database must outlive it.
        EXPECT_TRUE(waitUntil([this] { return repository.use_count() == 1; }));
        HttpFixture::TearDown();
    }

    // The reference belongs to the container and ends with it, so a test that resets the container
    // must not use it afterwards.
    ConversationListNotifier &list(const ConversationListKey &key)
    {
        return container->read(conversationListProvider(key).notifier());
    }
    const ConversationListState &stateOf(const ConversationListKey &key)
    {
        return container->read(conversationListProvider(key));
    }
    // Reads the device copy as it stands now. The lists write it behind their own state, so a test
    // that needs the rows there polls this with waitUntil.
    QList<ConversationModel> cached(const ConversationListKey &key, int limit = 5000)
    {
        return runTask(repository->getCachedConversations(key.companyId, limit,
                                                          conversationListTypeName(key.type)));
    }
    // Adds rooms numbered from to from + count - 1, all with the member u1. Called after a load,
    // it stands for changes made since, which the next check reports.
    void putRooms(int from, int count, const QString &companyId = u"co-1"_s)
    {
        for (int i = from; i < from + count; ++i)
            model->putConversation(roomJson(QString::number(i), companyId), {u"u1"_s});
    }
    // The total since the start, so tests take the number before a step and compare the
    // difference.
    int requestsTo(const QString &path) { return int(service.requests("GET", path).size()); }

    // Both flags are read by provider overrides when the providers are built. After changing one,
    // a test has to invalidate its provider, or the old answer stays.
    bool transparency = false;
    bool owner = false;
    std::shared_ptr<FakeChatModel> model = std::make_shared<FakeChatModel>();
    QTemporaryDir dir;
    // Declared before the repository and the container, which work on it: members end in reverse
    // order, so the database goes after them.
    TempDatabase db;
    std::unique_ptr<SharedPrefUtils> prefs;
    std::shared_ptr<ConversationRepositoryImpl> repository;
    std::unique_ptr<ProviderContainer> container;
};

// The chat list has rows on the device and the client list has none, so one loss of the network
// shows both outcomes.
TEST_F(ConversationLists, OfflineTheCachePaintsAndAFailureShowsOnlyWithoutRows)
{
    QList<ConversationModel> rows;
    // Forty rows, more than the thirty of a page from the service: an offline paint is not cut to
    // a page.
    for (int i = 1; i <= 40; ++i)
        rows.append(modelOf(roomJson(QString::number(i))));
    runTask(repository->cacheConversations(u"co-1"_s, rows, u"chat"_s));
    reachable = false;

    runTask(list(kChatList).loadConversations());
    runTask(list(kClientList).loadConversations());

    const ConversationListState &chats = stateOf(kChatList);
    EXPECT_EQ(chats.conversations.size(), 40);
    EXPECT_TRUE(chats.hasFetched);
    EXPECT_FALSE(chats.isLoading);
    EXPECT_FALSE(chats.error) << "rows are painted: the failure stays quiet";

    const ConversationListState &clients = stateOf(kClientList);
    EXPECT_TRUE(clients.conversations.isEmpty());
    EXPECT_TRUE(clients.hasFetched);
    EXPECT_FALSE(clients.isLoading);
    EXPECT_TRUE(clients.error) << "nothing painted: the failure is shown";
}

// Pages hold 30 rows and one check fetches at most 20 of them, 600 rows in all. With 700 changed
// rooms, 1000 to 1699, the first check ends at room 1599 and the second fetches the remaining 100
// in 4 pages, 30 + 30 + 30 + 10.
TEST_F(ConversationLists, ALargeDeltaDrainsTwentyPagesPerCheckAndResumesFromTheStoredCursor)
{
    putRooms(1, 30);
    runTask(list(kChatList).loadConversations());
    ASSERT_EQ(stateOf(kChatList).conversations.size(), 30);
    // The next check starts from what the device holds, so the write behind the first load has to
    // be finished.
    ASSERT_TRUE(waitUntil([&] { return cached(kChatList).size() == 30; }));

    // 700 conversations change after the list was fetched.
    putRooms(1000, 700);
    const int syncsBefore = requestsTo(u"/conversation/sync"_s);
    runTask(list(kChatList).loadConversations(true));
    EXPECT_EQ(requestsTo(u"/conversation/sync"_s) - syncsBefore, 20);
    EXPECT_EQ(cached(kChatList).size(), 30 + 600);
    const std::optional<ConversationCursor> cursor =
        runTask(repository->getCachedConversationCursor(u"co-1"_s, u"chat"_s));
    // The stored cursor marks the last row fetched, which lets the next check go on from there
    // instead of starting over.
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->sinceId, u"1599"_s) << "the 600th changed row";
    EXPECT_EQ(stateOf(kChatList).conversations.size(), 30) << "the window is the rows shown";
    EXPECT_EQ(stateOf(kChatList).conversations.first().slug, u"room-1599"_s);

    runTask(list(kChatList).loadConversations(true));
    EXPECT_EQ(requestsTo(u"/conversation/sync"_s) - syncsBefore, 24) << "100 rows: 4 more pages";
    EXPECT_EQ(cached(kChatList).size(), 730);
    EXPECT_EQ(stateOf(kChatList).conversations.first().slug, u"room-1699"_s);
}

// The check says something changed up to 2030, yet the sync brings no row. The cursor still moves
// to that time; left where it was, it would have the next check ask from the same old point again.
TEST_F(ConversationLists, AnEmptyDrainAdvancesTheCursorToTheGateFloor)
{
    putRooms(1, 3);
    runTask(list(kChatList).loadConversations());
    ASSERT_TRUE(waitUntil([&] { return cached(kChatList).size() == 3; }));
    // The service reports a change the sync does not deliver.
    service.script(
        "GET", u"/conversation/check"_s,
        FakeResponse::json(QJsonObject{
            {u"data"_s, QJsonObject{{u"latest_updated_at"_s, u"2030-01-01T00:00:00.000000Z"_s},
                                    {u"need_to_sync"_s, true},
                                    {u"reset"_s, false}}}}));
    runTask(list(kChatList).loadConversations(true));
    const std::optional<ConversationCursor> cursor =
        runTask(repository->getCachedConversationCursor(u"co-1"_s, u"chat"_s));
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->updatedSince, u"2030-01-01T00:00:00.000000Z"_s);
    EXPECT_EQ(stateOf(kChatList).conversations.size(), 3);
}

// A page that asks for the list while another part of the window already
// loads it reads that load's outcome, not the empty list before it.
TEST_F(ConversationLists, EnsureLoadedWaitsForTheLoadAlreadyOnItsWay)
{
    FakeGate gate;
    service.script("GET", u"/conversation/list"_s,
                   FakeAnswer::stallBeforeHeaders(&gate, FakeResponse::message(422, u"refused"_s)));
    bool first = false;
    bool second = false;
    // The gate holds the request, so this load is certainly under way, and isLoading set, when
    // ensureLoaded is called.
    QCoro::connect(list(kChatList).loadConversations(), &gate, [&] { first = true; });
    ASSERT_TRUE(waitUntil([&] { return gate.heldCount() == 1; }));
    ASSERT_TRUE(stateOf(kChatList).isLoading);
    QCoro::connect(list(kChatList).ensureLoaded(), &gate, [&] { second = true; });
    // Gives a second caller that did not wait the chance to finish, so the check below can catch
    // it.
    QCoreApplication::processEvents();
    EXPECT_FALSE(second) << "the caller would read the list before it is loaded";
    // The held answer is a refusal: a load that fails ends the wait as well as one that succeeds.
    gate.release();
    ASSERT_TRUE(waitUntil([&] { return first && second; }));
    EXPECT_FALSE(stateOf(kChatList).isLoading);
    EXPECT_EQ(service.requests("GET", u"/conversation/list"_s).size(), 1) << "one load, not two";
}

// The session ends while its list loads: whoever waits for the list ends as
// cancelled (and so reads nothing of the gone container), the one that
// started the load as soon as its request comes back, the one that joined it
// at once.
TEST_F(ConversationLists, EnsureLoadedEndsAsCancelledWhenTheListEndsMidLoad)
{
    FakeGate gate;
    service.script("GET", u"/conversation/list"_s,
                   FakeAnswer::stallBeforeHeaders(&gate, FakeResponse::message(422, u"refused"_s)));
    // The callbacks hang on this object and not on the container, so they are still delivered
    // after the container is gone.
    QObject caller;
    std::optional<bool> starter;
    std::optional<bool> joiner;
    QCoro::connect(list(kChatList).ensureLoaded(), &caller, [&](bool loaded) { starter = loaded; });
    ASSERT_TRUE(waitUntil([&] { return gate.heldCount() == 1; }));
    QCoro::connect(list(kChatList).ensureLoaded(), &caller, [&](bool loaded) { joiner = loaded; });
    QCoreApplication::processEvents();
    ASSERT_FALSE(joiner);

    container.reset();
    ASSERT_TRUE(waitUntil([&] { return joiner.has_value(); }))
        << "a waiter of the ended list is never resumed";
    EXPECT_FALSE(*joiner);
    // The starter is still waiting for its own request, which the gate holds until the release
    // below.
    EXPECT_FALSE(starter);
    gate.release();
    ASSERT_TRUE(waitUntil([&] { return starter.has_value(); }));
    EXPECT_FALSE(*starter);
}

// The session ends while a load waits on one of its steps (the device read of
// a first paint, the check, a sync page): the load ends without calling into
// the list that is gone.
struct ListEndsMidStepCase {
    const char *name;
    /// The request held until the list has ended; none: the first paint's
    /// device read, still on the store's worker when the list ends.
    std::optional<QString> heldPath;
};

class ConversationListEndsMidStep
    : public ConversationLists
    , public ::testing::WithParamInterface<ListEndsMidStepCase> {};

// Starts a load, stops it at the step the row names, ends the container, and only then lets the
// step finish. The load's task must still complete; one that was never resumed would leave ended
// false.
TEST_P(ConversationListEndsMidStep, TheLoadEndsWithoutTouchingTheEndedList)
{
    const ListEndsMidStepCase &c = GetParam();
    putRooms(1, 3);
    FakeGate gate;
    if (c.heldPath) {
        // A first load stores the rows and the cursor the next one checks from;
        // rooms changed since make the check ask for a sync.
        runTask(list(kChatList).loadConversations());
        ASSERT_TRUE(waitUntil([&] { return cached(kChatList).size() == 3; }));
        putRooms(10, 2);
        service.script(
            "GET", *c.heldPath,
            FakeAnswer::stallBeforeHeaders(&gate, FakeResponse::message(422, u"refused"_s)));
    }
    QObject caller;
    bool ended = false;
    QCoro::connect(list(kChatList).loadConversations(true), &caller, [&] { ended = true; });
    if (c.heldPath) {
        ASSERT_TRUE(waitUntil([&] { return gate.heldCount() == 1; }));
    }
    // In the row without a path the gate holds nothing: the device read has been started, and no
    // event loop runs between that start and this check.
    ASSERT_FALSE(ended);

    container.reset();
    gate.release();
    EXPECT_TRUE(waitUntil([&] { return ended; }));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ConversationListEndsMidStep,
    ::testing::Values(ListEndsMidStepCase{"first_paint_device_read", std::nullopt},
                      ListEndsMidStepCase{"check", u"/conversation/check"_s},
                      ListEndsMidStepCase{"sync_page", u"/conversation/sync"_s}),
    CaseName{});

// 65 rooms in pages of 30 give 30, 60 and 65 rows. The failed request in between leaves the rows,
// shows no error and does not use up a page: the retry brings the last 5, and the page number ends
// at 3.
TEST_F(ConversationLists, PagingAppendsOnlyNewRowsAndAFailedPageKeepsTheRows)
{
    putRooms(1, 65);
    runTask(list(kChatList).loadConversations());
    ASSERT_EQ(stateOf(kChatList).conversations.size(), 30);
    EXPECT_TRUE(stateOf(kChatList).hasMore);
    runTask(list(kChatList).loadMoreConversations());
    EXPECT_EQ(stateOf(kChatList).conversations.size(), 60);
    EXPECT_EQ(stateOf(kChatList).currentPage, 2);

    reachable = false;
    runTask(list(kChatList).loadMoreConversations());
    EXPECT_EQ(stateOf(kChatList).conversations.size(), 60);
    EXPECT_FALSE(stateOf(kChatList).error);
    EXPECT_FALSE(stateOf(kChatList).isLoadingMore);
    reachable = true;

    runTask(list(kChatList).loadMoreConversations());
    EXPECT_EQ(stateOf(kChatList).conversations.size(), 65);
    EXPECT_FALSE(stateOf(kChatList).hasMore);
    // hasMore is false by now, so this call must not ask for a fourth page.
    runTask(list(kChatList).loadMoreConversations());
    EXPECT_EQ(stateOf(kChatList).currentPage, 3) << "no page past the end";
    EXPECT_TRUE(waitUntil([&] { return cached(kChatList).size() == 65; }))
        << "further pages reach the device too";
}

// What a list on screen asks after a change: live operations name the rows
// they changed; a reload that replaced rows names none (any may have changed),
// and so do a revision the list never had and one further back than it keeps.
TEST_F(ConversationLists, LiveOperationsNameTheRowsTheyChanged)
{
    putRooms(1, 3);
    runTask(list(kChatList).loadConversations());
    ConversationListNotifier &chats = list(kChatList);
    const quint64 loaded = chats.rowsRevision();
    // Two answers that must not be confused: an empty set means no row changed, while nullopt
    // means the list cannot tell and every row has to be looked at again.
    EXPECT_EQ(chats.rowsChangedSince(loaded), QSet<QString>());
    chats.setConversationUnreadBySlug(u"room-2"_s, 5);
    chats.setConversationUnreadBySlug(u"room-2"_s, 5);
    const quint64 afterUnread = chats.rowsRevision();
    EXPECT_EQ(afterUnread, loaded + 1) << "the same count again changes nothing";
    chats.removeConversationBySlug(u"room-3"_s);
    EXPECT_EQ(chats.rowsChangedSince(loaded), (QSet<QString>{u"2"_s, u"3"_s}));
    EXPECT_EQ(chats.rowsChangedSince(afterUnread), QSet<QString>{u"3"_s});
    // A revision the list has not reached yet, so it cannot know what changed since.
    EXPECT_EQ(chats.rowsChangedSince(chats.rowsRevision() + 1), std::nullopt);

    // The service still lists room-3: the reload brings it back with the rest.
    runTask(chats.loadConversations(true));
    ASSERT_EQ(stateOf(kChatList).conversations.size(), 3);
    EXPECT_EQ(chats.rowsChangedSince(afterUnread), std::nullopt);

    const quint64 reloaded = chats.rowsRevision();
    // Every count from 10 to 79 differs from the one before, so each call is a revision of its
    // own. Seventy of them are more than the list remembers, while the last step alone is still
    // known.
    for (int i = 0; i < 70; ++i)
        chats.setConversationUnreadBySlug(u"room-1"_s, i + 10);
    EXPECT_EQ(chats.rowsChangedSince(reloaded), std::nullopt);
    EXPECT_EQ(chats.rowsChangedSince(chats.rowsRevision() - 1), QSet<QString>{u"1"_s});
}

// Room-2 is marked as the open conversation and set to 0 unread by hand; the repaint must keep
// that 0 for it alone, while the other three rows show their 1.
TEST_F(ConversationLists, TheOpenConversationKeepsItsUnreadCountThroughARepaint)
{
    putRooms(1, 3);
    runTask(list(kChatList).loadConversations());
    ASSERT_TRUE(waitUntil([&] { return cached(kChatList).size() == 3; }));
    container->read(conversationListActiveSlugProvider.notifier())
        .setState(std::optional<QString>(u"room-2"_s));
    list(kChatList).setConversationUnreadBySlug(u"room-2"_s, 0);
    // A change elsewhere makes the next check drain and repaint from the cache,
    // whose copy of room-2 still counts 1.
    putRooms(10, 1);
    runTask(list(kChatList).loadConversations(true));
    const QList<ConversationModel> &rows = stateOf(kChatList).conversations;
    ASSERT_EQ(rows.size(), 4);
    for (const ConversationModel &row : rows)
        EXPECT_EQ(row.unreadCount, row.slug == u"room-2"_s ? 0 : 1) << row.slug.toStdString();
}

// A live message moves a row on; a check that saw nothing newer (the service's
// own time did not move) repaints from the device, whose copy is older: the
// row keeps what the socket gave it, over the socket and over HTTP alike.
TEST_F(ConversationLists, ANoChangeCheckNeverRollsARowBackPastItsLiveChange)
{
    putRooms(1, 3);
    runTask(list(kChatList).loadConversations());
    ASSERT_TRUE(waitUntil([&] { return cached(kChatList).size() == 3; }));
    // The time the device has reached; a check result that repeats it says nothing is newer.
    const std::optional<ConversationCursor> cursor =
        runTask(repository->getCachedConversationCursor(u"co-1"_s,
                                                        conversationListTypeName(kChatList.type)));
    ASSERT_TRUE(cursor.has_value());

    // A copy: the model behind the service keeps the old room-2, so the service cannot hand the
    // live message out itself.
    QJsonObject moved = *model->conversation(u"room-2"_s);
    moved.insert(u"latest_message"_s,
                 QJsonObject{{u"id"_s, u"m-live"_s},
                             {u"sender"_s, u"Aye"_s},
                             {u"message"_s, u"just now"_s},
                             {u"created_at"_s, u"2031-01-01T00:00:00.000000Z"_s}});
    const Result<ConversationModel> live = ConversationModel::fromJsonText(
        QJsonDocument(moved).toJson(QJsonDocument::Compact), clock.now());
    ASSERT_TRUE(live.isSuccess());
    list(kChatList).updateConversationFromSocket(*live.data(), false);
    // Looks the row up anew each time, because each step may replace the rows.
    const auto room2 = [&]() -> std::optional<ConversationModel> {
        for (const ConversationModel &row : stateOf(kChatList).conversations) {
            if (row.slug == u"room-2"_s)
                return row;
        }
        return std::nullopt;
    };
    ASSERT_EQ(room2()->lastMessage, u"just now"_s);

    ConversationCheckResult nothingNew;
    nothingNew.needToSync = false;
    nothingNew.latestUpdatedAt = DeltaCursor::parseTime(cursor->updatedSince);
    nothingNew.latestUpdatedAtText = cursor->updatedSince;
    runTask(list(kChatList).applySocketCheckResult(nothingNew));
    ASSERT_TRUE(room2().has_value());
    EXPECT_EQ(room2()->lastMessage, u"just now"_s) << "the socket check rolled the row back";
    runTask(list(kChatList).loadConversations(true));
    ASSERT_TRUE(room2().has_value());
    EXPECT_EQ(room2()->lastMessage, u"just now"_s) << "the HTTP check rolled the row back";
}

// Feeds socket events to the target one by one, on a loaded chat list of three and a client list
// of one, and follows removals into the device copy. insertNewConversation returns true when the
// frame is too thin to use and the caller should fetch instead; a repeated event returns false.
TEST_F(ConversationLists, SocketEventsMoveRowsBetweenListsAndKeepTheCacheConsistent)
{
    putRooms(1, 3);
    model->putConversation(roomJson(u"50"_s, QString(), true), {u"u1"_s});
    runTask(list(kChatList).loadConversations());
    runTask(list(kClientList).loadConversations());
    ASSERT_TRUE(waitUntil([&] { return cached(kChatList).size() == 3; }));
    std::shared_ptr<ConversationListSocketTarget> target =
        container->read(conversationListSocketTargetProvider);

    // A new conversation lands at the top of its list only.
    QJsonObject fresh = roomJson(u"7"_s);
    // A late time, so the row sorts to the top whatever times the service gave the others.
    fresh.insert(u"updated_at"_s, u"2031-01-01T00:00:00.000000Z"_s);
    EXPECT_FALSE(target->insertNewConversation(QJsonObject{{u"data"_s, fresh}}, u"co-1"_s));
    EXPECT_EQ(stateOf(kChatList).conversations.first().slug, u"room-7"_s);
    EXPECT_FALSE(target->insertNewConversation(QJsonObject{{u"data"_s, fresh}}, u"co-1"_s));
    EXPECT_EQ(stateOf(kChatList).conversations.size(), 4) << "a repeated event adds nothing";
    EXPECT_TRUE(target->insertNewConversation(QJsonObject{{u"data"_s, QJsonObject{}}}, u"co-1"_s))
        << "a slim frame asks for a refetch";

    // A modification that turns room-2 external: the router updates the client
    // list and removes it from the others.
    const SocketConversation read = target->readConversation(roomJson(u"2"_s, QString(), true));
    // The row's fields decide the list: an external room without a company goes to the clients,
    // one whose action is feed to the reports.
    EXPECT_EQ(read.listType, ConversationListType::Client);
    EXPECT_EQ(target->readConversation(roomJson(u"3"_s, u"co-1"_s, false, u"feed"_s)).listType,
              ConversationListType::Report);

    // Banned from room-1: every list drops it, and so does the device copy.
    target->removeConversationBySlug(kChatList, u"room-1"_s);
    EXPECT_FALSE(slugsOf(stateOf(kChatList).conversations).contains(u"room-1"_s));
    ASSERT_TRUE(waitUntil([&] { return !slugsOf(cached(kChatList)).contains(u"room-1"_s); }));

    // Eviction into a collection by id.
    container->read(conversationFlatListEvictionSignalProvider.notifier())
        .setState(FlatListEviction{u"3"_s, 1});
    EXPECT_FALSE(slugsOf(stateOf(kChatList).conversations).contains(u"room-3"_s));
    ASSERT_TRUE(waitUntil([&] { return !slugsOf(cached(kChatList)).contains(u"room-3"_s); }));
    // The client list's one room, 50, is untouched by the removals from the chat list.
    EXPECT_EQ(stateOf(kClientList).conversations.size(), 1);
}

// Archives room-2 and restores it, checking after each step that the chat list, the archived list
// and the device copy agree. Archiving is allowed only once a confirmation has been ticked and its
// three seconds have run out.
TEST_F(ConversationLists, ArchiveAndRestoreKeepTheListsTheArchivedListAndTheCacheInStep)
{
    putRooms(1, 3);
    runTask(list(kChatList).loadConversations());
    ASSERT_TRUE(waitUntil([&] { return cached(kChatList).size() == 3; }));
    ArchivedConversationsNotifier &archived =
        container->read(archivedConversationsProvider.notifier());
    runTask(archived.loadFirstPage());
    EXPECT_TRUE(container->read(archivedConversationsProvider).isEmpty());
    // Plays the open sheet and is kept to the end, so the notifier has a listener for as long as
    // the test uses it.
    Subscription sheet =
        container->listen(archiveConfirmNotifierProvider, [](const ArchiveConfirmState &) {});
    ArchiveConfirmNotifier &confirm = container->read(archiveConfirmNotifierProvider.notifier());
    // Taken by value: the row leaves the list when it is archived, and restore needs it
    // afterwards.
    const Conversation room2 = stateOf(kChatList).conversations.at(1);
    ASSERT_EQ(room2.slug, u"room-2"_s);

    confirm.toggleConfirmed();
    EXPECT_FALSE(runTask(confirm.archive(room2))) << "the countdown has not run out";
    // Two of the three seconds pass, then unticking and ticking starts again at three. Two more
    // seconds leave 1; a countdown that had simply gone on would be over by now.
    clock.advance(std::chrono::seconds(2));
    confirm.toggleConfirmed();
    confirm.toggleConfirmed();
    clock.advance(std::chrono::seconds(2));
    EXPECT_EQ(container->read(archiveConfirmNotifierProvider).secondsLeft, 1)
        << "ticking again restarts at three";
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(runTask(confirm.archive(room2)));
    EXPECT_FALSE(slugsOf(stateOf(kChatList).conversations).contains(u"room-2"_s));
    ASSERT_TRUE(waitUntil([&] { return !slugsOf(cached(kChatList)).contains(u"room-2"_s); }));
    ASSERT_FALSE(container->read(archivedConversationsProvider).conversations.isEmpty());
    EXPECT_EQ(container->read(archivedConversationsProvider).conversations.first().slug,
              u"room-2"_s);

    ASSERT_TRUE(runTask(confirm.restore(room2)));
    EXPECT_TRUE(container->read(archivedConversationsProvider).conversations.isEmpty());
    ASSERT_TRUE(waitUntil([&] {
        return slugsOf(stateOf(kChatList).conversations).contains(u"room-2"_s);
    })) << "the silent reload picks it up again";
    ASSERT_TRUE(waitUntil([&] { return slugsOf(cached(kChatList)).contains(u"room-2"_s); }));

    Conversation nameless = room2;
    nameless.slug.clear();
    // A conversation without a slug is refused, and the reason is put in the state as text.
    EXPECT_FALSE(runTask(confirm.archive(nameless)));
    EXPECT_EQ(container->read(archiveConfirmNotifierProvider).error,
              u"Conversation slug is missing"_s);
}

// Each answer carries reset, which makes a list fetch its page again, so the requests show who
// listened. An answer with a key reaches that list alone; one without a key goes to both loaded
// lists, so the count rises by 1 and then by 2 more.
TEST_F(ConversationLists, SocketCheckAnswersReachOnlyTheirListAndOnlyAfterTheFirstFetch)
{
    putRooms(1, 2);
    model->putConversation(roomJson(u"50"_s, QString(), true), {u"u1"_s});
    // Answers 1 and 3 below differ in nothing but gen, so that number is what tells them apart.
    auto answer = [this](std::optional<ConversationListKey> key, quint64 gen) {
        SocketCheckResult result;
        result.reset = true;
        container->read(conversationSocketCheckResultProvider.notifier())
            .setState(ConversationCheckAnswer{gen, key, result});
    };
    (void)stateOf(kChatList);
    answer(std::nullopt, 1);
    EXPECT_FALSE(stateOf(kChatList).hasFetched) << "never fetched: ignored";

    runTask(list(kChatList).loadConversations());
    runTask(list(kClientList).loadConversations());
    const int lists = requestsTo(u"/conversation/list"_s);
    answer(kClientList, 2);
    ASSERT_TRUE(waitUntil([&] { return requestsTo(u"/conversation/list"_s) == lists + 1; }));
    answer(std::nullopt, 3);
    ASSERT_TRUE(waitUntil([&] { return requestsTo(u"/conversation/list"_s) == lists + 3; }));
}

// Room-1 is marked confidential by the service, room-2 by a request from here. Policies, the
// capture block and the confidentiality flag are all read from the same container.
TEST_F(ConversationLists, ConfidentialRowsWithdrawEveryPermissionAndActivationIsOneRequest)
{
    QJsonObject secret = roomJson(u"1"_s);
    secret.insert(u"is_confidential"_s, true);
    model->putConversation(secret, {u"u1"_s});
    putRooms(2, 1);
    // Before the list is loaded nothing is known of the room, and the ordinary policy is the
    // answer.
    EXPECT_EQ(container->read(conversationPermissionPolicyProvider(u"room-1"_s)),
              ConversationPermissionPolicy::ordinary());
    runTask(list(kChatList).loadConversations());
    EXPECT_EQ(container->read(conversationPermissionPolicyProvider(u"room-1"_s)),
              ConversationPermissionPolicy::confidential());
    EXPECT_EQ(container->read(conversationPermissionPolicyProvider(u"room-2"_s)),
              ConversationPermissionPolicy::ordinary());

    // The capture block follows the open conversation.
    auto open = [this](std::optional<QString> slug) {
        container->read(conversationListActiveSlugProvider.notifier()).setState(slug);
        return container->read(screenCaptureProtectionProvider);
    };
    EXPECT_TRUE(open(u"room-1"_s));
    EXPECT_FALSE(open(u"room-2"_s));
    EXPECT_FALSE(open(std::nullopt));

    ConversationConfidentialityNotifier &secrets =
        container->read(conversationConfidentialityProvider.notifier());
    auto first = secrets.activateOnServer(u"room-2"_s);
    // Started before the first is awaited, so both are under way together; the second must join
    // the first instead of posting again.
    auto second = secrets.activateOnServer(u"room-2"_s);
    EXPECT_TRUE(runTask(std::move(first)).isSuccess());
    EXPECT_TRUE(runTask(std::move(second)).isSuccess());
    EXPECT_EQ(service.requests("POST", u"/conversation/{slug}/confidential"_s).size(), 1);
    EXPECT_TRUE(container->read(isConversationConfidentialProvider(u"room-2"_s)));
    // Already confidential: success without another request.
    EXPECT_TRUE(runTask(secrets.activateOnServer(u"room-2"_s)).isSuccess());
    EXPECT_EQ(service.requests("POST", u"/conversation/{slug}/confidential"_s).size(), 1);
}

// Uses a container of its own, in which the opener only notes the tab and the slug it is asked to
// show. Tab 0 is the chat list and tab 1 the client list.
TEST_F(ConversationLists, CreatingAndAcceptingOpenTheConversation)
{
    // Declared before the container because the opener holds a reference to it.
    QList<std::pair<int, QString>> shown;
    ProviderContainer opening(
        {conversationRepositoryProvider.overrideWith(
             [repo = std::shared_ptr<ConversationRepository>(repository)](Ref &) { return repo; }),
         conversationListExternalOnlyProvider.overrideWith([](Ref &) { return false; }),
         currentCompanyProvider.overrideWith([](Ref &) {
             Company company;
             company.id = u"co-1"_s;
             return std::optional<Company>(company);
         }),
         conversationOpenerProvider.overrideWith([&shown](Ref &) {
             ConversationOpener opener;
             opener.showInChatHome = [&shown](int tab, QString slug) { shown.append({tab, slug}); };
             return opener;
         })},
        clock);
    ConversationListNotifier &chats = opening.read(conversationListProvider(kChatList).notifier());
    QWidget window;
    window.resize(1400, 900);

    const ConversationCreation created = runTask(chats.createConversation(false, false, u"Ops"_s));
    ASSERT_TRUE(created.slug) << created.error.value_or(QString()).toStdString();
    // Brings the new room into the list, so that opening can find it there.
    runTask(chats.loadConversations(true));
    runTask(openConversationBySlug(opening, &window, *created.slug));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first(), std::make_pair(0, *created.slug));

    // An invitation: accepted, the list reloads with it, and it opens.
    QJsonObject invited = roomJson(u"77"_s);
    invited.insert(u"participant_status"_s, u"pending"_s);
    model->putConversation(invited, {u"u1"_s});
    runTask(chats.loadConversations(true));
    const VoidResult accepted = runTask(chats.acceptInvitation(u"77"_s));
    ASSERT_TRUE(accepted.isSuccess()) << accepted.error().value_or(QString()).toStdString();
    EXPECT_FALSE(opening.read(conversationListProvider(kChatList)).isAcceptingInvitation);
    runTask(openConversationBySlug(opening, &window, u"room-77"_s));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.last(), std::make_pair(0, u"room-77"_s));

    // An outside conversation the client list has not loaded yet: reloaded once, client tab.
    model->putConversation(roomJson(u"88"_s, QString(), true), {u"u1"_s});
    const int lists = requestsTo(u"/conversation/list"_s);
    runTask(openConversationBySlug(opening, &window, u"room-88"_s));
    EXPECT_EQ(requestsTo(u"/conversation/list"_s), lists + 1);
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown.last(), std::make_pair(1, u"room-88"_s));
    // This container ends with the test body, before TearDown, so the wait for its writes is made
    // here.
    for (int i = 0; i < 4; ++i)
        (void)cached(kClientList, 1);
}

/// Records the presence checks the driver sends.
class RecordingActiveNow final : public ActiveNowRepository {
public:
    // Notes who was asked about and reports success, so the driver goes on as with a working
    // service.
    QCoro::Task<Result<bool>> sendActiveNowCheck(QString peerUserId,
                                                 std::optional<QString>) override
    {
        peers.append(peerUserId);
        co_return Result<bool>::success(true);
    }
    QStringList peers;
};

// Timers run on the fake clock, so time passes only through advance. In front, 20 seconds bring
// one freshness tick; in the background, 40 seconds bring none. Presence is asked once when the
// chat opens and again after 60 seconds.
TEST(ConversationListDriversTest, TicksCountOnlyInFrontAndPresenceIsAskedEveryMinute)
{
    FakeClock clock;
    auto activeNow = std::make_shared<RecordingActiveNow>();
    ProviderContainer session(
        {reverbConnectionProvider.overrideWith(
             [](Ref) -> QCoro::Task<Result<bool>> { co_return Result<bool>::success(true); }),
         reverbServiceProvider.overrideWith([](Ref &) { return std::shared_ptr<ReverbService>(); }),
         activeNowRepositoryProvider.overrideWith(
             [activeNow](Ref &) { return std::shared_ptr<ActiveNowRepository>(activeNow); }),
         // The drivers read the session, whose notifier takes the token from here.
         sessionTokenSourceProvider.overrideWithValue(
             std::make_shared<SessionTokenSource>(*processPreferences()))},
        clock);
    Subscription home =
        session.listen(conversationListFreshnessDriverProvider, [](const auto &) {});
    ASSERT_TRUE(waitUntil([&] { return session.read(reverbConnectionProvider).hasValue(); }));
    QCoreApplication::processEvents();
    clock.advance(std::chrono::seconds(20));
    EXPECT_EQ(session.read(conversationListFreshnessTickProvider), 1u);
    session.read(appResumedProvider.notifier()).setState(false);
    clock.advance(std::chrono::seconds(40));
    EXPECT_EQ(session.read(conversationListFreshnessTickProvider), 1u) << "in the background";

    {
        // The subscription stands for the open chat page; leaving the block closes it.
        Subscription chat =
            session.listen(activeNowDriverProvider(u"peer-9"_s), [](const auto &) {});
        ASSERT_TRUE(waitUntil([&] { return activeNow->peers.size() == 1; }));
        clock.advance(std::chrono::seconds(60));
        ASSERT_TRUE(waitUntil([&] { return activeNow->peers.size() == 2; }));
    }
    QCoreApplication::processEvents();
    // Time for two more checks if the timer were still running.
    clock.advance(std::chrono::seconds(120));
    QCoreApplication::processEvents();
    EXPECT_EQ(activeNow->peers.size(), 2) << "the chat page is gone: no more checks";
}

// The search starts once the text has been left alone for 300 ms. The second text, at 200 ms,
// restarts that wait, so one request leaves at 500 ms instead of two. Offline, no request is made
// and the painted rows are filtered by name without regard to case.
TEST_F(ConversationLists, SearchWaitsForQuietAsksOnceAndFiltersByNameOffline)
{
    putRooms(1, 12);
    model->putConversation(roomJson(u"90"_s, QString(), true), {u"u1"_s});
    runTask(list(kChatList).loadConversations());
    Subscription field =
        container->listen(conversationSearchProvider(kChatList), [](const auto &) {});
    ConversationSearchNotifier &search =
        container->read(conversationSearchProvider(kChatList).notifier());
    auto searchState = [this] { return container->read(conversationSearchProvider(kChatList)); };
    const int before = int(service.requests("GET", u"/conversation/list"_s).size());

    search.search(u"room 1"_s);
    clock.advance(std::chrono::milliseconds(200));
    search.search(u"room 1 "_s);
    EXPECT_TRUE(searchState().isSearching);
    clock.advance(std::chrono::milliseconds(300));
    ASSERT_TRUE(waitUntil([&] { return !searchState().isSearching; }));
    EXPECT_EQ(int(service.requests("GET", u"/conversation/list"_s).size()), before + 1);
    // Of rooms 1 to 12, these four names contain "room 1", newest first; room 90 belongs to the
    // client list.
    EXPECT_EQ(slugsOf(searchState().results),
              (QStringList{u"room-12"_s, u"room-11"_s, u"room-10"_s, u"room-1"_s}));

    // Cleared while a search waits: nothing runs, the state is the initial one.
    search.search(u"room 2"_s);
    // Blanks count as an empty field. The 400 ms below exceed the wait, so a search left over
    // would show.
    search.search(u"  "_s);
    clock.advance(std::chrono::milliseconds(400));
    EXPECT_EQ(searchState(), ConversationSearchState{});
    EXPECT_EQ(int(service.requests("GET", u"/conversation/list"_s).size()), before + 1);

    container->read(checkHasInternetProvider.notifier()).setState(std::optional<bool>(false));
    search.search(u"ROOM 1"_s);
    clock.advance(std::chrono::milliseconds(300));
    ASSERT_TRUE(waitUntil([&] { return !searchState().isSearching; }));
    EXPECT_EQ(searchState().results.size(), 4) << "painted rows whose name holds it";
    EXPECT_FALSE(searchState().error);
    EXPECT_EQ(int(service.requests("GET", u"/conversation/list"_s).size()), before + 1);
}

struct NameCase {
    const char *name;
    int length;
    // Empty when the length is accepted, and then the form must close and create once.
    std::optional<QString> error;
};

class CreateFormNames
    : public ConversationLists
    , public ::testing::WithParamInterface<NameCase> {};

// Submit gets three error texts, a name and a creating callback; the length picks the text, or
// lets the callback run. Nothing is created for a refused name, and the form stays open.
TEST_P(CreateFormNames, TheLengthDecides)
{
    Subscription sheet = container->listen(createConversationFormProvider, [](const auto &) {});
    CreateConversationFormNotifier &form =
        container->read(createConversationFormProvider.notifier());
    int created = 0;
    const bool closed =
        runTask(form.submit({u"empty"_s, u"short"_s, u"long"_s}, QString(GetParam().length, u'n'),
                            [&created](QString, bool, bool) -> QCoro::Task<> {
                                ++created;
                                co_return;
                            }));
    EXPECT_EQ(container->read(createConversationFormProvider).nameError, GetParam().error);
    EXPECT_EQ(closed, !GetParam().error);
    EXPECT_EQ(created, GetParam().error ? 0 : 1);
}

// The limits from both sides: 1 is too short, 2 and 50 pass, 51 is too long, and 0 has a message
// of its own.
INSTANTIATE_TEST_SUITE_P(Lengths, CreateFormNames,
                         ::testing::Values(NameCase{"empty", 0, u"empty"_s},
                                           NameCase{"one", 1, u"short"_s},
                                           NameCase{"two", 2, std::nullopt},
                                           NameCase{"fifty", 50, std::nullopt},
                                           NameCase{"fifty_one", 51, u"long"_s}),
                         test::CaseName{});

// The tick stays set across submits, so the steps read as a table: ticked without the policy gives
// false, ticked with it true, unticked false, and unticked as the owner true.
TEST_F(ConversationLists, TheOwnerJoinsNewGroupsOnlyUnderTheTransparencyPolicy)
{
    Subscription sheet = container->listen(createConversationFormProvider, [](const auto &) {});
    CreateConversationFormNotifier &form =
        container->read(createConversationFormProvider.notifier());
    // Submits the form and returns the third argument of the creating callback, the form's
    // decision about the owner.
    auto includeOwner = [&] {
        bool include = false;
        (void)runTask(form.submit({u"e"_s, u"s"_s, u"l"_s}, u"Ops"_s,
                                  [&include](QString, bool, bool withOwner) -> QCoro::Task<> {
                                      include = withOwner;
                                      co_return;
                                  }));
        return include;
    };
    form.toggleAddOwner();
    EXPECT_FALSE(includeOwner()) << "another policy: never";
    transparency = true;
    container->invalidate(canAddOwnerToGroupProvider);
    EXPECT_TRUE(includeOwner()) << "ticked";
    form.toggleAddOwner();
    EXPECT_FALSE(includeOwner());
    owner = true;
    container->invalidate(isCurrentCompanyOwnerProvider);
    EXPECT_TRUE(includeOwner()) << "the owner always";
}

/// Records what the capture host asks of the system.
class RecordingCaptureProtection final : public ScreenCaptureProtection {
public:
    [[nodiscard]] bool isEnforced() const override { return true; }
    QCoro::Task<VoidResult> blockCapture() override
    {
        calls.append(u"block"_s);
        co_return VoidResult::success();
    }
    QCoro::Task<VoidResult> restoreCapture() override
    {
        calls.append(u"restore"_s);
        co_return VoidResult::success();
    }
    QCoro::Task<VoidResult> startScreenshotDetection() override { co_return VoidResult::success(); }
    QCoro::Task<VoidResult> stopScreenshotDetection() override { co_return VoidResult::success(); }
    QCoro::Task<VoidResult> startRecordingDetection() override { co_return VoidResult::success(); }
    QCoro::Task<VoidResult> stopRecordingDetection() override { co_return VoidResult::success(); }

    QStringList calls;
};

// Two confidential conversations and a plain one are opened in turn, and the calls to the system
// are counted. Moving from one confidential conversation to the other must cause no call; leaving
// for the plain one restores once; ending the session while blocked restores as well.
TEST(ScreenCaptureHostTest, BlocksWhileAConfidentialConversationIsShownAndReleasesWithTheSession)
{
    // The session's end still calls restore through the guard, so guard and protection have to
    // outlive it.
    RecordingCaptureProtection protection;
    ScreenCaptureGuard guard(protection);
    auto session = std::make_unique<ProviderContainer>(std::vector<Override>{
        screenCaptureGuardProvider.overrideWith([&guard](Ref &) { return &guard; })});
    (void)session->read(screenCaptureSessionReleaseProvider);
    ConversationConfidentialityNotifier &secrets =
        session->read(conversationConfidentialityProvider.notifier());
    secrets.activate(u"secret-a"_s);
    secrets.activate(u"secret-b"_s);
    auto open = [&session](const QString &slug) {
        session->read(conversationListActiveSlugProvider.notifier())
            .setState(slug.isEmpty() ? std::nullopt : std::optional<QString>(slug));
        // A few rounds of the event loop, so a call that should not happen has time to show up
        // before the checks that expect none.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    };

    open(u"secret-a"_s);
    ASSERT_TRUE(waitUntil([&] { return protection.calls == QStringList{u"block"_s}; }));
    open(u"secret-b"_s);
    EXPECT_EQ(protection.calls, QStringList{u"block"_s}) << "switching releases nothing";
    open(u"plain"_s);
    ASSERT_TRUE(waitUntil([&] { return protection.calls.size() == 2; }));
    EXPECT_EQ(protection.calls.last(), u"restore"_s);
    open(QString());
    // Nothing was blocked any more, so closing the conversation does not restore a second time.
    EXPECT_EQ(protection.calls.size(), 2);

    open(u"secret-a"_s);
    ASSERT_TRUE(waitUntil([&] { return protection.calls.size() == 3; }));
    session.reset();
    ASSERT_TRUE(waitUntil([&] { return protection.calls.size() == 4; }));
    EXPECT_EQ(protection.calls.last(), u"restore"_s) << "a new session starts unblocked";
}

// All four download settings are on, so whatever is held back in the test is held back by a rule
// and not by a setting.
class EverythingDataStorage final : public DataStorageRepository {
public:
    AutoDownloadSettings loadAutoDownloadSettings() const override
    {
        return {true, true, true, true};
    }
    QCoro::Task<bool> saveAutoDownloadSettings(AutoDownloadSettings) override { co_return false; }
    QCoro::Task<Instant> ensureAutoDownloadCatchUpFrom() override
    {
        // The floor used when no readable time is given; the catch-up check below expects this
        // very value.
        co_return Instant::fromSecs(1'700'000'000);
    }
};

// Attachments are numbered by position, so message m with four types gets m-0 to m-3 and the test
// can tell which ones were handed over.
ChatMessage messageWith(const QString &id, QList<AttachmentType> types)
{
    ChatMessage message;
    message.id = id;
    for (int i = 0; i < types.size(); ++i) {
        Attachment attachment;
        attachment.id = id + u"-"_s + QString::number(i);
        attachment.type = types.at(i);
        attachment.fileName = u"f.bin"_s;
        attachment.fileUrl = u"https://files.example/"_s + attachment.id;
        message.attachments.append(attachment);
    }
    return message;
}

// Of six attachments on the page three are handed over: image, file and audio of message m. Its
// video, and the images of the deleted and the disappearing message, are left out, and the text
// message has none. With the permission gone nothing is handed over.
TEST(RoomAutoDownloadTest, HandsOnlyLastingMediaOverAndNothingInAConfidentialConversation)
{
    QStringList handed;
    auto service = std::make_shared<AttachmentAutoDownloadService>(
        std::make_shared<EverythingDataStorage>(),
        [&handed](AttachmentDownloadJob job) -> QCoro::Task<bool> {
            handed.append(job.attachmentId);
            co_return true;
        });
    // Captured by reference and asked again for a later dispatch, so changing it takes effect on
    // the same room object.
    bool allowed = true;
    RoomAutoDownload room(u"room-1"_s, service, [&allowed] { return allowed; });

    ChatMessage deleted = messageWith(u"d"_s, {AttachmentType::Image});
    deleted.isDeleted = true;
    ChatMessage disappearing = messageWith(u"t"_s, {AttachmentType::Image});
    disappearing.autoDeleteSeconds = 60;
    const QList<ChatMessage> page{
        messageWith(u"m"_s, {AttachmentType::Image, AttachmentType::Video, AttachmentType::File,
                             AttachmentType::Audio}),
        deleted, disappearing, messageWith(u"text"_s, {})};
    EXPECT_EQ(room.dispatch(page), 3);
    ASSERT_TRUE(waitUntil([&] { return handed.size() == 3; }));
    EXPECT_EQ(handed, (QStringList{u"m-0"_s, u"m-2"_s, u"m-3"_s}));

    allowed = false;
    EXPECT_EQ(room.dispatch({messageWith(u"n"_s, {AttachmentType::Image})}), 0);
    EXPECT_EQ(handed.size(), 3);

    // A readable time is the floor itself; an unreadable one falls back to the stored start, and a
    // room without a download service has no floor.
    EXPECT_EQ(runTask(room.catchUpFloor(u"2030-01-01T00:00:00.000Z"_s)),
              Instant::parse(u"2030-01-01T00:00:00.000Z"));
    EXPECT_EQ(runTask(room.catchUpFloor(u"not a time"_s)), Instant::fromSecs(1'700'000'000));
    RoomAutoDownload without(u"room-2"_s, nullptr, [] { return true; });
    EXPECT_EQ(runTask(without.catchUpFloor(QString())), std::nullopt);
    EXPECT_EQ(without.dispatch(page), 0);
}

// A choice passes through two stages: selectDraft only marks it, and the strategy the lists follow
// changes once a value is committed, here by applyRemote with the service's text for it.
TEST(ConversationSortStrategyTest, OnlyACommittedChoiceReordersTheLists)
{
    ProviderContainer session({chatSettingProvider.overrideWith([](Ref &) {
        SettingChoiceSpec<ConversationSortStrategy> spec{
            u"conversation_sorting"_s,
            &SettingChoiceText::serviceValue,
            &SettingChoiceText::sortFromService,
            [](ConversationSortStrategy) -> QCoro::Task<bool> { co_return true; },
            u"failed"_s,
            false};
        return std::make_unique<ChatSettingNotifier>(std::move(spec), nullptr,
                                                     ConversationSortStrategy::lastInFirstOut);
    })});
    QList<ConversationSortStrategy> seen;
    // Called for changes only, not for the starting value, so seen stays empty until a commit.
    Subscription lists = session.listen(conversationSortStrategyProvider,
                                        [&seen](ConversationSortStrategy s) { seen.append(s); });
    EXPECT_EQ(session.read(conversationSortStrategyProvider),
              ConversationSortStrategy::lastInFirstOut);
    ChatSettingNotifier &setting = session.read(chatSettingProvider.notifier());
    setting.selectDraft(ConversationSortStrategy::unreadThenRecency);
    EXPECT_TRUE(seen.isEmpty()) << "an unsaved choice";
    runTask(setting.applyRemote(u"sort_by_unread_count"_s));
    EXPECT_EQ(seen, QList<ConversationSortStrategy>{ConversationSortStrategy::unreadThenRecency});
}

// --- pure rules ---

struct MembershipCase {
    const char *name;
    QJsonObject conversation;
    bool chat;
    bool client;
    bool report;
};

class ConversationListMembership : public ::testing::TestWithParam<MembershipCase> {};

// Asks each of the three lists about the same row; at most one may accept it, or a room would
// appear twice.
TEST_P(ConversationListMembership, EachConversationBelongsToAtMostOneList)
{
    const ConversationModel row = modelOf(GetParam().conversation);
    EXPECT_EQ(conversationListAccepts(ConversationListType::Chat, row), GetParam().chat);
    EXPECT_EQ(conversationListAccepts(ConversationListType::Client, row), GetParam().client);
    EXPECT_EQ(conversationListAccepts(ConversationListType::Report, row), GetParam().report);
}

// Takes the object by value, so the caller's stays as it was.
QJsonObject with(QJsonObject object, const QString &key, const QJsonValue &value)
{
    object.insert(key, value);
    return object;
}

// The feed action wins over the external flag, which would otherwise lead to the clients. An
// archived room and one in a collection belong to none of the three.
INSTANTIATE_TEST_SUITE_P(
    Rules, ConversationListMembership,
    ::testing::Values(
        MembershipCase{"internal_group", roomJson(u"1"_s), true, false, false},
        MembershipCase{"external_group", roomJson(u"1"_s, QString(), true), false, true, false},
        MembershipCase{"feed_whatever_its_flag", roomJson(u"1"_s, u"co"_s, true, u"feed"_s), false,
                       false, true},
        MembershipCase{"archived", with(roomJson(u"1"_s), u"is_archived"_s, true), false, false,
                       false},
        MembershipCase{"in_a_collection", with(roomJson(u"1"_s), u"collection_id"_s, u"c9"_s),
                       false, false, false}),
    test::CaseName{});

struct OrderCase {
    const char *name;
    ConversationSortStrategy strategy;
    ConversationListType type;
    /// id, unread, pending, chat role, latest message time (seconds)
    std::vector<std::tuple<QString, int, bool, bool, int>> rows;
    QStringList expected;
};

class ConversationListDisplayOrder : public ::testing::TestWithParam<OrderCase> {};

// The rows carry no latest message, so created_at supplies the time the order goes by: secs 30
// becomes 1,700,000,030 and stands above 10.
TEST_P(ConversationListDisplayOrder, FollowsTheStrategy)
{
    QList<ConversationModel> rows;
    for (const auto &[id, unread, pending, role, secs] : GetParam().rows) {
        QJsonObject json = roomJson(id);
        json.insert(u"unseen_messages_count"_s, unread);
        if (pending)
            json.insert(u"participant_status"_s, u"pending"_s);
        json.insert(u"is_chat_role_participant"_s, role);
        json.insert(u"created_at"_s, Instant::fromSecs(1'700'000'000 + secs).toIsoString());
        rows.append(modelOf(json));
    }
    QStringList ids;
    for (const ConversationModel &row :
         orderConversationsForDisplay(rows, GetParam().strategy, GetParam().type))
        ids.append(row.id);
    EXPECT_EQ(ids, GetParam().expected);
}

// Equal times fall back on the id compared as text, in which "9" is larger than "10" because 9
// comes after 1. The unread order puts a pending invitation with 5 unread behind a row with none
// but a newer time, so its 5 count as 0. In the report list the chat role comes before time:
// role-old at 10 stands above plain at 90.
INSTANTIATE_TEST_SUITE_P(
    Strategies, ConversationListDisplayOrder,
    ::testing::Values(OrderCase{"newest_first",
                                ConversationSortStrategy::lastInFirstOut,
                                ConversationListType::Chat,
                                {{u"a"_s, 9, false, false, 10}, {u"b"_s, 0, false, false, 30}},
                                {u"b"_s, u"a"_s}},
                      OrderCase{"equal_times_larger_id_first",
                                ConversationSortStrategy::lastInFirstOut,
                                ConversationListType::Chat,
                                {{u"10"_s, 0, false, false, 5}, {u"9"_s, 0, false, false, 5}},
                                {u"9"_s, u"10"_s}},
                      OrderCase{"unread_first_then_time",
                                ConversationSortStrategy::unreadThenRecency,
                                ConversationListType::Chat,
                                {{u"a"_s, 0, false, false, 50},
                                 {u"b"_s, 2, false, false, 10},
                                 {u"c"_s, 0, false, false, 60}},
                                {u"b"_s, u"c"_s, u"a"_s}},
                      OrderCase{"pending_invitation_counts_no_unread",
                                ConversationSortStrategy::unreadThenRecency,
                                ConversationListType::Chat,
                                {{u"inv"_s, 5, true, false, 10},
                                 {u"one"_s, 1, false, false, 5},
                                 {u"zero"_s, 0, false, false, 20}},
                                {u"one"_s, u"zero"_s, u"inv"_s}},
                      OrderCase{"equal_unread_and_time_larger_id_first",
                                ConversationSortStrategy::unreadThenRecency,
                                ConversationListType::Chat,
                                {{u"10"_s, 2, false, false, 5},
                                 {u"9"_s, 2, false, false, 5},
                                 {u"11"_s, 0, false, false, 9}},
                                {u"9"_s, u"10"_s, u"11"_s}},
                      OrderCase{"report_chat_roles_first",
                                ConversationSortStrategy::lastInFirstOut,
                                ConversationListType::Report,
                                {{u"plain"_s, 0, false, false, 90},
                                 {u"role-old"_s, 0, false, true, 10},
                                 {u"role-new"_s, 0, false, true, 20}},
                                {u"role-new"_s, u"role-old"_s, u"plain"_s}}),
    test::CaseName{});

// For rows at 30, 20, 20 and 10 seconds, a new 20 goes to index 1, ahead of both equals, a 30 to
// index 0, and a 5 to index 4, the end of the list.
TEST(ConversationListStorageOrder, ANewRowGoesAheadOfItsEquals)
{
    QList<ConversationModel> rows;
    for (const qint64 secs : {30, 20, 20, 10}) {
        ConversationModel row;
        row.updatedAt = Instant::fromSecs(secs);
        rows.append(row);
    }
    EXPECT_EQ(sortedInsertIndexDesc(rows, Instant::fromSecs(30)), 0);
    EXPECT_EQ(sortedInsertIndexDesc(rows, Instant::fromSecs(20)), 1);
    EXPECT_EQ(sortedInsertIndexDesc(rows, Instant::fromSecs(5)), 4);
}

// The slug may stand inside data or at the top level. Without one, the message becomes the error;
// an empty body gives no error text, so a missing error alone does not mean success.
TEST(ConversationCreationAnswer, ReadsTheSlugFromEitherPlaceOrTheMessage)
{
    EXPECT_EQ(readConversationCreation(R"({"data":{"slug":"room-1"}})").slug, u"room-1"_s);
    EXPECT_EQ(readConversationCreation(R"({"slug":"room-2"})").slug, u"room-2"_s);
    const ConversationCreation refused = readConversationCreation(R"({"message":"Taken"})");
    EXPECT_FALSE(refused.slug);
    EXPECT_EQ(refused.error, u"Taken"_s);
    EXPECT_FALSE(readConversationCreation("").error);
}

} // namespace
} // namespace tavrin::test
