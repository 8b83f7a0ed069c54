/*
 * Checks the member calls from the request they send to the value they read back. Most tests
 * script an answer for a method and path, run the call to its end, then compare the result, the
 * last recorded request or the rows the fake service stores. Where nothing is scripted, the fake
 * service answers by itself and updates its rows, which lets a test see the effect of a write. The
 * tests of the value types need no service and hand JSON straight to the readers.
 */
#include "member_service_fixture.h"
#include "support/case_name.h"

#include "fake_service/wait_until.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using test::FakeAnswer;
using test::FakeResponse;

using MemberCall = QCoro::Task<Result<MemberActionAnswer>> (*)(ConversationMemberService &);

struct MemberActionRequestCase {
    const char *name;
    // A plain function pointer, so a row's lambda can capture nothing. The ids it passes are
    // therefore written out again in path and body, and the two must be changed together.
    MemberCall call;
    const char *path;
    /// none: no body is sent.
    std::optional<QJsonObject> body;
};

class MemberActionRequests
    : public test::MemberServiceFixture
    , public ::testing::WithParamInterface<MemberActionRequestCase> {};

TEST_P(MemberActionRequests, PostsThePathAndBody)
{
    const QString path = QString::fromLatin1(GetParam().path);
    // Scripted with the default status and a message, which has to come back as that message with
    // true beside it.
    m_service.script("POST", path, FakeResponse::json(QJsonObject{{u"message"_s, u"Done"_s}}));
    std::shared_ptr<ConversationMemberService> service = m_container->read(memberServiceProvider);
    const Result<MemberActionAnswer> answer = test::runTask(GetParam().call(*service));
    ASSERT_TRUE(answer.data()) << answer.failure()->message.toStdString();
    EXPECT_EQ(*answer.data(), (MemberActionAnswer{u"Done"_s, true}));
    const std::optional<test::FakeRequest> sent = m_service.lastRequest("POST", path);
    ASSERT_TRUE(sent);
    // With a body, the parsed objects are compared, so key order does not matter but an extra key
    // fails. Without one, the raw bytes must be empty, so even an empty JSON object would fail.
    if (GetParam().body)
        EXPECT_EQ(sent->json(), *GetParam().body);
    else
        EXPECT_TRUE(sent->body.isEmpty()) << sent->body.toStdString();
}

// Ids travel in the path, while an e-mail address or a role travels in the body. Banning p1 in
// room, for example, posts to /conversation/room/members/p1/ban with nothing in the body, and
// changing the role of p1 adds only the role.
INSTANTIATE_TEST_SUITE_P(
    Calls, MemberActionRequests,
    ::testing::Values(
        MemberActionRequestCase{
            "cancel_invitation",
            [](ConversationMemberService &s) { return s.cancelInvitation(u"a@example.test"_s); },
            "/company/cancel-invitation", QJsonObject{{u"email"_s, u"a@example.test"_s}}},
        MemberActionRequestCase{
            "resend_invitation",
            [](ConversationMemberService &s) { return s.resendInvitation(u"a@example.test"_s); },
            "/company/resend-invitation", QJsonObject{{u"email"_s, u"a@example.test"_s}}},
        MemberActionRequestCase{
            "block", [](ConversationMemberService &s) { return s.blockCompanyMember(u"m1"_s); },
            "/company/block-member/m1", std::nullopt},
        MemberActionRequestCase{
            "unblock", [](ConversationMemberService &s) { return s.unblockCompanyMember(u"m1"_s); },
            "/company/unblock-member/m1", std::nullopt},
        MemberActionRequestCase{
            "ban", [](ConversationMemberService &s) { return s.banMember(u"room"_s, u"p1"_s); },
            "/conversation/room/members/p1/ban", std::nullopt},
        MemberActionRequestCase{
            "unban", [](ConversationMemberService &s) { return s.unbanMember(u"room"_s, u"p1"_s); },
            "/conversation/room/members/p1/unban", std::nullopt},
        MemberActionRequestCase{"change_role",
                                [](ConversationMemberService &s) {
                                    return s.changeRole(u"room"_s, u"p1"_s, u"admin"_s);
                                },
                                "/conversation/room/members/p1/change-role",
                                QJsonObject{{u"role"_s, u"admin"_s}}},
        MemberActionRequestCase{
            "cancel_conversation_invitation",
            [](ConversationMemberService &s) {
                return s.cancelConversationInvitation(u"room"_s, u"a@example.test"_s);
            },
            "/conversation/room/cancel-invitation", QJsonObject{{u"email"_s, u"a@example.test"_s}}},
        MemberActionRequestCase{
            "resend_conversation_invitation",
            [](ConversationMemberService &s) {
                return s.resendConversationInvitation(u"room"_s, u"a@example.test"_s);
            },
            "/conversation/room/resend-invitation", QJsonObject{{u"email"_s, u"a@example.test"_s}}},
        MemberActionRequestCase{"cancel_external_invitation",
                                [](ConversationMemberService &s) {
                                    return s.cancelExternalInvitation(u"room"_s, u"x1"_s);
                                },
                                "/conversation/room/external-invitations/x1/cancel", std::nullopt},
        MemberActionRequestCase{"resend_external_invitation",
                                [](ConversationMemberService &s) {
                                    return s.resendExternalInvitation(u"room"_s, u"x1"_s);
                                },
                                "/conversation/room/external-invitations/x1/resend", std::nullopt}),
    test::CaseName{});

