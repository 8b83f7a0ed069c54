/*
 * Follows notifications along three ways into the program: stored at the service before the start,
 * pushed over the live channel, and handed to the desktop over the session bus. The set-up seeds
 * two stored ones, starts the program and signs in, so each test begins inside a session. Results
 * are read from the widgets, from the session's providers or from the shared store. Since the
 * channel is joined on its own time, a test has to wait for `m_channelJoined` before it pushes
 * anything. The badge pictures run on the same fixture, once for each look.
 */
#include "app/navigation_wiring.h"
#include "app/notification_wiring.h"
#include "app/push_message_listener.h"
#include "app/root/main_layout_providers.h"
#include "app/root/main_sidebar.h"
#include "app/root/navigation_item.h"
#include "composition_fixture.h"
#include "core/session/app_session_scope.h"
#include "fake_service/auth_routes.h"
#include "fake_service/chat_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/notification_routes.h"
#include "fake_service/role_routes.h"
#include "fake_service/wait_until.h"
#include "features/chat/presentation/room_providers.h"
#include "features/conversations/presentation/home/chat_home_chrome.h"
#include "features/notification/domain/notification_providers.h"
#include "features/notification/presentation/notification_list_page.h"
#include "features/notification/presentation/notification_popup_overlay.h"
#include "features/profile/presentation/profile_widgets.h"
#include "fresh_machine.h"
#include "l10n/localization_scope.h"
#include "render_looks.h"
#include "shared/theme/theme_controller.h"
#include "support/render_output.h"
#include "support/run_task.h"
#include "utils/fake_notification_service.h"
#include "utils/notifications/dbus_desktop_notifier.h"

#include <QDBusConnection>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMainWindow>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kEmail = u"thida@example.test"_s;
const QString kToken = u"token-thida"_s;
const QString kUserId = u"96"_s;
const QString kCompanyId = u"504"_s;

// The program's own window over the fake service's notification routes and
// its real channel: the sidebar leads to the centre, a live notification
// shows its card and the badge, and a reply opens its conversation.
class NotificationEndToEnd : public test::CompositionFixture {
protected:
    void SetUp() override
    {
        themeController().setMotionEnabled(false);
        test::startFromAFreshMachine();
        ASSERT_TRUE(m_service.start());
        m_service.addUser(test::FakeUser{kUserId, kToken, {}});
        m_roles = test::installRoleRoutes(m_service);
        const QString owner = m_roles->seedCompany(kCompanyId);
        m_roles->assign(kUserId, kCompanyId, owner);
        m_roles->setPermissions(owner, test::fakeDefaultPermissions(u"owner"_s));
        test::installAuthRoutes(
            m_service,
            {test::FakeAccount{
                QJsonObject{{u"id"_s, kUserId}, {u"name"_s, u"Thida"_s}, {u"email"_s, kEmail}},
                kToken,
                QJsonArray{QJsonObject{
                    {u"id"_s, kCompanyId},
                    {u"name"_s, u"Thida Books"_s},
                    {u"role_name"_s, u"Owner"_s},
                    {u"role"_s, test::FakeRoleStore::companyRole(*m_roles->role(owner))}}}}});
        test::installChatRoutes(m_service, m_chat);
        m_store->availableEvents = test::FakeNotificationStore::everyGroupsEvents();
        // The message "m77" and the slug "ops-room" are what the reply test expects to be asked
        // for when this notification is opened, so they have to change together.
        m_store->add(
            u"message_replied"_s, u"2026-01-05T09:00:00Z"_s,
            {{u"meta"_s, QJsonObject{{u"replied_by"_s, QJsonObject{{u"name"_s, u"Ko"_s}}},
                                     {u"message_id"_s, u"m77"_s},
                                     {u"conversation"_s, QJsonObject{{u"slug"_s, u"ops-room"_s},
                                                                     {u"name"_s, u"Ops"_s}}}}}});
        // Brings the stored notifications to two, which is the badge and the number of list items
        // the first test waits for.
        m_store->add(u"company_memory_received"_s, u"2026-01-04T09:00:00Z"_s);
        test::installNotificationRoutes(m_service, m_store);
        // Connected before the program starts, since a subscription made earlier than the
        // connection would go unseen and leave the flag false.
        QObject::connect(&m_service.pusher(), &test::FakePusherServer::subscribed, &m_service,
                         [this](const QString &, const QString &channel) {
                             // Only the user's own channel counts, here
                             // "private-App.Models.User.96"; subscriptions to other channels are
                             // ignored.
                             if (channel == u"private-App.Models.User."_s + kUserId)
                                 m_channelJoined = true;
                         });
        startProgram(m_service);
        m_app->window()->resize(1280, 800);
        m_app->window()->show();
        ASSERT_TRUE(waitForRoute(kSignInRoute));
        signInWithCode(m_service, kEmail);
    }

