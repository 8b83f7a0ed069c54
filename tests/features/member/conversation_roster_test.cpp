/*
 * Drives the roster providers, the member actions and the sheet search against a fake service and
 * a clock moved by hand. Tests keep a subscription open while they work, because what a provider
 * holds lasts only as long as it is watched, plus a warm period for rosters. They then check the
 * parsed members, the requests sent and the state left behind. A finished action makes the watched
 * lists load again, while a refused one leaves its reason in the state. Parameterised tests script
 * one answer per case; the others let the fake's own routes change the rows.
 */
#include "conversation_roster_fixture.h"

#include "fake_service/fake_answer.h"
#include "fake_service/fake_gate.h"
#include "fake_service/wait_until.h"
#include "features/member/domain/conversation_roster.h"
#include "features/member/domain/member_actions_notifier.h"
#include "features/member/domain/member_sheet_search.h"
#include "features/member/domain/personal_chat_creator.h"
#include "support/case_name.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

using test::ConversationRoster;
using test::ScriptedPersonalChats;

using test::FakeResponse;
using test::fakeRosterRow;

TEST_F(ConversationRoster, ReadsWithAndWithoutStatus)
{
    // Holds the provider while the roster is read. Without a status the request has no query and
    // all four rows come back, the pending and banned ones included.
    Subscription all = m_container->listen(conversationMembersProvider(rosterKey(std::nullopt)),
                                           [](const auto &) {});
    const QList<ConversationMember> everyone = readRoster(std::nullopt);
    ASSERT_EQ(everyone.size(), 4);
    EXPECT_TRUE(m_service.lastRequest("GET", ConversationRoster::kRosterPath)->query.isEmpty());
    // The fixture does not choose the participant id, so it is looked up in the fake's row instead
    // of being written out here.
    EXPECT_EQ(everyone.at(1).participantId, m_rosters->rowsOf(ConversationRoster::kRosterSlug)
                                                .at(1)
                                                .value(u"participant_id"_s)
                                                .toString());

    Subscription banned = m_container->listen(
        conversationMembersProvider(rosterKey(MemberStatus::banned)), [](const auto &) {});
    const QList<ConversationMember> removed = readRoster(MemberStatus::banned);
    // Of the four rows only m3 is banned, so one member shows that the filter reached the service.
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed.first().id, u"m3"_s);
    EXPECT_EQ(m_service.lastRequest("GET", ConversationRoster::kRosterPath)
                  ->query.queryItemValue(u"status"_s),
              u"banned"_s);
}

struct RosterAnswerCase {
    const char *name;
    FakeResponse response;
    /// none: the read fails.
    std::optional<qsizetype> rows;
};

class RosterAnswers
    : public ConversationRoster
    , public ::testing::WithParamInterface<RosterAnswerCase> {};

TEST_P(RosterAnswers, GiveTheRosterOrFail)
{
    m_service.script("GET", ConversationRoster::kRosterPath, GetParam().response);
    std::shared_ptr<ConversationMemberService> service = m_container->read(memberServiceProvider);
    // Calls the service directly, so the result shows how the answer was read, with no provider
    // between that could keep an earlier list.
    const Result<QList<ConversationMember>> answer =
        test::runTask(service->fetchMembers(ConversationRoster::kRosterSlug, std::nullopt));
    if (!GetParam().rows) {
        EXPECT_TRUE(answer.failure());
        return;
    }
    // The message is streamed only if the assertion fails, which is when there is a failure to
    // read it from.
    ASSERT_TRUE(answer.data()) << answer.failure()->message.toStdString();
    EXPECT_EQ(answer.data()->size(), *GetParam().rows);
}

// Changes one key of an otherwise valid row, so a case differs from a good answer in that key
// alone. An undefined value takes the key out; a null value would stay in the row as null.
QJsonObject rosterRowWith(const QString &key, const QJsonValue &value)
{
    QJsonObject row = fakeRosterRow(u"x"_s, u"X"_s, u"participant"_s, u"staff"_s);
    if (value.isUndefined())
        row.remove(key);
    else
        row.insert(key, value);
    return row;
}