struct MemberActionStatusCase {
    const char *name;
    FakeResponse answer;
    // The message, if there is one, and whether the action counts as done.
    MemberActionAnswer expected;
};

class MemberActionStatus
    : public test::MemberServiceFixture
    , public ::testing::WithParamInterface<MemberActionStatusCase> {};

// Each of these statuses gives data rather than a failure, so a caller has to look at the boolean
// as well: 200 and 201 give true, 202 gives false.
TEST_P(MemberActionStatus, TwoHundredAndTwoHundredOneAreDone)
{
    m_service.script("POST", u"/company/block-member/m1"_s, GetParam().answer);
    const Result<MemberActionAnswer> answer =
        test::runTask(m_container->read(memberServiceProvider)->blockCompanyMember(u"m1"_s));
    ASSERT_TRUE(answer.data());
    EXPECT_EQ(*answer.data(), GetParam().expected);
}

// A message that is not text, such as the number 5, is read as no message and does not fail the
// answer. The readers of lists and summaries below are stricter about types.
INSTANTIATE_TEST_SUITE_P(
    Statuses, MemberActionStatus,
    ::testing::Values(
        MemberActionStatusCase{
            "ok", FakeResponse::json(QJsonObject{{u"message"_s, u"Gone"_s}}), {u"Gone"_s, true}},
        MemberActionStatusCase{"created_counts_as_done",
                               FakeResponse::json(QJsonObject{{u"message"_s, u"Removed"_s}}, 201),
                               {u"Removed"_s, true}},
        MemberActionStatusCase{"accepted_without_message",
                               FakeResponse::json(QJsonObject(), 202),
                               {std::nullopt, false}},
        MemberActionStatusCase{"message_not_text",
                               FakeResponse::json(QJsonObject{{u"message"_s, 5}}, 202),
                               {std::nullopt, false}}),
    test::CaseName{});

class MemberWrites : public test::MemberServiceFixture {};

TEST_F(MemberWrites, ExternalInvitationsSkipNonObjectsAndFailOnTypes)
{
    // Three entries go in and two come out, because the bare 7 is skipped. The second object has
    // no user or inviter, which is allowed.
    m_service.script(
        "GET", u"/conversation/room/external-invitations"_s,
        FakeResponse::json(QJsonObject{
            {u"data"_s,
             QJsonArray{QJsonObject{{u"id"_s, u"x1"_s},
                                    {u"email"_s, u"ext@example.test"_s},
                                    {u"user"_s, QJsonObject{{u"name"_s, u"Kyaw  Zin"_s}}},
                                    {u"invited_by"_s, QJsonObject{{u"id"_s, u"u1"_s}}}},
                        7,
                        QJsonObject{{u"id"_s, u"x2"_s}, {u"email"_s, u"solo@example.test"_s}}}}}));
    std::shared_ptr<ConversationMemberService> service = m_container->read(memberServiceProvider);
    const Result<QList<ExternalInvitation>> read =
        test::runTask(service->fetchExternalInvitations(u"room"_s));
    ASSERT_TRUE(read.data());
    ASSERT_EQ(read.data()->size(), 2);
    EXPECT_EQ(read.data()->at(0).invitedById, u"u1"_s);
    EXPECT_EQ(read.data()->at(0).initials(), u"K"_s) << "two spaces: the first word only";
    EXPECT_EQ(read.data()->at(1).initials(), u"S"_s) << "from the e-mail without a name";
    // The caller passes only the room. The status filter is added by the service class.
    EXPECT_EQ(m_service.lastRequest("GET", u"/conversation/room/external-invitations"_s)
                  ->query.queryItemValue(u"status"_s),
              u"pending"_s);

    // A wrong type inside an entry fails the whole read, unlike an entry that is not an object at
    // all, which is passed over.
    m_service.script("GET", u"/conversation/room/external-invitations"_s,
                     FakeResponse::json(QJsonObject{
                         {u"data"_s, QJsonArray{QJsonObject{{u"id"_s, u"x1"_s},
                                                            {u"user"_s, u"not an object"_s}}}}}));
    EXPECT_TRUE(test::runTask(service->fetchExternalInvitations(u"room"_s)).failure());
}

