#include "base_repositories/local_persistence/file_cache_providers.h"
#include "chat_page_fixture.h"
#include "core/types/result.h"
#include "features/chat/domain/conversation_badge_port.h"
#include "support/case_name.h"
#include "utils/notifications/notification_utils.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin::test {
namespace {

// The lists' side of the port as the page sees it: a scripted badge and a
// log of what the page asked of the row's owner.
struct ChatBadgeLists {
    std::optional<int> badge;
    QStringList calls;
    QList<ConversationBadgeTarget> targets;
    /// The rows whose list the page asked to load.
    QList<ConversationBadgeTarget> listLoads;
};

class ChatBadgeRecorder final : public ConversationBadgeOwner {
public:
    explicit ChatBadgeRecorder(std::shared_ptr<ChatBadgeLists> lists)
        : m_lists(std::move(lists))
    {
    }
    void setConversationUnreadBySlug(const QString &slug, qint64 count) override
    {
        m_lists->calls.append(u"set %1 %2"_s.arg(slug).arg(count));
    }
    void markConversationReadBySlug(const QString &slug) override
    {
        m_lists->calls.append(u"read "_s + slug);
    }

private:
    std::shared_ptr<ChatBadgeLists> m_lists;
};

class ChatPageBadge : public ChatPageFixture {
protected:
    std::vector<Override> suiteOverrides() override
    {
        std::shared_ptr<ChatBadgeLists> lists = m_lists;
        ConversationBadgePort port;
        port.listBadge = [lists](const ConversationBadgeTarget &target) {
            lists->targets.append(target);
            return lists->badge;
        };
        port.owner = [lists](const ConversationBadgeTarget &target) {
            lists->targets.append(target);
            return std::shared_ptr<ConversationBadgeOwner>(
                std::make_shared<ChatBadgeRecorder>(lists));
        };
        port.ensureListLoaded = [lists](const ConversationBadgeTarget &target) {
            lists->listLoads.append(target);
        };
        return {conversationBadgePortProvider.overrideWithValue(std::move(port))};
    }

    std::optional<QString> activeSlugPreference() const
    {
        return m_prefs->getString(QString::fromLatin1(NotificationUtils::kActiveChatPreference));
    }

    std::shared_ptr<ChatBadgeLists> m_lists = std::make_shared<ChatBadgeLists>();
};

TEST_F(ChatPageBadge, TheRowFollowsTheRoomAndIsClearedOnlyOnceCaughtUp)
{
    seedService(kChatPageRoom, 10);
    seedService(kChatPageRoom, 2, /*own=*/false, /*unseen=*/true);
    m_lists->badge = 5;
    openPage();
    // While the list's seed was held nothing went to the row; the room's own
    // figure, once loaded, did. A zero is never pushed.
    ASSERT_FALSE(m_lists->calls.isEmpty());
    EXPECT_EQ(m_lists->calls.first(), u"set room-1 2"_s);
    EXPECT_FALSE(m_lists->calls.contains(u"set room-1 0"_s));
    EXPECT_FALSE(m_lists->calls.contains(u"read room-1"_s));

    // The list opens with the last seen message on its bottom edge; down at
    // the newest, the rows on screen are marked seen: the row is marked read.
    QTest::keyClick(m_page->pane()->list(), Qt::Key_End);
    pump();
    m_clock.advance(300ms);
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return m_lists->calls.contains(u"read room-1"_s);
    }));
    EXPECT_FALSE(m_lists->calls.contains(u"set room-1 0"_s));
    EXPECT_EQ(m_lists->targets.last(), (ConversationBadgeTarget{kChatPageRoom, false, {}}));
}

TEST_F(ChatPageBadge, ARoomCaughtUpOnItsFirstLoadMarksTheRowRead)
{
    seedService(kChatPageRoom, 4);
    m_lists->badge = 0;
    openPage();
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return m_lists->calls.contains(u"read room-1"_s);
    }));
    EXPECT_EQ(m_lists->calls.filter(u"set "_s), QStringList());
}

TEST_F(ChatPageBadge, OnlyTheFirstOpeningAsksForTheRowsList)
{
    seedService(kChatPageRoom, 2);
    seedService(kChatPageOther, 2);
    // A client conversation: its row is on the client list.
    m_page = new ChatDetailPage(*m_container,
                                ChatDetailPageConfig{kChatPageRoom, true, std::nullopt, {}});
    (void)m_window->push(m_page);
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return !room().state().isLoading && !room().state().messages.isEmpty();
    }));
    EXPECT_EQ(m_lists->listLoads,
              (QList<ConversationBadgeTarget>{{kChatPageRoom, true, std::nullopt}}));

    // Pointed at another conversation, the page loads its room but not the list again.
    m_page->setConfig(ChatDetailPageConfig{kChatPageOther, false, std::nullopt, {}});
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return !room(kChatPageOther).state().isLoading &&
               !room(kChatPageOther).state().messages.isEmpty();
    }));
    EXPECT_EQ(m_lists->listLoads.size(), 1);
}

struct ChatBadgeSeedCase {
    const char *name;
    std::optional<int> listBadge;
    std::optional<int> conversationUnread;
    bool pending;
    std::optional<int> seeded;
};

class ChatPageBadgeSeed
    : public ChatPageBadge
    , public ::testing::WithParamInterface<ChatBadgeSeedCase> {};