// Null data and a 202 both count as an empty roster; the 202 body holds a valid row, so it is the
// status that makes it 0. A row of the wrong shape fails the whole read, even when a good row
// comes before it, so that no partial list is shown.
INSTANTIATE_TEST_SUITE_P(
    Answers, RosterAnswers,
    ::testing::Values(
        RosterAnswerCase{"data_null",
                         FakeResponse::json(QJsonObject{{u"data"_s, QJsonValue::Null}}), 0},
        RosterAnswerCase{
            "other_success_status",
            FakeResponse::json(QJsonObject{{u"data"_s, QJsonArray{rosterRowWith(u"id"_s, u"y"_s)}}},
                               202),
            0},
        RosterAnswerCase{
            "missing_is_external_is_internal",
            FakeResponse::json(QJsonObject{
                {u"data"_s, QJsonArray{rosterRowWith(u"is_external"_s, QJsonValue::Undefined)}}}),
            1},
        RosterAnswerCase{"wrongly_typed_flag_fails_all",
                         FakeResponse::json(QJsonObject{
                             {u"data"_s, QJsonArray{rosterRowWith(u"id"_s, u"a"_s),
                                                    rosterRowWith(u"is_external"_s, u"no"_s)}}}),
                         std::nullopt},
        RosterAnswerCase{"row_not_an_object_fails_all",
                         FakeResponse::json(QJsonObject{{u"data"_s, QJsonArray{1}}}), std::nullopt},
        RosterAnswerCase{"server_error", FakeResponse::message(500, u"Down"_s), std::nullopt}),
    test::CaseName{});

TEST_F(ConversationRoster, StaysWarmFor120SecondsAfterTheLastWatcher)
{
    {
        // The inner block closes the only subscription when it ends, and the 120 seconds count
        // from there.
        Subscription held = m_container->listen(
            conversationMembersProvider(rosterKey(MemberStatus::active)), [](const auto &) {});
        (void)readRoster(MemberStatus::active);
    }
    EXPECT_EQ(rosterReads(), 1);
    // One second short of the limit, so the next watcher must be served from the kept list.
    m_clock.advance(119s);
    {
        Subscription again = m_container->listen(
            conversationMembersProvider(rosterKey(MemberStatus::active)), [](const auto &) {});
        (void)readRoster(MemberStatus::active);
    }
    EXPECT_EQ(rosterReads(), 1) << "still warm: no second read";
    // Counted from the end of the second watcher, 121 seconds is just past the limit, and the next
    // watcher causes a second request.
    m_clock.advance(121s);
    Subscription late = m_container->listen(
        conversationMembersProvider(rosterKey(MemberStatus::active)), [](const auto &) {});
    (void)readRoster(MemberStatus::active);
    EXPECT_EQ(rosterReads(), 2);
}

