/*
 * Reads company members through the repository and through the select provider, and checks how
 * rows, paging, filters and failures arrive. A test either queues one exact answer with script()
 * or fills the fake's own roster with seedMembers() and lets it page and filter. Calls are run to
 * their end by runTask, so the request that was sent can be inspected straight afterwards. A
 * Result holds data or a failure, and the tests assert which of the two it is before they read
 * through it.
 */
#include "member_service_fixture.h"
#include "support/case_name.h"

#include "core/types/api_message_exception.h"
#include "shared/member_picker/company_select_members_provider.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using test::FakeAnswer;
using test::FakeResponse;

// Gives the plain tests and the parameterised row cases the same way to ask for a page. GoogleTest
// builds a new fixture object for each test.
class MemberDirectory : public test::MemberServiceFixture {
protected:
    // Blocks until the fetch has finished. Without an argument the query keeps its defaults, which
    // is enough when the answer is scripted and the filters do not matter.
    Result<CompanyMemberListResponse> page(CompanyMemberQuery query = {})
    {
        return test::runTask(repository()->fetchCompanyMembers(std::move(query)));
    }
};

// The smallest active row: email, role and last login are left out, so the parsed member must
// equal expectMember(id, name) with those fields at their defaults.
QJsonObject memberJson(const QString &id, const QString &name)
{
    return QJsonObject{{u"id"_s, id}, {u"name"_s, name}, {u"active"_s, true}};
}

// Sets the page number alone. The status stays at its default, and the paging test relies on that
// when it checks that no status is sent.
CompanyMemberQuery pageOf(qint64 number)
{
    CompanyMemberQuery query;
    query.page = number;
    return query;
}

// One list of rows from the service and what has to be read from it: members, or a failed page.
struct MemberRowsCase {
    // Keep it unique and made of letters, digits and underscores, since GoogleTest refuses
    // duplicate or otherwise spelled names for parameterised tests.
    const char *name;
    QJsonArray rows;
    /// none: the page fails with the generic text.
    std::optional<QList<CompanyMember>> expected;
    // Counts the entries of the answer, kept or not: the mixed case keeps 2 of 4 and still expects
    // 4. Failing cases leave it at 0 because it is not compared there.
    qint64 total = 0;
};

// active defaults to true to match memberJson. A row without that key is read as inactive, so
// role_as_text_is_none passes false.
CompanyMember expectMember(QString id, QString name, bool active = true)
{
    CompanyMember m;
    m.id = std::move(id);
    m.name = std::move(name);
    m.active = active;
    return m;
}

class MemberRowsRead
    : public MemberDirectory
    , public ::testing::WithParamInterface<MemberRowsCase> {};

TEST_P(MemberRowsRead, PageReadsRowsStrictly)
{
    // The answer has rows but no paging data, so the total checked below has to be worked out from
    // the rows.
    m_service.script("GET", u"/company/member-list"_s,
                     FakeResponse::json(QJsonObject{{u"data"_s, GetParam().rows}}));
    const Result<CompanyMemberListResponse> answer = page();
    // A failed page has no data, so the case ends here instead of reading items.
    if (!GetParam().expected) {
        ASSERT_TRUE(answer.failure());
        EXPECT_EQ(answer.failure()->message, u"Something went wrong. Please try again."_s);
        return;
    }
    // The streamed message is evaluated just when the assertion fails, so failure() is not read on
    // an answer that has data.
    ASSERT_TRUE(answer.data()) << answer.failure()->message.toStdString();
    EXPECT_EQ(answer.data()->items, *GetParam().expected);
    EXPECT_EQ(answer.data()->meta.total, GetParam().total);
}

// Both parts are optional, so a case can expect a login whose device or address was absent.
CompanyMember withLogin(CompanyMember m, std::optional<QString> device, std::optional<QString> ip)
{
    m.lastLogin = LastLogin{std::move(device), std::move(ip)};
    return m;
}

CompanyMember withRole(CompanyMember m, MemberRole role)
{
    m.role = std::move(role);
    return m;
}

