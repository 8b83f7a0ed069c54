/*
 * Tests the conversation repository against the fake service over HTTP, with a real cache behind
 * it. One table pins down the exact request each call sends, and another maps the service's
 * answers to the result the caller gets. Other tests walk several calls in a row: paging through a
 * sync and storing its cursor, creating and then listing a conversation, answering an invitation,
 * and sharing one request between overlapping checks. Rooms are put into the service's model
 * first, or a scripted answer is set, and then the repository is called.
 */
#include "base_repositories/local_persistence/database_test_support.h"
#include "core/network/exception_handler.h"
#include "core/network/http_test_fixture.h"
#include "core/prefs/shared_pref_utils.h"
#include "fake_service/chat_routes.h"
#include "fake_service/fake_gate.h"
#include "features/chat/data/conversation_local_data_source.h"
#include "features/chat/data/conversation_remote_data_source.h"
#include "features/chat/data/conversation_repository_impl.h"
#include "features/chat/domain/conversation_use_cases.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <functional>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

using Scope = ConversationRepository::ListScope;

// The fields are the AI action, the company and whether the conversations are external. kClients
// has a null company, and the request table below shows how that changes what is sent.
const Scope kChats{u"none"_s, u"co-1"_s, false};
const Scope kClients{u"none"_s, QString(), true};

// Everything follows from the id: "1" gives the slug "room-1" and the name "Room 1", so tests can
// address a stored room by its slug without looking it up.
QJsonObject roomJson(const QString &id, const QString &companyId, bool external = false)
{
    return QJsonObject{{u"id"_s, id},
                       {u"slug"_s, u"room-"_s + id},
                       {u"name"_s, u"Room "_s + id},
                       {u"company_id"_s, companyId},
                       {u"ai_action"_s, u"none"_s},
                       {u"is_external_enabled"_s, external},
                       {u"unseen_messages_count"_s, 1}};
}

/// The conversation layer over the fake service on loopback and a real
/// database file: the service-backed repository with its cache.
class ConversationLayer : public HttpFixture {
protected:
    // The base fixture is set up first, as the routes and both data sources use its service, API
    // client and clock. The preferences are initialised before the local source is built on them.
    void SetUp() override
    {
        HttpFixture::SetUp();
        installChatRoutes(service, model);
        m_prefs = std::make_unique<SharedPrefUtils>(SharedPrefUtils::Options{
            m_dir.filePath(u"preferences.ini"_s), nullptr, m_dir.path(), nullptr});
        runTask(m_prefs->init());
        remote = std::make_shared<ConversationRemoteDataSource>(*api, clock, random);
        local = std::make_shared<ConversationLocalDataSource>(m_db.db().cachedConversationsDao(),
                                                              *m_prefs, clock);
        // Passes no socket, so whispers in these tests take the "socket unavailable" path while
        // all HTTP calls work as usual.
        repository = std::make_unique<ConversationRepositoryImpl>(remote, local, nullptr, clock);
    }

    std::shared_ptr<FakeChatModel> model = std::make_shared<FakeChatModel>();
    QTemporaryDir m_dir;
    TempDatabase m_db;
    // Declared before the local source and the repository, which reach it by reference, so that it
    // is destroyed after them.
    std::unique_ptr<SharedPrefUtils> m_prefs;
    std::shared_ptr<ConversationRemoteDataSource> remote;
    std::shared_ptr<ConversationLocalDataSource> local;
    std::unique_ptr<ConversationRepositoryImpl> repository;
};

// One repository call and the request it must produce. The query and body are compared as exact
// text, so the order of parameters and keys counts as well as their values.
struct CaptureCase {
    const char *name;
    // Whatever the call returns is dropped by the cases: they check what was sent, and the answer
    // has tests of its own.
    std::function<void(ConversationRepository &)> call;
    QByteArray method;
    QString path;
    QString query;
    QByteArray body;
};

// The layer already derives from gtest's Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class ConversationRequests
    : public ConversationLayer
    , public ::testing::WithParamInterface<CaptureCase> {};

