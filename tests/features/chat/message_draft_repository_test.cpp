/*
 * Runs the message draft repository against a fake HTTP service and checks both directions of the
 * traffic. One group looks at what is sent: form fields and their order, and the query of a list
 * request. The others script a raw answer and look at what the caller gets: a key or failure text
 * for each status and body, or the rows and page record of a list. Most tests are tables whose
 * rows carry the input and the expected result, with the shared fixture providing service and
 * repository.
 */
#include "core/network/exception_handler.h"
#include "core/network/http_test_fixture.h"
#include "fake_service/chat_routes.h"
#include "fake_service/draft_routes.h"
#include "features/chat/data/message_draft_repository_impl.h"

#include <QJsonArray>

#include <functional>
#include <type_traits>
#include <utility>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

using DraftWrite = MessageDraftRepository::DraftWrite;

/// The report drafts on the fake service over loopback.
class MessageDraftRemote : public HttpFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the routes and the repository below use its service
        // and api.
        HttpFixture::SetUp();
        installChatRoutes(service, chat);
        // The draft routes are given the same chat model as the chat routes, so the conversation
        // added next is visible to both.
        drafts = installDraftRoutes(service, chat);
        // Its slug, report-1, is the one that the drafts in these tests are written to.
        chat->putConversation(QJsonObject{{u"id"_s, u"c-1"_s}, {u"slug"_s, u"report-1"_s}},
                              {u"u1"_s});
        repository = std::make_unique<MessageDraftRepositoryImpl>(*api, clock);
    }

    /// The parts of the last request to `path`: "name=value" in order.
    QStringList sentParts(const QByteArray &method, const QString &path)
    {
        QStringList parts;
        const std::optional<FakeRequest> sent = service.lastRequest(method, path);
        // A request that never came yields a marker instead of an empty list, so it cannot pass
        // for a request without fields.
        if (!sent)
            return {u"<none>"_s};
        // Repeated fields stay separate entries and nothing is sorted, so comparing the list also
        // compares the order on the wire.
        for (const FakeFormPart &part : sent->formParts())
            parts.append(QString::fromUtf8(part.name + "=" + part.content));
        return parts;
    }

    std::shared_ptr<FakeChatModel> chat = std::make_shared<FakeChatModel>();
    std::shared_ptr<FakeDraftStore> drafts;
    std::unique_ptr<MessageDraftRepositoryImpl> repository;
};

struct DraftFormCase {
    const char *name;
    DraftWrite draft;
    // The same list is expected from create, update and send, which all carry the complete draft.
    QStringList parts;
};

// The fixture already derives from ::testing::Test, so the parameter is added through
// WithParamInterface; TestWithParam would bring in a second Test base.
class DraftForms
    : public MessageDraftRemote
    , public ::testing::WithParamInterface<DraftFormCase> {};

TEST_P(DraftForms, CreateUpdateAndSendSendTheFieldsInTheirOrder)
{
    const DraftFormCase &row = GetParam();
    const Result<MessageDraft> created = runTask(repository->createMessageDraft(row.draft));
    // Stops here on failure, because the id of the created draft is needed for the calls that
    // follow.
    ASSERT_TRUE(created.isSuccess()) << created.error().value_or(QString()).toStdString();
    EXPECT_EQ(sentParts("POST", u"/message-drafts"_s), row.parts);
    // An unset upload list and an empty one both come back as an empty list.
    EXPECT_EQ(created.data()->uploadIds, row.draft.uploadIds.value_or(QStringList()));

    const QString id = created.data()->id;
    ASSERT_TRUE(runTask(repository->updateMessageDraft(id, row.draft)).isSuccess());
    // An update is also a POST, told apart from a create by the id in its path.
    EXPECT_EQ(sentParts("POST", u"/message-drafts/"_s + id), row.parts);
    const Result<QString> sent = runTask(repository->sendMessageDraft(id, row.draft));
    // This text comes from the service's answer. When an answer has none, the repository supplies
    // "draft_sent_successfully" instead, as the status table further down shows.
    EXPECT_EQ(sent.data() ? *sent.data() : QString(), u"draft_sent"_s);
    EXPECT_EQ(sentParts("POST", u"/message-drafts/"_s + id + u"/send"_s), row.parts);
}

