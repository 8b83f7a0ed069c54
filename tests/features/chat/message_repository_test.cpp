/*
 * Drives the chat message repository through its public calls against a fake HTTP service, then
 * compares the answer, the requests the service recorded and the rows left on the device. A shared
 * fixture wires one repository to real data sources over a temporary database and keeps hold of
 * those data sources, so a test can change or read the stored copy behind the repository's back.
 * Tests shape the other side either through the fake's model, which its routes answer from, or by
 * scripting replies for one route. Tables of cases cover which pages are cached, what reaches the
 * log, which input is refused before a request, and how list reads treat bodies of the wrong
 * shape. Coroutine calls are run to their end with runTask, except where a test needs two calls in
 * flight or one held half way.
 */
#include "base_repositories/local_persistence/database_test_support.h"
#include "core/network/http_test_fixture.h"
#include "core/prefs/shared_pref_utils.h"
#include "fake_service/chat_routes.h"
#include "fake_service/fake_gate.h"
#include "features/chat/data/conversation_local_data_source.h"
#include "features/chat/data/conversation_remote_data_source.h"
#include "features/chat/data/conversation_repository_impl.h"
#include "features/chat/data/mentionable_users_local_data_source.h"
#include "features/chat/data/message_local_data_source.h"
#include "features/chat/data/message_refactor_repository_impl.h"
#include "features/chat/data/message_remote_data_source.h"
#include "features/chat/data/message_repository_impl.h"
#include "features/chat/data/pinned_messages_local_data_source.h"
#include "features/chat/domain/chat_providers.h"
#include "features/chat/domain/json_tree.h"
#include "features/chat/domain/message_use_cases.h"
#include "support/case_name.h"
#include "support/log_capture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <functional>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

/// The message repository over the fake service on loopback and a real
/// database file, without a socket.
class MessageRepositoryLayer : public HttpFixture {
protected:
    // Builds the layers from the bottom up: the base fixture, the fake's routes, preferences, data
    // sources, and the repository last. Each step uses objects made by the ones before it, so the
    // order matters.
    void SetUp() override
    {
        HttpFixture::SetUp();
        installChatRoutes(service, model);
        // Nearly every test talks to this one conversation by its slug room-1, and reads the cache
        // as user u1.
        model->putConversation(QJsonObject{{u"id"_s, u"c-1"_s}, {u"slug"_s, u"room-1"_s}},
                               {u"u1"_s});
        // The preferences file lives in the test's own temporary directory, so no test sees values
        // another one saved.
        m_prefs = std::make_unique<SharedPrefUtils>(SharedPrefUtils::Options{
            m_dir.filePath(u"preferences.ini"_s), nullptr, m_dir.path(), nullptr});
        // Loading is asynchronous and has to finish before the data sources below are handed the
        // preferences.
        runTask(m_prefs->init());
        // The fixture shares ownership of the three local data sources with the repository. Tests
        // use them to plant rows the repository did not write, and to look at the store after the
        // repository is gone.
        local = std::make_shared<MessageLocalDataSource>(
            m_db.db().cachedMessagesDao(), m_db.db().pendingMessagesDao(), *m_prefs, clock);
        members = std::make_shared<MentionableUsersLocalDataSource>(
            m_db.db().cachedMentionableUsersDao(), *m_prefs);
        pinned = std::make_shared<PinnedMessagesLocalDataSource>(
            m_db.db().cachedPinnedMessagesDao(), clock);
        // The null argument is the missing socket. It is why the whispers in these tests fail and
        // why a seen receipt goes out over HTTP.
        repository = std::make_unique<MessageRepositoryImpl>(
            std::make_shared<MessageRemoteDataSource>(*api, clock, random), local, members, nullptr,
            clock, pinned);
    }

    // Sends a text to room-1 and returns the service's copy. EXPECT is used because ASSERT cannot
    // leave a function that returns a value, so after a failed send the caller goes on with a
    // default message, and its later checks may fail as a result.
    ChatMessage send(const QString &text, const QString &clientId)
    {
        MessageRepository::SendRequest request;
        request.slug = u"room-1"_s;
        request.message = text;
        request.clientId = clientId;
        const auto sent = runTask(repository->sendMessage(request));
        EXPECT_TRUE(sent.isSuccess()) << sent.error().value_or(QString()).toStdString();
        return sent.data() ? *sent.data() : ChatMessage{};
    }

    // Reads the cache through the repository, not the service, for up to 50 messages of room-1.
    // The order is kept as returned, and the callers compare whole lists, so a change of order
    // counts as a difference.
    QStringList cachedIds()
    {
        QStringList ids;
        for (const ChatMessage &message :
             runTask(repository->getCachedMessages(u"room-1"_s, 50, u"u1"_s, std::nullopt)))
            ids.append(message.id);
        return ids;
    }

    // Members are destroyed in reverse order: the repository first, then the data sources, then
    // the preferences and database they were built on, and the directory after those. Keep that
    // order when adding a member.
    std::shared_ptr<FakeChatModel> model = std::make_shared<FakeChatModel>();
    QTemporaryDir m_dir;
    TempDatabase m_db;
    std::unique_ptr<SharedPrefUtils> m_prefs;
    std::shared_ptr<MessageLocalDataSource> local;
    std::shared_ptr<MentionableUsersLocalDataSource> members;
    std::shared_ptr<PinnedMessagesLocalDataSource> pinned;
    std::unique_ptr<MessageRepositoryImpl> repository;
};

// One history query, and whether its page must be found in the cache afterwards.
struct WriteThroughCase {
    const char *name;
    MessageRepository::HistoryQuery query;
    bool cached;
};

class MessagePageWriteThrough
    : public MessageRepositoryLayer
    , public ::testing::WithParamInterface<WriteThroughCase> {};

// The cache holds the conversation's newest messages; a jump, a search or an
// older page written there would read later as the newest history.
TEST_P(MessagePageWriteThrough, CachesOnlyThePlainNewestPage)
{
    // Another member's message: a send of the viewer's own is stored at once.
    const QString id = model
                           ->putMessage(u"room-1"_s, QJsonObject{{u"sender_id"_s, u"u2"_s},
                                                                 {u"message"_s, u"hello"_s},
                                                                 {u"message_type"_s, u"text"_s}})
                           .value(u"id"_s)
                           .toString();
    const auto page = runTask(repository->getMessageList(GetParam().query));
    ASSERT_TRUE(page.isSuccess()) << page.error().value_or(QString()).toStdString();
    // The cache starts empty and nothing was sent through the repository, so whatever is found
    // here was written by the read above. A cached row must hold exactly the one message, any
    // other row nothing.
    EXPECT_EQ(cachedIds(), GetParam().cached ? QStringList{id} : QStringList{});
}