TEST_P(ConversationRequests, SendExactlyThisRequest)
{
    // Gives the cases that address "room-1" a stored room to act on.
    model->putConversation(roomJson(u"1"_s, u"co-1"_s), {u"u1"_s});
    const CaptureCase &row = GetParam();
    row.call(*repository);
    // Empty when no request with this method and path arrived, which the assertion reports before
    // the value is used.
    const std::optional<FakeRequest> sent = service.lastRequest(row.method, row.path);
    ASSERT_TRUE(sent) << row.path.toStdString();
    // Compared in its encoded form, so escaping is checked too: the colons of a timestamp must
    // arrive as %3A.
    EXPECT_EQ(sent->query.toString(QUrl::FullyEncoded), row.query);
    EXPECT_EQ(sent->body, row.body);
}

// A missing value is treated differently by each call. A null company is left out of list and sync
// queries but sent as "" when creating; an empty search is left out, while a null since in a check
// still sends "since=". Flags travel as 1 or 0, not as true or false, and archiving sends no body
// at all. The case names become part of the test names, so they must be unique and use just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Conversations, ConversationRequests,
    ::testing::Values(
        CaptureCase{
            "list_of_a_company",
            [](ConversationRepository &r) {
                (void)runTask(r.getConversations(kChats, 2, 30, u"ops"_s));
            },
            "GET",
            u"/conversation/list"_s,
            u"company_id=co-1&ai_action=none&page=2&per_page=30&is_external_enabled=0&search=ops"_s,
            {}},
        CaptureCase{"client_list_leaves_out_the_company_and_an_empty_search",
                    [](ConversationRepository &r) {
                        (void)runTask(r.getConversations(kClients, 1, 30, u""_s));
                    },
                    "GET",
                    u"/conversation/list"_s,
                    u"ai_action=none&page=1&per_page=30&is_external_enabled=1"_s,
                    {}},
        CaptureCase{"check_without_a_cursor_sends_the_key_bare",
                    [](ConversationRepository &r) {
                        (void)runTask(r.checkConversations(kChats, QString()));
                    },
                    "GET",
                    u"/conversation/check"_s,
                    u"company_id=co-1&ai_action=none&is_external_enabled=0&since="_s,
                    {}},
        CaptureCase{
            "sync_with_its_cursor",
            [](ConversationRepository &r) {
                (void)runTask(
                    r.syncConversations(kClients, 30, u"7"_s, u"2024-03-01T09:00:01.000000Z"_s));
            },
            "GET",
            u"/conversation/sync"_s,
            u"ai_action=none&is_external_enabled=1&per_page=30&since=2024-03-01T09%3A00%3A01.000000Z&since_id=7"_s,
            {}},
        CaptureCase{
            "create_in_documented_order",
            [](ConversationRepository &r) {
                (void)runTask(r.createConversation(kChats, true, u"Ops"_s,
                                                   QStringList{u"u2"_s, u"u3"_s},
                                                   ConversationType::Group));
            },
            "POST",
            u"/conversation/create"_s,
            {},
            R"({"type":"group","company_id":"co-1","ai_action":"none","is_external_enabled":0,"include_company_owner":1,"name":"Ops","participants":["u2","u3"]})"},
        CaptureCase{
            "create_without_name_or_participants_still_names_the_empty_company",
            [](ConversationRepository &r) {
                (void)runTask(r.createConversation(kClients, false, QString(), {},
                                                   ConversationType::Private));
            },
            "POST",
            u"/conversation/create"_s,
            {},
            R"({"type":"private","company_id":"","ai_action":"none","is_external_enabled":1,"include_company_owner":0})"},
        CaptureCase{
            "archived_page",
            [](ConversationRepository &r) { (void)runTask(r.getArchivedConversations(3, 30)); },
            "GET",
            u"/conversation/archived"_s,
            u"page=3&per_page=30"_s,
            {}},
        CaptureCase{"rename_and_photo",
                    [](ConversationRepository &r) {
                        (void)runTask(r.updateConversation(u"room-1"_s, u"New"_s, u"up-1"_s));
                    },
                    "POST",
                    u"/conversation/room-1"_s,
                    {},
                    R"({"name":"New","upload_id":"up-1"})"},
        CaptureCase{
            "confidential_as_one",
            [](ConversationRepository &r) { (void)runTask(r.setConfidential(u"room-1"_s)); },
            "POST",
            u"/conversation/room-1/confidential"_s,
            {},
            R"({"enabled":1})"},
        CaptureCase{
            "archive_without_body",
            [](ConversationRepository &r) { (void)runTask(r.archiveConversation(u"room-1"_s)); },
            "POST",
            u"/conversation/room-1/archive"_s,
            {},
            {}}),
    [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

// One scripted answer and what the caller should see. The failure is either the exact message or
// the marker "<generic>", which the test replaces with the handler's text for a default Failure.
struct StatusCase {
    const char *name;
    int status;
    QByteArray body;
    /// nullopt: success expected.
    std::optional<QString> failure;
};

class ArchiveAnswers
    : public ConversationLayer
    , public ::testing::WithParamInterface<StatusCase> {};

TEST_P(ArchiveAnswers, GiveTheCallerThisResult)
{
    const StatusCase &row = GetParam();
    // The route is scripted by its template, so it answers for "room-9" although the model holds
    // no such room.
    service.script("POST", u"/conversation/{slug}/archive"_s,
                   FakeAnswer(FakeResponse::raw(row.status, row.body, "application/json")));
    const Result<Conversation> answer = runTask(repository->archiveConversation(u"room-9"_s));
    if (!row.failure) {
        ASSERT_TRUE(answer.isSuccess()) << answer.error().value_or(QString()).toStdString();
        EXPECT_EQ(answer.data()->slug, u"room-9"_s);
        // A success row ends here, since the checks below are about the error text.
        return;
    }
    ASSERT_TRUE(answer.isFailure());
    // The generic text is asked from the handler at run time, so rewording it does not break the
    // table.
    const QString expected = *row.failure == u"<generic>"_s
                                 ? ExceptionHandler::handleException(Failure{})
                                 : *row.failure;
    EXPECT_EQ(answer.error().value_or(QString()), expected);
}

// The conversation may come wrapped in data or bare, with 200 or 201. A 204 is a success in HTTP
// but brings no conversation, so it counts as a failure. In "wrong_shape" the id is the number 9
// where a string is expected, which gives the generic text. The 422 and 500 rows show that a
// message from the service is passed on unchanged.
INSTANTIATE_TEST_SUITE_P(
    Statuses, ArchiveAnswers,
    ::testing::Values(
        StatusCase{"ok", 200, R"({"data":{"id":"9","slug":"room-9"}})", std::nullopt},
        StatusCase{"created", 201, R"({"id":"9","slug":"room-9"})", std::nullopt},
        StatusCase{"no_content_is_not_an_archive", 204, {}, u"Failed to archive conversation"_s},
        StatusCase{"wrong_shape", 200, R"({"data":{"id":9}})", u"<generic>"_s},
        StatusCase{"refused_with_the_services_words", 422, R"({"message":"Already archived."})",
                   u"Already archived."_s},
        StatusCase{"server_error", 500, R"({"message":"Server exploded."})",
                   u"Server exploded."_s}),
    [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(ConversationLayer, ListAnswersThatAreNotListsFailInsteadOfReadingAsEmpty)
{
    // The data is a single object where a list belongs. The caller must get a failure, because an
    // empty page would look like a user without conversations.
    service.script(
        "GET", u"/conversation/list"_s,
        FakeAnswer(FakeResponse::raw(200, R"({"data":{"id":"1"}})", "application/json")));
    const auto wrongShape = runTask(repository->getConversations(kChats, 1, 30, {}));
    ASSERT_TRUE(wrongShape.isFailure());
    EXPECT_EQ(wrongShape.error().value_or(QString()), ExceptionHandler::handleException(Failure{}));

    // The body is a valid empty list this time, and it is the status that is refused: 202 does not
    // count as an answer to a list request.
    service.script("GET", u"/conversation/list"_s,
                   FakeAnswer(FakeResponse::raw(202, R"({"data":[]})", "application/json")));
    const auto accepted = runTask(repository->getConversations(kChats, 1, 30, {}));
    EXPECT_EQ(accepted.error().value_or(QString()), u"Failed to fetch conversations"_s);

    // The status is right, but the body has no data at all.
    service.script("GET", u"/conversation/list"_s,
                   FakeAnswer(FakeResponse::raw(200, R"({"message":"none"})", "application/json")));
    const auto absent = runTask(repository->getConversations(kChats, 1, 30, {}));
    ASSERT_TRUE(absent.isFailure()) << "no list is no page: read as empty it would empty the lists";
    EXPECT_EQ(absent.error().value_or(QString()), ExceptionHandler::handleException(Failure{}));
}

TEST_F(ConversationLayer, SyncWalksEveryChangeOnceAndTheCursorOnlyMovesForward)
{
    // Rooms 1 to 3 are the ones the walk should find. Room 4 belongs to another company, and room
    // 5 has a participant other than the test user, so neither may show up.
    for (const QString &id : {u"1"_s, u"2"_s, u"3"_s})
        model->putConversation(roomJson(id, u"co-1"_s), {u"u1"_s});
    model->putConversation(roomJson(u"4"_s, u"co-2"_s), {u"u1"_s});
    model->putConversation(roomJson(u"5"_s, u"co-1"_s), {u"someone-else"_s});

    QStringList seen;
    std::optional<QString> since;
    std::optional<QString> sinceId;
    // With two conversations per page, three rooms need two pages. The limit of five ends the test
    // if hasNext should never turn false.
    for (int page = 0; page < 5; ++page) {
        // Both cursor parts are empty on the first turn, which asks for changes from the very
        // beginning.
        const auto answer = runTask(repository->syncConversations(kChats, 2, sinceId, since));
        ASSERT_TRUE(answer.isSuccess()) << answer.error().value_or(QString()).toStdString();
        for (const ConversationModel &c : answer.data()->conversations)
            seen.append(c.id);
        // Stores the position after each page, as an app would, so that the cursor checks below
        // have something to find. A page with nextSince is taken to have nextSinceId too.
        if (answer.data()->nextSince) {
            runTask(repository->persistConversationSyncCursor(
                u"co-1"_s, {*answer.data()->nextSince, *answer.data()->nextSinceId}, u"chat"_s));
        }
        if (!answer.data()->hasNext)
            break;
        // Time and id move on together. The id separates conversations with the same time, so a
        // new time with an old id could skip or repeat some of them.
        since = answer.data()->nextSince;
        sinceId = answer.data()->nextSinceId;
    }
    // Comparing the whole list catches a room that was missed, one that came twice at a page
    // border, and one that does not belong.
    EXPECT_EQ(seen, (QStringList{u"1"_s, u"2"_s, u"3"_s}));

    // Nothing is cached yet, so the list has no cursor to offer.
    EXPECT_FALSE(runTask(repository->getCachedConversationCursor(u"co-1"_s, u"chat"_s)));
    const auto rows = runTask(remote->getConversations(kChats, 1, 30, {}));
    ASSERT_TRUE(rows.isSuccess());
    // Fills the cache with the full list. From here on the list has real rows, so the cursor
    // stored during the walk can be offered.
    runTask(repository->reconcileCachedConversations(u"co-1"_s, *rows.data(), true, u"chat"_s));
    // A position from the year 2000 is far behind the stored one and has to be ignored. Accepting
    // it would make the next sync fetch everything again.
    runTask(repository->persistConversationSyncCursor(
        u"co-1"_s, {u"2000-01-01T00:00:00Z"_s, u"1"_s}, u"chat"_s));
    const auto cursor = runTask(repository->getCachedConversationCursor(u"co-1"_s, u"chat"_s));
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->sinceId, u"3"_s) << "an older cursor never replaces a newer one";
}

TEST_F(ConversationLayer, CreatedConversationIsListedAndInvitationsAnswerOnce)
{
    const auto created = runTask(repository->createConversation(
        kChats, false, u"Launch"_s, QStringList{u"u2"_s}, ConversationType::Group));
    ASSERT_TRUE(created.isSuccess()) << created.error().value_or(QString()).toStdString();
    // Asks the service anew, so this shows that the conversation was really stored there and is
    // not just an echo of the create answer.
    const auto listed = runTask(repository->getConversations(kChats, 1, 30, {}));
    ASSERT_TRUE(listed.isSuccess());
    ASSERT_EQ(listed.data()->size(), 1);
    EXPECT_EQ(listed.data()->first().name, u"Launch"_s);

    // Sent with an empty list of participants. The refusal comes back in the service's own words.
    const auto refused = runTask(repository->createConversation(kChats, false, {}, QStringList{},
                                                                ConversationType::Private));
    EXPECT_EQ(refused.error().value_or(QString()),
              u"A private conversation needs one participant."_s);

    QJsonObject invited = roomJson(u"77"_s, u"co-1"_s);
    // The pending status is what turns the stored room into an invitation for the test user.
    invited.insert(u"participant_status"_s, u"pending"_s);
    model->putConversation(invited, {u"u1"_s});
    // Invitations are addressed by the conversation's id, "77", and not by its slug "room-77".
    EXPECT_TRUE(runTask(repository->acceptInvitation(u"77"_s)).isSuccess());
    // Accepting used the invitation up, so a second answer finds none, even though it is the
    // opposite one.
    EXPECT_EQ(runTask(repository->declineInvitation(u"77"_s)).error().value_or(QString()),
              u"Invitation not found."_s);
}

TEST_F(ConversationLayer, WhispersWithoutUserOrSocketReportWhyAndTypingNeverFails)
{
    // User and socket are both missing here, and the message names the user, so the user id is
    // checked before the socket.
    const auto noUser = runTask(repository->sendConversationCheck(kChats, {}, QString()));
    EXPECT_EQ(noUser.error().value_or(QString()), u"Conversation check not sent — no user id"_s);
    const auto noSocket = runTask(repository->sendConversationCheck(kChats, {}, u"u1"_s));
    EXPECT_EQ(noSocket.error().value_or(QString()),
              u"Conversation check not sent — socket unavailable"_s);
    // A typing signal that cannot be sent is dropped and still reported as a success, because
    // losing one does no harm and the caller has nothing to repair.
    EXPECT_TRUE(runTask(repository->sendTyping(true, u"room-1"_s, u"u1"_s)).isSuccess());
    EXPECT_TRUE(runTask(repository->sendTyping(true, u"room-1"_s, QString())).isSuccess());
}

TEST_F(ConversationLayer, OverlappingIdenticalChecksShareOneRequest)
{
    model->putConversation(roomJson(u"1"_s, u"co-1"_s), {u"u1"_s});
    // The use case wants shared ownership, but the fixture owns the repository through a
    // unique_ptr. The empty deleter lends it out without a second delete.
    CheckConversationsUseCase checks(
        std::shared_ptr<ConversationRepository>(repository.get(), [](ConversationRepository *) {}),
        clock);
    FakeGate gate;
    // One check is held back before its headers, which keeps it under way while the other calls
    // are made. Without the hold it might finish too early for there to be any overlap.
    service.script(
        "GET", u"/conversation/check"_s,
        FakeAnswer::stallBeforeHeaders(
            &gate, FakeResponse::json(QJsonObject{
                       {u"data"_s, QJsonObject{{u"latest_updated_at"_s, u"2024-03-01T09:00:05Z"_s},
                                               {u"reset"_s, false}}}})));
    auto first = checks.call(kChats, u"s-1"_s);
    // Same scope and same since as the first call, so it waits for that request and sends none of
    // its own.
    auto second = checks.call(kChats, u"s-1"_s);
    auto other = checks.call(kChats, u"s-2"_s); // another since: its own request
    // Three calls but two pending checks: both "s-1" calls count as one, and "s-2" is the other.
    EXPECT_EQ(checks.pendingChecks(), 2);
    // Makes sure the held request has reached the service before the gate opens.
    ASSERT_TRUE(waitUntil([&] { return gate.heldCount() == 1; }));
    gate.release();
    const auto a = runTask(std::move(first));
    const auto b = runTask(std::move(second));
    EXPECT_TRUE(runTask(std::move(other)).isSuccess());
    ASSERT_TRUE(a.isSuccess()) << a.error().value_or(QString()).toStdString();
    // Both callers of the shared request get its answer, not just the one that started it.
    EXPECT_EQ(a.data()->latestUpdatedAt, b.data()->latestUpdatedAt);
    EXPECT_EQ(service.requests("GET", u"/conversation/check"_s).size(), 2);
    // Finished checks must leave the table of pending ones, or a later call would be tied to an
    // old answer.
    EXPECT_EQ(checks.pendingChecks(), 0);

    // After it completed, the same check asks again.
    EXPECT_TRUE(runTask(checks.call(kChats, u"s-1"_s)).isSuccess());
    // Two requests before and one now: sharing lasts while a check is under way, and its answer is
    // not kept for later calls.
    EXPECT_EQ(service.requests("GET", u"/conversation/check"_s).size(), 3);
}

} // namespace
} // namespace tavrin::test
