/*
 * Tests the conversation header through the real page, with the neighbouring features replaced by
 * callbacks that record what they are asked for. The suite passes these in through
 * suiteOverrides(), and they share one ChatHeaderFeeds with the test: presence is pushed in
 * through it and the requested sheets are read out of it. Ages are made by subtracting from the
 * test clock and grow when it is advanced. The tests at the end call the functions that word the
 * lines directly, without a page.
 */
#include "chat_page_fixture.h"
#include "features/chat/domain/chat_header_port.h"
#include "features/chat/presentation/chat_page/chat_header_subtitle.h"
#include "features/chat/presentation/pinned_messages_notifier.h"
#include "features/member/domain/conversation_roster.h"
#include "shared/permissions/current_permissions_provider.h"
#include "support/case_name.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin::test {
namespace {

// The other features as the header sees them: a presence feed the test
// drives, and logs of the sheets asked for.
struct ChatHeaderFeeds {
    QStringList watched;
    // Empty until the header starts watching, so a test may call it only after opening a direct
    // chat; calling an empty std::function throws.
    std::function<void(std::optional<ChatPeerPresence>)> presence;
    QList<ChatGroupInfoRequest> groupInfo;
    QStringList invitations;
    QStringList memberSheets;
};

class ChatPageHeader : public ChatPageFixture {
protected:
    std::vector<Override> suiteOverrides() override
    {
        // Captured by value, so the callbacks keep the feeds alive independently of the fixture.
        std::shared_ptr<ChatHeaderFeeds> feeds = m_feeds;
        ChatHeaderPort port;
        port.watchPresence = [feeds](QString memberId,
                                     std::function<void(std::optional<ChatPeerPresence>)> onChange)
            -> std::shared_ptr<void> {
            feeds->watched.append(memberId);
            feeds->presence = std::move(onChange);
            // Reports "unknown" at once, from inside the watch call, so the header starts from a
            // defined state with no subtitle.
            feeds->presence(std::nullopt);
            // Stands for the subscription. Releasing it does not clear feeds->presence.
            return std::make_shared<int>(0);
        };
        port.openGroupInfo = [feeds](QWidget *, ChatGroupInfoRequest request) {
            feeds->groupInfo.append(std::move(request));
        };
        port.inviteMembers = [feeds](QWidget *, QString slug, bool isExternal) {
            feeds->invitations.append(slug + (isExternal ? u" external"_s : QString()));
        };
        port.openMembers = [feeds](QWidget *, QString slug, bool isExternal) {
            feeds->memberSheets.append(slug + (isExternal ? u" external"_s : QString()));
        };
        // The peer's id is fixed for any conversation, so a direct chat watches kChatPagePeer
        // without a roster being loaded. The permission set grants inviting, whose button the
        // group test clicks.
        return {chatHeaderPortProvider.overrideWithValue(std::move(port)),
                directChatPeerIdProvider.overrideWith(
                    [](Ref &, const QString &) { return std::optional<QString>(kChatPagePeer); }),
                currentPermissionsProvider.overrideWithValue(QSet<QString>{u"invite_user"_s})};
    }

    QString subtitle() const
    {
        // An empty string means either no visible label or one without text; a test that cares
        // which also checks shown() for null.
        QLabel *line = shown<QLabel>(u"chatSubtitle"_s);
        return line ? line->text() : QString();
    }

    /// Opens the page on a direct chat with the peer.
    void openDirectChat()
    {
        // Messages are needed although the header is under test, because openPage() waits for a
        // non-empty room.
        seedService(kChatPageRoom, 2);
        Conversation direct;
        direct.id = u"c-room-1"_s;
        direct.slug = kChatPageRoom;
        direct.name = u"Aung"_s;
        direct.type = u"private"_s;
        openPage(kChatPageRoom, direct);
    }

