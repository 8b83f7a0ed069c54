/*
 * Follows one signed-in user's conversation list from its first load through events pushed over
 * the fake service's socket. The fixture seeds two rooms and starts the program; the test then
 * reads state from the session's providers, without looking at list widgets. Pushed events and
 * repository calls change that state later, so most steps wait for a condition before the next one
 * starts. The steps build on each other: each expected row count depends on the changes before it.
 */
#include "app/app_composition.h"
#include "app/navigation_wiring.h"
#include "app/root/main_layout_providers.h"
#include "app/root/root_screen.h"
#include "composition_fixture.h"
#include "core/session/app_session_scope.h"
#include "core/socket/routing/chat_list_signals.h"
#include "core/socket/routing/conversation_list_socket_target.h"
#include "core/state/provider_container.h"
#include "fake_service/auth_routes.h"
#include "fake_service/chat_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/wait_until.h"
#include "features/chat/domain/chat_providers.h"
#include "features/chat/domain/chat_screen_state.h"
#include "features/conversations/presentation/conversation_list_providers.h"
#include "features/conversations/presentation/conversation_opener.h"
#include "features/conversations/presentation/home/chat_home_providers.h"
#include "fresh_machine.h"
#include "shared/theme/theme_controller.h"
#include "support/run_task.h"

#include <QJsonArray>

#include <QMainWindow>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kListerEmail = u"nanda@example.test"_s;
const QString kListerToken = u"token-nanda"_s;
// Also names the user's own channel, on which the test pushes events: private-App.Models.User.82.
const QString kListerId = u"82"_s;

// The slug comes from the id, so "61" gives "room-61", the form the events below use to name a
// room. The company id has to match the account's company and the list key in the test, 402 in
// each.
QJsonObject listedRoom(const QString &id, const QString &name)
{
    return QJsonObject{{u"id"_s, id},
                       {u"slug"_s, u"room-"_s + id},
                       {u"name"_s, name},
                       {u"company_id"_s, u"402"_s},
                       {u"ai_action"_s, u"none"_s},
                       {u"is_external_enabled"_s, false},
                       {u"unseen_messages_count"_s, 2}};
}

// The program's own composition: the session's lists over the service, fed by
// the session's socket through the chat-list router.
class ConversationListsEndToEnd : public test::CompositionFixture {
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
                    {u"id"_s, kListerId}, {u"name"_s, u"Nanda"_s}, {u"email"_s, kListerEmail}},
                kListerToken,
                QJsonArray{QJsonObject{{u"id"_s, u"402"_s}, {u"name"_s, u"Nanda Trading"_s}}}}});
        // Seeded before the program starts, so the first load finds both. The test expects the
        // later one, Sellers, first.
        m_chat->putConversation(listedRoom(u"61"_s, u"Buyers"_s), {kListerId});
        m_chat->putConversation(listedRoom(u"62"_s, u"Sellers"_s), {kListerId});
        test::installChatRoutes(m_service, m_chat);
        startProgram(m_service);
        m_app->window()->show();
    }

    void TearDown() override { stopProgram(); }

    test::FakeService m_service;
    // Handed to the chat routes and kept here too, so the test can add a room while the program
    // runs.
    std::shared_ptr<test::FakeChatModel> m_chat = std::make_shared<test::FakeChatModel>();
};