TEST_F(MemberWrites, SummaryCountsAndShapes)
{
    // One count is left out of the answer on purpose, to see what the reader puts in its place.
    m_service.script(
        "GET", u"/company/member-summary"_s,
        FakeResponse::json(QJsonObject{
            {u"data"_s, QJsonObject{{u"total"_s, 12}, {u"active"_s, 10}, {u"banned"_s, 2}}}}));
    Result<MemberSummary> summary = test::runTask(repository()->fetchMemberSummary());
    ASSERT_TRUE(summary.data());
    // The second field is the count the answer left out, and it reads as 0.
    EXPECT_EQ(*summary.data(), (MemberSummary{12, 0, 10, 2}));

    // Null data is accepted and gives a summary with its default counts, not a failure.
    m_service.script("GET", u"/company/member-summary"_s,
                     FakeResponse::json(QJsonObject{{u"data"_s, QJsonValue::Null}}));
    summary = test::runTask(repository()->fetchMemberSummary());
    ASSERT_TRUE(summary.data());
    EXPECT_EQ(*summary.data(), MemberSummary{});

    // Text is not converted to a number: a total of "12" in quotes fails the read.
    m_service.script(
        "GET", u"/company/member-summary"_s,
        FakeResponse::json(QJsonObject{{u"data"_s, QJsonObject{{u"total"_s, u"12"_s}}}}));
    EXPECT_TRUE(test::runTask(repository()->fetchMemberSummary()).failure());
}

TEST_F(MemberWrites, ChatRolesSkipNonObjects)
{
    // The second entry is skipped because it is a number, and the first has no label, which
    // becomes an empty string.
    m_service.script("GET", u"/chat-roles/list"_s,
                     FakeResponse::json(QJsonObject{
                         {u"roles"_s, QJsonArray{QJsonObject{{u"value"_s, u"admin"_s}}, 7}}}));
    const Result<QList<ChatRole>> roles = test::runTask(repository()->fetchChatRoles());
    ASSERT_TRUE(roles.data());
    EXPECT_EQ(*roles.data(), (QList<ChatRole>{{u"admin"_s, QString()}}));
}

TEST_F(MemberWrites, InvitationBodiesAndAnswers)
{
    // The last argument chooses the target: true posts to /company/invite, false to
    // /conversation/invite. Nothing is scripted here, so the fake service handles the invitation
    // and stores a row for the address.
    const Result<InviteResponse> company = test::runTask(repository()->inviteMembers(
        InviteRequest{{u"new@example.test"_s}, kCompany, std::nullopt, std::nullopt}, true));
    ASSERT_TRUE(company.data());
    // The whole body is compared: a missing role is sent as an explicit null, and a company
    // invitation has no chat_role key.
    EXPECT_EQ(m_service.lastRequest("POST", u"/company/invite"_s)->json(),
              (QJsonObject{{u"emails"_s, QJsonArray{u"new@example.test"_s}},
                           {u"slug"_s, kCompany},
                           {u"role_id"_s, QJsonValue::Null}}));
    EXPECT_EQ(m_members->byEmail(kCompany, u"new@example.test"_s)->value(u"status"_s),
              u"pending"_s);

    // Answered with 201, which counts as a sent invitation.
    m_service.script("POST", u"/conversation/invite"_s,
                     FakeResponse::json(QJsonObject{{u"message"_s, u"Sent"_s}}, 201));
    const Result<InviteResponse> room = test::runTask(repository()->inviteMembers(
        InviteRequest{{u"a@example.test"_s}, u"room"_s, u"r1"_s, u"Admin"_s}, false));
    ASSERT_TRUE(room.data());
    EXPECT_EQ(room.data()->message, std::optional<QString>(u"Sent"_s));
    // The role was given as "Admin" and goes out in lower case.
    EXPECT_EQ(
        m_service.lastRequest("POST", u"/conversation/invite"_s)->json().value(u"chat_role"_s),
        u"admin"_s);

    // A 202 is a failure here, with a fixed message because the answer brings none. The member
    // actions above treat the same status as data with false beside it.
    m_service.script("POST", u"/conversation/invite"_s, FakeResponse::json(QJsonObject(), 202));
    const Result<InviteResponse> refused = test::runTask(repository()->inviteMembers(
        InviteRequest{{u"a@example.test"_s}, u"room"_s, std::nullopt, std::nullopt}, false));
    ASSERT_TRUE(refused.failure());
    EXPECT_EQ(refused.failure()->message, u"Failed to invite members"_s);

    m_service.script("POST", u"/conversation/room/external-invite"_s,
                     FakeResponse::json(QJsonObject{{u"success"_s, u"yes"_s}}));
    EXPECT_TRUE(test::runTask(repository()->inviteExternalMembers({u"x@example.test"_s}, u"room"_s))
                    .failure())
        << "a non-boolean success is a malformed answer";
}