// Strictness depends on the field. A numeric id or slug, or a boolean email, fails the whole page,
// good rows included: Ann's row is valid, yet the id 7 beside it fails both. A role that is not an
// object is dropped, a numeric ip_address becomes the text "42", and a missing name is read as
// empty. Entries that are not objects are skipped but still counted.
INSTANTIATE_TEST_SUITE_P(
    Rows, MemberRowsRead,
    ::testing::Values(
        MemberRowsCase{"numeric_id_fails_the_page",
                       {memberJson(u"a"_s, u"Ann"_s), QJsonObject{{u"id"_s, 7}}},
                       std::nullopt},
        MemberRowsCase{"text_email_required",
                       {QJsonObject{{u"id"_s, u"a"_s}, {u"email"_s, true}}},
                       std::nullopt},
        MemberRowsCase{
            "role_as_text_is_none",
            {QJsonObject{{u"id"_s, u"a"_s}, {u"name"_s, u"Ann"_s}, {u"role"_s, u"admin"_s}}},
            QList<CompanyMember>{expectMember(u"a"_s, u"Ann"_s, false)},
            1},
        MemberRowsCase{"role_object_with_numeric_slug_fails",
                       {QJsonObject{{u"id"_s, u"a"_s}, {u"role"_s, QJsonObject{{u"slug"_s, 3}}}}},
                       std::nullopt},
        MemberRowsCase{"role_object_read",
                       {QJsonObject{{u"id"_s, u"a"_s},
                                    {u"active"_s, true},
                                    {u"role"_s, QJsonObject{{u"id"_s, u"r1"_s},
                                                            {u"name"_s, u"Owner"_s},
                                                            {u"slug"_s, u"owner"_s}}}}},
                       QList<CompanyMember>{withRole(expectMember(u"a"_s, {}),
                                                     MemberRole{u"r1"_s, u"Owner"_s, u"owner"_s})},
                       1},
        MemberRowsCase{
            "numeric_ip_address_kept_as_text",
            {QJsonObject{
                {u"id"_s, u"a"_s},
                {u"active"_s, true},
                {u"last_login"_s, QJsonObject{{u"device"_s, u"Pixel"_s}, {u"ip_address"_s, 42}}}}},
            QList<CompanyMember>{withLogin(expectMember(u"a"_s, {}), u"Pixel"_s, u"42"_s)},
            1},
        MemberRowsCase{
            "mixed_rows_keep_objects_and_count_all",
            {memberJson(u"a"_s, u"Ann"_s), 5, u"x"_s, memberJson(u"b"_s, u"Bo"_s)},
            QList<CompanyMember>{expectMember(u"a"_s, u"Ann"_s), expectMember(u"b"_s, u"Bo"_s)},
            4}),
    test::CaseName{});

TEST_F(MemberDirectory, PagesOfThirtyProbeForANextPage)
{
    // Without a last page: a full page suggests another; a short one ends it.
    QJsonArray full;
    // Thirty rows fill a page exactly. With no last page in the answer, page 1 is then taken to
    // have a successor, giving lastPage 1 + 1 = 2.
    for (int i = 0; i < 30; ++i)
        full.append(memberJson(u"p%1"_s.arg(i), u"P %1"_s.arg(i)));
    // A script answers one request, so the read of page 3 further down reaches the seeded roster.
    m_service.script("GET", u"/company/member-list"_s,
                     FakeResponse::json(QJsonObject{{u"data"_s, full}}));
    const Result<CompanyMemberListResponse> first = page();
    ASSERT_TRUE(first.data());
    EXPECT_EQ(first.data()->meta.lastPage, 2);
    EXPECT_TRUE(first.data()->meta.hasMorePages());

    // With the service's own paging: 61 members, page 3 is the last.
    seedMembers(61);
    const Result<CompanyMemberListResponse> third = page(pageOf(3));
    ASSERT_TRUE(third.data());
    // Pages 1 and 2 take 60 of the 61 members, which leaves one.
    EXPECT_EQ(third.data()->items.size(), 1);
    EXPECT_EQ(third.data()->meta.currentPage, 3);
    EXPECT_EQ(third.data()->meta.lastPage, 3);
    EXPECT_FALSE(third.data()->meta.hasMorePages());

    // This is the request for page 3, the latest one sent to that path.
    const std::optional<test::FakeRequest> sent =
        m_service.lastRequest("GET", u"/company/member-list"_s);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->query.queryItemValue(u"per_page"_s), u"30"_s);
    EXPECT_FALSE(sent->query.hasQueryItem(u"status"_s)) << "an empty status is not sent";
}

TEST_F(MemberDirectory, FiltersAreSentAndExcludedSlugsRepeat)
{
    seedMembers(3);
    const Result<CompanyMemberListResponse> answer =
        page(CompanyMemberQuery{.page = 1,
                                .status = u"active"_s,
                                .search = u"member 2"_s,
                                .role = u""_s,
                                .exceptConversationSlugs = QStringList{u"room-a"_s, u"room-b"_s}});
    ASSERT_TRUE(answer.data());
    ASSERT_EQ(answer.data()->items.size(), 1);
    EXPECT_EQ(answer.data()->items.at(0).id, u"m2"_s);
    // Dereferenced without a check because the answer asserted above shows that a request was
    // made.
    const test::FakeRequest sent = *m_service.lastRequest("GET", u"/company/member-list"_s);
    // The key is looked up in its encoded form, with %5B%5D for the brackets, while the values are
    // decoded. Comparing the whole list proves that the key repeats once for each slug and keeps
    // their order; queryItemValue would return the first value alone.
    EXPECT_EQ(
        sent.query.allQueryItemValues(u"except_conversation_slugs%5B%5D"_s, QUrl::FullyDecoded),
        (QStringList{u"room-a"_s, u"room-b"_s}))
        << sent.query.toString().toStdString();
    EXPECT_FALSE(sent.query.hasQueryItem(u"role_id"_s)) << "an empty role is not sent";
}

TEST_F(MemberDirectory, OtherSuccessStatusIsAnEmptySinglePage)
{
    m_service.script("GET", u"/company/member-list"_s, FakeResponse::raw(204, {}));
    const Result<CompanyMemberListResponse> answer = page(pageOf(4));
    ASSERT_TRUE(answer.data());
    // empty() takes no arguments, so equality also shows that the requested page 4 does not carry
    // over into the answer.
    EXPECT_EQ(*answer.data(), CompanyMemberListResponse::empty());
}