// The upload ids are deliberately out of sorted order, so up-3, up-1, up-2 can only come out right
// if the given order is kept. The message of that case holds non-ASCII text and an escaped line
// break, which must arrive unchanged as UTF-8. In the other two cases the optional fields are left
// out altogether, not sent empty.
INSTANTIATE_TEST_SUITE_P(
    Forms, DraftForms,
    ::testing::Values(DraftFormCase{"no_upload_reply_or_time_sends_none_of_them",
                                    DraftWrite{u"report-1"_s, u"plain"_s, std::nullopt,
                                               std::nullopt, std::nullopt},
                                    {u"slug=report-1"_s, u"message=plain"_s}},
                      DraftFormCase{"an_empty_upload_list_sends_no_upload_field",
                                    DraftWrite{u"report-1"_s, u"plain"_s, QStringList(),
                                               std::nullopt, std::nullopt},
                                    {u"slug=report-1"_s, u"message=plain"_s}},
                      DraftFormCase{"three_uploads_repeat_the_field_in_order_then_reply_and_time",
                                    DraftWrite{u"report-1"_s, u"[{\"insert\":\"ဟုတ်\\n\"}]"_s,
                                               QStringList{u"up-3"_s, u"up-1"_s, u"up-2"_s},
                                               u"70001"_s, u"2024-03-02T08:30:00.000Z"_s},
                                    {u"slug=report-1"_s, u"message=[{\"insert\":\"ဟုတ်\\n\"}]"_s,
                                     u"upload_ids[]=up-3"_s, u"upload_ids[]=up-1"_s,
                                     u"upload_ids[]=up-2"_s, u"reply_to_id=70001"_s,
                                     u"scheduled_at=2024-03-02T08:30:00.000Z"_s}}),
    [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(MessageDraftRemote, ListsAskThirtyAPageAndOnlyTheSlugAndPageGiven)
{
    (void)runTask(repository->getMessageDrafts(std::nullopt, std::nullopt, u""_s));
    // Without a page and with an empty slug, neither parameter appears; the page size is sent even
    // though the caller gave none.
    EXPECT_EQ(service.lastRequest("GET", u"/message-drafts"_s)->query.toString(), u"per_page=30"_s);
    (void)runTask(repository->getMessageDrafts(2, std::nullopt, u"report-1"_s));
    EXPECT_EQ(service.lastRequest("GET", u"/message-drafts"_s)->query.toString(),
              u"conversation_slug=report-1&page=2&per_page=30"_s);
}

/// One answer of the service and what the caller gets from it.
struct DraftAnswerCase {
    const char *name;
    QByteArray method;
    // A route pattern, not a path: "{id}" stands for the id in the call, here 3000.
    QString pattern;
    int status;
    QByteArray body;
    bool succeeds;
    /// The answer's key, or the failure text; empty with `generic`.
    QString text;
    // When true, text is ignored and the expected message is the one that ExceptionHandler gives
    // for an empty Failure. As call comes after this member, the table rows have to write the
    // value out even when it is false.
    bool generic = false;
    /// The call: its key (or empty for a draft) or its failure text.
    std::function<QCoro::Task<std::pair<bool, QString>>(MessageDraftRepositoryImpl &)> call;
};

// Brings results of different types to one pair, success and text, so that a single table can hold
// calls returning a draft, a page or a key. The task is taken by value and so lives in this
// coroutine's frame while it is awaited.
template <class T>
QCoro::Task<std::pair<bool, QString>> draftOutcomeOf(QCoro::Task<Result<T>> task)
{
    const Result<T> result = co_await std::move(task);
    // The pointer leads into result, so the message is copied into the pair before result goes
    // away.
    if (const Failure *failure = result.failure())
        co_return std::pair(false, failure->message);
    // The choice has to be made at compile time: for a draft or a page, a pair built from
    // *result.data() would have a type that this coroutine cannot return.
    if constexpr (std::is_same_v<T, QString>)
        co_return std::pair(true, *result.data());
    else
        co_return std::pair(true, QString());
}

DraftWrite plainDraft()
{
    return DraftWrite{u"report-1"_s, u"plain"_s, std::nullopt, std::nullopt, std::nullopt};
}

auto draftCreate = [](MessageDraftRepositoryImpl &r) {
    return draftOutcomeOf(r.createMessageDraft(plainDraft()));
};
// The id is arbitrary. The answer is scripted, so no draft with this id has to exist in the fake
// store.
auto draftUpdate = [](MessageDraftRepositoryImpl &r) {
    return draftOutcomeOf(r.updateMessageDraft(u"3000"_s, plainDraft()));
};
auto draftSend = [](MessageDraftRepositoryImpl &r) {
    return draftOutcomeOf(r.sendMessageDraft(u"3000"_s, plainDraft()));
};
auto draftDelete = [](MessageDraftRepositoryImpl &r) {
    return draftOutcomeOf(r.deleteMessageDraft(u"3000"_s));
};
auto draftList = [](MessageDraftRepositoryImpl &r) {
    return draftOutcomeOf(r.getMessageDrafts(1, std::nullopt, u"report-1"_s));
};

class DraftAnswers
    : public MessageDraftRemote
    , public ::testing::WithParamInterface<DraftAnswerCase> {};

TEST_P(DraftAnswers, FoldIntoTheKeyOrTheFailure)
{
    const DraftAnswerCase &row = GetParam();
    // The scripted answer must be in place before the call, since the request is answered while
    // runTask runs.
    service.script(row.method, row.pattern,
                   FakeAnswer(FakeResponse::raw(row.status, row.body, "application/json")));
    const auto [ok, text] = runTask(row.call(*repository));
    EXPECT_EQ(ok, row.succeeds);
    // The generic text is computed rather than spelled out, so the test holds when its wording
    // changes.
    EXPECT_EQ(text, row.generic ? ExceptionHandler::handleException(Failure{}) : row.text);
}

const QByteArray kDraftBody = R"({"data":{"id":"3000","message":"plain"}})";

// Each call has its own set of accepted statuses; being in the 200 range is not enough. Create
// takes 201 but not 204, update refuses 204, send takes 200 and 204 but not 206, and a list
// refuses 201. For send and delete, a missing or null message gives the fixed key, whereas a
// message of another type, such as 5, is a failure with the generic text. An error from the
// service, such as the 403, keeps the service's own message.
INSTANTIATE_TEST_SUITE_P(
    Statuses, DraftAnswers,
    ::testing::Values(
        DraftAnswerCase{"create_201",
                        "POST",
                        u"/message-drafts"_s,
                        201,
                        kDraftBody,
                        true,
                        {},
                        false,
                        draftCreate},
        DraftAnswerCase{"create_204_is_a_failure",
                        "POST",
                        u"/message-drafts"_s,
                        204,
                        {},
                        false,
                        u"Failed to create draft"_s,
                        false,
                        draftCreate},
        DraftAnswerCase{"update_204_is_a_failure",
                        "POST",
                        u"/message-drafts/{id}"_s,
                        204,
                        {},
                        false,
                        u"Failed to update draft"_s,
                        false,
                        draftUpdate},
        DraftAnswerCase{"update_with_a_body_that_is_no_map",
                        "POST",
                        u"/message-drafts/{id}"_s,
                        200,
                        "[1]",
                        false,
                        {},
                        true,
                        draftUpdate},
        DraftAnswerCase{"send_204_without_a_body_is_the_fixed_key",
                        "POST",
                        u"/message-drafts/{id}/send"_s,
                        204,
                        {},
                        true,
                        u"draft_sent_successfully"_s,
                        false,
                        draftSend},
        DraftAnswerCase{"send_200_with_its_message", "POST", u"/message-drafts/{id}/send"_s, 200,
                        R"({"message":"sent"})", true, u"sent"_s, false, draftSend},
        DraftAnswerCase{"send_206_is_refused",
                        "POST",
                        u"/message-drafts/{id}/send"_s,
                        206,
                        {},
                        false,
                        u"Failed to send draft"_s,
                        false,
                        draftSend},
        DraftAnswerCase{"delete_204_is_the_fixed_key",
                        "DELETE",
                        u"/message-drafts/{id}"_s,
                        204,
                        {},
                        true,
                        u"draft_deleted_successfully"_s,
                        false,
                        draftDelete},
        DraftAnswerCase{"delete_with_a_null_message_is_the_fixed_key", "DELETE",
                        u"/message-drafts/{id}"_s, 200, R"({"message":null})", true,
                        u"draft_deleted_successfully"_s, false, draftDelete},
        DraftAnswerCase{"delete_with_a_message_that_is_no_text",
                        "DELETE",
                        u"/message-drafts/{id}"_s,
                        200,
                        R"({"message":5})",
                        false,
                        {},
                        true,
                        draftDelete},
        DraftAnswerCase{"delete_refused_by_the_service_keeps_its_message", "DELETE",
                        u"/message-drafts/{id}"_s, 403, R"({"message":"Not your draft"})", false,
                        u"Not your draft"_s, false, draftDelete},
        DraftAnswerCase{"list_201_is_refused", "GET", u"/message-drafts"_s, 201, R"({"data":[]})",
                        false, u"Failed to fetch drafts"_s, false, draftList}),
    [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

/// A list answer and the page it gives.
struct DraftPageCase {
    const char *name;
    QByteArray body;
    QStringList ids;
    // Compared field by field in the test; the trailing nullopt takes no part in the comparison.
    PageMeta meta;
    bool hasNext;
};

class DraftPages
    : public MessageDraftRemote
    , public ::testing::WithParamInterface<DraftPageCase> {};

TEST_P(DraftPages, ReadTheRowsThatAreMapsAndFillThePageRecord)
{
    service.script("GET", u"/message-drafts"_s,
                   FakeAnswer(FakeResponse::raw(200, GetParam().body, "application/json")));
    // Page 2 is requested, and that number reappears as current and last page wherever the answer
    // has no page record of its own.
    const Result<PaginatedMessageDrafts> page =
        runTask(repository->getMessageDrafts(2, std::nullopt, u"report-1"_s));
    // Even a body of the wrong shape counts as success for a list, unlike for an update, where
    // "[1]" is a failure.
    ASSERT_TRUE(page.isSuccess());
    QStringList ids;
    for (const MessageDraft &draft : page.data()->drafts)
        ids.append(draft.id);
    EXPECT_EQ(ids, GetParam().ids);
    EXPECT_EQ(page.data()->meta.currentPage, GetParam().meta.currentPage);
    EXPECT_EQ(page.data()->meta.lastPage, GetParam().meta.lastPage);
    EXPECT_EQ(page.data()->meta.perPage, GetParam().meta.perPage);
    EXPECT_EQ(page.data()->meta.total, GetParam().meta.total);
    // Follows from current and last page: 2 of 2 has no more, 2 of 4 has.
    EXPECT_EQ(page.data()->meta.hasMorePages(), GetParam().hasNext);
}

// In the first case the 7 is skipped as a row but still counted, so two ids go with a total of 3.
// Without a meta object the record is filled from the request: page 2 of 2 with 30 a page. In the
// last case the service's numbers are used instead, so the total is 95 although only one row was
// sent.
INSTANTIATE_TEST_SUITE_P(
    Shapes, DraftPages,
    ::testing::Values(
        DraftPageCase{"two_maps_and_a_number_count_three",
                      R"({"data":[{"id":"a"},7,{"id":"b"}]})",
                      {u"a"_s, u"b"_s},
                      PageMeta{2, 2, 30, 3, std::nullopt},
                      false},
        DraftPageCase{"a_body_that_is_no_map_is_an_empty_page",
                      R"([{"id":"a"}])",
                      {},
                      PageMeta{2, 2, 30, 0, std::nullopt},
                      false},
        DraftPageCase{"data_that_is_no_list_is_an_empty_page",
                      R"({"data":{"id":"a"}})",
                      {},
                      PageMeta{2, 2, 30, 0, std::nullopt},
                      false},
        DraftPageCase{
            "the_envelope_wins",
            R"({"data":[{"id":"a"}],"meta":{"current_page":2,"last_page":4,"per_page":30,"total":95}})",
            {u"a"_s},
            PageMeta{2, 4, 30, 95, std::nullopt},
            true}),
    [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

} // namespace
} // namespace tavrin::test