    std::shared_ptr<ChatHeaderFeeds> m_feeds = std::make_shared<ChatHeaderFeeds>();
};

TEST_F(ChatPageHeader, ADirectChatFollowsItsPeersPresence)
{
    openDirectChat();
    EXPECT_EQ(m_feeds->watched, QStringList{kChatPagePeer});
    EXPECT_EQ(subtitle(), QString()); // nothing known yet
    EXPECT_EQ(shown(u"groupInfoButton"_s), nullptr);

    // Presence is applied synchronously, so the subtitle can be read without pumping.
    m_feeds->presence(ChatPeerPresence{true, m_clock.now() - std::chrono::minutes(4)});
    EXPECT_EQ(subtitle(), u"Active Now"_s);
    m_feeds->presence(ChatPeerPresence{false, m_clock.now() - std::chrono::hours(2)});
    EXPECT_EQ(subtitle(), u"Last seen 2h ago"_s);
    m_feeds->presence(ChatPeerPresence{false, std::nullopt});
    EXPECT_EQ(subtitle(), QString());
    // Rules out a visible but blank line, which the check above would accept.
    EXPECT_EQ(shown(u"chatSubtitle"_s), nullptr);
}

TEST_F(ChatPageHeader, ThePresenceLineAgesOnTheClockWithoutANewReport)
{
    openDirectChat();
    // The one report in this test. Later texts are its four minutes plus the clock's advances: 4 +
    // 2 = 6, then 7, then 10 after three more while hidden.
    m_feeds->presence(ChatPeerPresence{true, m_clock.now() - std::chrono::minutes(4)});
    EXPECT_EQ(subtitle(), u"Active Now"_s);

    // Two minutes on, the peer's last activity is six minutes old.
    m_clock.advance(std::chrono::minutes(2));
    // Advancing the clock lets the refresh fall due; pumping then carries out the work it queued.
    pump();
    EXPECT_EQ(subtitle(), u"Last seen 6m ago"_s);
    m_clock.advance(std::chrono::minutes(1));
    pump();
    EXPECT_EQ(subtitle(), u"Last seen 7m ago"_s);

    // A hidden page is brought up to date when shown again, not meanwhile
    // (once the page's own loads are in: each answer renders the header with
    // the time of its arrival, and the catch-up's check over HTTP, which
    // follows the check that had no socket to go out on, is the last of them).
    ASSERT_TRUE(waitUntil([&] {
        return !m_container->read(pinnedMessagesProvider(kChatPageRoom)).isLoading &&
               !room().state().isLoading && !room().state().isSilentRefreshing &&
               !m_service.requests("GET", u"/conversation/{slug}/mentionable-users"_s).isEmpty() &&
               !m_service.requests("GET", u"/message/check"_s).isEmpty();
    }));
    pump();
    m_page->hide();
    m_clock.advance(std::chrono::minutes(3));
    pump();
    // Looked up with findChild() because shown() ignores widgets on a hidden page. The old text
    // proves that the header did not refresh while out of sight.
    EXPECT_EQ(m_page->findChild<QLabel *>(u"chatSubtitle"_s)->text(), u"Last seen 7m ago"_s);
    m_page->show();
    pump();
    EXPECT_EQ(subtitle(), u"Last seen 10m ago"_s);
}

TEST_F(ChatPageHeader, AGroupCountsItsMembersAndOpensItsInformationInvitationAndMembers)
{
    seedService(kChatPageRoom, 2);
    Conversation group = designTeamGroup(12);
    // Both flags are set so that the invite button opens the invitation sheet and the request
    // carries the external mark.
    group.isBaseConversation = true;
    group.isExternalEnabled = true;
    openPage(kChatPageRoom, group);
    EXPECT_EQ(subtitle(), u"12 Members"_s);
    // A group has no single peer, so no presence watch may be started.
    EXPECT_TRUE(m_feeds->watched.isEmpty());

    click(shown(u"groupInfoButton"_s));
    ASSERT_EQ(m_feeds->groupInfo.size(), 1);
    // Compares the whole request, so a wrong id, initial or flag fails too. The "D" is the first
    // letter of "Design team".
    EXPECT_EQ(m_feeds->groupInfo.first(),
              (ChatGroupInfoRequest{kChatPageRoom, u"c-room-1"_s, u"Design team"_s, std::nullopt,
                                    u"D"_s, true, true}));
    click(shown(u"inviteMemberButton"_s));
    EXPECT_EQ(m_feeds->invitations, QStringList{kChatPageRoom + u" external"_s});

    EXPECT_TRUE(m_feeds->memberSheets.isEmpty());

    // Any other conversation manages its people in the members sheet.
    group.isBaseConversation = false;
    group.isExternalEnabled = false;
    // Changes the conversation on the open page, so the same button must follow the new config and
    // not the one it was built with.
    m_page->setConfig(ChatDetailPageConfig{kChatPageRoom, false, group, {}});
    pump();
    click(shown(u"inviteMemberButton"_s));
    EXPECT_EQ(m_feeds->memberSheets, QStringList{kChatPageRoom});
    // Still the one from the first click: the second went to the members sheet alone.
    EXPECT_EQ(m_feeds->invitations.size(), 1);
}

struct PresenceLineCase {
    // Becomes part of the test's name, for which the framework requires unique names of letters,
    // digits and underscores.
    const char *name;
    std::optional<ChatPeerPresence> presence;
    std::optional<ChatPresenceLine> expected;
};

class ChatPresence : public ::testing::TestWithParam<PresenceLineCase> {};

// A fixed moment passed in as the current time, so the ages are exact and no clock is read.
constexpr Instant kPresenceNow = Instant::fromMicros(1'704'164'645'000'000);

TEST_P(ChatPresence, TellsActiveNowOrWhenLastSeen)
{
    QWidget english;
    EXPECT_EQ(chatPresenceLine(GetParam().presence, kPresenceNow, &english), GetParam().expected);
}

// Four and six minutes lie on either side of the point where an available peer stops counting as
// active. Without a time there is no line at all, whether the peer is available or not.
INSTANTIATE_TEST_SUITE_P(
    Lines, ChatPresence,
    ::testing::Values(
        PresenceLineCase{"unknown", std::nullopt, std::nullopt},
        PresenceLineCase{"available_four_minutes_ago",
                         ChatPeerPresence{true, kPresenceNow - std::chrono::minutes(4)},
                         ChatPresenceLine{u"Active Now"_s, true}},
        PresenceLineCase{"available_six_minutes_ago",
                         ChatPeerPresence{true, kPresenceNow - std::chrono::minutes(6)},
                         ChatPresenceLine{u"Last seen 6m ago"_s, false}},
        PresenceLineCase{"offline_a_minute_ago",
                         ChatPeerPresence{false, kPresenceNow - std::chrono::minutes(1)},
                         ChatPresenceLine{u"Last seen 1m ago"_s, false}},
        PresenceLineCase{"available_without_time", ChatPeerPresence{true, std::nullopt},
                         std::nullopt},
        PresenceLineCase{"offline_without_time", ChatPeerPresence{false, std::nullopt},
                         std::nullopt}),
    CaseName{});

// One and two are the boundary: below two members there is no line, not an empty text.
TEST(ChatMemberCount, CountsFromTwoMembers)
{
    QWidget english;
    EXPECT_EQ(chatMemberCountLine(0, &english), std::nullopt);
    EXPECT_EQ(chatMemberCountLine(1, &english), std::nullopt);
    EXPECT_EQ(chatMemberCountLine(2, &english), std::optional<QString>(u"2 Members"_s));
    EXPECT_EQ(chatMemberCountLine(12, &english), std::optional<QString>(u"12 Members"_s));
}

} // namespace
} // namespace tavrin::test
