/*
 * Drives MessageRemoteDataSource against a fake HTTP service and checks both directions: the path,
 * query and body it sends, and how it turns statuses and payloads into results or failure texts.
 * The fixture installs chat routes over an in-memory model, and a test may script an answer that
 * is served ahead of those routes. Tables of rows cover send bodies, history queries, page shapes
 * and single-message calls. The remaining tests cover resending, repeats timed by a hand-moved
 * clock, and the statuses or payloads particular calls accept.
 */
#include "core/network/exception_handler.h"
#include "core/network/http_test_fixture.h"
#include "fake_service/chat_routes.h"
#include "features/chat/data/message_remote_data_source.h"

#include <QJsonArray>

#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin::test {
namespace {

/// The message requests over the fake service on loopback.
class MessageRemote : public HttpFixture {
protected:
    // The base fixture is set up first because the service and api used below belong to it.
    void SetUp() override
    {
        HttpFixture::SetUp();
        installChatRoutes(service, model);
        // The one conversation that hello() sends to; its slug has to match the one used there.
        model->putConversation(QJsonObject{{u"id"_s, u"c-1"_s}, {u"slug"_s, u"room-1"_s}},
                               {u"u1"_s});
        remote = std::make_unique<MessageRemoteDataSource>(*api, clock, random);
    }

    static MessageRepository::SendRequest hello()
    {
        MessageRepository::SendRequest send;
        send.slug = u"room-1"_s;
        send.message = u"hello"_s;
        return send;
    }