TEST_P(ChatPageBadgeSeed, TheRoomIsSeededFromTheRowElseTheGivenRecord)
{
    const ChatBadgeSeedCase &row = GetParam();
    seedService(kChatPageRoom, 3);
    m_lists->badge = row.listBadge;
    std::optional<Conversation> given;
    if (row.conversationUnread) {
        Conversation c;
        c.slug = kChatPageRoom;
        c.unreadCount = *row.conversationUnread;
        if (row.pending)
            c.participantStatus = ParticipantStatus::Pending;
        given = c;
    }
    m_page = new ChatDetailPage(*m_container,
                                ChatDetailPageConfig{kChatPageRoom, false, std::move(given), {}});
    // The seed is set before the first load is awaited.
    EXPECT_EQ(room().state().seededUnreadCount, row.seeded);
    (void)m_window->push(m_page);
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return !room().state().isLoading && !room().state().messages.isEmpty();
    }));
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ChatPageBadgeSeed,
    ::testing::Values(
        ChatBadgeSeedCase{"row_wins_over_record", 4, 7, false, 4},
        ChatBadgeSeedCase{"no_row_takes_the_record", std::nullopt, 7, false, 7},
        ChatBadgeSeedCase{"pending_record_seeds_nothing", std::nullopt, 7, true, std::nullopt},
        ChatBadgeSeedCase{"row_read_seeds_nothing", 0, 7, false, std::nullopt},
        ChatBadgeSeedCase{"nothing_known", std::nullopt, std::nullopt, false, std::nullopt}),
    CaseName{});

TEST_F(ChatPageBadge, TheActiveSlugPreferenceNamesTheNewestPageUntilItCloses)
{
    seedService(kChatPageRoom, 2);
    seedService(kChatPageOther, 2);
    // Pages outside the window, so the test decides when each goes.
    const auto pageOn = [&](const QString &slug) {
        return std::make_unique<ChatDetailPage>(
            *m_container, ChatDetailPageConfig{slug, false, std::nullopt, {}});
    };
    std::unique_ptr<ChatDetailPage> older = pageOn(kChatPageRoom);
    EXPECT_EQ(activeSlugPreference(), std::optional<QString>(kChatPageRoom));
    std::unique_ptr<ChatDetailPage> newer = pageOn(kChatPageOther);
    EXPECT_EQ(activeSlugPreference(), std::optional<QString>(kChatPageOther));

    // The older page closes later: the newer page keeps the preference and stays active.
    older.reset();
    pump();
    EXPECT_EQ(activeSlugPreference(), std::optional<QString>(kChatPageOther));
    EXPECT_EQ(m_container->read(activeConversationProvider),
              std::optional<QString>(kChatPageOther));

    // Pointed at another slug, the page names that one; closing it clears it.
    newer->setConfig(ChatDetailPageConfig{kChatPageRoom, false, std::nullopt, {}});
    pump();
    EXPECT_EQ(activeSlugPreference(), std::optional<QString>(kChatPageRoom));
    newer.reset();
    pump();
    EXPECT_EQ(activeSlugPreference(), std::optional<QString>(QString()));
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return !room(kChatPageRoom).state().isLoading && !room(kChatPageOther).state().isLoading;
    }));
}

QCoro::Task<Result<QString>> chatPrewarmCachedFile()
{
    co_return Result<QString>::success(u"/cache/avatar.png"_s);
}

struct ChatPrewarmCase {
    const char *name;
    std::optional<QString> photo;
    bool asked;
};

// The user's own avatar is asked of the file cache as the page is made.
class ChatPagePrewarm
    : public ChatPageFixture
    , public ::testing::WithParamInterface<ChatPrewarmCase> {
protected:
    std::vector<Override> suiteOverrides() override
    {
        std::shared_ptr<QStringList> asked = m_asked;
        return {roomViewerProvider.overrideWithValue(
                    RoomViewer{kSocketTestUser, u"Mya"_s, GetParam().photo}),
                cachedFileProvider.overrideWith([asked](Ref, QString url) {
                    asked->append(url);
                    return chatPrewarmCachedFile();
                })};
    }

    std::shared_ptr<QStringList> m_asked = std::make_shared<QStringList>();
};

TEST_P(ChatPagePrewarm, OnlyAnAbsoluteWebAddressIsFetchedAhead)
{
    const ChatPrewarmCase &row = GetParam();
    auto page = std::make_unique<ChatDetailPage>(
        *m_container, ChatDetailPageConfig{kChatPageRoom, false, std::nullopt, {}});
    pump();
    EXPECT_EQ(*m_asked, row.asked ? QStringList{*row.photo} : QStringList());
    page.reset();
    pump();
}

INSTANTIATE_TEST_SUITE_P(
    Photos, ChatPagePrewarm,
    ::testing::Values(ChatPrewarmCase{"https_address", u"https://files.example/me.png"_s, true},
                      ChatPrewarmCase{"http_address", u"http://files.example/me.png"_s, true},
                      ChatPrewarmCase{"relative_path", u"uploads/me.png"_s, false},
                      ChatPrewarmCase{"other_scheme", u"file:///home/me.png"_s, false},
                      ChatPrewarmCase{"empty", QString(), false},
                      ChatPrewarmCase{"none", std::nullopt, false}),
    CaseName{});

} // namespace
} // namespace tavrin::test
