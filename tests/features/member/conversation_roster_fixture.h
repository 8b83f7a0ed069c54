/*
 * Prepares a signed-in user and a conversation of four members, and gives the roster tests helpers
 * to read that roster and count its requests. Set-up installs the fake routes, saves the session
 * in the container and then fills the rows. The container gets a scripted personal chat creator
 * that the test object also holds. Tests change the fake rows or the scripted answer and then look
 * at what the providers make of them.
 */
#pragma once

#include "member_service_fixture.h"

#include "fake_service/conversation_member_routes.h"
#include "features/member/domain/conversation_roster.h"
#include "features/member/domain/member_actions_notifier.h"
#include "features/member/domain/member_sheet_search.h"
#include "features/member/domain/personal_chat_creator.h"

namespace tavrin::test {

/// A creator that answers what the test scripts and records what it was asked.
class ScriptedPersonalChats final : public PersonalChatCreator {
public:
    // Nothing is awaited, so the task ends with whatever answer holds at the time of the call; set
    // answer first. The third argument is ignored.
    QCoro::Task<PersonalChatOutcome> createPersonalChat(QString companyId, QString memberId,
                                                        QString) override
    {
        // One entry per call, such as "c1/m1", so a test can check both the ids and the number of
        // calls.
        asked.append(companyId + u'/' + memberId);
        co_return answer;
    }
    PersonalChatOutcome answer;
    QStringList asked;
};

/// The member fixture with the roster routes, the signed-in user "u1" and a
/// room where u1 is admin, m1 a participant, m2 pending and m3 banned.
class ConversationRoster : public MemberServiceFixture {
protected:
    static inline const QString kRosterSlug = QStringLiteral("room");
    static inline const QString kRosterPath = QStringLiteral("/conversation/room/members");

    void SetUp() override
    {
        // The base goes first, as the lines below already use its service and container.
        MemberServiceFixture::SetUp();
        m_rosters = test::installConversationMemberRoutes(m_service, m_members, m_roles);
        LoginResponse signedIn;
        signedIn.token = kToken;
        signedIn.hasCompany = true;
        User user;
        user.id = kUser;
        user.name = QStringLiteral("Owner One");
        signedIn.user = user;
        Company company;
        company.id = kCompany;
        company.name = QStringLiteral("Acme");
        signedIn.currentCompany = company;
        signedIn.companies = QList<Company>{company};
        m_container->read(sessionProvider.notifier()).saveSession(signedIn);
        // Keep the order of these rows: tests pick them by index, with u1 at 0, m1 at 1, m2 at 2
        // and m3 at 3.
        m_rosters->put(kRosterSlug,
                       fakeRosterRow(kUser, QStringLiteral("Owner One"), QStringLiteral("admin"),
                                     QStringLiteral("owner")));
        m_rosters->put(kRosterSlug,
                       fakeRosterRow(QStringLiteral("m1"), QStringLiteral("Member One"),
                                     QStringLiteral("participant"), QStringLiteral("staff")));
        m_rosters->put(kRosterSlug,
                       fakeRosterRow(QStringLiteral("m2"), QStringLiteral("Member Two"),
                                     QStringLiteral("participant"), QStringLiteral("staff"),
                                     QStringLiteral("pending")));
        m_rosters->put(kRosterSlug,
                       fakeRosterRow(QStringLiteral("m3"), QStringLiteral("Member Three"),
                                     QStringLiteral("observer"), QStringLiteral("staff"),
                                     QStringLiteral("banned")));
    }

    std::vector<Override> extraOverrides() override
    {
        // The container shares the object with the test, so an answer set later in a test is still
        // the one given. It is created with the fixture, not in SetUp, and so exists whenever the
        // overrides are asked for.
        return {personalChatCreatorProvider.overrideWithValue(
            std::shared_ptr<PersonalChatCreator>(m_chats))};
    }

    static ConversationRosterKey rosterKey(std::optional<MemberStatus> status)
    {
        // The status is part of the key, so a subscription holds the list being read only if both
        // were made with the same status.
        return ConversationRosterKey{std::nullopt, kRosterSlug, status};
    }

    /// Reads a roster to the end while a subscription holds it.
    QList<ConversationMember> readRoster(std::optional<MemberStatus> status)
    {
        Result<QList<ConversationMember>> answer =
            test::runTask(m_container->future(conversationMembersProvider(rosterKey(status))));
        // The failure is read only when the expectation fails. The empty list returned then lets
        // the caller go on to its own checks.
        EXPECT_TRUE(answer.data()) << answer.failure()->message.toStdString();
        return answer.data() ? *answer.data() : QList<ConversationMember>();
    }

    // The status travels in the query, which this path leaves out, so reads for different statuses
    // add to one count.
    int rosterReads() const { return requestCount("GET", kRosterPath); }

    std::shared_ptr<FakeConversationRosters> m_rosters;
    std::shared_ptr<ScriptedPersonalChats> m_chats = std::make_shared<ScriptedPersonalChats>();
};

} // namespace tavrin::test
