/*
 * Checks the state kept for member lists, their filters and the actions on a member. A list is
 * identified by its key: listening to it starts the first page, loadMore() appends the next one,
 * and a failure leaves the loaded items in place. Actions mark themselves busy, post, and on
 * success may cause the member lists, the summary and the conversation rosters to be read again.
 * Tests detect such refreshes by comparing request counts, so the first loads have to settle
 * before an action starts.
 */
#include "member_service_fixture.h"
#include "support/case_name.h"

#include "core/state/subscription.h"
#include "fake_service/wait_until.h"
#include "features/member/domain/company_members_list.h"
#include "features/member/domain/member_actions_notifier.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using test::FakeAnswer;
using test::FakeResponse;

class MemberListState : public test::MemberServiceFixture {
protected:
    // The status alone is set; the other parts of the key are absent and filter nothing.
    const CompanyMembersListKey kActive{std::nullopt, std::nullopt, std::nullopt, u"active"_s};

    /// Watches the list of `key` and waits until its first page has settled.
    CompanyMembersListNotifier &watch(const CompanyMembersListKey &key)
    {
        // Subscribes before reading the notifier, so the list has a listener while its page loads.
        // There is one slot: a second watch() replaces the subscription, and the reference
        // returned earlier should not be used after that.
        m_watch = m_container->listen(companyMembersListProvider(key),
                                      [](const CompanyMembersListState &) {});
        CompanyMembersListNotifier &list =
            m_container->read(companyMembersListProvider(key).notifier());
        // The first page loads asynchronously. Without this wait a test would see an empty list
        // that is still loading.
        EXPECT_TRUE(test::waitUntil([&] { return !list.state().isLoading; }));
        return list;
    }

    // Keeps the order of the list and any repeats, which the duplicate check needs.
    static QStringList ids(const QList<CompanyMember> &members)
    {
        QStringList out;
        for (const CompanyMember &m : members)
            out.append(m.id);
        return out;
    }

    Subscription m_watch;
};

TEST_F(MemberListState, PagesAppendWithoutRepeatingMembers)
{
    // 42 members make a full page of 30 and a second one of 12.
    seedMembers(42);
    CompanyMembersListNotifier &list = watch(kActive);
    EXPECT_EQ(list.state().items.size(), 30);
    EXPECT_TRUE(list.state().hasMore);
    EXPECT_EQ(list.state().page, 1);

    // The roster shifts between pages: a member joins at the front, so the
    // service's page 2 starts with the last member of page 1 again.
    m_members->remove(kCompany, u"m42"_s);
    // A copy of the 41 rows left without m42, so the roster can be emptied and refilled from it.
    // With the new member in front, the total is 42 again.
    QList<QJsonObject> rows = m_members->membersOf(kCompany);
    // The new member borrows an existing role object, so its row has the same shape as the others.
    const QJsonObject staff = rows.first().value(u"role"_s).toObject();
    for (const QJsonObject &row : rows)
        m_members->remove(kCompany, row.value(u"id"_s).toString());
    m_members->put(kCompany, test::fakeMemberRow(u"new"_s, u"New Person"_s, u"active"_s, staff));
    for (const QJsonObject &row : rows)
        m_members->put(kCompany, row);

    test::runTask(list.loadMore());
    EXPECT_EQ(list.state().page, 2);
    EXPECT_FALSE(list.state().hasMore);
    const QStringList listed = ids(list.state().items);
    EXPECT_EQ(listed.count(u"m30"_s), 1) << "a member shown twice";
    // Page 2 now holds m30 to m41, 12 rows. m30 is already listed, so 30 + 11 = 41. The new member
    // sits on page 1, which is not read again, and does not appear.
    EXPECT_EQ(listed.size(), 41);

    // Nothing more to load: no request.
    const int asked = requestCount("GET", u"/company/member-list"_s);
    test::runTask(list.loadMore());
    // hasMore is false, so loadMore() must return without asking the service.
    EXPECT_EQ(requestCount("GET", u"/company/member-list"_s), asked);
}

