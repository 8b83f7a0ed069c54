/*
 * Checks the chat's secondary calls from both sides against a fake HTTP service: the request that
 * goes out and the Result the caller gets back. Two table-driven suites script an answer under a
 * route pattern, run the row's stored call and compare the outcome, while small coroutine adapters
 * reduce Results of different types to one type the tables can hold. The plain tests mostly let
 * the installed routes answer from a FakeChatModel shared with the test, so what one call stores
 * the next can read, and they script an answer where a special reply is wanted. A script must be
 * in place before its call starts, and time-dependent tests move the fixture's clock by hand.
 */
#include "core/network/exception_handler.h"
#include "core/network/http_test_fixture.h"
#include "fake_service/chat_routes.h"
#include "fake_service/fake_gate.h"
#include "features/chat/data/message_refactor_repository_impl.h"
#include "features/chat/data/message_remote_data_source.h"

#include <QJsonArray>

#include <functional>
#include <type_traits>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin::test {
namespace {

/// The side requests of the chat over the fake service on loopback: edits,
/// several messages at once, buzz, pins, mention candidates, comments, the
/// edit history and the rewrite.
class MessageSideCalls : public HttpFixture {
protected:
    // The base set-up comes first because the routes and the data source are built from the
    // service, api, clock and random that HttpFixture supplies. Both rooms are stored with u1, the
    // sender putMine uses; room-2 is there as the target for forwards.
    void SetUp() override
    {
        HttpFixture::SetUp();
        installChatRoutes(service, model);
        model->putConversation(QJsonObject{{u"id"_s, u"c-1"_s}, {u"slug"_s, u"room-1"_s}},
                               {u"u1"_s});
        model->putConversation(QJsonObject{{u"id"_s, u"c-2"_s}, {u"slug"_s, u"room-2"_s}},
                               {u"u1"_s});
        remote = std::make_unique<MessageRemoteDataSource>(*api, clock, random);
    }

    // Stores a message from u1 straight in the model, with no HTTP request, so it does not show up
    // among the service's recorded requests. The JSON passed in has no id; the returned one is
    // read from the object the model hands back.
    QString putMine(const QString &text)
    {
        return model
            ->putMessage(u"room-1"_s, QJsonObject{{u"sender_id"_s, u"u1"_s}, {u"message"_s, text}})
            .value(u"id"_s)
            .toString();
    }