TEST_F(ConversationRoster, WhoTheUserIsInTheConversation)
{
    // Both providers are watched from the start, so their values follow each roster load below
    // without being set up again.
    Subscription manage = m_container->listen(
        canManageConversationMembersProvider(ConversationRoster::kRosterSlug), [](bool) {});
    Subscription external = m_container->listen(
        isCurrentUserExternalProvider(ConversationRoster::kRosterSlug), [](bool) {});
    // Loading: the user is taken as external and may not manage.
    EXPECT_TRUE(m_container->read(isCurrentUserExternalProvider(ConversationRoster::kRosterSlug)));
    // These reads must stay ahead of readRoster, which waits for the answer and so ends the
    // loading state.
    EXPECT_FALSE(
        m_container->read(canManageConversationMembersProvider(ConversationRoster::kRosterSlug)));
    (void)readRoster(MemberStatus::active);
    EXPECT_FALSE(m_container->read(isCurrentUserExternalProvider(ConversationRoster::kRosterSlug)));
    EXPECT_TRUE(
        m_container->read(canManageConversationMembersProvider(ConversationRoster::kRosterSlug)));
    EXPECT_TRUE(m_container->read(canEditConversationProvider(ConversationRoster::kRosterSlug)));

    // "Admin" in capitals manages too; an observer does not.
    m_rosters->patch(ConversationRoster::kRosterSlug,
                     m_rosters->rowsOf(ConversationRoster::kRosterSlug)
                         .first()
                         .value(u"participant_id"_s)
                         .toString(),
                     {{u"conversation_role"_s, u"Observer"_s}});
    // The patch changes only the fake's row. Without this call the container would go on using the
    // list it already has.
    invalidateConversationRoster(*m_container, ConversationRoster::kRosterSlug);
    (void)readRoster(MemberStatus::active);
    EXPECT_FALSE(
        m_container->read(canManageConversationMembersProvider(ConversationRoster::kRosterSlug)));
    // Changes the role and the external flag together, to show that they are judged apart: the
    // user is external and may still manage.
    m_rosters->patch(ConversationRoster::kRosterSlug,
                     m_rosters->rowsOf(ConversationRoster::kRosterSlug)
                         .first()
                         .value(u"participant_id"_s)
                         .toString(),
                     {{u"conversation_role"_s, u"ADMIN"_s}, {u"is_external"_s, true}});
    invalidateConversationRoster(*m_container, ConversationRoster::kRosterSlug);
    (void)readRoster(MemberStatus::active);
    EXPECT_TRUE(
        m_container->read(canManageConversationMembersProvider(ConversationRoster::kRosterSlug)));
    EXPECT_TRUE(m_container->read(isCurrentUserExternalProvider(ConversationRoster::kRosterSlug)));

    // A failed reload keeps the last list.
    m_service.script("GET", ConversationRoster::kRosterPath, FakeResponse::message(500, u"Down"_s));
    // The reload meets the scripted 500 and its result is dropped. The check that follows passes
    // only if the ADMIN row from the earlier load is still in use.
    invalidateConversationRoster(*m_container, ConversationRoster::kRosterSlug);
    (void)test::runTask(
        m_container->future(conversationMembersProvider(rosterKey(MemberStatus::active))));
    EXPECT_TRUE(
        m_container->read(canManageConversationMembersProvider(ConversationRoster::kRosterSlug)));
}

TEST_F(ConversationRoster, DirectChatPeerIsTheOtherMember)
{
    const QString direct = u"dm"_s;
    // Both rows have the role "owner", so the role cannot tell them apart; the peer is the one
    // whose id is not the signed-in user's.
    m_rosters->put(direct, fakeRosterRow(kUser, u"Owner One"_s, u"owner"_s, u"owner"_s));
    m_rosters->put(direct, fakeRosterRow(u"m7"_s, u"Seven"_s, u"owner"_s, u"staff"_s));
    Subscription peer = m_container->listen(directChatPeerIdProvider(direct),
                                            [](const std::optional<QString> &) {});
    // There is no peer until the roster has arrived. Awaiting the list without a status is enough
    // to make it appear.
    EXPECT_EQ(m_container->read(directChatPeerIdProvider(direct)), std::nullopt);
    (void)test::runTask(m_container->future(
        conversationMembersProvider(ConversationRosterKey{std::nullopt, direct, std::nullopt})));
    EXPECT_EQ(m_container->read(directChatPeerIdProvider(direct)), std::optional(u"m7"_s));
}

// Ban, restore and role change: what the service answers decides the state;
// 201 counts as done like 200.
struct RosterActionCase {
    const char *name;
    const char *action; ///< "ban", "unban", "role"
    FakeResponse response;
    /// none: done (state empty, rosters reloaded).
    std::optional<QString> error;
};

class RosterActions
    : public ConversationRoster
    , public ::testing::WithParamInterface<RosterActionCase> {};