TEST_F(MemberListState, FailedFollowingPageKeepsItemsAndRetriesTheSamePage)
{
    seedMembers(35);
    CompanyMembersListNotifier &list = watch(kActive);
    // Fails one request only. The retry below is answered from the roster.
    m_service.script("GET", u"/company/member-list"_s,
                     FakeResponse::message(500, u"Server down"_s));
    test::runTask(list.loadMore());
    EXPECT_EQ(list.state().items.size(), 30);
    // page is the last page that loaded, so it must not advance on failure; otherwise the retry
    // would ask for page 3 and skip five members.
    EXPECT_EQ(list.state().page, 1);
    EXPECT_TRUE(list.state().error.has_value());
    // The loading flag has to fall after a failure too, so that the list can load again.
    EXPECT_FALSE(list.state().isLoadingMore);

    test::runTask(list.loadMore());
    // A successful retry clears the old error.
    EXPECT_FALSE(list.state().error.has_value());
    EXPECT_EQ(list.state().items.size(), 35);
    EXPECT_EQ(
        m_service.lastRequest("GET", u"/company/member-list"_s)->query.queryItemValue(u"page"_s),
        u"2"_s);
}

TEST_F(MemberListState, FailedFirstPageAndOtherSuccessStatus)
{
    m_service.script("GET", u"/company/member-list"_s, FakeResponse::message(500, u"Down"_s));
    CompanyMembersListNotifier &failed = watch(kActive);
    EXPECT_TRUE(failed.state().error.has_value());
    // Nothing has loaded yet, so the list may still have members: page stays 0 and hasMore stays
    // true.
    EXPECT_TRUE(failed.state().hasMore);
    EXPECT_EQ(failed.state().page, 0);

    m_service.script("GET", u"/company/member-list"_s, FakeResponse::raw(204, {}));
    // A different key gives a separate list with its own first request, which takes the 204
    // answer. That counts as an empty last page: page 1 and nothing more.
    CompanyMembersListNotifier &ended =
        watch(CompanyMembersListKey{std::nullopt, std::nullopt, u"x"_s, u"active"_s});
    EXPECT_FALSE(ended.state().hasMore);
    EXPECT_EQ(ended.state().page, 1);
}

TEST_F(MemberListState, EqualKeysShareOneListAndTheSlugIsExcluded)
{
    seedMembers(2);
    const CompanyMembersListKey key{u"room"_s, std::nullopt, std::nullopt, u"active"_s};
    CompanyMembersListNotifier &first = watch(key);
    // Read directly instead of through watch(), which would replace the subscription. An equal key
    // must give the same notifier, and the count of 1 shows that no second fetch started.
    CompanyMembersListNotifier &second =
        m_container->read(companyMembersListProvider(key).notifier());
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(requestCount("GET", u"/company/member-list"_s), 1);
    EXPECT_EQ(m_service.lastRequest("GET", u"/company/member-list"_s)
                  ->query.allQueryItemValues(u"except_conversation_slugs%5B%5D"_s),
              QStringList{u"room"_s});
}

TEST_F(MemberListState, StatusFilterStartsAgainSearchAndRoleStay)
{
    {
        // Ends with the inner scope. Losing its last listener puts the status filter back to
        // "active", while search and role keep their values although nothing listens to them.
        Subscription status =
            m_container->listen(memberStatusFilterProvider, [](const QString &) {});
        m_container->read(memberStatusFilterProvider.notifier()).setState(u"banned"_s);
        m_container->read(memberSearchQueryProvider.notifier()).setState(u"aung"_s);
        m_container->read(memberRoleFilterProvider.notifier()).setState(u"r2"_s);
    }
    EXPECT_EQ(m_container->read(memberStatusFilterProvider), u"active"_s);
    EXPECT_EQ(m_container->read(memberSearchQueryProvider), u"aung"_s);
    EXPECT_EQ(m_container->read(memberRoleFilterProvider), std::optional<QString>(u"r2"_s));
}

// The member actions of the members page (the empty key).
using MemberActionCall = QCoro::Task<bool> (*)(MemberActionsNotifier &);

// One action, the answer it gets, and what must follow from it.
struct MemberActionCase {
    const char *name;
    // A plain function pointer, so the lambdas in the table cannot capture anything. It starts the
    // action and returns the running task.
    MemberActionCall call;
    // Must match the path that the call posts to, as the answer is queued for exactly this path.
    const char *path;
    FakeResponse answer;
    bool succeeds;
    /// The state's error afterwards.
    std::optional<QString> error;
    /// The member lists are read again.
    bool refreshesLists;
};