    // The program has to stop while the service and the stores, which are destroyed before the
    // base class's members, are still there.
    void TearDown() override { stopProgram(); }

    static ProviderContainer &session() { return *currentSessionContainer(); }

    // Null while the row isn't on the screen, so waits check it before they read the badge.
    NavigationItem *notificationsRow() const
    {
        return shown<NavigationItem>(u"navItem_notifications"_s);
    }

    test::FakeService m_service;
    std::shared_ptr<test::FakeRoleStore> m_roles;
    std::shared_ptr<test::FakeChatModel> m_chat = std::make_shared<test::FakeChatModel>();
    std::shared_ptr<test::FakeNotificationStore> m_store =
        std::make_shared<test::FakeNotificationStore>();
    // Goes from false to true once and is never set back, so it tells that the channel was joined,
    // not that it still is.
    bool m_channelJoined = false;
};

TEST_F(NotificationEndToEnd, TheSidebarReachesTheCentreAndALiveOneShowsItsCardAndBadge)
{
    // The badge shows the service's count from the start.
    ASSERT_TRUE(test::waitUntil([&] {
        NavigationItem *row = notificationsRow();
        return row && row->badge() == u"2"_s;
    }));
    // Read before the click to show that opening the page is what turns it on.
    EXPECT_FALSE(session().read(notificationCentreShownProvider));
    QTest::mouseClick(notificationsRow(), Qt::LeftButton);
    auto *page = waitForShown<NotificationListPage>(u"notificationListPage"_s);
    ASSERT_NE(page, nullptr);
    // A reconnection now re-reads the list as well as the count.
    EXPECT_TRUE(session().read(notificationCentreShownProvider));
    ASSERT_TRUE(test::waitUntil([&] {
        // The model has rows of more than one kind, so the notifications are counted by kind and
        // not taken from the row count.
        int items = 0;
        for (int i = 0; i < page->rows().rowCount(); ++i)
            items += page->rows().row(i).kind == NotificationRowsModel::Kind::item;
        return items == 2;
    }));

    ASSERT_TRUE(test::waitUntil([&] { return m_channelJoined; }));
    // The type is in upper case here, unlike those of the seeded ones, and its card still has to
    // show.
    const QJsonObject live = m_store->add(u"USER_MENTIONED"_s, u"2026-01-05T10:00:00Z"_s);
    test::pushFakeNotification(m_service, kUserId, live, test::FakeNotificationShape::nestedData);
    // The store holds three notifications by now, so a badge made from 120 can only come from this
    // push. Being over 99, it reads "99+".
    test::pushFakeUnreadCount(m_service, kUserId, 120, true);
    ASSERT_TRUE(test::waitUntil([&] {
        auto *card = m_app->window()->findChild<NotificationPopupCard *>();
        // The id ties the card to the pushed notification, so a card for another one doesn't end
        // the wait.
        return card && card->isVisible() && card->item().id == live.value(u"id"_s).toString();
    }));
    ASSERT_TRUE(test::waitUntil([&] { return notificationsRow()->badge() == u"99+"_s; }));
}