    // Shared with the installed routes, so a test can read here what its requests changed.
    std::shared_ptr<FakeChatModel> model = std::make_shared<FakeChatModel>();
    std::unique_ptr<MessageRemoteDataSource> remote;
};

// Inputs of messageSendBody and the exact bytes expected from it.
struct SendBodyCase {
    const char *name;
    MessageRepository::SendRequest request;
    QString clientId;
    QByteArray body;
};

class MessageSendBody : public ::testing::TestWithParam<SendBodyCase> {};

// Calls the body builder directly, with no service involved. Comparing bytes, not parsed JSON, is
// what pins the order of the members, since parsing would lose it.
TEST_P(MessageSendBody, KeepsTheDocumentedOrderAndEndsWithTheClientId)
{
    EXPECT_EQ(messageSendBody(GetParam().request, GetParam().clientId), GetParam().body);
}

// Sets every optional member that the body can carry; the spotlight id is also one of the upload
// ids.
MessageRepository::SendRequest everyField()
{
    MessageRepository::SendRequest send;
    send.slug = u"room-1"_s;
    send.message = u"see \"this\""_s;
    send.messageType = MessageType::Image;
    send.uploadIds = {u"up-1"_s, u"up-2"_s};
    send.spotlightUploadIds = {u"up-2"_s};
    send.replyToId = u"70001"_s;
    send.autoDeleteSeconds = 3600;
    return send;
}

// The first row shows which members stay when unset: upload_ids is written as an empty array,
// while the spotlight, reply and auto-delete members are left out. In both rows client_id comes
// last.
INSTANTIATE_TEST_SUITE_P(
    Bodies, MessageSendBody,
    ::testing::Values(
        SendBodyCase{
            "plain_text_sends_an_empty_upload_list",
            MessageRepository::SendRequest{
                u"room-1"_s, u"hi"_s, MessageType::Text, {}, {}, std::nullopt, std::nullopt, {}},
            u"temp_1"_s,
            R"({"slug":"room-1","type":"text","message":"hi","upload_ids":[],"client_id":"temp_1"})"},
        SendBodyCase{
            "every_optional_member_in_order", everyField(), u"temp_2"_s,
            R"({"slug":"room-1","type":"image","message":"see \"this\"","upload_ids":["up-1","up-2"],"spotlight_upload_ids":["up-2"],"reply_to_id":"70001","auto_delete_seconds":3600,"client_id":"temp_2"})"}),
    [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

// The path is part of the expectation, because the search flag decides between the list and the
// search route.
struct HistoryQueryCase {
    const char *name;
    MessageRepository::HistoryQuery query;
    QString path;
    QString sent;
};

// Takes WithParamInterface instead of TestWithParam, since MessageRemote already brings in the
// googletest base class and a second one would clash.
class MessageHistoryQuery
    : public MessageRemote
    , public ::testing::WithParamInterface<HistoryQueryCase> {};

// The result is dropped on purpose: the request is recorded whatever the answer is read as.
TEST_P(MessageHistoryQuery, SendsThisQuery)
{
    (void)runTask(remote->getMessageList(GetParam().query));
    const std::optional<FakeRequest> sent = service.lastRequest("GET", GetParam().path);
    // Empty if nothing was sent to that path, so this also catches a query that went to the wrong
    // route.
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->query.toString(QUrl::FullyDecoded), GetParam().sent);
}

// Leaves perPage at its default, which shows up as per_page=30 in the expected queries.
MessageRepository::HistoryQuery history(std::optional<int> page, std::optional<QString> around)
{
    MessageRepository::HistoryQuery query;
    query.slug = u"room-1"_s;
    query.page = page;
    query.around = std::move(around);
    return query;
}

// Sets content and link both to empty text to show that they differ: the empty content is left out
// of the query, while the empty link is sent as "link=".
MessageRepository::HistoryQuery mediaSearch()
{
    MessageRepository::HistoryQuery query = history(2, std::nullopt);
    query.search = true;
    query.perPage = 50;
    query.type = {u"image"_s, u"video"_s};
    query.content = u""_s;
    query.fileName = u"plan"_s;
    query.link = u""_s;
    return query;
}

// When both a page and a message to centre on are given, message_id=70002 is sent and page=3 is
// dropped. Each type gets its own type[] entry.
INSTANTIATE_TEST_SUITE_P(
    Queries, MessageHistoryQuery,
    ::testing::Values(
        HistoryQueryCase{"page_with_default_size", history(3, std::nullopt), u"/message/list"_s,
                         u"slug=room-1&page=3&per_page=30"_s},
        HistoryQueryCase{"around_wins_over_page", history(3, u"70002"_s), u"/message/list"_s,
                         u"slug=room-1&message_id=70002&per_page=30"_s},
        HistoryQueryCase{
            "search_repeats_types_and_sends_an_empty_link", mediaSearch(), u"/message/search"_s,
            u"slug=room-1&page=2&per_page=50&type[]=image&type[]=video&file_name=plan&link="_s}),
    [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

struct PageCase {
    const char *name;
    int status;
    QByteArray body;
    /// Ids of the page, or the failure text ("<generic>" for the generic one).
    std::variant<QStringList, QString> expected;
    // Stays 0 for rows without meta, which is the total the fallback meta reports.
    qint64 total = 0;
};

class MessagePageAnswers
    : public MessageRemote
    , public ::testing::WithParamInterface<PageCase> {};

// The alternative held by expected picks the branch: a QString means the call must fail with that
// text, a QStringList means it must succeed with those ids. An empty page is therefore an empty
// list, not an empty text.
TEST_P(MessagePageAnswers, ReadAsThisPageOrFailure)
{
    const PageCase &row = GetParam();
    service.script("GET", u"/message/list"_s,
                   FakeAnswer(FakeResponse::raw(row.status, row.body, "application/json")));
    const Result<MessageListResponse> answer = runTask(remote->getMessageList(history(1, {})));
    if (const QString *failure = std::get_if<QString>(&row.expected)) {
        ASSERT_TRUE(answer.isFailure());
        // The generic marker is swapped for whatever the handler says about a default Failure, so
        // rewording that text does not break these rows.
        EXPECT_EQ(answer.error().value_or(QString()),
                  *failure == u"<generic>"_s ? ExceptionHandler::handleException(Failure{})
                                             : *failure);
        return;
    }
    // Must be fatal, because the lines below dereference the data that only a success holds.
    ASSERT_TRUE(answer.isSuccess()) << answer.error().value_or(QString()).toStdString();
    QStringList ids;
    for (const ChatMessageModel &m : answer.data()->messages)
        ids.append(m.id);
    EXPECT_EQ(ids, std::get<QStringList>(row.expected));
    EXPECT_EQ(answer.data()->meta.total, row.total);
}

// One bad row fails the whole page: neither the 7 beside a good row nor the numeric id is skipped.
// The 202 row has a body that would pass with 200, so its status alone causes the refusal. The 403
// row shows the service's own message replacing the call's text.
INSTANTIATE_TEST_SUITE_P(
    Shapes, MessagePageAnswers,
    ::testing::Values(
        PageCase{
            "envelope_with_meta", 200,
            R"({"data":[{"id":"2","message":"b"},{"id":"1","message":"a"}],"meta":{"current_page":1,"last_page":4,"per_page":2,"total":8}})",
            QStringList{u"2"_s, u"1"_s}, 8},
        PageCase{"bare_list_takes_the_fallback_meta", 200, R"([{"id":"5"}])", QStringList{u"5"_s},
                 0},
        PageCase{"an_empty_list_is_an_empty_page", 200, R"({"data":[]})", QStringList{}, 0},
        PageCase{"an_object_in_data_is_no_page", 200, R"({"data":{"id":"9","message":"x"}})",
                 u"<generic>"_s},
        PageCase{"no_data_is_no_page", 200, R"({"message":"ok"})", u"<generic>"_s},
        PageCase{"null_data_is_no_page", 200, R"({"data":null})", u"<generic>"_s},
        PageCase{"a_text_is_no_page", 200, R"("ok")", u"<generic>"_s},
        PageCase{"a_row_that_is_not_an_object_fails", 200, R"({"data":[{"id":"1"},7]})",
                 u"<generic>"_s},
        PageCase{"a_row_of_the_wrong_kind_fails", 200, R"({"data":[{"id":1}]})", u"<generic>"_s},
        PageCase{"accepted_is_not_a_page", 202, R"({"data":[]})", u"Failed to fetch messages"_s},
        PageCase{"service_refusal", 403, R"({"message":"Not a member."})", u"Not a member."_s}),
    [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

// The client id is what makes a resend harmless: the same id returns the first message and the
// model still holds one, while a new id with identical text makes a second.
TEST_F(MessageRemote, AResendWithTheSameClientIdIsAnsweredWithTheMessageAlreadyMade)
{
    const auto first = runTask(remote->sendMessage(hello(), u"temp_a1"_s));
    ASSERT_TRUE(first.isSuccess()) << first.error().value_or(QString()).toStdString();
    const auto again = runTask(remote->sendMessage(hello(), u"temp_a1"_s));
    ASSERT_TRUE(again.isSuccess());
    EXPECT_EQ(again.data()->id, first.data()->id);
    EXPECT_EQ(model->messages(u"room-1"_s).size(), 1);

    const auto other = runTask(remote->sendMessage(hello(), u"temp_a2"_s));
    ASSERT_TRUE(other.isSuccess());
    EXPECT_NE(other.data()->id, first.data()->id);
    EXPECT_EQ(model->messages(u"room-1"_s).size(), 2);
}

TEST_F(MessageRemote, SendWaitsForAnUnsettledUploadAndStopsAfterThreeRepeats)
{
    // Scripted once, so the first attempt is refused and the repeat reaches the normal route.
    service.script("POST", u"/message/send"_s, FakeAnswer(FakeResponse::uploadNotCompleted()));
    // Started but not yet awaited, so that the clock can be moved while the repeat is pending. The
    // clock moves only once a timer due in under 1 s exists; moving it sooner would miss the
    // repeat.
    auto sending = remote->sendMessage(hello(), u"temp_b1"_s);
    // The first repeat waits half its base delay at least (250 ms with this jitter).
    advanceWhen([&] { return clock.nextDueIn() && *clock.nextDueIn() < 1s; }, 1s);
    const auto sent = runTask(std::move(sending));
    ASSERT_TRUE(sent.isSuccess()) << sent.error().value_or(QString()).toStdString();
    // The refused attempt and its one repeat.
    EXPECT_EQ(service.requests("POST", u"/message/send"_s).size(), 2);

    // Four refusals cover the first attempt and all three repeats, so no attempt gets through to
    // the normal route.
    service.script("POST", u"/message/send"_s, FakeAnswer(FakeResponse::uploadNotCompleted()), 4);
    auto failing = remote->sendMessage(hello(), u"temp_b2"_s);
    // One step for each repeat, because the next timer exists only after the previous attempt has
    // been refused.
    for (int repeat = 0; repeat < 3; ++repeat)
        advanceWhen([&] { return clock.nextDueIn() && *clock.nextDueIn() < 3s; }, 3s);
    const auto refused = runTask(std::move(failing));
    EXPECT_EQ(refused.error().value_or(QString()), u"upload_not_completed"_s);
    // The count runs on from the first half: 2 requests before, plus 1 attempt and 3 repeats,
    // makes 6.
    EXPECT_EQ(service.requests("POST", u"/message/send"_s).size(), 6);
}

TEST_F(MessageRemote, SeenAndDeleteAcceptTheirOwnStatuses)
{
    // A 204 is a success in HTTP terms but not one seenMessage accepts, whereas deleteMessage
    // below does accept it.
    service.script("POST", u"/message/seen/{id}"_s, FakeAnswer(FakeResponse::raw(204, {})));
    EXPECT_EQ(runTask(remote->seenMessage(u"70000"_s)).error().value_or(QString()),
              u"Failed to mark message as seen"_s);
    // Needs a real message, since the unscripted routes from here on work on the model.
    const auto sent = runTask(remote->sendMessage(hello(), u"temp_c1"_s));
    ASSERT_TRUE(sent.isSuccess());
    EXPECT_TRUE(runTask(remote->seenMessage(sent.data()->id)).isSuccess());
    EXPECT_TRUE(runTask(remote->deleteMessage(sent.data()->id)).isSuccess()); // 204
    // Deleting flags the message and keeps it in the model, so the count stays at 1.
    ASSERT_EQ(model->messages(u"room-1"_s).size(), 1);
    EXPECT_TRUE(model->messages(u"room-1"_s).first().value(u"is_deleted"_s).toBool());
    // A message already deleted cannot be deleted again; the call reports a failure.
    EXPECT_FALSE(runTask(remote->deleteMessage(sent.data()->id)).isSuccess());
}

TEST_F(MessageRemote, ASyncPageWithoutPagingFailsAndAWrongCheckIsNotNoChange)
{
    // The answer is valid JSON with status 200, so only the missing paging part makes it fail.
    service.script("GET", u"/message/sync"_s,
                   FakeAnswer(FakeResponse::json(QJsonObject{{u"data"_s, QJsonObject{}}})));
    EXPECT_EQ(runTask(remote->syncMessages(u"room-1"_s, u"2024-03-01T00:00:00Z"_s, {}))
                  .error()
                  .value_or(QString()),
              u"Unexpected message sync response"_s);
    // The request is checked even though its answer was refused. An empty last argument adds
    // nothing to the query.
    const std::optional<FakeRequest> sync = service.lastRequest("GET", u"/message/sync"_s);
    ASSERT_TRUE(sync);
    EXPECT_EQ(sync->query.toString(QUrl::FullyDecoded),
              u"slug=room-1&limit=15&since=2024-03-01T00:00:00Z"_s);

    // The reset member is the text "false", not a boolean. Reading it leniently would pass for
    // "nothing changed", so the check has to fail instead.
    service.script(
        "GET", u"/message/check"_s,
        FakeAnswer(FakeResponse::raw(200, R"({"data":{"reset":"false"}})", "application/json")));
    EXPECT_TRUE(runTask(remote->checkMessages(u"room-1"_s, {})).isFailure());
}

/// One single-message call: its request and the text its refusals carry.
struct MessageCallCase {
    const char *name;
    QByteArray method;
    // The route pattern under which answers are scripted; the concrete path in the next field is
    // used to find the recorded request.
    QString pattern;
    QString path;
    QByteArray body;
    QString failureText;
    // Yields the error text, or nothing on success, so that calls with different result types fit
    // in one table.
    std::function<QCoro::Task<std::optional<QString>>(MessageRemoteDataSource &)> call;
};

// Turns any result into its error text. The task is taken by value so that the coroutine owns it
// while suspended; a reference could outlive the temporary each row passes in.
template <typename T>
QCoro::Task<std::optional<QString>> errorOf(QCoro::Task<Result<T>> task)
{
    const Result<T> result = co_await std::move(task);
    if (const Failure *failure = result.failure())
        co_return failure->message;
    co_return std::nullopt;
}

class MessageCalls
    : public MessageRemote
    , public ::testing::WithParamInterface<MessageCallCase> {};

// Runs the same call three times with a freshly scripted answer each time: a message, an empty
// 204, then a 422. Each script serves one request, so it must be set just before the call it is
// meant for.
TEST_P(MessageCalls, SendTheirRequestAndFoldTheirStatuses)
{
    const MessageCallCase &row = GetParam();
    // One message envelope serves every row, whichever part of it the call reads.
    const QJsonObject message{{u"data"_s, QJsonObject{{u"id"_s, u"9"_s},
                                                      {u"conversation_id"_s, u"c-1"_s},
                                                      {u"message"_s, u"hi"_s}}}};
    service.script(row.method, row.pattern, FakeAnswer(FakeResponse::json(message)));
    EXPECT_EQ(runTask(row.call(*remote)), std::nullopt);
    const std::optional<FakeRequest> sent = service.lastRequest(row.method, row.path);
    ASSERT_TRUE(sent);
    // Rows without a body expect no bytes at all, not an empty JSON object.
    EXPECT_EQ(sent->body, row.body);

    // Another success status is the call's own refusal, never a success.
    service.script(row.method, row.pattern, FakeAnswer(FakeResponse::raw(204, {})));
    EXPECT_EQ(runTask(row.call(*remote)), std::optional<QString>(row.failureText));
    // A refusal of the service carries the service's message.
    service.script(row.method, row.pattern,
                   FakeAnswer(FakeResponse::message(422, u"Not allowed here"_s)));
    EXPECT_EQ(runTask(row.call(*remote)), std::optional<QString>(u"Not allowed here"_s));
}

// The slug in a body is the conversation the call names: room-1 for pin and unpin, room-2 as the
// target for forward. Removing a reaction puts both ids in the path, 9 for the message and r-4 for
// the reaction.
INSTANTIATE_TEST_SUITE_P(
    Calls, MessageCalls,
    ::testing::Values(
        MessageCallCase{
            "detail",
            "GET",
            u"/message/{id}"_s,
            u"/message/9"_s,
            {},
            u"Failed to fetch message detail"_s,
            [](MessageRemoteDataSource &r) { return errorOf(r.getMessageDetail(u"9"_s)); }},
        MessageCallCase{
            "see_more",
            "GET",
            u"/message/{id}/see-more"_s,
            u"/message/9/see-more"_s,
            {},
            u"Failed to fetch full message"_s,
            [](MessageRemoteDataSource &r) { return errorOf(r.seeMoreMessage(u"9"_s)); }},
        MessageCallCase{
            "pin", "POST", u"/message/{id}/pin"_s, u"/message/9/pin"_s, R"({"slug":"room-1"})",
            u"Failed to pin message"_s,
            [](MessageRemoteDataSource &r) { return errorOf(r.pinMessage(u"9"_s, u"room-1"_s)); }},
        MessageCallCase{"unpin", "POST", u"/message/{id}/unpin"_s, u"/message/9/unpin"_s,
                        R"({"slug":"room-1"})", u"Failed to unpin message"_s,
                        [](MessageRemoteDataSource &r) {
                            return errorOf(r.unpinMessage(u"9"_s, u"room-1"_s));
                        }},
        MessageCallCase{
            "react", "POST", u"/message/{id}/react"_s, u"/message/9/react"_s, R"({"type":"like"})",
            u"Failed to react to message"_s,
            [](MessageRemoteDataSource &r) { return errorOf(r.reactMessage(u"9"_s, u"like"_s)); }},
        MessageCallCase{
            "remove_reaction_by_its_id",
            "DELETE",
            u"/message/{id}/react/{r}"_s,
            u"/message/9/react/r-4"_s,
            {},
            u"Failed to remove reaction"_s,
            [](MessageRemoteDataSource &r) { return errorOf(r.removeReaction(u"9"_s, u"r-4"_s)); }},
        MessageCallCase{"forward", "POST", u"/message/{id}/forward"_s, u"/message/9/forward"_s,
                        R"({"slug":"room-2"})", u"Failed to forward message"_s,
                        [](MessageRemoteDataSource &r) {
                            return errorOf(r.forwardMessage(u"9"_s, u"room-2"_s));
                        }},
        MessageCallCase{
            "start_auto_delete",
            "POST",
            u"/message/{id}/auto-delete/start"_s,
            u"/message/9/auto-delete/start"_s,
            {},
            u"Failed to start the auto-delete clock"_s,
            [](MessageRemoteDataSource &r) { return errorOf(r.startAutoDelete(u"9"_s)); }},
        MessageCallCase{"auto_delete",
                        "DELETE",
                        u"/message/{id}/auto-delete"_s,
                        u"/message/9/auto-delete"_s,
                        {},
                        u"Failed to auto-delete the message"_s,
                        [](MessageRemoteDataSource &r) { return errorOf(r.autoDelete(u"9"_s)); }}),
    [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

} // namespace
} // namespace tavrin::test