class MemberActions
    : public test::MemberServiceFixture
    , public ::testing::WithParamInterface<MemberActionCase> {
protected:
    // Replaces the refresh of the rosters with a counter, so a test can tell how often it was
    // asked for.
    std::vector<Override> extraOverrides() override
    {
        return {conversationRostersRefreshProvider.overrideWithValue(
            ConversationRostersRefresh([this](ProviderContainer &) { ++m_rosterRefreshes; }))};
    }

    int m_rosterRefreshes = 0;
};

TEST_P(MemberActions, OutcomeAndRefresh)
{
    // Creates m1 and m2 as active and, below, m5 as pending; the cases use these ids.
    seedMembers(2);
    seedMembers(1, u"pending"_s, 5);
    // The page and the summary are listened to throughout, so a refresh shows up as new requests.
    Subscription page = m_container->listen(companyMembersProvider(CompanyMembersPageKey{}),
                                            [](const AsyncValue<CompanyMemberListResponse> &) {});
    Subscription summary =
        m_container->listen(memberSummaryProvider, [](const AsyncValue<MemberSummary> &) {});
    Subscription actions =
        m_container->listen(memberActionsProvider(QString()), [](const MemberActionsState &) {});
    // Both first loads must be finished before the counts are taken, or their own requests could
    // pass for a refresh.
    ASSERT_TRUE(test::waitUntil([&] {
        return m_container->read(companyMembersProvider(CompanyMembersPageKey{})).hasValue() &&
               m_container->read(memberSummaryProvider).hasValue();
    }));
    const int pagesBefore = requestCount("GET", u"/company/member-list"_s);
    const int summariesBefore = requestCount("GET", u"/company/member-summary"_s);
    m_service.script("POST", QString::fromLatin1(GetParam().path), GetParam().answer);

    MemberActionsNotifier &notifier =
        m_container->read(memberActionsProvider(QString()).notifier());
    // The task starts running at the call, so the busy id is already set. It has to be checked
    // before runTask turns the event loop and lets the action finish.
    auto running = GetParam().call(notifier);
    EXPECT_TRUE(notifier.state().banningId || notifier.state().resendingId ||
                notifier.state().cancellingId)
        << "busy while the call runs";
    // A task can be moved but not copied.
    const bool done = test::runTask(std::move(running));
    EXPECT_EQ(done, GetParam().succeeds);
    EXPECT_EQ(notifier.state().error, GetParam().error);
    EXPECT_FALSE(notifier.state().banningId || notifier.state().resendingId ||
                 notifier.state().cancellingId);
    if (GetParam().refreshesLists) {
        // The refresh runs after the action has returned, so its requests are waited for.
        EXPECT_TRUE(test::waitUntil([&] {
            return requestCount("GET", u"/company/member-list"_s) > pagesBefore &&
                   requestCount("GET", u"/company/member-summary"_s) > summariesBefore;
        }));
    } else {
        // Gives a refresh that should not happen the chance to send its request before the counts
        // are compared.
        QCoreApplication::processEvents();
        EXPECT_EQ(requestCount("GET", u"/company/member-list"_s), pagesBefore);
    }
}

FakeResponse memberActionMessage(const char *text, int status = 200)
{
    return FakeResponse::json(QJsonObject{{u"message"_s, QString::fromLatin1(text)}}, status);
}