TEST_F(NotificationEndToEnd, OpeningAReplyAsksForItsMessageAndMarksItRead)
{
    QTest::mouseClick(notificationsRow(), Qt::LeftButton);
    auto *page = waitForShown<NotificationListPage>(u"notificationListPage"_s);
    ASSERT_NE(page, nullptr);
    // Stays -1 until the list has loaded and holds the reply. Only one reply is seeded, so it
    // doesn't matter that the loop runs on after a match.
    int replyRow = -1;
    ASSERT_TRUE(test::waitUntil([&] {
        for (int i = 0; i < page->rows().rowCount(); ++i) {
            if (page->rows().row(i).kind == NotificationRowsModel::Kind::item &&
                page->rows().row(i).item.type == NotificationType::messageReplied)
                replyRow = i;
        }
        return replyRow >= 0;
    }));
    // Kept before the row is activated, so that a later change to the list can't alter which
    // notification is checked.
    const QString id = page->rows().row(replyRow).item.id;
    page->activateRow(replyRow);
    // Read without a wait, so `activateRow` has to set the target before it returns. The read mark
    // goes through the service and is awaited instead.
    const auto target = session().read(pendingChatScrollTargetProvider);
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(target->messageId, u"m77"_s);
    EXPECT_EQ(target->slug, u"ops-room"_s);
    ASSERT_TRUE(test::waitUntil([&] { return m_store->isRead(id); }));
}

// The profile's sound tile names the chosen sound and opens the sound sheet,
// whose choice the tile then names.
TEST_F(NotificationEndToEnd, TheProfileNamesTheChosenSoundAndItsSheetChangesIt)
{
    click(u"companyPill"_s);
    click(u"menuUserRow"_s);
    auto *tile = waitForShown<ProfileActionTile>(u"profileTile_notificationSound"_s);
    ASSERT_NE(tile, nullptr);
    // The sound in force before any choice, which holds because the program starts from a fresh
    // machine.
    EXPECT_EQ(tile->subtitle(), u"Liquid Sync"_s);
    QTest::mouseClick(tile, Qt::LeftButton);
    ASSERT_NE(waitForShown(u"notificationSoundSheet"_s), nullptr);
    click(u"notificationSound_crystal_chime"_s);
    click(u"notificationSoundConfirm"_s);
    // The same tile is read before and after, so it has to stay alive under the sheet and change
    // its text in place.
    ASSERT_TRUE(test::waitUntil([&] { return tile->subtitle() == u"Crystal Chime"_s; }));
    EXPECT_EQ(session().read(notificationSettingsProvider).sound, NotificationSound::crystalChime);
}

// A pushed message through the program's own desktop notifications, over the
// real session bus to a notification service of the test's own: it shows with
// its derived title, and its tap opens the conversation at the message.
TEST_F(NotificationEndToEnd, APushShowsOnTheDesktopAndItsTapOpensItsMessage)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus";
    const QString busName = u"tavrin_e2e_notifications"_s;
    // A connection of its own, apart from the shared session bus connection, so that the test's
    // service has its own place on the bus.
    QDBusConnection serviceBus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, busName);
    test::FakeNotificationService service;
    // The object is registered before the name: once the name is taken, callers can find the
    // service, and the object has to be there to answer.
    ASSERT_TRUE(serviceBus.registerObject(
        QString::fromLatin1(DBusDesktopNotifier::kObjectPath), &service,
        QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    // Only one owner can hold the name, so on a desktop with its own notification service the test
    // is skipped, not failed.
    if (!serviceBus.registerService(QString::fromLatin1(DBusDesktopNotifier::kServiceName)))
        GTEST_SKIP() << "a notification service already runs on this bus";
    // Declared after `service`, so it runs before `service` is destroyed, also when an assertion
    // ends the test early. The bus then never leads to an object that is gone.
    const auto release = qScopeGuard([&] {
        serviceBus.unregisterService(QString::fromLatin1(DBusDesktopNotifier::kServiceName));
        QDBusConnection::disconnectFromBus(busName);
    });

    const std::shared_ptr<DesktopNotifications> desktop =
        session().read(desktopNotificationsProvider);
    ASSERT_TRUE(desktop && desktop->listener);
    // `meta` is JSON written as a string inside the JSON, while `conversation` is a plain object,
    // so the program has to parse the first a second time. The message carries no title, which is
    // why a summary that isn't empty shows that one was derived.
    const QJsonObject message = QJsonDocument::fromJson(R"js({"event":"user_mentioned",
        "id":"push-1","message_id":"m9","meta":"{\"mentioned_by\":{\"name\":\"Ko\"}}",
        "conversation":{"slug":"ops-room","name":"Ops","is_external_enabled":false}})js")
                                    .object();
    test::runTask(desktop->listener->onMessage(message));
    ASSERT_TRUE(test::waitUntil([&] { return service.calls.size() == 1; }));
    EXPECT_FALSE(service.calls[0].summary.isEmpty());

    // The first argument is the notification's id and has to equal the one the service gave out
    // for the call above. "default" is the action of a tap on the notification itself. The signal
    // travels over the bus, so its effect is awaited.
    Q_EMIT service.ActionInvoked(41, u"default"_s);
    ASSERT_TRUE(test::waitUntil([&] {
        const auto target = session().read(pendingChatScrollTargetProvider);
        return target && target->messageId == u"m9"_s && target->slug == u"ops-room"_s;
    }));
    // The tap has to bring the chat tab to the front as well as set the target.
    EXPECT_EQ(session().read(selectedTabProvider), app_tabs::kChat);
}