// The plain query: only the slug is set, and page, around and type keep their defaults. The other
// rows are this query with a single change.
MessageRepository::HistoryQuery roomHistory()
{
    MessageRepository::HistoryQuery query;
    query.slug = u"room-1"_s;
    return query;
}

// Takes a plain function pointer, which lets the rows pass short generic lambdas: the pointer's
// type settles what their auto parameter is. A lambda that captures something does not convert and
// will not compile here.
MessageRepository::HistoryQuery withChange(void (*change)(MessageRepository::HistoryQuery &))
{
    MessageRepository::HistoryQuery query = roomHistory();
    change(query);
    return query;
}

// Leaving the page out and naming page 1 must act alike, while page 2, a jump or a type filter
// keeps the answer out of the cache. The row name becomes part of the test name, so it must be
// unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Pages, MessagePageWriteThrough,
    ::testing::Values(
        WriteThroughCase{"newest_page", roomHistory(), true},
        WriteThroughCase{"first_page_named", withChange([](auto &q) { q.page = 1; }), true},
        WriteThroughCase{"older_page", withChange([](auto &q) { q.page = 2; }), false},
        WriteThroughCase{"jump_to_a_message", withChange([](auto &q) { q.around = u"1"_s; }),
                         false},
        WriteThroughCase{"media_filter", withChange([](auto &q) { q.type = {u"image"_s}; }),
                         false}),
    [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

// The answer of a send is the service's copy and is stored at once: the
// room drops an echo that comes after a delete, so a delete before the echo
// (or without a socket) must still find a copy to turn into its tombstone.
TEST_F(MessageRepositoryLayer, ASentMessageIsStoredAtOnceAndADeleteBeforeItsEchoLeavesItsTombstone)
{
    const ChatMessage sent = send(u"quick"_s, u"temp_q1"_s);
    EXPECT_EQ(cachedIds(), QStringList{sent.id});
    // Only the id is handed over, so the tombstone can be made only from a copy already in the
    // cache.
    runTask(repository->cacheDeletedMessages({sent.id}));
    const QList<ChatMessage> stored =
        runTask(repository->getCachedMessages(u"room-1"_s, 50, u"u1"_s, std::nullopt));
    // The deleted message is still listed: the delete marks the row and keeps its text, it does
    // not remove it. The size is asserted because first() on an empty list is not allowed.
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored.first().isDeleted);
    EXPECT_EQ(stored.first().message, u"quick"_s);
}