TEST_F(MemberWrites, CheckInviteAnswers)
{
    seedMembers(1);
    Result<CheckInviteResponse> check =
        test::runTask(repository()->checkInvite(u"member.1@example.test"_s, kCompany));
    ASSERT_TRUE(check.data());
    EXPECT_TRUE(check.data()->exists);
    EXPECT_EQ(m_service.lastRequest("POST", u"/company/check-invite"_s)->json(),
              (QJsonObject{{u"email"_s, u"member.1@example.test"_s}, {u"slug"_s, kCompany}}));

    // The body still says that the address exists, so only the status differs from the first
    // answer. The status wins over the body, and a 201 reads as not existing.
    m_service.script("POST", u"/company/check-invite"_s,
                     FakeResponse::json(QJsonObject{{u"exists"_s, true}}, 201));
    check = test::runTask(repository()->checkInvite(u"member.1@example.test"_s, kCompany));
    ASSERT_TRUE(check.data());
    EXPECT_FALSE(check.data()->exists) << "only a 200 answer says it exists";
}

TEST_F(MemberWrites, RoleAndProfileUpdates)
{
    seedMembers(1);
    // Role ids are looked up by position in the fake service's list, so the test does not depend
    // on their values.
    const QString manager = m_roles->rolesOf(kCompany).at(1).value(u"id"_s).toString();
    Result<std::optional<QString>> role =
        test::runTask(repository()->updateMemberRole(manager, u"m1"_s));
    ASSERT_TRUE(role.data());
    // Checks the stored row and not only the answer, since the unscripted call is carried out by
    // the fake service.
    EXPECT_EQ(m_members->member(kCompany, u"m1"_s)->value(u"role"_s).toObject().value(u"id"_s),
              manager);

    // A 202 is turned into a failure, and its message is a text key rather than a sentence.
    m_service.script("POST", u"/company/update-member-role"_s,
                     FakeResponse::json(QJsonObject(), 202));
    role = test::runTask(repository()->updateMemberRole(manager, u"m1"_s));
    ASSERT_TRUE(role.failure());
    EXPECT_EQ(role.failure()->message, u"failed_to_update_role_please_try_again"_s);

    // The empty second argument is the upload id. It is left out of the body altogether, so a
    // change of name alone sends nothing about the photo.
    const Result<std::optional<QString>> named =
        test::runTask(repository()->updateMemberProfile(u"New Name"_s, u""_s, u"m1"_s));
    ASSERT_TRUE(named.data());
    EXPECT_EQ(m_service.lastRequest("POST", u"/company/member-list/m1/profile"_s)->json(),
              (QJsonObject{{u"name"_s, u"New Name"_s}}));
}