// The list goes from 2 rows to 3 with Couriers, to 2 when Buyers is deleted, to 1 on the ban from
// Sellers, to 0 when Couriers is archived, and then gains Drivers. Moving a step changes the
// counts that later steps wait for.
TEST_F(ConversationListsEndToEnd, TheSessionsListsLoadFromTheServiceAndFollowItsEvents)
{
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signInWithCode(m_service, kListerEmail);
    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(AppComposition::unsetRequiredProviders(*session), QStringList());

    const ConversationListKey chats{u"402"_s, ConversationListType::Chat};
    // This reference belongs to the signed-in session and is used again to create a group, so it
    // must not be touched after the sign-out at the end.
    ConversationListNotifier &list = session->read(conversationListProvider(chats).notifier());
    test::runTask(list.ensureLoaded(), std::chrono::seconds(10));
    QStringList names;
    for (const ConversationModel &row :
         session->read(conversationListProvider(chats)).conversations)
        names.append(row.name.value_or(QString()));
    EXPECT_EQ(names, (QStringList{u"Sellers"_s, u"Buyers"_s}));

    // A conversation made elsewhere reaches the list through the session's socket.
    const QString channel = u"private-App.Models.User."_s + kListerId;
    // An event triggered before the program has subscribed would reach nobody, and the wait for
    // the new row would then time out.
    ASSERT_TRUE(
        test::waitUntil([&] { return !m_service.pusher().channelSockets(channel).isEmpty(); }));
    QJsonObject fresh = listedRoom(u"63"_s, u"Couriers"_s);
    fresh.insert(u"updated_at"_s, u"2030-05-01T08:00:00.000000Z"_s);
    fresh.insert(u"created_at"_s, u"2030-05-01T08:00:00.000000Z"_s);
    // The room goes into the service's data before the event, so the event never announces a room
    // the service does not have.
    m_chat->putConversation(fresh, {kListerId});
    m_service.pusher().trigger(channel, u"NewConversation"_s, QJsonObject{{u"data"_s, fresh}});
    ASSERT_TRUE(test::waitUntil([&] {
        const auto &rows = session->read(conversationListProvider(chats)).conversations;
        return !rows.isEmpty() && rows.first().slug == u"room-63"_s;
    }));

    // Deleted elsewhere: gone from the list.
    m_service.pusher().trigger(channel, u"ConversationDeleted"_s,
                               QJsonObject{{u"slug"_s, u"room-61"_s}});
    // Only the event is sent; the test leaves room-61 in m_chat. Of three rows, Couriers and
    // Sellers remain.
    ASSERT_TRUE(test::waitUntil(
        [&] { return session->read(conversationListProvider(chats)).conversations.size() == 2; }));

    // Banned from a group: it leaves the list, its cached row goes, and the
    // open chat hears of it.
    std::shared_ptr<ConversationRepository> repository =
        session->read(conversationRepositoryProvider);
    // Reads the repository's cached rows anew on each call, so a wait can poll it until a change
    // to the cache has landed.
    auto cachedSlugs = [&] {
        QStringList slugs;
        for (const ConversationModel &row :
             test::runTask(repository->getCachedConversations(u"402"_s, 50, u"chat"_s)))
            slugs.append(row.slug);
        return slugs;
    };
    // The row must be seen in the cache first; otherwise the later check that it is gone could
    // pass without it ever having been stored.
    ASSERT_TRUE(test::waitUntil([&] { return cachedSlugs().contains(u"room-62"_s); }));
    m_service.pusher().trigger(channel, u"ConversationMemberBanned"_s,
                               QJsonObject{{u"conversation_slug"_s, u"room-62"_s},
                                           {u"conversation_name"_s, u"Sellers"_s}});
    ASSERT_TRUE(test::waitUntil(
        [&] { return session->read(conversationListProvider(chats)).conversations.size() == 1; }));
    // Waits for the optional to be filled, because the next line dereferences it.
    ASSERT_TRUE(
        test::waitUntil([&] { return session->read(selfMembershipEventProvider).has_value(); }));
    EXPECT_TRUE(session->read(selfMembershipEventProvider)->isBanned);
    // Polled separately, since the list losing its row does not show that the cache has lost it
    // too.
    ASSERT_TRUE(test::waitUntil([&] { return !cachedSlugs().contains(u"room-62"_s); }));

    // Archived on another device: the service's event takes it out here too.
    ASSERT_TRUE(test::runTask(repository->archiveConversation(u"room-63"_s)).isSuccess());
    ASSERT_TRUE(test::waitUntil(
        [&] { return session->read(conversationListProvider(chats)).conversations.isEmpty(); }));
    ASSERT_TRUE(test::waitUntil(
        [&] { return session->read(conversationArchivedEventProvider).has_value(); }));
    EXPECT_EQ(session->read(conversationArchivedEventProvider)->slug, u"room-63"_s);

    // A group made here opens in the chat home's chat tab.
    session->read(selectedTabProvider.notifier()).setState(app_tabs::kSettings);
    const ConversationCreation created =
        test::runTask(list.createConversation(false, false, u"Drivers"_s));
    // Stops here when there is no slug, printing the error if one was given; the lines below
    // dereference the slug.
    ASSERT_TRUE(created.slug) << created.error.value_or(QString()).toStdString();
    ASSERT_TRUE(test::waitUntil([&] {
        const auto &rows = session->read(conversationListProvider(chats)).conversations;
        return !rows.isEmpty() && rows.first().slug == *created.slug;
    })) << "the service's event lists it";
    // The settings tab was selected above, so finding kChat afterwards shows that opening the
    // conversation switched tabs.
    m_app->window()->resize(1400, 900);
    test::runTask(openConversationBySlug(*session, m_app->window(), *created.slug));
    // The home takes the jump (and resets it) and selects the conversation.
    EXPECT_EQ(session->read(selectedTabProvider), app_tabs::kChat);
    // Compares two optionals; created.slug is known to hold a value by now, so two empty ones
    // cannot pass as a match.
    EXPECT_EQ(session->read(selectedChatProvider), created.slug);
    ASSERT_TRUE(
        test::waitUntil([&] { return !session->read(chatReportJumpToTabProvider).has_value(); }));
    EXPECT_EQ(session->read(chatReportTabIndexProvider), 0);

    // Each click() waits for its button to show, so the menu and the confirmation need no waits
    // between them.
    click(u"companyPill"_s);
    click(u"signOutRow"_s);
    click(u"confirmButton"_s);
    ASSERT_TRUE(waitForRoute(kSignInRoute));
}

} // namespace
} // namespace tavrin