TEST_F(MemberDirectory, ConnectionFaultGivesTheConnectionText)
{
    // No answer is scripted, since the request fails before any HTTP status exists.
    m_reachable = false;
    const Result<CompanyMemberListResponse> answer = page();
    ASSERT_TRUE(answer.failure());
    EXPECT_EQ(answer.failure()->message, u"Please check your internet connection."_s);
}

TEST_F(MemberDirectory, SelectListWithoutStatusSendsNoQueryAndEmptyAnswerIsEmpty)
{
    m_service.script("GET", u"/company/member-list/select"_s,
                     FakeResponse::json(QJsonObject{{u"data"_s, QJsonArray()}}));
    const Result<CompanyMemberListResponse> answer =
        test::runTask(repository()->fetchCompanySelectMembers(QString()));
    ASSERT_TRUE(answer.data());
    EXPECT_TRUE(answer.data()->items.isEmpty());
    // The whole query must be empty, so this also rules out page and per_page, which the paged
    // read does send.
    EXPECT_TRUE(m_service.lastRequest("GET", u"/company/member-list/select"_s)->query.isEmpty());
}

TEST_F(MemberDirectory, TenThousandMembersParseWhileTheUiThreadRuns)
{
    QJsonArray rows;
    for (int i = 0; i < 10'000; ++i)
        rows.append(
            QJsonObject{{u"id"_s, QString::number(i)},
                        {u"name"_s, u"Member %1"_s.arg(i)},
                        {u"email"_s, u"m%1@example.test"_s.arg(i)},
                        {u"active"_s, true},
                        {u"status"_s, u"active"_s},
                        {u"role"_s, QJsonObject{{u"id"_s, u"r"_s}, {u"name"_s, u"Staff"_s}}},
                        {u"last_login"_s, QJsonObject{{u"device"_s, u"Pixel"_s}}}});
    m_service.script("GET", u"/company/member-list/select"_s,
                     FakeResponse::json(QJsonObject{{u"data"_s, rows}}));
    int ticks = 0;
    // A timer with interval 0 fires on each turn of the event loop. Its ticks therefore show that
    // the loop kept turning on this thread while the answer was fetched and parsed.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&ticks] { ++ticks; });
    ticker.start(0);
    const Result<CompanyMemberListResponse> answer =
        test::runTask(repository()->fetchCompanySelectMembers(u"active"_s));
    ticker.stop();
    ASSERT_TRUE(answer.data());
    EXPECT_EQ(answer.data()->items.size(), 10'000);
    EXPECT_EQ(answer.data()->items.last().name, u"Member 9999"_s);
    // The select answer has no pages: total and perPage both become the number of rows.
    EXPECT_EQ(answer.data()->meta.total, 10'000);
    EXPECT_EQ(answer.data()->meta.perPage, 10'000);
    EXPECT_GT(ticks, 0);
}

TEST_F(MemberDirectory, SelectProviderIsKeptThirtySecondsAfterARead)
{
    seedMembers(2);
    // Numbered from 10, so that this pending member does not clash with m1 and m2.
    seedMembers(1, u"pending"_s, 10);
    const Result<QList<CompanyMember>> first =
        test::runTask(m_container->future(companySelectMembersProvider));
    ASSERT_TRUE(first.data());
    EXPECT_EQ(first.data()->size(), 2) << "only active members";
    EXPECT_EQ(m_service.lastRequest("GET", u"/company/member-list/select"_s)
                  ->query.queryItemValue(u"status"_s),
              u"active"_s);

    // The window is measured on the test clock, so nothing really waits. After 29 seconds the kept
    // answer is still used and the count stays at 1. The later step of 31 seconds passes the limit
    // whether it is counted from the fetch or from this read.
    m_clock.advance(std::chrono::seconds(29));
    (void)test::runTask(m_container->future(companySelectMembersProvider));
    EXPECT_EQ(requestCount("GET", u"/company/member-list/select"_s), 1);

    // Thirty seconds after the fetch nothing holds it: the next read fetches again.
    m_clock.advance(std::chrono::seconds(31));
    (void)test::runTask(m_container->future(companySelectMembersProvider));
    EXPECT_EQ(requestCount("GET", u"/company/member-list/select"_s), 2);
}

TEST_F(MemberDirectory, SelectProviderFailureCarriesTheMessage)
{
    m_service.script("GET", u"/company/member-list/select"_s,
                     FakeResponse::message(422, u"The company is closed."_s));
    const Result<QList<CompanyMember>> answer =
        test::runTask(m_container->future(companySelectMembersProvider));
    ASSERT_TRUE(answer.failure());
    EXPECT_EQ(answer.failure()->message, u"The company is closed."_s);
    // The kind of failure must survive the provider as well as its text; as() gives null when the
    // failure holds something else.
    EXPECT_NE(answer.failure()->as<ApiMessageException>(), nullptr);
}

} // namespace
} // namespace tavrin