// The call repeats its request while the service says the upload is not completed, and waits on
// the clock between attempts. Moving the test clock by hand makes those waits take no real time.
TEST_F(MemberWrites, ProfilePhotoWaitsForTheUploadOnTheTestClock)
{
    seedMembers(1);
    // The scripted refusal is used twice. The third request finds no script left and is carried
    // out by the fake service, which sets the photo.
    m_service.script("POST", u"/company/member-list/m1/profile"_s,
                     FakeResponse::uploadNotCompleted(), 2);
    // Shared between the test and the coroutine, so the place for the result still exists if a
    // failed assertion ends the test while the call is waiting.
    auto done = std::make_shared<std::optional<Result<std::optional<QString>>>>();
    // Both pointers are parameters, not captures, because a coroutine copies its parameters into
    // its own frame while captures stay in the lambda object.
    auto run =
        [](std::shared_ptr<MemberRepository> repo,
           std::shared_ptr<std::optional<Result<std::optional<QString>>>> out) -> QCoro::Task<> {
        auto updating = repo->updateMemberProfile(u"Named"_s, u"up-1"_s, u"m1"_s);
        out->emplace(co_await std::move(updating));
    };
    // Started without runTask, which would block until the end while nobody moves the clock.
    QCoro::Task<> task = run(repository(), done);
    const auto posts = [&] { return requestCount("POST", u"/company/member-list/m1/profile"_s); };
    // Traced through: the first round sees 1 request and releases the second, the next round sees
    // 2 and releases the third, and the third succeeds.
    for (int retry = 1; retry <= 2; ++retry) {
        // A timer on the clock shows that the last answer has been handled and the next attempt is
        // planned. Counting or advancing before that would race with the answer.
        ASSERT_TRUE(test::waitUntil([&] { return m_clock.nextDueIn().has_value(); }));
        EXPECT_EQ(posts(), retry);
        // Moves exactly as far as the next timer, so the test holds whatever delays the retries
        // use.
        m_clock.advance(*m_clock.nextDueIn());
    }
    ASSERT_TRUE(test::waitUntil([&] { return done->has_value(); }));
    ASSERT_TRUE((*done)->data());
    EXPECT_EQ(posts(), 3);
    EXPECT_EQ(m_members->member(kCompany, u"m1"_s)->value(u"profile"_s), u"/uploads/up-1"_s);
}

struct ProfileCardCase {
    const char *name;
    QJsonObject json;
    // When true, the read must give nothing, and the two expectations below are not looked at.
    bool fails;
    ProfileCardPresence presence;
    std::optional<QString> positionLabel;
};

class ProfileCardRead : public ::testing::TestWithParam<ProfileCardCase> {};

TEST_P(ProfileCardRead, ReadsStrictly)
{
    const std::optional<ProfileCard> card = ProfileCard::fromJson(GetParam().json);
    // Returns here because there is no card to compare.
    if (GetParam().fails) {
        EXPECT_FALSE(card);
        return;
    }
    ASSERT_TRUE(card);
    EXPECT_EQ(card->presenceStatus, GetParam().presence);
    EXPECT_EQ(card->positionLabel(), GetParam().positionLabel);
}

// The department rows show an order of checks. A numeric id fails beside the name "Sales" but not
// beside a blank name, since a blank name drops the department whatever its id. For the label, "
// Manager " is trimmed and joined with the department to "Manager (Sales)"; a department alone
// gives "Sales", and neither gives no label. Presence ignores case, and a missing or unknown value
// reads as offline.
INSTANTIATE_TEST_SUITE_P(
    Cards, ProfileCardRead,
    ::testing::Values(
        ProfileCardCase{"away_in_capitals",
                        {{u"presence_status"_s, u"AwAy"_s}},
                        false,
                        ProfileCardPresence::away,
                        std::nullopt},
        ProfileCardCase{"unknown_presence_offline",
                        {{u"presence_status"_s, u"dnd"_s}},
                        false,
                        ProfileCardPresence::offline,
                        std::nullopt},
        ProfileCardCase{"numeric_department_id_fails",
                        {{u"department"_s, QJsonObject{{u"id"_s, 4}, {u"name"_s, u"Sales"_s}}}},
                        true,
                        ProfileCardPresence::offline,
                        std::nullopt},
        ProfileCardCase{"blank_department_dropped",
                        {{u"department"_s, QJsonObject{{u"id"_s, 4}, {u"name"_s, u"  "_s}}}},
                        false,
                        ProfileCardPresence::offline,
                        std::nullopt},
        ProfileCardCase{
            "role_and_department",
            {{u"application_role"_s, u"  Manager "_s},
             {u"department"_s, QJsonObject{{u"id"_s, u"d"_s}, {u"name"_s, u"Sales"_s}}}},
            false,
            ProfileCardPresence::offline,
            u"Manager (Sales)"_s},
        ProfileCardCase{"department_only",
                        {{u"department"_s, QJsonObject{{u"name"_s, u"Sales"_s}}}},
                        false,
                        ProfileCardPresence::offline,
                        u"Sales"_s},
        ProfileCardCase{"numeric_email_fails",
                        {{u"email"_s, 3}},
                        true,
                        ProfileCardPresence::offline,
                        std::nullopt}),
    test::CaseName{});