// Runs one action against one scripted answer and checks three moments: the busy state as soon as
// the action starts, the request it sent, and the state and number of roster reads once it has
// ended.
TEST_P(RosterActions, SettleTheState)
{
    const QString action = QString::fromLatin1(GetParam().action);
    // Row 3 is m3, the banned member, and row 1 is m1, an active one. An unban needs the first,
    // the other actions the second.
    const QString participant = m_rosters->rowsOf(ConversationRoster::kRosterSlug)
                                    .at(action == u"unban"_s ? 3 : 1)
                                    .value(u"participant_id"_s)
                                    .toString();
    // Must name the same member as the row chosen above: the participant id goes into the path,
    // while the member id is what the busy state shows.
    const QString memberId = action == u"unban"_s ? u"m3"_s : u"m1"_s;
    // Ban and unban are also the last part of their paths, but "role" is sent to "change-role".
    const QString suffix = action == u"role"_s ? u"change-role"_s : action;
    const QString path = ConversationRoster::kRosterPath + u'/' + participant + u'/' + suffix;
    m_service.script("POST", path, GetParam().response);

    // The active roster has to be watched and loaded before the action, or there would be nothing
    // to reload and no first read to count from.
    Subscription active = m_container->listen(
        conversationMembersProvider(rosterKey(MemberStatus::active)), [](const auto &) {});
    (void)readRoster(MemberStatus::active);
    MemberActionsNotifier &actions =
        m_container->read(memberActionsProvider(ConversationRoster::kRosterSlug).notifier());
    // The reference above is good only while the provider is held, so this subscription has to
    // last to the end of the test.
    Subscription held = m_container->listen(memberActionsProvider(ConversationRoster::kRosterSlug),
                                            [](const auto &) {});
    std::optional<MemberActionsState> busy;
    Subscription watch = m_container->listen(memberActionsProvider(ConversationRoster::kRosterSlug),
                                             [&busy](const MemberActionsState &state) {
                                                 // Keeps the first state reported and ignores later
                                                 // ones; otherwise the final state would replace the
                                                 // busy one before it is checked.
                                                 if (!busy)
                                                     busy = state;
                                             });
    // The task starts running when the method is called, so the busy state is already reported
    // when the next line looks at it.
    QCoro::Task<> run = action == u"ban"_s ? actions.banMember(memberId, participant)
                        : action == u"unban"_s
                            ? actions.unbanMember(memberId, participant)
                            : actions.changeRole(memberId, participant, u"admin"_s);
    ASSERT_TRUE(busy);
    // A role change marks its own field, while ban and unban share banningId.
    if (action == u"role"_s)
        EXPECT_EQ(busy->changingRoleId, std::optional(memberId));
    else
        EXPECT_EQ(busy->banningId, std::optional(memberId));
    // Waits until the scripted answer has been handled; only then is the state final.
    test::runTask(std::move(run));
    if (action == u"role"_s) {
        ASSERT_TRUE(m_service.lastRequest("POST", path));
        EXPECT_EQ(m_service.lastRequest("POST", path)->json(),
                  (QJsonObject{{u"role"_s, u"admin"_s}}));
    }
    // The one read is the readRoster call made before the action.
    const int readsBefore = 1;
    if (!GetParam().error) {
        // Done means a default state: the busy id is gone and no error is left.
        EXPECT_EQ(actions.state(), MemberActionsState{});
        (void)readRoster(MemberStatus::active);
        EXPECT_EQ(rosterReads(), readsBefore + 1) << "the watched roster reloads";
    } else {
        // The whole state is compared, so a failure must set the error and also clear the busy id,
        // or the member's row would stay busy.
        MemberActionsState failed;
        failed.error = GetParam().error;
        EXPECT_EQ(actions.state(), failed);
        EXPECT_EQ(rosterReads(), readsBefore) << "a failure leaves the roster";
    }
}

// Only 200 and 201 count as done. With another status the service's message is used if there is
// one, so a 202 saying "Not allowed" gives that text, while a 202 without a message and an empty
// 204 fall back to a fixed key for each action.
INSTANTIATE_TEST_SUITE_P(
    Answers, RosterActions,
    ::testing::Values(
        RosterActionCase{"ban_200", "ban",
                         FakeResponse::json(QJsonObject{{u"message"_s, u"Removed"_s}}),
                         std::nullopt},
        RosterActionCase{"ban_201_is_done", "ban",
                         FakeResponse::json(QJsonObject{{u"message"_s, u"Removed"_s}}, 201),
                         std::nullopt},
        RosterActionCase{"unban_201_is_done", "unban",
                         FakeResponse::json(QJsonObject{{u"message"_s, u"Restored"_s}}, 201),
                         std::nullopt},
        RosterActionCase{"role_201_is_done", "role",
                         FakeResponse::json(QJsonObject{{u"message"_s, u"Changed"_s}}, 201),
                         std::nullopt},
        RosterActionCase{"ban_204_fallback", "ban", FakeResponse::raw(204, {}),
                         u"failed_to_remove_member_please_try_again"_s},
        RosterActionCase{"unban_204_fallback", "unban", FakeResponse::raw(204, {}),
                         u"unexpected_error"_s},
        RosterActionCase{"role_202_fallback", "role",
                         FakeResponse::json(QJsonObject{{u"success"_s, false}}, 202),
                         u"failed_to_change_role_please_try_again"_s},
        RosterActionCase{"ban_202_service_text", "ban",
                         FakeResponse::json(QJsonObject{{u"message"_s, u"Not allowed"_s}}, 202),
                         u"Not allowed"_s},
        RosterActionCase{"ban_422_handled_text", "ban",
                         FakeResponse::message(422, u"The owner cannot be removed."_s),
                         u"The owner cannot be removed."_s}),
    test::CaseName{});

