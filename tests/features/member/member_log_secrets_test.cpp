/*
 * Sends refused requests through the member code and reads the log they leave behind. Each row
 * scripts a 422 answer for one method and path, runs a call that reaches it, then searches the
 * captured lines for the kind and status and for pieces of the answer's text. The rows start from
 * the repository, the conversation member service or the actions notifier, which the fixture hands
 * to their lambdas.
 */
#include "conversation_roster_fixture.h"

#include "support/case_name.h"
#include "support/log_capture.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using test::FakeResponse;

// What a real service does with a refused write: its message repeats what the
// user sent. The log is shared when asking for help, so none of it may appear.
const QString kEchoedEmail = u"thiri.aung@example.test"_s;
const QString kEchoedPhone = u"+95 9 7712 3456"_s;

class EchoedMessage : public test::ConversationRoster {
public:
    std::shared_ptr<MemberRepository> members() { return repository(); }
    std::shared_ptr<ConversationMemberService> roster()
    {
        return m_container->read(memberServiceProvider);
    }
    // Listens before reading the notifier, so the provider has a subscriber while the returned
    // reference is in use. Another call replaces the subscription held in m_held.
    MemberActionsNotifier &actions()
    {
        m_held = m_container->listen(memberActionsProvider(kRosterSlug), [](const auto &) {});
        return m_container->read(memberActionsProvider(kRosterSlug).notifier());
    }

private:
    Subscription m_held;
};

struct EchoCase {
    const char *name;
    const char *method;
    const char *path;
    // Has to finish its call before it returns, because the captured lines are read straight
    // afterwards.
    std::function<void(EchoedMessage &)> run;
};

class FailureLogs
    : public EchoedMessage
    , public ::testing::WithParamInterface<EchoCase> {};

TEST_P(FailureLogs, NameTheKindAndStatusNeverTheServiceText)
{
    const EchoCase &row = GetParam();
    // The text carries both the address and the number, so a row that sends neither still shows
    // whether the answer is logged.
    m_service.script(
        row.method, QString::fromLatin1(row.path),
        FakeResponse::message(422, u"The e-mail %1 or the phone %2 is already taken."_s.arg(
                                       kEchoedEmail, kEchoedPhone)));
    test::LogCapture capture;
    row.run(*this);
    // One recorded request proves the call met the scripted refusal. Without it, a clean log could
    // just mean that nothing was sent.
    ASSERT_EQ(m_service.requests(row.method, QString::fromLatin1(row.path)).size(), 1);
    EXPECT_FALSE(capture.linesWithAny({u"kind=badResponse status=422"_s}).isEmpty())
        << capture.lines().join(u'\n').toStdString();
    // The fixed words are searched too, so a message logged with its address and number masked
    // still fails.
    EXPECT_EQ(capture.linesWithAny({kEchoedEmail, kEchoedPhone, u"already taken"_s}),
              QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FailureLogs,
    ::testing::Values(
        EchoCase{"company_members", "GET", "/company/member-list",
                 [](EchoedMessage &f) {
                     (void)test::runTask(f.members()->fetchCompanyMembers(CompanyMemberQuery{}));
                 }},
        EchoCase{"member_summary", "GET", "/company/member-summary",
                 [](EchoedMessage &f) { (void)test::runTask(f.members()->fetchMemberSummary()); }},
        EchoCase{"company_invite", "POST", "/company/invite",
                 [](EchoedMessage &f) {
                     InviteRequest invite;
                     invite.emails = {kEchoedEmail};
                     (void)test::runTask(f.members()->inviteMembers(invite, true));
                 }},
        EchoCase{"conversation_members", "GET", "/conversation/room/members",
                 [](EchoedMessage &f) {
                     (void)test::runTask(f.roster()->fetchMembers(u"room"_s, std::nullopt));
                 }},
        EchoCase{"block_member_action", "POST", "/company/block-member/m1",
                 [](EchoedMessage &f) {
                     EXPECT_FALSE(test::runTask(f.actions().blockCompanyMember(u"m1"_s)));
                 }},
        EchoCase{"cancel_invitation_action", "POST", "/company/cancel-invitation",
                 [](EchoedMessage &f) {
                     EXPECT_FALSE(
                         test::runTask(f.actions().cancelInvitation(kEchoedEmail, u"m2"_s)));
                 }}),
    test::CaseName{});

} // namespace
} // namespace tavrin
