/*
 * Runs the assembled program against a fake service and checks that its home shows the signed-in
 * member's conversations and that selections travel between the home, the rooms and the member
 * screens. The fixture seeds three conversations and the account before it starts the program,
 * because the program reads them through HTTP routes once it is running. Both tests then sign in,
 * take the session's provider container and wait for the three rows. After that they drive the
 * home with a click or by setting provider state, and read other providers to see the effect.
 */
#include "app/app_composition.h"
#include "composition_fixture.h"
#include "core/session/app_session_scope.h"
#include "core/state/provider_container.h"
#include "fake_service/auth_routes.h"
#include "fake_service/chat_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/wait_until.h"
#include "features/chat/domain/chat_screen_state.h"
#include "features/conversations/presentation/conversation_list_providers.h"
#include "features/conversations/presentation/home/chat_home_chrome.h"
#include "features/conversations/presentation/home/chat_report_page.h"
#include "features/conversations/presentation/home/conversation_list_view.h"
#include "features/member/domain/personal_chat_creator.h"
#include "features/member/presentation/profile_quick_view.h"
#include "fresh_machine.h"
#include "shared/theme/theme_controller.h"
#include "support/run_task.h"

#include <QJsonArray>
#include <QMainWindow>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kHomeEmail = u"thiri@example.test"_s;
const QString kHomeToken = u"token-thiri"_s;
const QString kHomeUserId = u"91"_s;

// Builds a conversation as the service lists it, for company 502, the one the test account belongs
// to. The id also makes the slug, so "71" gives "home-71", and the fixed count of 4 unseen
// messages is what the unread totals below add up from.
QJsonObject homeListedRoom(const QString &id, const QString &name)
{
    return QJsonObject{{u"id"_s, id},
                       {u"slug"_s, u"home-"_s + id},
                       {u"name"_s, name},
                       {u"company_id"_s, u"502"_s},
                       {u"ai_action"_s, u"none"_s},
                       {u"is_external_enabled"_s, false},
                       {u"unseen_messages_count"_s, 4}};
}

// The program's own window: the chat tab is the home, over the session's lists.
class ChatHomeEndToEnd : public test::CompositionFixture {
protected:
    void SetUp() override
    {
        themeController().setMotionEnabled(false);
        test::startFromAFreshMachine();
        ASSERT_TRUE(m_service.start());
        test::installAuthRoutes(
            m_service,
            {test::FakeAccount{
                QJsonObject{
                    {u"id"_s, kHomeUserId}, {u"name"_s, u"Thiri"_s}, {u"email"_s, kHomeEmail}},
                kHomeToken,
                QJsonArray{QJsonObject{{u"id"_s, u"502"_s}, {u"name"_s, u"Thiri Foods"_s}}}}});
        m_chat->putConversation(homeListedRoom(u"71"_s, u"Kitchen"_s), {kHomeUserId});
        m_chat->putConversation(homeListedRoom(u"72"_s, u"Deliveries"_s), {kHomeUserId});
        QJsonObject secret = homeListedRoom(u"73"_s, u"Recipes"_s);
        secret.insert(u"is_confidential"_s, true);
        m_chat->putConversation(secret, {kHomeUserId});
        test::installChatRoutes(m_service, m_chat);
        startProgram(m_service);
        m_app->window()->show();
    }

    // Runs before the fixture's members are destroyed, so the program stops while the fake service
    // it talks to still exists.
    void TearDown() override { stopProgram(); }

    test::FakeService m_service;
    std::shared_ptr<test::FakeChatModel> m_chat = std::make_shared<test::FakeChatModel>();
};

TEST_F(ChatHomeEndToEnd, TheChatTabListsTheSessionsConversationsAndOpensOneInThePanel)
{
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signInWithCode(m_service, kHomeEmail);
    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(AppComposition::unsetRequiredProviders(*session), QStringList());

    auto *home = waitForShown<ChatReportPage>(u"chatReportPage"_s);
    ASSERT_NE(home, nullptr);
    ConversationListView *list = home->listView(0);
    // Rows arrive from the service after the page appears, so both the count and visibility are
    // awaited before the list is measured and clicked.
    ASSERT_TRUE(test::waitUntil([&] { return list->rowCount() == 3 && list->isVisible(); }));
    // Three rooms with 4 unseen messages each make 12.
    EXPECT_EQ(home->tabBar()->pillText(0), u"12"_s) << "the unread totals reach the tab bar";

    const QRect row = list->rowRect(0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    ASSERT_TRUE(test::waitUntil([&] { return session->read(selectedChatProvider).has_value(); }));
    // The expected slug is taken from the row itself, so the test does not depend on which room
    // the list sorts first.
    EXPECT_EQ(*session->read(selectedChatProvider), list->row(0).conversation.slug);

    // The room's open conversation reaches the lists' active slug.
    session->read(activeConversationProvider.notifier()).setState(u"home-72"_s);
    EXPECT_EQ(session->read(conversationListActiveSlugProvider), u"home-72"_s);

    // The member feature's personal chats are made in the company's chat list.
    const PersonalChatOutcome outcome = test::runTask(
        session->read(personalChatCreatorProvider)->createPersonalChat(u"502"_s, u"93"_s, u"Moe"_s),
        std::chrono::seconds(10));
    // An outcome without an error passes as well, since an empty optional differs from this one;
    // the request count below shows that the creation reached the service once.
    EXPECT_NE(outcome.error, std::optional<QString>(u"chat_list_not_available"_s));
    EXPECT_EQ(m_service.requests("POST", u"/conversation/create"_s).size(), 1);
    // And a personal chat the member screens open is selected in the home.
    const PersonalChatOpener openPersonal = session->read(personalChatOpenerProvider);
    ASSERT_TRUE(openPersonal);
    openPersonal(*session, home, u"home-73"_s);
    EXPECT_TRUE(test::waitUntil([&] {
        return session->read(selectedChatProvider) == std::optional<QString>(u"home-73"_s);
    }));
}

TEST_F(ChatHomeEndToEnd, TheOpenConfidentialSlugFollowsTheActiveConversationAndTheLists)
{
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signInWithCode(m_service, kHomeEmail);
    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);
    auto *home = waitForShown<ChatReportPage>(u"chatReportPage"_s);
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return home->listView(0)->rowCount() == 3; }));

    // Reads the provider afresh on each call, so every expectation below sees the effect of the
    // state set just before it.
    auto open = [&] { return session->read(openConfidentialConversationSlugProvider); };
    auto &active = session->read(activeConversationProvider.notifier());
    auto &report = session->read(chatReportSelectedReportProvider.notifier());
    EXPECT_EQ(open(), std::nullopt) << "nothing is open";
    active.setState(u"home-73"_s);
    EXPECT_EQ(open(), std::optional<QString>(u"home-73"_s)) << "the service marks it confidential";
    active.setState(u"home-72"_s);
    EXPECT_EQ(open(), std::nullopt) << "an ordinary conversation";
    // A conversation that becomes confidential while open is seen at once.
    session->read(conversationConfidentialityProvider.notifier()).activate(u"home-72"_s);
    EXPECT_EQ(open(), std::optional<QString>(u"home-72"_s));
    // The active conversation is still home-72 and still confidential; naming it as the selected
    // report as well is what empties the result.
    report.setState(u"home-72"_s);
    EXPECT_EQ(open(), std::nullopt) << "the report the report tab shows is not counted";
    // The report is cleared first, so the empty result now comes from having no active
    // conversation.
    report.setState(std::nullopt);
    active.setState(std::nullopt);
    EXPECT_EQ(open(), std::nullopt);
}

} // namespace
} // namespace tavrin