// The sheet that held the actions closes while an action's request is on its
// way: the action ends when the answer comes, without calling into the
// notifier that went with the sheet.
struct EndedActionCase {
    const char *name;
    const char *action; ///< "ban", "unban", "role"
};

class RosterActionsEndMidRequest
    : public ConversationRoster
    , public ::testing::WithParamInterface<EndedActionCase> {};

TEST_P(RosterActionsEndMidRequest, TheActionEndsWithoutTouchingTheEndedNotifier)
{
    const QString action = QString::fromLatin1(GetParam().action);
    const QString participant = m_rosters->rowsOf(ConversationRoster::kRosterSlug)
                                    .at(action == u"unban"_s ? 3 : 1)
                                    .value(u"participant_id"_s)
                                    .toString();
    const QString memberId = action == u"unban"_s ? u"m3"_s : u"m1"_s;
    const QString suffix = action == u"role"_s ? u"change-role"_s : action;
    // Holds the answer back until release is called. The script keeps its address, so it is
    // declared here to last through the whole request.
    test::FakeGate gate;
    m_service.script("POST", ConversationRoster::kRosterPath + u'/' + participant + u'/' + suffix,
                     test::FakeAnswer::stallBeforeHeaders(
                         &gate, FakeResponse::json(QJsonObject{{u"message"_s, u"Done"_s}})));
    Subscription held = m_container->listen(memberActionsProvider(ConversationRoster::kRosterSlug),
                                            [](const auto &) {});
    MemberActionsNotifier &actions =
        m_container->read(memberActionsProvider(ConversationRoster::kRosterSlug).notifier());
    // The request must still be open when the subscription closes, so the task is only started
    // here and not waited for.
    QCoro::Task<> run = action == u"ban"_s ? actions.banMember(memberId, participant)
                        : action == u"unban"_s
                            ? actions.unbanMember(memberId, participant)
                            : actions.changeRole(memberId, participant, u"admin"_s);
    QObject caller;
    bool ended = false;
    // Running the task to its end here would wait for an answer that the gate holds back.
    // Connecting it instead lets the test go on, and the flag tells when the task has ended.
    QCoro::connect(std::move(run), &caller, [&] { ended = true; });
    // One held request proves that the post has reached the service. Closing earlier could end the
    // notifier before anything was sent.
    ASSERT_TRUE(test::waitUntil([&] { return gate.heldCount() == 1; }));

    // This was the only subscription to the actions, so the notifier reference must not be used
    // from here on.
    held.close();
    gate.release();
    // The action has to end by itself after the answer; a task left waiting would make this time
    // out.
    EXPECT_TRUE(test::waitUntil([&] { return ended; }));
}

INSTANTIATE_TEST_SUITE_P(Actions, RosterActionsEndMidRequest,
                         ::testing::Values(EndedActionCase{"ban", "ban"},
                                           EndedActionCase{"unban", "unban"},
                                           EndedActionCase{"role", "role"}),
                         test::CaseName{});