using NotificationBadgeRenders = test::LookRenders<NotificationEndToEnd>;

// More than 99 unread read "99+" on the sidebar row and on the messaging
// home's bell of a narrow window.
TEST_P(NotificationBadgeRenders, TheBadgeOverNinetyNine)
{
    ASSERT_TRUE(applyLook());
    // A count pushed before the channel is joined would reach no one, and the wait for the badge
    // would run out.
    ASSERT_TRUE(test::waitUntil([&] { return m_channelJoined; }));
    test::pushFakeUnreadCount(m_service, kUserId, 120, true);
    ASSERT_TRUE(test::waitUntil([&] {
        NavigationItem *row = notificationsRow();
        return row && row->badge() == u"99+"_s;
    }));
    auto *sidebar = m_app->window()->findChild<MainSidebar *>();
    ASSERT_NE(sidebar, nullptr);
    // Lets pending layout and paint events run, so that the picture shows the new badge.
    QCoreApplication::processEvents();
    save(sidebar, u"notifications"_s, u"badge_sidebar"_s);
    // Expanded, with the rows' names beside the badge.
    auto *logo = sidebar->findChild<QWidget *>(u"sidebarLogoHeader"_s);
    ASSERT_NE(logo, nullptr);
    QTest::mouseClick(logo, Qt::LeftButton);
    // The exact width is awaited, so the picture isn't taken while the sidebar is still growing.
    ASSERT_TRUE(test::waitUntil([&] { return sidebar->width() == MainSidebar::kExpandedWidth; }));
    save(sidebar, u"notifications"_s, u"badge_sidebar_expanded"_s);
    // The logo works as a switch: this second click folds the sidebar again before the window is
    // made narrow.
    QTest::mouseClick(logo, Qt::LeftButton);

    // `resize` doesn't go below a widget's minimum size, so the minimum is lifted first to let the
    // window reach 600.
    m_app->window()->setMinimumSize(0, 0);
    m_app->window()->resize(600, 800);
    HomeIconButton *bell = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        // Looked up on each pass, because the bell may not be there until the window has taken its
        // narrow layout.
        bell = shown<HomeIconButton>(u"homeNotificationBell"_s);
        return bell && bell->badgeText() == u"99+"_s;
    }));
    QWidget *home = shown<QWidget>(u"chatReportPage"_s);
    ASSERT_NE(home, nullptr);
    save(home, u"notifications"_s, u"badge_bell"_s);
}

// Without this the parameterised test has no looks to run with; the name function makes each
// look's run recognisable in the results.
INSTANTIATE_TEST_SUITE_P(Looks, NotificationBadgeRenders, test::allRenderLooks(),
                         test::renderLookName);

} // namespace
} // namespace tavrin