// For these calls 200 and 201 with a message succeed, while 202 fails. The error is the message of
// the answer when there is one, such as "Not yours", and otherwise the action's own fallback key.
// Failed actions refresh nothing.
INSTANTIATE_TEST_SUITE_P(
    Actions, MemberActions,
    ::testing::Values(
        MemberActionCase{
            "remove", [](MemberActionsNotifier &n) { return n.blockCompanyMember(u"m1"_s); },
            "/company/block-member/m1", memberActionMessage("Removed"), true, std::nullopt, true},
        MemberActionCase{"remove_answered_201",
                         [](MemberActionsNotifier &n) { return n.blockCompanyMember(u"m1"_s); },
                         "/company/block-member/m1", memberActionMessage("Removed", 201), true,
                         std::nullopt, true},
        MemberActionCase{"remove_202_without_message",
                         [](MemberActionsNotifier &n) { return n.blockCompanyMember(u"m1"_s); },
                         "/company/block-member/m1", FakeResponse::json(QJsonObject(), 202), false,
                         u"failed_to_remove_member_please_try_again"_s, false},
        MemberActionCase{"restore",
                         [](MemberActionsNotifier &n) { return n.unblockCompanyMember(u"m2"_s); },
                         "/company/unblock-member/m2", memberActionMessage("Restored"), true,
                         std::nullopt, true},
        MemberActionCase{"resend_202_without_message",
                         [](MemberActionsNotifier &n) {
                             return n.resendInvitation(u"member.5@example.test"_s, u"m5"_s);
                         },
                         "/company/resend-invitation", FakeResponse::json(QJsonObject(), 202),
                         false, u"unexpected_error"_s, false},
        MemberActionCase{"resend_refreshes_nothing",
                         [](MemberActionsNotifier &n) {
                             // Resending succeeds without changing any member, so the lists are
                             // left alone.
                             return n.resendInvitation(u"member.5@example.test"_s, u"m5"_s);
                         },
                         "/company/resend-invitation", memberActionMessage("Sent"), true,
                         std::nullopt, false},
        MemberActionCase{"cancel",
                         [](MemberActionsNotifier &n) {
                             return n.cancelInvitation(u"member.5@example.test"_s, u"m5"_s);
                         },
                         "/company/cancel-invitation", memberActionMessage("Cancelled"), true,
                         std::nullopt, true},
        MemberActionCase{"cancel_refused_with_message",
                         [](MemberActionsNotifier &n) {
                             // The same call succeeds with 200 in the case above. The status
                             // decides the outcome here, and the message merely supplies the error
                             // text.
                             return n.cancelInvitation(u"member.5@example.test"_s, u"m5"_s);
                         },
                         "/company/cancel-invitation", memberActionMessage("Not yours", 202), false,
                         u"Not yours"_s, false},
        MemberActionCase{"service_error_text",
                         [](MemberActionsNotifier &n) { return n.blockCompanyMember(u"m1"_s); },
                         "/company/block-member/m1",
                         FakeResponse::message(403, u"permission_denied"_s), false,
                         u"permission_denied"_s, false}),
    test::CaseName{});

// Uses the parameterised fixture for its roster counter. GetParam() must not be called here,
// because a TEST_F has no parameter.
TEST_F(MemberActions, RemovalRefreshesEveryConversationRoster)
{
    seedMembers(1);
    Subscription actions =
        m_container->listen(memberActionsProvider(QString()), [](const MemberActionsState &) {});
    MemberActionsNotifier &notifier =
        m_container->read(memberActionsProvider(QString()).notifier());
    // Nothing is scripted, so the fake service carries out the removal on its roster.
    EXPECT_TRUE(test::runTask(notifier.blockCompanyMember(u"m1"_s)));
    EXPECT_EQ(m_rosterRefreshes, 1);
    // A removed member stays in the roster with the status "banned"; the row is not deleted.
    EXPECT_EQ(m_members->member(kCompany, u"m1"_s)->value(u"status"_s), u"banned"_s);
    // No invitation exists for this address, so the action fails and the counter must stay at 1.
    EXPECT_TRUE(test::runTask(notifier.cancelInvitation(u"none@example.test"_s, u"x"_s)) == false);
    EXPECT_EQ(m_rosterRefreshes, 1) << "a failed action refreshes nothing";
}

TEST_F(MemberActions, ConnectionFaultGivesItsText)
{
    seedMembers(1);
    m_reachable = false;
    Subscription actions =
        m_container->listen(memberActionsProvider(QString()), [](const MemberActionsState &) {});
    MemberActionsNotifier &notifier =
        m_container->read(memberActionsProvider(QString()).notifier());
    EXPECT_FALSE(test::runTask(notifier.blockCompanyMember(u"m1"_s)));
    EXPECT_EQ(notifier.state().error,
              std::optional<QString>(u"Please check your internet connection."_s));
    notifier.clearError();
    // Equality with a fresh state shows that clearing the error leaves no busy id behind either.
    EXPECT_EQ(notifier.state(), MemberActionsState{});
}

} // namespace
} // namespace tavrin