// No answer is scripted here, so the fake's own route handles the ban and changes the stored row,
// and both lists are then read from that change.
TEST_F(ConversationRoster, BanAgainstTheFakeMovesTheMemberToTheBannedRoster)
{
    Subscription active = m_container->listen(
        conversationMembersProvider(rosterKey(MemberStatus::active)), [](const auto &) {});
    Subscription banned = m_container->listen(
        conversationMembersProvider(rosterKey(MemberStatus::banned)), [](const auto &) {});
    // The two active members are u1 and m1; m2 is pending and m3 is banned.
    ASSERT_EQ(readRoster(MemberStatus::active).size(), 2);
    MemberActionsNotifier &actions =
        m_container->read(memberActionsProvider(ConversationRoster::kRosterSlug).notifier());
    // Keeps the notifier behind the reference alive while the ban runs.
    Subscription held = m_container->listen(memberActionsProvider(ConversationRoster::kRosterSlug),
                                            [](const auto &) {});
    const QString participant = m_rosters->rowsOf(ConversationRoster::kRosterSlug)
                                    .at(1)
                                    .value(u"participant_id"_s)
                                    .toString();
    test::runTask(actions.banMember(u"m1"_s, participant));
    EXPECT_EQ(readRoster(MemberStatus::active).size(), 1);
    QStringList bannedIds;
    for (const ConversationMember &member : readRoster(MemberStatus::banned))
        bannedIds.append(member.id);
    // The list follows the order of the rows, so m1 comes before m3 although it was banned later.
    EXPECT_EQ(bannedIds, (QStringList{u"m1"_s, u"m3"_s}));
}

TEST_F(ConversationRoster, InvitationActionsRefreshWhatTheyChanged)
{
    // External invitations are kept apart from the roster rows, and the pending tab joins the two
    // sources.
    m_rosters->externalInvitations[ConversationRoster::kRosterSlug] = {QJsonObject{
        {u"id"_s, u"ext-1"_s}, {u"email"_s, u"guest@outside.test"_s}, {u"status"_s, u"pending"_s}}};
    const PendingTabKey tab{true, ConversationRoster::kRosterSlug};
    Subscription pending = m_container->listen(pendingTabDataProvider(tab), [](const auto &) {});
    Result<PendingTabData> first = test::runTask(m_container->future(pendingTabDataProvider(tab)));
    ASSERT_TRUE(first.data());
    // The one pending member is m2 from the fixture; the guest is counted only among the external
    // invitations.
    EXPECT_EQ(first.data()->members.size(), 1);
    EXPECT_EQ(first.data()->externalInvitations.size(), 1);
    MemberActionsNotifier &actions =
        m_container->read(memberActionsProvider(ConversationRoster::kRosterSlug).notifier());
    Subscription held = m_container->listen(memberActionsProvider(ConversationRoster::kRosterSlug),
                                            [](const auto &) {});

    // Taken after the first load, so the later check counts only the reads that the actions cause.
    const int externalReads = requestCount("GET", u"/conversation/room/external-invitations"_s);
    // With the flag true the invitation id goes into the path, as in "ext-1/resend".
    EXPECT_TRUE(
        test::runTask(actions.resendConversationInvite(u"guest@outside.test"_s, true, u"ext-1"_s)));
    EXPECT_EQ(m_service.requests("POST", u"/conversation/room/external-invitations/ext-1/resend"_s)
                  .size(),
              1);
    EXPECT_TRUE(
        test::runTask(actions.cancelConversationInvite(u"guest@outside.test"_s, true, u"ext-1"_s)));
    Result<PendingTabData> afterExternal =
        test::runTask(m_container->future(pendingTabDataProvider(tab)));
    ASSERT_TRUE(afterExternal.data());
    EXPECT_TRUE(afterExternal.data()->externalInvitations.isEmpty());
    // Resending and cancelling together cost one more read, and that read is what shows the guest
    // gone.
    EXPECT_EQ(requestCount("GET", u"/conversation/room/external-invitations"_s), externalReads + 1);

    // Row 2 is m2. Its address is not set by the fixture and is therefore taken from the stored
    // row.
    const QString email =
        m_rosters->rowsOf(ConversationRoster::kRosterSlug).at(2).value(u"email"_s).toString();
    // With the flag false the address alone identifies the invitation: it is sent in the body, and
    // the id passed here is not.
    EXPECT_TRUE(test::runTask(actions.cancelConversationInvite(email, false, u"m2"_s)));
    EXPECT_EQ(m_service.lastRequest("POST", u"/conversation/room/cancel-invitation"_s)->json(),
              (QJsonObject{{u"email"_s, email}}));
    Result<PendingTabData> afterInternal =
        test::runTask(m_container->future(pendingTabDataProvider(tab)));
    ASSERT_TRUE(afterInternal.data());
    EXPECT_TRUE(afterInternal.data()->members.isEmpty());

    // A refused cancel keeps the list and says why.
    EXPECT_FALSE(test::runTask(actions.cancelConversationInvite(email, false, u"m2"_s)));
    // The first cancel already removed this invitation, so the same call made again is refused and
    // the reason is kept in the state.
    EXPECT_EQ(actions.state().error, std::optional(u"invitation_not_found"_s));
}

