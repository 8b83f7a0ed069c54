#include "base_repositories/local_persistence/database_test_support.h"
#include "core/network/http_test_fixture.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/socket/routing/chat_list_signals.h"
#include "core/socket/routing/conversation_list_socket_target.h"
#include "core/state/provider_container.h"
#include "fake_service/chat_routes.h"
#include "features/chat/data/conversation_local_data_source.h"
#include "features/chat/data/conversation_remote_data_source.h"
#include "features/chat/data/conversation_repository_impl.h"
#include "features/chat/domain/chat_providers.h"
#include "features/conversations/presentation/conversation_list_order.h"
#include "features/conversations/presentation/conversation_list_providers.h"

#include <QJsonDocument>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

const ConversationListKey kChatList{u"co-1"_s, ConversationListType::Chat};
const ConversationListKey kClientList{QString(), ConversationListType::Client};
const ConversationListKey kReportList{u"co-1"_s, ConversationListType::Report};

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
        installChatRoutes(service, model);
        prefs = std::make_unique<SharedPrefUtils>(SharedPrefUtils::Options{
            dir.filePath(u"preferences.ini"_s), nullptr, dir.path(), nullptr});
        runTask(prefs->init());
        auto remote = std::make_shared<ConversationRemoteDataSource>(*api, clock, random);
        auto local = std::make_shared<ConversationLocalDataSource>(db.db().cachedConversationsDao(),
                                                                   *prefs, clock);
        repository = std::make_shared<ConversationRepositoryImpl>(remote, local, nullptr, clock);
        std::shared_ptr<ConversationRepository> repo = repository;
        container = std::make_unique<ProviderContainer>(
            std::vector<Override>{
                conversationRepositoryProvider.overrideWith([repo](Ref &) { return repo; }),
                conversationListSocketTargetOverride()},
            clock);
    }
    void TearDown() override
    {
        // Writes the lists leave running reach the database before it closes:
        // the store's one worker answers in order, each read a step behind them.
        for (int i = 0; i < 4; ++i)
            (void)cached(kChatList, 1);
        container.reset();
        HttpFixture::TearDown();
    }

    ConversationListNotifier &list(const ConversationListKey &key)
    {
        return container->read(conversationListProvider(key).notifier());
    }
    const ConversationListState &stateOf(const ConversationListKey &key)
    {
        return container->read(conversationListProvider(key));
    }
    QList<ConversationModel> cached(const ConversationListKey &key, int limit = 5000)
    {
        return runTask(repository->getCachedConversations(key.companyId, limit,
                                                          conversationListTypeName(key.type)));
    }
    void putRooms(int from, int count, const QString &companyId = u"co-1"_s)
    {
        for (int i = from; i < from + count; ++i)
            model->putConversation(roomJson(QString::number(i), companyId), {u"u1"_s});
    }
    int requestsTo(const QString &path) { return int(service.requests("GET", path).size()); }

    std::shared_ptr<FakeChatModel> model = std::make_shared<FakeChatModel>();
    QTemporaryDir dir;
    TempDatabase db;
    std::unique_ptr<SharedPrefUtils> prefs;
    std::shared_ptr<ConversationRepositoryImpl> repository;
    std::unique_ptr<ProviderContainer> container;
};