    // Shared with the installed routes, so a test can prepare or inspect the same state the
    // service answers from.
    std::shared_ptr<FakeChatModel> model = std::make_shared<FakeChatModel>();
    std::unique_ptr<MessageRemoteDataSource> remote;
};

// Reduces a call of any result type to its error text, with nullopt meaning success. This lets one
// table hold calls that return lists, single comments or pages. The task is taken by value, so the
// coroutine frame owns it until it has been awaited.
template <typename T>
QCoro::Task<std::optional<QString>> sideErrorOf(QCoro::Task<Result<T>> task)
{
    // The result stays in a local because `failure` points into it and is read afterwards.
    const Result<T> result = co_await std::move(task);
    if (const Failure *failure = result.failure())
        co_return failure->message;
    co_return std::nullopt;
}

/// One request: what goes out, and what each answer status gives the caller.
struct SideCallCase {
    // Becomes the last part of the test's name, so it must be unique in the table and use only
    // letters, digits and underscores.
    const char *name;
    QByteArray method;
    // The template an answer is scripted under, such as /message/{id}/edit. `path` is the concrete
    // form, /message/9/edit, used to look up the recorded request, so the pair also shows that the
    // ids land in the right segments.
    QString pattern;
    QString path;
    // Compared as one decoded string, so the order of the parameters counts too. Empty means the
    // request must carry no query.
    QString query;
    // Compared byte for byte: key order, spacing and escaping are all part of the expectation.
    // Left empty for requests without a body.
    QByteArray body;
    /// The call's own text for a success status it does not accept.
    QString refusedText;
    /// A success status it does not accept (statuses it accepts never give refusedText).
    int refusedStatus;
    /// The statuses it accepts, each answered with `okBody`.
    std::vector<int> okStatuses;
    // Sent with every status in okStatuses, so it must be readable for the call under each of
    // them. The deletes leave it empty, which makes them succeed without a body on 200 and 201 as
    // well as on 204.
    QByteArray okBody;
    // Takes the data source as an argument because the rows are built before any fixture object
    // exists.
    std::function<QCoro::Task<std::optional<QString>>(MessageRemoteDataSource &)> call;
};

// GoogleTest makes a new fixture for each row, so scripts and recorded requests do not carry over
// from one row to the next.
class SideCallRequests
    : public MessageSideCalls
    , public ::testing::WithParamInterface<SideCallCase> {};

// Runs the same call once per accepted status, then once each for the refused success status, a
// 422 and a 500. The request is checked after the accepted runs and before the refusals, so the
// recorded one belongs to the last accepted status.
TEST_P(SideCallRequests, SendTheirRequestAndFoldEveryStatus)
{
    const SideCallCase &row = GetParam();
    for (const int status : row.okStatuses) {
        service.script(row.method, row.pattern,
                       FakeAnswer(FakeResponse::raw(status, row.okBody, "application/json")));
        // A non-fatal check, so the remaining statuses still run after a mismatch; the streamed
        // status tells which one failed.
        EXPECT_EQ(runTask(row.call(*remote)), std::nullopt) << status;
    }
    const std::optional<FakeRequest> sent = service.lastRequest(row.method, row.path);
    // Fatal, because the next lines dereference `sent`. It fails when nothing was sent to the
    // concrete path.
    ASSERT_TRUE(sent);
    // Full decoding keeps percent-escapes out of the comparison, so a time such as 09:00:05
    // matches whether or not its colons were escaped.
    EXPECT_EQ(sent->query.toString(QUrl::FullyDecoded), row.query);
    EXPECT_EQ(sent->body, row.body);

    // Another success status is the call's own refusal, never a success.
    service.script(row.method, row.pattern, FakeAnswer(FakeResponse::raw(row.refusedStatus, {})));
    // The answer has an empty body, so the text can only come from the call itself. For buzz, a
    // 204 must give "Failed to buzz message".
    EXPECT_EQ(runTask(row.call(*remote)), std::optional<QString>(row.refusedText));
    // The service's refusals carry its own message.
    service.script(row.method, row.pattern,
                   FakeAnswer(FakeResponse::message(422, u"Not allowed here"_s)));
    // The message in the answer wins over refusedText, and the next step expects the same for a
    // 500: "Busy" must reach the caller unchanged.
    EXPECT_EQ(runTask(row.call(*remote)), std::optional<QString>(u"Not allowed here"_s));
    service.script(row.method, row.pattern, FakeAnswer(FakeResponse::message(500, u"Busy"_s)));
    EXPECT_EQ(runTask(row.call(*remote)), std::optional<QString>(u"Busy"_s));
}

const QByteArray kSideMessage = R"({"data":{"id":"9","message":"hi"}})";
const QByteArray kSideComment = R"({"data":{"id":"c-3","content":"hi","reacts":[]}})";
// An empty list counts as a success here; nothing to show is not an error.
const QByteArray kSideList = R"({"data":[]})";
// Used by both the pinned and the mention check, which must accept a null latest_updated_at.
const QByteArray kSideCheck = R"({"data":{"latest_updated_at":null,"reset":false}})";
// The sync answer is nested: the outer `data` is an object, and the list sits in that object's own
// `data` beside the paging flags.
const QByteArray kSideSync = R"({"data":{"data":[],"has_next":false,"reset":false}})";

// The fields are filled by position. The fourth goes out as upload_ids and the fifth as
// remove_upload_ids, so swapping them would still compile but change the meaning. The quotes in
// the text make the expected body show JSON escaping.
MessageRepository::EditRequest editWithUploads()
{
    return MessageRepository::EditRequest{
        u"9"_s, u"room-1"_s, u"new \"text\""_s, {u"up-2"_s}, {u"up-1"_s}};
}

// Each row becomes its own test, named by the lambda at the end, for example
// Calls/SideCallRequests.SendTheirRequestAndFoldEveryStatus/buzz, so a single call can be run with
// a filter.
INSTANTIATE_TEST_SUITE_P(
    Calls, SideCallRequests,
    ::testing::Values(
        SideCallCase{
            "edit_sends_upload_lists_when_given",
            "POST",
            u"/message/{id}/edit"_s,
            u"/message/9/edit"_s,
            u""_s,
            R"({"message":"new \"text\"","upload_ids":["up-2"],"remove_upload_ids":["up-1"]})",
            u"Failed to edit message"_s,
            202,
            {200, 201},
            kSideMessage,
            [](MessageRemoteDataSource &r) {
                return sideErrorOf(r.editMessage(editWithUploads()));
            }},
        SideCallCase{
            "edit_of_text_only_sends_no_lists",
            "POST",
            u"/message/{id}/edit"_s,
            u"/message/9/edit"_s,
            u""_s,
            R"({"message":"fixed"})",
            u"Failed to edit message"_s,
            202,
            {200, 201},
            kSideMessage,
            [](MessageRemoteDataSource &r) {
                // With both lists empty their keys are missing from the body altogether, rather
                // than sent as []. The room slug is part of the request struct but appears in
                // neither the path nor the body.
                return sideErrorOf(r.editMessage({u"9"_s, u"room-1"_s, u"fixed"_s, {}, {}}));
            }},
        SideCallCase{"bulk_forward",
                     "POST",
                     u"/message/forward-bulk"_s,
                     u"/message/forward-bulk"_s,
                     u""_s,
                     R"({"slug":"room-2","message_ids":["1","2"]})",
                     u"Failed to forward messages"_s,
                     204,
                     {200, 201},
                     R"({"data":[{"id":"n1"}]})",
                     [](MessageRemoteDataSource &r) {
                         // The 204 that bulk delete accepts is a refusal here: a forward yields
                         // ids of new messages, which the caller cannot work out from the ids it
                         // asked for.
                         return sideErrorOf(r.forwardMessagesBulk({u"1"_s, u"2"_s}, u"room-2"_s));
                     }},
        SideCallCase{"bulk_delete",
                     "POST",
                     u"/message/delete-bulk"_s,
                     u"/message/delete-bulk"_s,
                     u""_s,
                     R"({"message_ids":["1","2"]})",
                     u"Failed to delete messages"_s,
                     202,
                     {200, 201, 204},
                     {},
                     [](MessageRemoteDataSource &r) {
                         // Success needs no body at all. What the caller then gets as ids is
                         // checked in BulkAnswersNameWhatHappenedAndA204NamesTheAskedIds.
                         return sideErrorOf(r.deleteMessagesBulk({u"1"_s, u"2"_s}));
                     }},
        SideCallCase{"buzz",
                     "POST",
                     u"/message/{id}/buzz"_s,
                     u"/message/9/buzz"_s,
                     u""_s,
                     R"({"user_ids":["u2","u3"]})",
                     u"Failed to buzz message"_s,
                     204,
                     {200, 201},
                     R"({"data":{"message_id":"9","target_count":2}})",
                     [](MessageRemoteDataSource &r) {
                         return sideErrorOf(r.buzzMessage(u"9"_s, {u"u2"_s, u"u3"_s}));
                     }},
        SideCallCase{"pinned_page",
                     "GET",
                     u"/message/pinned-list"_s,
                     u"/message/pinned-list"_s,
                     u"slug=room-1&page=2&per_page=30"_s,
                     {},
                     u"Failed to fetch pinned messages"_s,
                     201,
                     {200},
                     kSideList,
                     [](MessageRemoteDataSource &r) {
                         // The page number is the first argument, though slug leads the query. The
                         // caller gives no page size; per_page=30 is added by the call.
                         return sideErrorOf(r.getPinnedMessages(2, u"room-1"_s));
                     }},
        SideCallCase{"pinned_check",
                     "GET",
                     u"/message/pinned-list/check"_s,
                     u"/message/pinned-list/check"_s,
                     u"slug=room-1&since=2024-03-01T09:00:05Z"_s,
                     {},
                     u"Failed to check pinned messages"_s,
                     201,
                     {200},
                     kSideCheck,
                     [](MessageRemoteDataSource &r) {
                         // The timestamp must go out exactly as given, with no reformatting.
                         return sideErrorOf(
                             r.checkPinnedMessages(u"room-1"_s, u"2024-03-01T09:00:05Z"_s));
                     }},
        SideCallCase{"mention_candidates",
                     "GET",
                     u"/conversation/{slug}/mentionable-users"_s,
                     u"/conversation/room-1/mentionable-users"_s,
                     u""_s,
                     {},
                     u"Failed to fetch mentionable users"_s,
                     201,
                     {200},
                     kSideList,
                     [](MessageRemoteDataSource &r) {
                         return sideErrorOf(r.getMentionableUsers(u"room-1"_s));
                     }},
        SideCallCase{"mention_check",
                     "GET",
                     u"/conversation/{slug}/mentionable-users/check"_s,
                     u"/conversation/room-1/mentionable-users/check"_s,
                     u"since=2024-01-01"_s,
                     {},
                     u"Failed to check mentionable users"_s,
                     201,
                     {200},
                     kSideCheck,
                     [](MessageRemoteDataSource &r) {
                         return sideErrorOf(r.checkMentionableUsers(u"room-1"_s, u"2024-01-01"_s));
                     }},
        SideCallCase{"mention_sync_leaves_out_an_empty_since_id",
                     "GET",
                     u"/conversation/{slug}/mentionable-users/sync"_s,
                     u"/conversation/room-1/mentionable-users/sync"_s,
                     u"per_page=30&since=2024-01-01"_s,
                     {},
                     u"Failed to sync mentionable users"_s,
                     201,
                     {200},
                     kSideSync,
                     [](MessageRemoteDataSource &r) {
                         // The empty third argument must leave no trace: the query ends after
                         // `since`, with no key that has an empty value. As with the pinned page,
                         // per_page=30 is added by the call.
                         return sideErrorOf(
                             r.syncMentionableUsers(u"room-1"_s, u"2024-01-01"_s, u""_s));
                     }},
        SideCallCase{"comments",
                     "GET",
                     u"/message/{id}/comments"_s,
                     u"/message/9/comments"_s,
                     u"slug=room-1"_s,
                     {},
                     u"Failed to fetch comments"_s,
                     201,
                     {200},
                     kSideList,
                     [](MessageRemoteDataSource &r) {
                         // Reading passes the slug in the query, while creating a comment puts it
                         // in the JSON body.
                         return sideErrorOf(r.getComments(u"9"_s, u"room-1"_s));
                     }},
        SideCallCase{"create_comment",
                     "POST",
                     u"/message/{id}/comments"_s,
                     u"/message/9/comments"_s,
                     u""_s,
                     R"({"slug":"room-1","content":"Looks good"})",
                     u"Failed to create comment"_s,
                     202,
                     {200, 201},
                     kSideComment,
                     [](MessageRemoteDataSource &r) {
                         return sideErrorOf(r.createComment(u"9"_s, u"room-1"_s, u"Looks good"_s));
                     }},
        SideCallCase{"edit_comment",
                     "POST",
                     u"/message/{id}/comments/{c}"_s,
                     u"/message/9/comments/c-3"_s,
                     u""_s,
                     R"({"content":"Better"})",
                     u"Failed to edit comment"_s,
                     202,
                     {200, 201},
                     kSideComment,
                     [](MessageRemoteDataSource &r) {
                         // Unlike creation, an edit sends the content alone; the message and the
                         // comment are identified by the path.
                         return sideErrorOf(r.editComment(u"9"_s, u"c-3"_s, u"Better"_s));
                     }},
        SideCallCase{"react_to_comment",
                     "POST",
                     u"/message/{id}/comments/{c}/react"_s,
                     u"/message/9/comments/c-3/react"_s,
                     u""_s,
                     R"({"type":"like"})",
                     u"Failed to react to comment"_s,
                     202,
                     {200, 201},
                     kSideComment,
                     [](MessageRemoteDataSource &r) {
                         return sideErrorOf(r.reactComment(u"9"_s, u"c-3"_s, u"like"_s));
                     }},
        SideCallCase{"remove_comment_reaction_by_its_id",
                     "DELETE",
                     u"/message/{id}/comments/{c}/react/{r}"_s,
                     u"/message/9/comments/c-3/react/r-7"_s,
                     u""_s,
                     {},
                     u"Failed to remove comment reaction"_s,
                     202,
                     {200, 201},
                     kSideComment,
                     [](MessageRemoteDataSource &r) {
                         // The last path segment is the id of the reaction, r-7, not its type such
                         // as "like", and the request has no body.
                         return sideErrorOf(r.removeCommentReact(u"9"_s, u"c-3"_s, u"r-7"_s));
                     }},
        SideCallCase{"delete_comment",
                     "DELETE",
                     u"/message/{id}/comments/{c}"_s,
                     u"/message/9/comments/c-3"_s,
                     u""_s,
                     {},
                     u"Failed to delete comment"_s,
                     202,
                     {200, 201, 204},
                     {},
                     [](MessageRemoteDataSource &r) {
                         // Shares its path with edit_comment; the DELETE method alone tells the
                         // two requests apart.
                         return sideErrorOf(r.deleteComment(u"9"_s, u"c-3"_s));
                     }},
        SideCallCase{
            "edit_logs",
            "GET",
            u"/message/{id}/edit-logs"_s,
            u"/message/9/edit-logs"_s,
            u""_s,
            {},
            u"Failed to fetch edit logs"_s,
            201,
            {200},
            kSideList,
            [](MessageRemoteDataSource &r) { return sideErrorOf(r.getEditLogs(u"9"_s)); }}),
    [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

/// A list answer read for what it holds, or refused for its shape.
struct SideShapeCase {
    const char *name;
    QString pattern;
    // Sent as JSON with status 200, so the outcome depends on the shape alone and not on the
    // status.
    QByteArray body;
    /// What the call reads (ids in order), or nullopt for the generic failure.
    std::optional<QStringList> expected;
    // Gives the ids as a list when the call succeeds. An empty list and nullopt are different
    // outcomes and must stay so.
    std::function<QCoro::Task<std::optional<QStringList>>(MessageRemoteDataSource &)> call;
};

// The reader is a std::function: a lambda's type kept in the coroutine frame
// has no linkage, which the unity build refuses.
template <typename T>
QCoro::Task<std::optional<QStringList>>
sideIdsOf(QCoro::Task<Result<T>> task,
          std::type_identity_t<std::function<QStringList(const T &)>> ids)
{
    // T is deduced from the task alone: type_identity_t keeps `ids` out of deduction, so callers
    // can pass a plain lambda, which could not otherwise be matched against a std::function of T.
    const Result<T> result = co_await std::move(task);
    if (!result.data())
        co_return std::nullopt;
    co_return ids(*result.data());
}

class SideListShapes
    : public MessageSideCalls
    , public ::testing::WithParamInterface<SideShapeCase> {};

// Guards the line between "the list is empty" and "the answer made no sense". If a wrong shape
// were read as an empty list, a caller could take it for a real answer and drop what it already
// holds.
TEST_P(SideListShapes, ReadWhatTheyHoldAndNeverTakeAWrongShapeForNothing)
{
    const SideShapeCase &row = GetParam();
    service.script("GET", row.pattern,
                   FakeAnswer(FakeResponse::raw(200, row.body, "application/json")));
    // The comparison is between optionals, so an expected QStringList{} is met only by a success
    // with no entries, never by a failure.
    EXPECT_EQ(runTask(row.call(*remote)), row.expected);
}

QCoro::Task<std::optional<QStringList>> commentIds(MessageRemoteDataSource &r)
{
    return sideIdsOf(r.getComments(u"9"_s, u"room-1"_s), [](const QList<CommentResponse> &list) {
        QStringList ids;
        for (const CommentResponse &c : list)
            ids.append(c.id);
        return ids;
    });
}

// Used for the strict case: one candidate whose id is the number 5 must fail the whole list
// instead of being skipped.
QCoro::Task<std::optional<QStringList>> candidateIds(MessageRemoteDataSource &r)
{
    return sideIdsOf(r.getMentionableUsers(u"room-1"_s),
                     [](const QList<MentionableUserModel> &list) {
                         QStringList ids;
                         for (const MentionableUserModel &u : list)
                             ids.append(u.id);
                         return ids;
                     });
}

// Packs each entry into id:editor:previous text, so one string covers three fields. An entry with
// no editor and no previous text, {"id":"e2"}, comes out as "e2::-": the name is empty and the
// dash stands for a missing `from`.
QCoro::Task<std::optional<QStringList>> editLogIds(MessageRemoteDataSource &r)
{
    return sideIdsOf(r.getEditLogs(u"9"_s), [](const QList<EditLogEntry> &list) {
        QStringList ids;
        for (const EditLogEntry &e : list)
            ids.append(e.id + u':' + e.editedBy.name + u':' + e.from.value_or(u"-"_s));
        return ids;
    });
}

// Reads the messages out of the page object, since the pinned call returns a MessageListResponse
// rather than a bare list.
QCoro::Task<std::optional<QStringList>> pinnedIds(MessageRemoteDataSource &r)
{
    return sideIdsOf(r.getPinnedMessages(1, u"room-1"_s), [](const MessageListResponse &page) {
        QStringList ids;
        for (const ChatMessageModel &m : page.messages)
            ids.append(m.id);
        return ids;
    });
}

// How strict the reading is depends on the call. Comments skip a stray 7 and keep c1 and c2, while
// edit logs fail as a whole on a stray "e2". A null profile is accepted, but a profile of 3 is
// not.
INSTANTIATE_TEST_SUITE_P(
    Shapes, SideListShapes,
    ::testing::Values(
        SideShapeCase{"comments_in_data", u"/message/{id}/comments"_s,
                      R"({"data":[{"id":"c1","content":"a"},7,{"id":"c2","content":"b"}]})",
                      QStringList{u"c1"_s, u"c2"_s}, commentIds},
        SideShapeCase{"comments_as_a_bare_list", u"/message/{id}/comments"_s,
                      R"([{"id":"c1","content":"a"}])", QStringList{u"c1"_s}, commentIds},
        SideShapeCase{"comments_without_a_list_fail", u"/message/{id}/comments"_s,
                      R"({"message":"ok"})", std::nullopt, commentIds},
        SideShapeCase{"candidates_without_a_list_fail_so_the_cache_stays",
                      u"/conversation/{slug}/mentionable-users"_s, R"({"data":{"id":"u1"}})",
                      std::nullopt, candidateIds},
        SideShapeCase{"candidate_of_the_wrong_kind_fails",
                      u"/conversation/{slug}/mentionable-users"_s, R"({"data":[{"id":5}]})",
                      std::nullopt, candidateIds},
        SideShapeCase{
            "edit_logs_read_editor_and_previous_text", u"/message/{id}/edit-logs"_s,
            R"({"data":[{"id":"e1","edited_by":{"id":"u1","name":"Ann","profile":null},"from":"old"},{"id":"e2"}]})",
            QStringList{u"e1:Ann:old"_s, u"e2::-"_s}, editLogIds},
        SideShapeCase{"edit_log_row_that_is_no_object_fails", u"/message/{id}/edit-logs"_s,
                      R"({"data":[{"id":"e1"},"e2"]})", std::nullopt, editLogIds},
        SideShapeCase{"edit_log_profile_of_the_wrong_kind_fails", u"/message/{id}/edit-logs"_s,
                      R"({"data":[{"id":"e1","edited_by":{"profile":3}}]})", std::nullopt,
                      editLogIds},
        SideShapeCase{"pinned_empty_list_is_empty", u"/message/pinned-list"_s,
                      R"({"data":[],"meta":{"total":0}})", QStringList{}, pinnedIds},
        SideShapeCase{"pinned_without_data_fails", u"/message/pinned-list"_s,
                      R"({"meta":{"total":0}})", std::nullopt, pinnedIds},
        SideShapeCase{"pinned_data_of_another_kind_fails", u"/message/pinned-list"_s,
                      R"({"data":{"id":"1"}})", std::nullopt, pinnedIds}),
    [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

// The first half is answered from the model, the second from scripts, which allow replies such as
// a bodiless 204 or a list with broken entries.
TEST_F(MessageSideCalls, BulkAnswersNameWhatHappenedAndA204NamesTheAskedIds)
{
    const QString a = putMine(u"a"_s);
    const QString b = putMine(u"b"_s);
    // Belongs to u2 and has a fixed id, so the test can ask for its deletion by name.
    model->putMessage(u"room-1"_s, QJsonObject{{u"id"_s, u"99999"_s}, {u"sender_id"_s, u"u2"_s}});
    // Only the user's own messages go; the service names them.
    const auto deleted = runTask(remote->deleteMessagesBulk({a, u"99999"_s}));
    ASSERT_TRUE(deleted.isSuccess());
    // The call succeeds although one of the two ids was not deleted, so callers must go by the
    // returned ids and not by the ones they sent.
    EXPECT_EQ(*deleted.data(), QStringList{a});
    EXPECT_TRUE(model->findMessage(u"99999"_s));

    const auto forwarded = runTask(remote->forwardMessagesBulk({b}, u"room-2"_s));
    ASSERT_TRUE(forwarded.isSuccess());
    ASSERT_EQ(forwarded.data()->size(), 1);
    // The returned id must be that of the copy in room-2, not of the source message b. Room-2 held
    // no messages before, so its first one is the copy.
    EXPECT_EQ(model->messages(u"room-2"_s).first().value(u"id"_s).toString(),
              forwarded.data()->first());

    // A 204 has no body to name ids, so the call falls back to the list it was given. Ids 7 and 8
    // were never put in the model, which shows that the result comes from the arguments.
    service.script("POST", u"/message/delete-bulk"_s, FakeAnswer(FakeResponse::raw(204, {})));
    EXPECT_EQ(*runTask(remote->deleteMessagesBulk({u"7"_s, u"8"_s})).data(),
              (QStringList{u"7"_s, u"8"_s}));
    service.script("POST", u"/message/forward-bulk"_s,
                   FakeAnswer(FakeResponse::raw(
                       200, R"({"data":[{"id":"n1"},{"id":""},{"x":1},"n3",{"id":"n4"}]})",
                       "application/json")));
    // Of the five entries, n1 and n4 survive. The empty id, the object without an id and the bare
    // string "n3" are dropped without failing the call.
    EXPECT_EQ(*runTask(remote->forwardMessagesBulk({u"1"_s}, u"room-2"_s)).data(),
              (QStringList{u"n1"_s, u"n4"_s}));
    // An empty selection is a failure with its own text, not a success with no ids. Should the
    // call succeed by mistake, value_or gives an empty string and the comparison fails cleanly.
    EXPECT_EQ(runTask(remote->deleteMessagesBulk({})).error().value_or(QString()),
              u"Choose messages to delete."_s);
}

// Edits through the service and then reads the history back, so the log entry comes from the edit
// itself and not from prepared data.
TEST_F(MessageSideCalls, AnEditIsTheSendersOwnAndLeavesItsHistory)
{
    const QString id = putMine(u"first"_s);
    const auto edited = runTask(remote->editMessage({id, u"room-1"_s, u"second"_s, {}, {}}));
    ASSERT_TRUE(edited.isSuccess()) << edited.error().value_or(QString()).toStdString();
    EXPECT_EQ(edited.data()->message, u"second"_s);
    const auto logs = runTask(remote->getEditLogs(id));
    ASSERT_TRUE(logs.isSuccess());
    ASSERT_EQ(logs.data()->size(), 1);
    // `from` holds the text before the edit; the new text was already checked on the edit's own
    // answer.
    EXPECT_EQ(logs.data()->first().from, std::optional<QString>(u"first"_s));

    model->putMessage(u"room-1"_s, QJsonObject{{u"id"_s, u"88888"_s}, {u"sender_id"_s, u"u2"_s}});
    // The message exists but was sent by u2, so the refusal is about ownership and not about a
    // missing message.
    EXPECT_EQ(runTask(remote->editMessage({u"88888"_s, u"room-1"_s, u"mine now"_s, {}, {}}))
                  .error()
                  .value_or(QString()),
              u"You can only edit your own messages."_s);
}

// The first answer says that an upload is not finished. The call must wait on the clock and send
// the edit again by itself, without the caller seeing the first refusal.
TEST_F(MessageSideCalls, AnEditWaitsForAnUnsettledUpload)
{
    const QString id = putMine(u"first"_s);
    // Covers the first request; the second has to be answered by the installed route, which is how
    // the edit can end in success.
    service.script("POST", u"/message/{id}/edit"_s, FakeAnswer(FakeResponse::uploadNotCompleted()));
    // Not passed to runTask yet, because the call will pause on a clock that moves only when the
    // test advances it.
    auto editing = remote->editMessage({id, u"room-1"_s, u"with file"_s, {u"up-1"_s}, {}});
    // Looks for a timer due in under a second, which sets the short retry delay apart from longer
    // timers such as a request timeout. nextDueIn may be empty, so it is tested before it is read.
    // One second is then enough to pass the delay.
    advanceWhen([&] { return clock.nextDueIn() && *clock.nextDueIn() < 1s; }, 1s);
    const auto edited = runTask(std::move(editing));
    ASSERT_TRUE(edited.isSuccess()) << edited.error().value_or(QString()).toStdString();
    // One refused request and one repeat; a higher count would mean that the call retried after it
    // had already succeeded.
    EXPECT_EQ(service.requests("POST", u"/message/{id}/edit"_s).size(), 2);
}

// Each step uses ids from the answer before it, so a comment or reaction id that was read wrongly
// breaks the following call.
TEST_F(MessageSideCalls, CommentsRoundTripThroughTheService)
{
    const QString id = putMine(u"report"_s);
    const auto made = runTask(remote->createComment(id, u"room-1"_s, u"First"_s));
    ASSERT_TRUE(made.isSuccess()) << made.error().value_or(QString()).toStdString();
    const auto reacted = runTask(remote->reactComment(id, made.data()->id, u"like"_s));
    ASSERT_TRUE(reacted.isSuccess());
    // Fatal, because the next call takes the id of the first reaction in this list.
    ASSERT_EQ(reacted.data()->reacts.size(), 1);
    const auto unreacted =
        runTask(remote->removeCommentReact(id, made.data()->id, reacted.data()->reacts.first().id));
    ASSERT_TRUE(unreacted.isSuccess());
    EXPECT_TRUE(unreacted.data()->reacts.isEmpty());
    EXPECT_TRUE(runTask(remote->deleteComment(id, made.data()->id)).isSuccess()); // 204
    EXPECT_TRUE(runTask(remote->getComments(id, u"room-1"_s)).data()->isEmpty());
}

// Kept apart from MessageSideCalls because the rewrite goes through its own repository, which is
// built from the api alone and needs no conversation in the model.
class RewriteRequest : public HttpFixture {
protected:
    void SetUp() override
    {
        HttpFixture::SetUp();
        installChatRoutes(service, model);
        repository = std::make_unique<MessageRefactorRepositoryImpl>(*api);
    }
    std::shared_ptr<FakeChatModel> model = std::make_shared<FakeChatModel>();
    std::unique_ptr<MessageRefactorRepositoryImpl> repository;
};

// Starts with a rewrite answered by the model, then runs through scripted answers that must each
// give a particular error text.
TEST_F(RewriteRequest, AnswersTheTextOrSaysWhatWentWrong)
{
    // The text the model's route is to answer with; set before the call so that the route finds
    // it.
    model->rewrites = {u"Polished text"_s};
    const Result<QString> polished = runTask(repository->refactor(u"rough text"_s));
    ASSERT_TRUE(polished.data());
    EXPECT_EQ(*polished.data(), u"Polished text"_s);
    const std::optional<FakeRequest> sent = service.lastRequest("POST", u"/message/refactor"_s);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->body, R"({"message":"rough text"})");

    // Pairs each answer with the error it must give. The 202 fails on its status even though its
    // body is readable, and the text includes the number. A 200 whose message is a number, or
    // whose body is an array, gives the "Unexpected response" text, while the 422 and 500 pass on
    // their own message.
    const std::vector<std::pair<FakeResponse, QString>> answers{
        {FakeResponse::raw(202, R"({"message":"x"})", "application/json"),
         u"Refactor request failed (202)"_s},
        {FakeResponse::raw(200, R"({"message":5})", "application/json"),
         u"Unexpected response from refactor endpoint"_s},
        {FakeResponse::raw(200, R"(["x"])", "application/json"),
         u"Unexpected response from refactor endpoint"_s},
        {FakeResponse::message(422, u"Too long."_s), u"Too long."_s},
        {FakeResponse::message(500, u"Assistant down"_s), u"Assistant down"_s}};
    for (const auto &[answer, text] : answers) {
        service.script("POST", u"/message/refactor"_s, FakeAnswer(answer));
        // error() is compared as an optional, so an answer wrongly taken for a success cannot
        // match.
        EXPECT_EQ(runTask(repository->refactor(u"x"_s)).error(), std::optional<QString>(text));
    }
}

// Shows that the rewrite has a longer limit than other requests, using the test clock so that no
// real half minute passes.
TEST_F(RewriteRequest, WaitsThirtySecondsOnTheClockNotTheUsualTwenty)
{
    // The scripted answer keeps a pointer to this local, so it has to be declared before the call
    // starts and must outlast the stall.
    FakeGate gate;
    service.script("POST", u"/message/refactor"_s, FakeAnswer::stallBeforeHeaders(&gate));
    auto rewriting = repository->refactor(u"slow"_s);
    // Makes sure the request has reached the service and is held there before any time is moved.
    ASSERT_TRUE(waitUntil([&] { return gate.heldCount() == 1; }));
    // The timer has to be running before the clock moves. If it were set after the 29 second step,
    // it would count from that later point and the final second would not bring it due.
    ASSERT_TRUE(waitForReceiveTimer(30s));
    // Already well past the usual twenty seconds, so a call that used the common limit would be
    // finished by the next check.
    clock.advance(29s);
    EXPECT_FALSE(rewriting.isReady());
    // 29 s + 1 s reaches the limit of 30 s exactly, and the call must now end as a failure
    // although the service never answered.
    clock.advance(1s);
    const Result<QString> result = runTask(std::move(rewriting));
    EXPECT_TRUE(result.isFailure());
    // Lets the held answer go while the gate still exists, as it is destroyed at the end of this
    // test.
    gate.release();
}

} // namespace
} // namespace tavrin::test