TEST_F(ConversationRoster, PersonalChatGivesTheSlugOrTheReason)
{
    MemberActionsNotifier &actions =
        m_container->read(memberActionsProvider(ConversationRoster::kRosterSlug).notifier());
    Subscription held = m_container->listen(memberActionsProvider(ConversationRoster::kRosterSlug),
                                            [](const auto &) {});
    // The second field is the slug of the chat, which the action hands back to its caller.
    m_chats->answer = PersonalChatOutcome{std::nullopt, u"dm-m1"_s};
    EXPECT_EQ(test::runTask(actions.createPersonalChat(kCompany, u"m1"_s, u"Member One"_s)),
              std::optional(u"dm-m1"_s));
    EXPECT_EQ(actions.state(), MemberActionsState{});
    // Checks that one request was made and that it carried both the company and the member.
    EXPECT_EQ(m_chats->asked, QStringList{u"c1/m1"_s});

    // An outcome with neither field set gives no chat and no reason of its own, so the action puts
    // a fixed key in the state.
    m_chats->answer = PersonalChatOutcome{};
    EXPECT_EQ(test::runTask(actions.createPersonalChat(kCompany, u"m1"_s, u"Member One"_s)),
              std::nullopt);
    EXPECT_EQ(actions.state().error, std::optional(u"cannot_create_direct_message_higher_role"_s));
}

TEST_F(ConversationRoster, SearchSettles400MillisecondsAfterTheLastChange)
{
    Subscription held =
        m_container->listen(memberSheetSearchProvider(ConversationRoster::kRosterSlug),
                            [](const MemberSheetSearchState &) {});
    MemberSheetSearchNotifier &search =
        m_container->read(memberSheetSearchProvider(ConversationRoster::kRosterSlug).notifier());
    // The changes come at 0, 200 and 500 ms. "a" would settle at 400 but is replaced at 200, which
    // moves the end of the delay to 600. The change at 500 trims to the same "an"; if it started
    // the delay again, nothing would settle before 900.
    search.setQuery(u"a"_s);
    m_clock.advance(200ms);
    search.setQuery(u" an "_s);
    m_clock.advance(300ms);
    search.setQuery(u"an  "_s); // the same trimmed text starts no new delay
    // At 500 ms the typed text is already trimmed and in the state, while the settled text is
    // still empty: "a" did not settle at 400.
    EXPECT_EQ(search.state(), (MemberSheetSearchState{u"an"_s, QString()}));
    m_clock.advance(100ms);
    // This is 600 ms from the start and 400 after the last real change, so the settled text
    // catches up.
    EXPECT_EQ(search.state(), (MemberSheetSearchState{u"an"_s, u"an"_s}));
}

TEST_F(ConversationRoster, ClosedSearchDropsItsPendingUpdate)
{
    {
        // The subscription closes at the end of this block, while the delay for "ann" is still
        // running.
        Subscription held =
            m_container->listen(memberSheetSearchProvider(ConversationRoster::kRosterSlug),
                                [](const MemberSheetSearchState &) {});
        m_container->read(memberSheetSearchProvider(ConversationRoster::kRosterSlug).notifier())
            .setQuery(u"ann"_s);
    }
    // Longer than the 400 ms delay, so an update that was still pending would have run by now.
    m_clock.advance(500ms);
    // A new watcher starts from the default state: neither the typed nor the settled text of the
    // closed search comes back, unlike a roster, which stays warm for a while.
    Subscription fresh =
        m_container->listen(memberSheetSearchProvider(ConversationRoster::kRosterSlug),
                            [](const MemberSheetSearchState &) {});
    EXPECT_EQ(m_container->read(memberSheetSearchProvider(ConversationRoster::kRosterSlug)),
              MemberSheetSearchState{});
}

} // namespace
} // namespace tavrin