TEST(ProfileCardActivity, ActiveOnlyWithinFiveMinutes)
{
    const Instant now = Instant::fromSecs(1'700'000'000);
    ProfileCard card;
    card.presenceStatus = ProfileCardPresence::available;
    // The limit itself is outside: 299 seconds ago still counts as active, exactly 300 does not.
    card.lastActiveAt = now - std::chrono::seconds(299);
    EXPECT_TRUE(card.isActiveNow(now));
    card.lastActiveAt = now - std::chrono::minutes(5);
    EXPECT_FALSE(card.isActiveNow(now));
    card.lastActiveAt = now + std::chrono::seconds(1);
    EXPECT_FALSE(card.isActiveNow(now)) << "a future activity is clock skew";
    // An empty time reads as no known activity instead of failing the card, and being available is
    // then not enough to count as active.
    const std::optional<ProfileCard> empty = ProfileCard::fromJson(
        {{u"presence_status"_s, u"available"_s}, {u"last_active_at"_s, u""_s}});
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->isActiveNow(now));
}

TEST_F(MemberWrites, ProfileCardIsFetchedPerConversationAndUser)
{
    // The fake service keeps cards by user id alone. The conversation matters only to the request,
    // where it goes into the query.
    m_members->cards.insert(u"m1"_s, QJsonObject{{u"id"_s, u"m1"_s}, {u"name"_s, u"Mya"_s}});
    const Result<ProfileCard> card =
        test::runTask(m_container->future(profileCardProvider(ProfileCardKey{u"room"_s, u"m1"_s})));
    ASSERT_TRUE(card.data());
    EXPECT_EQ(card.data()->name, u"Mya"_s);
    EXPECT_EQ(
        m_service.lastRequest("GET", u"/users/m1/card"_s)->query.queryItemValue(u"conversation"_s),
        u"room"_s);
    // No card is stored for this user, and the provider hands the error on as a failed result.
    const Result<ProfileCard> missing = test::runTask(
        m_container->future(profileCardProvider(ProfileCardKey{u"room"_s, u"nobody"_s})));
    EXPECT_TRUE(missing.failure());
}

TEST(ConversationMemberRead, StrictByType)
{
    // The unknown status is let through; only values of the wrong type fail the read.
    const std::optional<ConversationMember> read =
        ConversationMember::fromJson({{u"id"_s, u"u1"_s},
                                      {u"participant_id"_s, u"p1"_s},
                                      {u"name"_s, u"Mya  Thu"_s},
                                      {u"is_external"_s, true},
                                      {u"status"_s, u"unknown"_s}});
    ASSERT_TRUE(read);
    EXPECT_EQ(read->participantId, u"p1"_s);
    EXPECT_TRUE(read->isExternal);
    // Here the double space is skipped and both words count, while an external invitation with a
    // double space in its name gives one letter.
    EXPECT_EQ(read->initials(), u"MT"_s);
    // Missing keys are fine, as this object has one key only. It fails because text is not
    // accepted for a boolean.
    EXPECT_FALSE(ConversationMember::fromJson({{u"is_external"_s, u"yes"_s}}));
    EXPECT_FALSE(ConversationMember::fromJson({{u"name"_s, 4}}));
    EXPECT_EQ(ChatRole::fromJson({{u"value"_s, u"admin"_s}}), (ChatRole{u"admin"_s, QString()}));
    EXPECT_FALSE(ChatRole::fromJson({{u"label"_s, 1}}));
}

TEST(MemberInitials, FirstLettersOfTwoWords)
{
    // An empty name still gives something to draw.
    EXPECT_EQ(memberInitials(u""_s), u"?"_s);
    EXPECT_EQ(memberInitials(u"mya"_s), u"M"_s);
    // Outer and repeated spaces are ignored, and a third word adds nothing: aung and kyaw give AK.
    EXPECT_EQ(memberInitials(u" aung  kyaw zin "_s), u"AK"_s);
    EXPECT_EQ(conversationRoleLabelFor(u""_s), u""_s);
    EXPECT_EQ(conversationRoleLabelFor(u"admin"_s), u"Admin"_s);
    EXPECT_EQ(conversationRoleLabelFor(u"member"_s), u"Member"_s);
}

} // namespace
} // namespace tavrin