// Sending again with the same client id, as a retry would, must give back the first message and
// not make a second one. The same test checks which sender details come from the service and which
// are filled in from the stored directory.
TEST_F(MessageRepositoryLayer, ResendWithTheSameClientIdMakesOneMessageHydratedFromTheDirectory)
{
    const std::optional<JsonTree> tree =
        JsonTree::parse(R"([{"id":"u1","name":"Aye Aye","profile":"https://p/u1.png"}])");
    QList<MentionableUserModel> directory;
    for (const JsonNode &node : tree->root().children())
        directory.append(*MentionableUserModel::fromJson(node).data());
    // Writes the directory straight into the device copy before the first send, so that the answer
    // of that send already has a row for u1 to be completed from.
    ASSERT_TRUE(
        runTask(members->replaceAllForSlug(clock.now(), std::nullopt, u"room-1"_s, directory)));

    const ChatMessage first = send(u"hello"_s, u"temp_7"_s);
    const ChatMessage again = send(u"hello"_s, u"temp_7"_s);
    EXPECT_EQ(again.id, first.id);
    // Counted in the fake's model, so this shows that the service holds one message, not merely
    // that the repository returned the same id twice.
    EXPECT_EQ(model->messages(u"room-1"_s).size(), 1);
    // The service's name stays; the picture it left out comes from the directory.
    EXPECT_EQ(first.senderName, model->messages(u"room-1"_s).first().value(u"sender"_s).toString());
    EXPECT_EQ(first.senderAvatar, std::optional<QString>(u"https://p/u1.png"_s));
    // Resolving a member reads the directory's own name, Aye Aye, whatever name the message
    // carries. An id the directory lacks, such as u9 below, gives no value.
    EXPECT_EQ(runTask(repository->resolveMember(u"room-1"_s, u"u1"_s))->name, u"Aye Aye"_s);
    EXPECT_FALSE(runTask(repository->resolveMember(u"room-1"_s, u"u9"_s)).has_value());
}

TEST_F(MessageRepositoryLayer, WithoutASocketTheWhispersFailAndTheSeenReceiptTakesHttp)
{
    // The first three calls name a user and fail for want of a socket; the last has an empty user
    // id. Each must come back as a failure the caller can act on, not as a wait for an answer.
    for (const auto &whisper :
         {runTask(repository->sendMessageCheck(u"2026-12-01T00:00:00Z"_s, u"room-1"_s, u"u1"_s)),
          runTask(repository->sendPinnedListCheck(u"room-1"_s, std::nullopt, u"u1"_s)),
          runTask(repository->sendMentionableUsersCheck(u"room-1"_s, std::nullopt, u"u1"_s)),
          runTask(repository->sendMessageCheck(std::nullopt, u"room-1"_s, QString()))})
        EXPECT_TRUE(whisper.isFailure());

    const ChatMessage sent = send(u"hello"_s, u"temp_2"_s);
    const auto seen =
        runTask(repository->seenMessage(sent.id, u"u1"_s, sent.createdAt, u"room-1"_s));
    ASSERT_TRUE(seen.isSuccess()) << seen.error().value_or(QString()).toStdString();
    // Looks for the concrete path with the message's id in it, so a receipt posted for another
    // message would not satisfy this.
    EXPECT_TRUE(service.lastRequest("POST", u"/message/seen/"_s + sent.id).has_value());
    // Once HTTP has carried the receipt, none may be left counted as waiting for an
    // acknowledgement.
    EXPECT_EQ(repository->pendingSeenAcks(), 0);

    // A receipt the service refuses is a failure, never a silent success.
    const auto unknown =
        runTask(repository->seenMessage(u"999999"_s, u"u1"_s, sent.createdAt, u"room-1"_s));
    EXPECT_TRUE(unknown.isFailure());
}

// Gives an empty list both for no page and for a page without messages. A test that must tell the
// two apart has to check the optional itself.
QStringList pinnedIdsOf(const std::optional<PinnedMessagesPage> &page)
{
    QStringList ids;
    if (page) {
        for (const ChatMessage &message : page->messages)
            ids.append(message.id);
    }
    return ids;
}

// Follows the cached first page through pins and unpins. A change is applied to a page that is
// already stored, and never creates one, since a page made from a single pin would pass for the
// whole list.
TEST_F(MessageRepositoryLayer, PinsKeepTheCachedFirstPageCurrent)
{
    const ChatMessage first = send(u"first"_s, u"temp_p1"_s);
    const ChatMessage second = send(u"second"_s, u"temp_p2"_s);
    ASSERT_TRUE(runTask(repository->pinMessage(first.id, u"room-1"_s)).isSuccess());
    // Nothing cached yet: the pin leaves the cache alone until page one is read.
    EXPECT_FALSE(runTask(repository->getCachedPinnedMessages(u"room-1"_s, u"u1"_s)));
    // Reading page one stores it with the first message as its only pin, which gives the next pin
    // a page to join.
    ASSERT_TRUE(runTask(repository->getPinnedMessages(1, u"room-1"_s)).isSuccess());
    ASSERT_TRUE(runTask(repository->pinMessage(second.id, u"room-1"_s)).isSuccess());
    auto cached = runTask(repository->getCachedPinnedMessages(u"room-1"_s, u"u1"_s));
    // The newer pin goes in front and the total rises with it: one pin from the read plus one
    // added makes 2.
    EXPECT_EQ(pinnedIdsOf(cached), (QStringList{second.id, first.id}));
    EXPECT_EQ(cached->total, 2);

    // A pin the service refuses changes nothing.
    EXPECT_TRUE(runTask(repository->pinMessage(u"424242"_s, u"room-1"_s)).isFailure());
    // Unpinning takes the row out and lowers the total from 2 to 1. The cached list read next also
    // shows that the refused id 424242 was not added.
    ASSERT_TRUE(runTask(repository->unpinMessage(first.id, u"room-1"_s)).isSuccess());
    cached = runTask(repository->getCachedPinnedMessages(u"room-1"_s, u"u1"_s));
    EXPECT_EQ(pinnedIdsOf(cached), QStringList{second.id});
    EXPECT_EQ(cached->total, 1);
}

// A service that always says there is more must not keep the drain running for ever. It stops
// after a fixed number of pages and reports that by a success with no page in it.
TEST_F(MessageRepositoryLayer, APinnedDrainStopsAtItsCapAndAsksForAReload)
{
    // The same empty page with has_more set is scripted 100 times. The cap has to stay within that
    // number, or the drain would run out of scripted pages before reaching it.
    service.script(
        "GET", u"/message/pinned-list/sync"_s,
        FakeAnswer(FakeResponse::raw(
            200,
            R"({"data":[],"meta":{"has_more":true,"next_since":"2024-05-01T00:00:00Z","next_since_id":"1"},"reset":false})",
            "application/json")),
        100);
    const auto drained = runTask(repository->syncPinnedMessages(
        u"room-1"_s, u"2024-01-01T00:00:00Z"_s, std::nullopt, u"u1"_s));
    ASSERT_TRUE(drained.isSuccess());
    // The call succeeded but its optional page is empty, which tells the caller to load the list
    // afresh. It is not a failure.
    EXPECT_FALSE(*drained.data());
    EXPECT_EQ(service.requests("GET", u"/message/pinned-list/sync"_s).size(),
              MessageRepositoryImpl::kPinnedSyncPageCap);
}

TEST_F(MessageRepositoryLayer, PinnedChangesMergeIntoTheCachedPage)
{
    const ChatMessage first = send(u"first"_s, u"temp_q1"_s);
    const ChatMessage second = send(u"second"_s, u"temp_q2"_s);
    // The pins are set in the fake's model and not through pinMessage, so the repository can learn
    // of the second one only by syncing.
    model->pins[u"room-1"_s] = {{first.id, u"2024-04-01T00:00:01.000000Z"_s}};
    ASSERT_TRUE(runTask(repository->getPinnedMessages(1, u"room-1"_s)).isSuccess());
    // Pinned one second after the first and put in front, and added only after page one was
    // cached, so the cached page does not have it yet.
    model->pins[u"room-1"_s].prepend({second.id, u"2024-04-01T00:00:02.000000Z"_s});
    const auto drained = runTask(repository->syncPinnedMessages(
        u"room-1"_s, u"2024-04-01T00:00:01.000000Z"_s, std::nullopt, u"u1"_s));
    ASSERT_TRUE(drained.isSuccess()) << drained.error().value_or(QString()).toStdString();
    // Two layers are checked before the page is used: the result must be a success, and the
    // optional inside it must hold a page, unlike after a drain that hit its cap.
    ASSERT_TRUE(*drained.data());
    // The merge keeps the first pin from the cache and places the newer one ahead of it.
    EXPECT_EQ(pinnedIdsOf(*drained.data()), (QStringList{second.id, first.id}));
}

// A failed result gives an empty list, so comparing with a list of names also checks that the call
// succeeded.
QStringList candidateNames(const Result<QList<MentionableUser>> &result)
{
    QStringList names;
    if (result.data()) {
        for (const MentionableUser &user : *result.data())
            names.append(user.name);
    }
    return names;
}

// Counts requests to show the three ways candidates are obtained: a full list the first time, the
// cache while nothing has changed, and one sync once something has. The full list must never be
// fetched a second time here.
TEST_F(MessageRepositoryLayer, MentionCandidatesLoadOnceThenFollowTheirChanges)
{
    model->mentionCandidates[u"room-1"_s] = {
        QJsonObject{{u"id"_s, u"u1"_s}, {u"name"_s, u"Ann"_s}}};
    // Two askers at once share one load.
    auto one = repository->getMentionableUsers(u"room-1"_s);
    // QCoro tasks begin running when they are called, so the second ask is made while the first is
    // still in flight. Waiting for the first one before this line would test the cache instead of
    // the shared load.
    auto two = repository->getMentionableUsers(u"room-1"_s);
    EXPECT_EQ(candidateNames(runTask(std::move(one))), QStringList{u"Ann"_s});
    EXPECT_EQ(candidateNames(runTask(std::move(two))), QStringList{u"Ann"_s});
    EXPECT_EQ(service.requests("GET", u"/conversation/{slug}/mentionable-users"_s).size(), 1);
    // The first load also leaves a cursor behind, the point from which later changes are asked
    // for.
    ASSERT_TRUE(runTask(repository->getCachedMentionableUsersCursor(u"room-1"_s)));

    // Nothing changed: the cache answers, no list and no sync.
    EXPECT_EQ(candidateNames(runTask(repository->getMentionableUsers(u"room-1"_s))),
              QStringList{u"Ann"_s});
    EXPECT_TRUE(
        service.requests("GET", u"/conversation/{slug}/mentionable-users/sync"_s).isEmpty());

    model->mentionCandidates[u"room-1"_s].append(
        QJsonObject{{u"id"_s, u"u2"_s}, {u"name"_s, u"Ben"_s}});
    // With Ben added on the service, this read finds a change and fetches only the difference. The
    // names are sorted because the order of the merged list is not what is being tested.
    QStringList names = candidateNames(runTask(repository->getMentionableUsers(u"room-1"_s)));
    names.sort();
    EXPECT_EQ(names, (QStringList{u"Ann"_s, u"Ben"_s}));
    EXPECT_EQ(service.requests("GET", u"/conversation/{slug}/mentionable-users"_s).size(), 1);
    EXPECT_EQ(service.requests("GET", u"/conversation/{slug}/mentionable-users/sync"_s).size(), 1);
}

TEST_F(MessageRepositoryLayer, AMentionDrainSavesItsCursorAfterEachPageAndStopsAtItsCap)
{
    model->mentionCandidates[u"room-1"_s] = {
        QJsonObject{{u"id"_s, u"u1"_s}, {u"name"_s, u"Ann"_s}}};
    // Loads the list once, so the cache holds Ann and a cursor, and the later reads sync instead
    // of loading the list again.
    ASSERT_TRUE(runTask(repository->getMentionableUsers(u"room-1"_s)).isSuccess());
    // A sync page that never ends: each copy brings Ben, announces a next page and names the same
    // cursor, which the test can then look for by value.
    const QByteArray endless =
        R"({"data":{"data":[{"id":"u2","name":"Ben"}],"has_next":true,"next_since":"2030-01-01T00:00:00Z","next_since_id":"u2"}})";
    const QByteArray changed =
        R"({"data":{"latest_updated_at":"2031-01-01T00:00:00Z","reset":false,"need_to_sync":true}})";
    // Two changed answers, one for each of the two getMentionableUsers calls that follow. The
    // reset in between is given its check result directly and does not use one up.
    service.script("GET", u"/conversation/{slug}/mentionable-users/check"_s,
                   FakeAnswer(FakeResponse::raw(200, changed, "application/json")), 2);

    // Two pages, then a failure: the cursor stays where the second page left it.
    service.script("GET", u"/conversation/{slug}/mentionable-users/sync"_s,
                   FakeAnswer(FakeResponse::raw(200, endless, "application/json")), 2);
    // Queued behind the two good pages on the same route, so the third sync request is the one
    // that fails.
    service.script("GET", u"/conversation/{slug}/mentionable-users/sync"_s,
                   FakeAnswer(FakeResponse::message(500, u"Busy"_s)), 1);
    // The failure on the third page does not fail the read: Ben, stored from the earlier pages, is
    // returned together with Ann.
    QStringList names = candidateNames(runTask(repository->getMentionableUsers(u"room-1"_s)));
    names.sort();
    EXPECT_EQ(names, (QStringList{u"Ann"_s, u"Ben"_s}));
    // Since the cursor is saved page by page, the next drain goes on from here and does not fetch
    // the same pages again.
    EXPECT_EQ(runTask(repository->getCachedMentionableUsersCursor(u"room-1"_s)),
              std::optional<MentionableUsersCursor>({u"2030-01-01T00:00:00Z"_s, u"u2"_s}));

    // A socket answer that says reset reloads the whole list, whatever is cached.
    const qsizetype lists =
        service.requests("GET", u"/conversation/{slug}/mentionable-users"_s).size();
    MentionableUsersCheckResult reset;
    reset.reset = true;
    const auto reloaded = runTask(repository->applyMentionableUsersCheckResult(u"room-1"_s, reset));
    // Ben existed only in the scripted sync pages and never in the fake's model. His absence shows
    // that the reload replaced the stored list and did not merge into it.
    EXPECT_EQ(candidateNames(reloaded), QStringList{u"Ann"_s});
    EXPECT_EQ(service.requests("GET", u"/conversation/{slug}/mentionable-users"_s).size(),
              lists + 1);

    // A drain that always announces more stops at its cap.
    const qsizetype before =
        service.requests("GET", u"/conversation/{slug}/mentionable-users/sync"_s).size();
    // The 200 copies must outnumber the cap, so that the drain ends by its own limit and not
    // because the script ran out.
    service.script("GET", u"/conversation/{slug}/mentionable-users/sync"_s,
                   FakeAnswer(FakeResponse::raw(200, endless, "application/json")), 200);
    EXPECT_TRUE(runTask(repository->getMentionableUsers(u"room-1"_s)).isSuccess());
    // The sync requests of the earlier drain are subtracted, which leaves only the pages fetched
    // by this one.
    EXPECT_EQ(service.requests("GET", u"/conversation/{slug}/mentionable-users/sync"_s).size() -
                  before,
              MessageRepositoryImpl::kMentionSyncPageCap);
}

// One pass over the less used calls. Each count of one follows from a single action before it: one
// edit makes one log entry, one target one buzz, and one comment a list of one.
TEST_F(MessageRepositoryLayer, BulkEditBuzzAndCommentCallsReachTheService)
{
    const ChatMessage sent = send(u"draft"_s, u"temp_b1"_s);
    const auto edited =
        runTask(repository->editMessage({sent.id, u"room-1"_s, u"final"_s, {}, {}}));
    ASSERT_TRUE(edited.isSuccess()) << edited.error().value_or(QString()).toStdString();
    EXPECT_EQ(edited.data()->message, u"final"_s);
    EXPECT_EQ(runTask(repository->getEditLogs(sent.id)).data()->size(), 1);
    const auto buzz = runTask(repository->buzzMessage(sent.id, {u"u2"_s}));
    ASSERT_TRUE(buzz.isSuccess());
    EXPECT_EQ(buzz.data()->targetCount, 1);
    const auto comment = runTask(repository->createComment(sent.id, u"room-1"_s, u"ok"_s));
    ASSERT_TRUE(comment.isSuccess()) << comment.error().value_or(QString()).toStdString();
    EXPECT_EQ(runTask(repository->getComments(sent.id, u"room-1"_s)).data()->size(), 1);
    // The bulk delete answers with the ids it deleted, so the caller can see which of the
    // requested ones went through.
    EXPECT_EQ(*runTask(repository->deleteMessagesBulk({sent.id})).data(), QStringList{sent.id});
}

// Declared ahead because the two types need each other: the case stores a function that takes the
// fixture, and the fixture names the case as its parameter type.
class EchoedFailureLogs;

// A call to make and the route that is scripted to refuse it. The method and path must match what
// the call really requests, or the refusal is never served.
struct EchoedFailureCase {
    const char *name;
    const char *method;
    const char *path;
    /// Makes the call; true when it succeeded.
    std::function<bool(EchoedFailureLogs &)> call;
};

class EchoedFailureLogs
    : public MessageRepositoryLayer
    , public ::testing::WithParamInterface<EchoedFailureCase> {
public:
    // The repository and the api are protected members, out of reach for the lambdas in the table
    // below. These two accessors open them to the rows.
    MessageRepositoryImpl &messages() { return *repository; }
    BaseAPIService &apiService() { return *api; }
};

// An error answer repeats what the user sent; the log is shared when asking
// for help, so its lines name the failure's kind and status only.
TEST_P(EchoedFailureLogs, KeepTheServiceTextOut)
{
    const QString email = u"thiri.aung@example.test"_s;
    const QString phone = u"+95 9 7712 3456"_s;
    // Both values are placed in the text of the refusal itself, the part of the answer most likely
    // to be copied into a log line.
    service.script(GetParam().method, QString::fromLatin1(GetParam().path),
                   FakeResponse::message(422, u"%1 (%2) may not do this"_s.arg(email, phone)));
    LogCapture capture;
    EXPECT_FALSE(GetParam().call(*this));
    // Checked first, because an empty log would pass the next check too. The failure must be
    // logged, with its kind and status.
    EXPECT_FALSE(capture.linesWithAny({u"kind=badResponse status=422"_s}).isEmpty())
        << capture.lines().join(u'\n').toStdString();
    // Searches for the address, the number and the fixed words around them, so a line with only
    // part of the service's sentence is caught as well.
    EXPECT_EQ(capture.linesWithAny({email, phone, u"may not do this"_s}), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Calls, EchoedFailureLogs,
    ::testing::Values(
        EchoedFailureCase{"edit", "POST", "/message/{id}/edit",
                          [](EchoedFailureLogs &f) {
                              // No message m-1 exists. It does not matter, as the scripted refusal
                              // answers the route whatever id is in the path.
                              return runTask(f.messages().editMessage(
                                                 {u"m-1"_s, u"room-1"_s, u"final"_s, {}, {}}))
                                  .isSuccess();
                          }},
        EchoedFailureCase{
            "pinned_page", "GET", "/message/pinned-list",
            [](EchoedFailureLogs &f) {
                return runTask(f.messages().getPinnedMessages(1, u"room-1"_s)).isSuccess();
            }},
        EchoedFailureCase{"refactor", "POST", "/message/refactor",
                          [](EchoedFailureLogs &f) {
                              // Rewriting a text belongs to a separate repository, built here over
                              // the same api, so its logging is held to the same rule.
                              MessageRefactorRepositoryImpl refactor(f.apiService());
                              return runTask(refactor.refactor(u"make it polite"_s)).isSuccess();
                          }}),
    CaseName{});

/// Without a socket every whisper refuses with its own words, so the caller
/// takes HTTP at once; without a user nothing is sent at all.
TEST_F(MessageRepositoryLayer, WhispersSayWhyTheyWereNotSent)
{
    // Built without a socket too, so its refusals can stand in the same table as those of the
    // message repository.
    ActiveNowRepositoryImpl activeNow(nullptr);
    // No socket exists in any row, so the rows also fix the order of the checks. With an empty
    // user id the answer is the missing user, and with an empty peer id the missing peer; the
    // socket is blamed only when the ids are there.
    const std::vector<std::pair<Result<bool>, QString>> rows{
        {runTask(repository->sendMessageCheck(std::nullopt, u"room-1"_s, QString())),
         u"Message check not sent — no user id"_s},
        {runTask(repository->sendMessageCheck(std::nullopt, u"room-1"_s, u"u1"_s)),
         u"Message check not sent — socket unavailable"_s},
        {runTask(repository->sendPinnedListCheck(u"room-1"_s, std::nullopt, QString())),
         u"Pinned-list check not sent — no user id"_s},
        {runTask(repository->sendPinnedListCheck(u"room-1"_s, std::nullopt, u"u1"_s)),
         u"Pinned-list check not sent — socket unavailable"_s},
        {runTask(repository->sendMentionableUsersCheck(u"room-1"_s, std::nullopt, QString())),
         u"Mentionable check not sent — no user id"_s},
        {runTask(repository->sendMentionableUsersCheck(u"room-1"_s, std::nullopt, u"u1"_s)),
         u"Mentionable check not sent — socket unavailable"_s},
        {runTask(activeNow.sendActiveNowCheck(u"peer"_s, std::nullopt)),
         u"Active-now check not sent — no user id"_s},
        {runTask(activeNow.sendActiveNowCheck(QString(), u"u1"_s)),
         u"Active-now check not sent — no peer id"_s},
        {runTask(activeNow.sendActiveNowCheck(u"peer"_s, u"u1"_s)),
         u"Active-now check not sent — socket unavailable"_s}};
    for (const auto &[result, text] : rows)
        EXPECT_EQ(result.error(), std::optional<QString>(text));
}

/// What a send asks for, and whether it reaches the service (and with which text).
struct SendUseCaseCase {
    const char *name;
    QString message;
    // Ordinary uploads let a blank text go out. Spotlight uploads, kept apart below, do not count
    // as content.
    QStringList uploadIds;
    QStringList spotlightUploadIds;
    QString slug;
    /// The refusal, or nullopt when the send goes out.
    std::optional<QString> refusal;
    // Read only when refusal is nullopt; the refused rows leave it empty.
    QString sentText;
};

class SendMessageValidation
    : public MessageRepositoryLayer
    , public ::testing::WithParamInterface<SendUseCaseCase> {};

// Each row either stops in the use case with an exact reason and no request, or makes one request
// whose text has been trimmed.
TEST_P(SendMessageValidation, RefusesWithoutARequestOrSendsTheTrimmedText)
{
    const SendUseCaseCase &row = GetParam();
    // A fresh upload id is unknown to the fake: answer the send whatever it carries.
    service.script("POST", u"/message/send"_s,
                   FakeAnswer(FakeResponse::json(
                       QJsonObject{{u"data"_s, QJsonObject{{u"id"_s, u"1"_s}}}}, 201)));
    // The fixture's unique_ptr stays the owner, and the empty deleter makes this shared_ptr a mere
    // loan. That holds because the use case is a local that ends before the fixture is torn down.
    SendMessageUseCase useCase(
        std::shared_ptr<MessageRepository>(repository.get(), [](MessageRepository *) {}));
    MessageRepository::SendRequest request;
    request.slug = row.slug;
    request.message = row.message;
    request.uploadIds = row.uploadIds;
    request.spotlightUploadIds = row.spotlightUploadIds;
    const Result<ChatMessage> sent = runTask(useCase.call(request));
    const QList<FakeRequest> requests = service.requests("POST", u"/message/send"_s);
    if (row.refusal) {
        EXPECT_EQ(sent.error(), row.refusal);
        // The reason alone is not enough: a refused send must not have touched the service at all.
        EXPECT_TRUE(requests.isEmpty());
        return;
    }
    ASSERT_EQ(requests.size(), 1);
    // Reads the text from the request body, since the scripted answer carries only an id and says
    // nothing about what was sent.
    EXPECT_EQ(requests.first().json().value(u"message"_s).toString(), row.sentText);
}

// Three spaces trim to an empty text, which is refused alone but goes out as an empty string
// beside an upload. Where text and slug are both blank, the text is the reason given, so its check
// comes first.
INSTANTIATE_TEST_SUITE_P(
    Rows, SendMessageValidation,
    ::testing::Values(
        SendUseCaseCase{
            "spaces_only", u"   "_s, {}, {}, u"room-1"_s, u"Message cannot be empty"_s, {}},
        SendUseCaseCase{"spaces_with_an_upload_go_out_empty",
                        u"   "_s,
                        {u"up-1"_s},
                        {},
                        u"room-1"_s,
                        std::nullopt,
                        u""_s},
        SendUseCaseCase{"spotlight_uploads_alone_are_nothing",
                        u""_s,
                        {},
                        {u"up-1"_s},
                        u"room-1"_s,
                        u"Message cannot be empty"_s,
                        {}},
        SendUseCaseCase{"blank_slug", u"hi"_s, {}, {}, u"  "_s, u"Slug cannot be empty"_s, {}},
        SendUseCaseCase{"text_is_checked_before_the_slug",
                        u" "_s,
                        {},
                        {},
                        u""_s,
                        u"Message cannot be empty"_s,
                        {}},
        SendUseCaseCase{"text_goes_out_trimmed",
                        u"  hello  "_s,
                        {},
                        {},
                        u"room-1"_s,
                        std::nullopt,
                        u"hello"_s}),
    [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

// The same guard for edits and rewrites: blank input is answered inside the use case, before any
// request.
TEST_F(MessageRepositoryLayer, EditsNeedTextAndAnIdBeforeAnyRequest)
{
    EditMessageUseCase useCase(
        std::shared_ptr<MessageRepository>(repository.get(), [](MessageRepository *) {}));
    // Stricter than a send: an upload does not make up for a blank text when a message is edited.
    EXPECT_EQ(runTask(useCase.call({u"9"_s, u"room-1"_s, u"  "_s, {u"up-1"_s}, {}})).error(),
              std::optional<QString>(u"Message cannot be empty"_s));
    // An id of one space is treated as missing, so the ids are judged after trimming, as the text
    // is.
    EXPECT_EQ(runTask(useCase.call({u" "_s, u"room-1"_s, u"text"_s, {}, {}})).error(),
              std::optional<QString>(u"Message ID cannot be empty"_s));
    EXPECT_TRUE(service.requests("POST", u"/message/{id}/edit"_s).isEmpty());

    RefactorMessageUseCase rewrite(std::make_shared<MessageRefactorRepositoryImpl>(*api));
    // Line breaks count as blank too: a space, a newline and a space leave nothing to rewrite.
    EXPECT_EQ(runTask(rewrite.call(u" \n "_s)).error(),
              std::optional<QString>(u"Message cannot be empty"_s));
    EXPECT_TRUE(service.requests("POST", u"/message/refactor"_s).isEmpty());
}

// The repository keeps a directory in memory in front of the device copy. The first half shows an
// empty one being filled by a single background load, the second how long a filled one is trusted
// before the device copy is read again.
TEST_F(MessageRepositoryLayer, TheDirectoryLivesFiveSecondsAndAnEmptyOneHealsOnce)
{
    model->mentionCandidates[u"room-1"_s] = {
        QJsonObject{{u"id"_s, u"u1"_s}, {u"name"_s, u"Ann"_s}}};
    QStringList refreshed;
    const auto listening = repository->onMemberDirectoryRefreshed(
        [&refreshed](QString slug) { refreshed.append(slug); });
    // Nobody cached: reads start one heal, however many come while it runs.
    EXPECT_FALSE(runTask(repository->resolveMember(u"room-1"_s, u"u1"_s)));
    EXPECT_FALSE(runTask(repository->resolveMember(u"room-1"_s, u"u1"_s)));
    // The two reads above return nothing at once and do not wait for the load, so the test waits
    // for the refresh notice before it counts requests.
    ASSERT_TRUE(waitUntil([&] { return !refreshed.isEmpty(); }));
    EXPECT_EQ(refreshed, QStringList{u"room-1"_s});
    EXPECT_EQ(service.requests("GET", u"/conversation/{slug}/mentionable-users"_s).size(), 1);
    // The same question now has an answer, because the heal has filled the directory.
    EXPECT_EQ(runTask(repository->resolveMember(u"room-1"_s, u"u1"_s))->name, u"Ann"_s);

    // A rename in the device copy shows only once the directory has aged.
    const std::optional<JsonTree> renamed = JsonTree::parse(R"({"id":"u1","name":"Ann Lee"})");
    // Changes the device copy through the data source, so the repository is not told and still
    // holds the old name in memory.
    ASSERT_TRUE(runTask(
        members->replaceAllForSlug(clock.now(), std::nullopt, u"room-1"_s,
                                   {*MentionableUserModel::fromJson(renamed->root()).data()})));
    EXPECT_EQ(runTask(repository->resolveMember(u"room-1"_s, u"u1"_s))->name, u"Ann"_s);
    // Moves the test clock by the lifetime itself and no further, so a directory that has reached
    // exactly that age must already count as old.
    clock.advance(MessageRepositoryImpl::kMemberDirectoryLifetime);
    EXPECT_EQ(runTask(repository->resolveMember(u"room-1"_s, u"u1"_s))->name, u"Ann Lee"_s);
}

// Ends the repository while its request is on the way. The late answer must neither be reported as
// a success nor be written for a session that is over.
TEST_F(MessageRepositoryLayer, APinnedPageThatOutlivesItsSessionIsNotStored)
{
    const ChatMessage sent = send(u"pinned"_s, u"temp_g1"_s);
    model->pins[u"room-1"_s] = {{sent.id, u"2024-04-01T00:00:01.000000Z"_s}};
    // Holds the answer back until it is released. The script keeps a pointer to the gate, so it is
    // a local that lives through the whole exchange.
    FakeGate gate;
    service.script("GET", u"/message/pinned-list"_s,
                   FakeAnswer::stallBeforeHeaders(
                       &gate, FakeResponse::json(QJsonObject{
                                  {u"data"_s, QJsonArray{model->messages(u"room-1"_s).first()}},
                                  {u"meta"_s, QJsonObject{{u"total"_s, 1}}}})));
    // The call starts running here and is left unfinished; the task is kept so that its result can
    // be collected after the repository is gone.
    auto reading = repository->getPinnedMessages(1, u"room-1"_s);
    // Makes sure the request has reached the service. Without this wait the repository could be
    // gone before there was any answer to come late.
    ASSERT_TRUE(waitUntil([&] { return gate.heldCount() == 1; }));
    repository.reset(); // the session ends while the page travels
    gate.release();
    // The released answer is well formed, so this failure comes from the ended session and not
    // from the body.
    EXPECT_TRUE(runTask(std::move(reading)).isFailure());
    // Asks the data source directly; the fixture's own shared pointer keeps it alive after the
    // repository's end.
    EXPECT_FALSE(runTask(pinned->getPage(u"u1"_s, u"room-1"_s)).has_value());
}

// Every list read of the chat against answers of the wrong shape: each is a
// failure (the caller shows it and may try again), never an empty list, and
// the device keeps what it held: the cached messages, the pinned page and
// the conversation list.
struct MalformedRead {
    const char *name;
    QByteArray method;
    QString pattern;
    /// Whether the read must carry a paging record to get as far as its rows.
    bool paged;
    // Makes the read and gives true when it failed. Each row uses whichever of the two
    // repositories it needs.
    std::function<QCoro::Task<bool>(MessageRepository &, ConversationRepository &)> fails;
};
struct MalformedBody {
    const char *name;
    QByteArray body;
};

// Reduces a read to whether it failed, so that reads with different result types fit the one
// function type in the table. The task is taken by value and moved, so the coroutine owns it while
// it waits.
template <typename T>
QCoro::Task<bool> malformedReadFailed(QCoro::Task<Result<T>> read)
{
    const Result<T> answer = co_await std::move(read);
    co_return answer.isFailure();
}

// A page of a conversation's history, with nothing else asked.
MessageRepository::HistoryQuery historyPage(const QString &slug, int page)
{
    MessageRepository::HistoryQuery q;
    q.slug = slug;
    q.page = page;
    q.perPage = 15;
    return q;
}

// Shares co-1 with the conversation the test caches beforehand, so a bad list answer is aimed at
// the same stored copy that is checked afterwards.
const ConversationRepository::ListScope kMalformedScope{u"none"_s, u"co-1"_s, false};

// One row for each list read, sync and check of the messages, the pins and the conversations. The
// pattern names the route that gets the bad body, so it must be the one the lambda calls.
const MalformedRead kMalformedReads[] = {
    {"message_page_one", "GET", u"/message/list"_s, false,
     [](MessageRepository &m, ConversationRepository &) {
         MessageRepository::HistoryQuery q = historyPage(u"room-1"_s, 1);
         // The riskiest read for the cache: it asks for the stored messages to be replaced, so a
         // bad body taken for an empty page would wipe them.
         q.replaceCached = true;
         return malformedReadFailed(m.getMessageList(q));
     }},
    {"message_older_page", "GET", u"/message/list"_s, false,
     [](MessageRepository &m, ConversationRepository &) {
         return malformedReadFailed(m.getMessageList(historyPage(u"room-1"_s, 2)));
     }},
    {"message_sync", "GET", u"/message/sync"_s, true,
     [](MessageRepository &m, ConversationRepository &) {
         return malformedReadFailed(
             m.syncMessages(u"room-1"_s, u"2024-03-01T00:00:00Z"_s, std::nullopt, 15));
     }},
    {"message_check", "GET", u"/message/check"_s, false,
     [](MessageRepository &m, ConversationRepository &) {
         return malformedReadFailed(m.checkMessages(u"room-1"_s, u"2024-03-01T00:00:00Z"_s));
     }},
    {"pinned_page", "GET", u"/message/pinned-list"_s, false,
     [](MessageRepository &m, ConversationRepository &) {
         return malformedReadFailed(m.getPinnedMessages(1, u"room-1"_s));
     }},
    {"pinned_sync", "GET", u"/message/pinned-list/sync"_s, true,
     [](MessageRepository &m, ConversationRepository &) {
         return malformedReadFailed(
             m.syncPinnedMessages(u"room-1"_s, u"2024-03-01T00:00:00Z"_s, std::nullopt, u"u1"_s));
     }},
    {"pinned_check", "GET", u"/message/pinned-list/check"_s, false,
     [](MessageRepository &m, ConversationRepository &) {
         return malformedReadFailed(m.checkPinnedMessages(u"room-1"_s, u"2024-03-01T00:00:00Z"_s));
     }},
    {"conversation_list", "GET", u"/conversation/list"_s, false,
     [](MessageRepository &, ConversationRepository &c) {
         return malformedReadFailed(c.getConversations(kMalformedScope, 1, 30, std::nullopt));
     }},
    {"conversation_sync", "GET", u"/conversation/sync"_s, false,
     [](MessageRepository &, ConversationRepository &c) {
         return malformedReadFailed(
             c.syncConversations(kMalformedScope, 30, std::nullopt, u"2024-03-01T00:00:00Z"_s));
     }},
    {"conversation_check", "GET", u"/conversation/check"_s, false,
     [](MessageRepository &, ConversationRepository &c) {
         return malformedReadFailed(
             c.checkConversations(kMalformedScope, u"2024-03-01T00:00:00Z"_s));
     }},
};

// The data member missing, null, or of three wrong types, and last a body that is valid JSON but a
// plain text and no object. All are served with status 200, so only the shape can make the read
// fail.
const MalformedBody kMalformedBodies[] = {
    {"no_data", R"({"message":"ok"})"},           {"null_data", R"({"data":null})"},
    {"data_an_object", R"({"data":{"id":"x"}})"}, {"data_a_text", R"({"data":"none"})"},
    {"data_a_number", R"({"data":3})"},           {"not_an_object", R"("ok")"},
};

class MalformedAnswers
    : public MessageRepositoryLayer
    , public ::testing::WithParamInterface<std::tuple<MalformedRead, MalformedBody>> {};

// Stores messages, one pinned message and one conversation, makes the read against a bad body,
// then checks all three stores. Every row checks all of them, so a read that disturbs a store
// other than its own is noticed too.
TEST_P(MalformedAnswers, FailAndLeaveTheDeviceAsItWas)
{
    const auto &[read, body] = GetParam();
    const QString slug = u"room-1"_s;
    for (int i = 0; i < 3; ++i)
        send(u"kept %1"_s.arg(i), u"temp_kept%1"_s.arg(i));
    // A good read first, so that the ids noted next are those of a cache already settled by an
    // ordinary page.
    ASSERT_TRUE(runTask(repository->getMessageList(historyPage(slug, 1))).isSuccess());
    const QStringList messagesBefore = cachedIds();
    ASSERT_EQ(messagesBefore.size(), 3);
    QList<ChatMessageModel> pinnedRows;
    for (const QJsonObject &m : model->messages(slug))
        pinnedRows.append(
            *ChatMessageModel::fromJsonText(QJsonDocument(m).toJson(), clock.now()).data());
    // Saves only the first of the three rows, with a total of 1, so the stored page can be
    // recognised later by its single message.
    runTask(pinned->savePage(pinned->generation(), pinnedRows.mid(0, 1), slug, 1));
    // Works on the same api, database and preferences as the message repository, and like it has
    // no socket.
    auto conversations = std::make_shared<ConversationRepositoryImpl>(
        std::make_shared<ConversationRemoteDataSource>(*api, clock, random),
        std::make_shared<ConversationLocalDataSource>(m_db.db().cachedConversationsDao(), *m_prefs,
                                                      clock),
        nullptr, clock);
    QList<ConversationModel> listed;
    listed.append(
        *ConversationModel::fromJsonText(
             R"({"id":"c-1","slug":"room-1","updated_at":"2024-03-01T09:00:00Z"})", clock.now())
             .data());
    runTask(conversations->cacheConversations(u"co-1"_s, listed, u"chat"_s));

    QByteArray text = body.body;
    // Puts a valid paging record first, so that a paged read gets past it and fails on its rows.
    // For example {"data":null} becomes {"meta":{"has_more":false,"total":0},"data":null}. The
    // trailing comma is right because each object body has a member to follow, and the plain text
    // body is left as it is.
    if (read.paged && text.startsWith('{'))
        text.insert(1, R"("meta":{"has_more":false,"total":0},)");
    service.script(read.method, read.pattern,
                   FakeAnswer(FakeResponse::raw(200, text, "application/json")));
    // The body is printed on failure as it was served, with the paging record if one was added.
    EXPECT_TRUE(runTask(read.fails(*repository, *conversations))) << text.toStdString();

    // The full list of ids is compared, so a lost, added or reordered message shows.
    EXPECT_EQ(cachedIds(), messagesBefore) << "the cached messages changed";
    const std::optional<PinnedMessagesLocalDataSource::Page> page =
        runTask(pinned->getPage(u"u1"_s, slug));
    // Asserted, since the page is read on the next line; a page that has vanished is a change as
    // well.
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->messages.size(), 1) << "the cached pinned page changed";
    EXPECT_EQ(runTask(conversations->getCachedConversations(u"co-1"_s, 50, u"chat"_s)).size(), 1)
        << "the cached conversations changed";
    // The next answer of the right shape reads again.
    if (read.pattern == u"/message/list"_s) {
        // Reached by the two history rows only. The bad answer has been used up, so the fake's own
        // route replies and shows that the earlier failure did not stick.
        EXPECT_TRUE(runTask(repository->getMessageList(historyPage(slug, 1))).isSuccess());
    }
}

// Pairs every read with every body: 10 reads and 6 bodies make 60 tests. Adding a row to either
// table extends the whole grid.
INSTANTIATE_TEST_SUITE_P(EveryListRead, MalformedAnswers,
                         ::testing::Combine(::testing::ValuesIn(kMalformedReads),
                                            ::testing::ValuesIn(kMalformedBodies)),
                         [](const auto &caseInfo) {
                             // Joins both names, as in message_sync_null_data. The first is made a
                             // std::string because two C strings cannot be added.
                             return std::string(std::get<0>(caseInfo.param).name) + "_" +
                                    std::get<1>(caseInfo.param).name;
                         });

} // namespace
} // namespace tavrin::test