TEST_F(ConversationLists, OfflineTheCachePaintsAndAFailureShowsOnlyWithoutRows)
{
    QList<ConversationModel> rows;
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

TEST_F(ConversationLists, ALargeDeltaDrainsTwentyPagesPerCheckAndResumesFromTheStoredCursor)
{
    putRooms(1, 30);
    runTask(list(kChatList).loadConversations());
    ASSERT_EQ(stateOf(kChatList).conversations.size(), 30);
    ASSERT_TRUE(waitUntil([&] { return cached(kChatList).size() == 30; }));

    // 700 conversations change after the list was fetched.
    putRooms(1000, 700);
    const int syncsBefore = requestsTo(u"/conversation/sync"_s);
    runTask(list(kChatList).loadConversations(true));
    EXPECT_EQ(requestsTo(u"/conversation/sync"_s) - syncsBefore, 20);
    EXPECT_EQ(cached(kChatList).size(), 30 + 600);
    const std::optional<ConversationCursor> cursor =
        runTask(repository->getCachedConversationCursor(u"co-1"_s, u"chat"_s));
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->sinceId, u"1599"_s) << "the 600th changed row";
    EXPECT_EQ(stateOf(kChatList).conversations.size(), 30) << "the window is the rows shown";
    EXPECT_EQ(stateOf(kChatList).conversations.first().slug, u"room-1599"_s);

    runTask(list(kChatList).loadConversations(true));
    EXPECT_EQ(requestsTo(u"/conversation/sync"_s) - syncsBefore, 24) << "100 rows: 4 more pages";
    EXPECT_EQ(cached(kChatList).size(), 730);
    EXPECT_EQ(stateOf(kChatList).conversations.first().slug, u"room-1699"_s);
}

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
    runTask(list(kChatList).loadMoreConversations());
    EXPECT_EQ(stateOf(kChatList).currentPage, 3) << "no page past the end";
    EXPECT_TRUE(waitUntil([&] { return cached(kChatList).size() == 65; }))
        << "further pages reach the device too";
}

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
    EXPECT_EQ(stateOf(kClientList).conversations.size(), 1);
}

TEST_F(ConversationLists, SocketCheckAnswersReachOnlyTheirListAndOnlyAfterTheFirstFetch)
{
    putRooms(1, 2);
    model->putConversation(roomJson(u"50"_s, QString(), true), {u"u1"_s});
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

TEST_F(ConversationLists, ConfidentialRowsWithdrawEveryPermissionAndActivationIsOneRequest)
{
    QJsonObject secret = roomJson(u"1"_s);
    secret.insert(u"is_confidential"_s, true);
    model->putConversation(secret, {u"u1"_s});
    putRooms(2, 1);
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
    auto second = secrets.activateOnServer(u"room-2"_s);
    EXPECT_TRUE(runTask(std::move(first)).isSuccess());
    EXPECT_TRUE(runTask(std::move(second)).isSuccess());
    EXPECT_EQ(service.requests("POST", u"/conversation/{slug}/confidential"_s).size(), 1);
    EXPECT_TRUE(container->read(isConversationConfidentialProvider(u"room-2"_s)));
    EXPECT_TRUE(runTask(secrets.activateOnServer(u"room-2"_s)).isSuccess());
    EXPECT_EQ(service.requests("POST", u"/conversation/{slug}/confidential"_s).size(), 1);
}

TEST_F(ConversationLists, CreatingAndAcceptingAnswerWithTheConversation)
{
    const ConversationCreation created =
        runTask(list(kChatList).createConversation(false, false, u"Ops"_s));
    ASSERT_TRUE(created.slug) << created.error.value_or(QString()).toStdString();
    EXPECT_TRUE(model->conversation(*created.slug));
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

TEST_P(ConversationListMembership, EachConversationBelongsToAtMostOneList)
{
    const ConversationModel row = modelOf(GetParam().conversation);
    EXPECT_EQ(conversationListAccepts(ConversationListType::Chat, row), GetParam().chat);
    EXPECT_EQ(conversationListAccepts(ConversationListType::Client, row), GetParam().client);
    EXPECT_EQ(conversationListAccepts(ConversationListType::Report, row), GetParam().report);
}

QJsonObject with(QJsonObject object, const QString &key, const QJsonValue &value)
{
    object.insert(key, value);
    return object;
}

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
    [](const auto &info) { return std::string(info.param.name); });

struct OrderCase {
    const char *name;
    ConversationSortStrategy strategy;
    ConversationListType type;
    /// id, unread, pending, chat role, latest message time (seconds)
    std::vector<std::tuple<QString, int, bool, bool, int>> rows;
    QStringList expected;
};

class ConversationListDisplayOrder : public ::testing::TestWithParam<OrderCase> {};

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
                      OrderCase{"report_chat_roles_first",
                                ConversationSortStrategy::lastInFirstOut,
                                ConversationListType::Report,
                                {{u"plain"_s, 0, false, false, 90},
                                 {u"role-old"_s, 0, false, true, 10},
                                 {u"role-new"_s, 0, false, true, 20}},
                                {u"role-new"_s, u"role-old"_s, u"plain"_s}}),
    [](const auto &info) { return std::string(info.param.name); });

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
