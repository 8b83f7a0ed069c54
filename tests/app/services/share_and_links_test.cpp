#include "app/services/app_link_source.h"
#include "app/services/deep_link_listener.h"
#include "app/services/desktop_share_channel.h"
#include "app/services/share_intent_listener.h"
#include "app/services/share_router.h"
#include "app/services/temp_prefs.h"

#include "base_repositories/api/base_api_service.h"
#include "core/prefs/session_token_source.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/state/provider_container.h"
#include "core/time/fake_clock.h"
#include "core/time/fake_random.h"
#include "fake_service/app_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/wait_until.h"
#include "features/auth/domain/session_providers.h"
#include "l10n/localization_scope.h"
#include "shared/feedback/app_toast.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/kit_clock.h"
#include "support/case_name.h"
#include "support/log_capture.h"
#include "support/run_task.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QVariantList>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

struct PayloadCase {
    const char *name;
    QVariantMap map;
    SharePayload expected;
    // Kept apart from expected because a payload may hold text and still count as empty.
    bool empty;
};

class SharePayloadReading : public ::testing::TestWithParam<PayloadCase> {};

TEST_P(SharePayloadReading, FromChannel)
{
    const SharePayload payload = SharePayload::fromChannel(GetParam().map);
    EXPECT_EQ(payload, GetParam().expected);
    EXPECT_EQ(payload.isEmpty(), GetParam().empty);
}

// Bad entries are dropped one by one: of "/a.png", an empty string, 7 and "/b.pdf", two paths
// remain. A value of the wrong type counts as absent and is not converted, so the number 12 gives
// no text rather than "12". Whitespace is kept in the text as received, but such a payload is
// still empty.
INSTANTIATE_TEST_SUITE_P(
    Maps, SharePayloadReading,
    ::testing::Values(PayloadCase{"files_and_text",
                                  {{u"filePaths"_s,
                                    QVariantList{u"/a.png"_s, QString(), 7, u"/b.pdf"_s}},
                                   {u"text"_s, u"hello"_s},
                                   {u"mimeType"_s, u"image/*"_s}},
                                  {{u"/a.png"_s, u"/b.pdf"_s}, u"hello"_s, u"image/*"_s},
                                  false},
                      PayloadCase{"paths_not_a_list_gives_text_only",
                                  {{u"filePaths"_s, u"/a.png"_s}, {u"text"_s, u"hi"_s}},
                                  {{}, u"hi"_s, QString()},
                                  false},
                      PayloadCase{"whitespace_text_only_is_empty",
                                  {{u"text"_s, u"  \n\t"_s}, {u"mimeType"_s, QVariant()}},
                                  {{}, u"  \n\t"_s, QString()},
                                  true},
                      PayloadCase{"wrong_types_count_as_absent",
                                  {{u"text"_s, 12}, {u"mimeType"_s, QVariantList{}}},
                                  {{}, std::nullopt, QString()},
                                  true}),
    test::CaseName{});

// A share channel of a host that answers what the test scripts.
class ScriptedShareChannel final : public ShareChannel {
public:
    QCoro::Task<ShareChannelReply> getInitialShare() override
    {
        ++calls;
        // The scripted reply is copied out and then reset, so it is served once; a further pull
        // gets a default reply unless the test scripts another.
        ShareChannelReply reply = next;
        next = ShareChannelReply{};
        co_return reply;
    }
    void setShareHandler(std::function<void(const QVariant &)> h) override
    {
        handler = std::move(h);
    }

    ShareChannelReply next;
    // Counts pulls, so tests can tell a fetch that returned nothing from no fetch at all.
    int calls = 0;
    // Holds what the listener registered; calling it plays the host pushing a share, and an empty
    // function means nobody is listening.
    std::function<void(const QVariant &)> handler;
};

ShareChannelReply waiting(const SharePayload &payload)
{
    // The payload is turned into its channel form, so the listener has to decode it just as it
    // would a host's map.
    return ShareChannelReply{ShareChannelReply::Kind::value, payload.toChannel(), {}};
}

class ShareListenerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_prefs = test::openTempPrefs(m_dir);
        // The container gets bare pointers to the preferences, the channel and the link source,
        // all of which belong to the fixture.
        m_container = std::make_unique<ProviderContainer>(
            std::vector<Override>{sessionPrefsProvider.overrideWithValue(m_prefs.get()),
                                  sessionTokenSourceProvider.overrideWithValue(
                                      std::make_shared<SessionTokenSource>(*m_prefs)),
                                  shareChannelProvider.overrideWithValue(&m_channel),
                                  appLinksProvider.overrideWithValue(&m_links)},
            m_clock);
    }

    void startListener()
    {
        // The value is of no interest here; the subscription is what keeps the listener provider
        // in use, so it is stored in a member.
        m_listener = m_container->listen(shareIntentListenerProvider, [](const auto &) {});
        QCoreApplication::processEvents(); // the first pull runs on the next turn
    }

    // An id is all these tests give the user. The change goes through the session notifier, so
    // providers that watch the session react to it.
    void signIn(const QString &id)
    {
        User user;
        user.id = id;
        m_container->read(sessionProvider.notifier()).updateUser(user);
    }

    std::optional<SharePayload> incoming()
    {
        return m_container->read(incomingSharePayloadProvider);
    }
    std::optional<SharePayload> deferred()
    {
        return m_container->read(deferredSharePayloadProvider);
    }

    // The order matters on destruction: the subscription goes first, then the container, then the
    // store, link source, channel and clock the container refers to. Disposing the container
    // clears the channel's handler, so the channel must still exist at that point.
    QTemporaryDir m_dir;
    FakeClock m_clock;
    ScriptedShareChannel m_channel;
    AppLinkSource m_links;
    std::unique_ptr<SharedPrefUtils> m_prefs;
    std::unique_ptr<ProviderContainer> m_container;
    Subscription m_listener;
};

const SharePayload kPhoto{{u"/home/u/photo.png"_s}, std::nullopt, u"image/png"_s};

TEST_F(ShareListenerFixture, ContentSharedAtLaunchIsPickedUpAndTheDoorbellFetchesAgain)
{
    // Signing in before the listener starts sends the first share straight to incoming instead of
    // deferred.
    signIn(u"7"_s);
    m_channel.next = waiting(kPhoto);
    // Created before the listener starts, because the line it looks for is logged during the first
    // pull.
    test::LogCapture log;
    startListener();
    EXPECT_EQ(m_channel.calls, 1);
    EXPECT_EQ(incoming(), kPhoto);
    EXPECT_TRUE(log.contains(u"Share received: 1 file(s), text=false"_s));

    // Emptying the state makes the wait below meaningful: it can then be satisfied only by the
    // second share.
    m_container->read(incomingSharePayloadProvider.notifier()).setState(std::nullopt);
    const SharePayload note{{}, u"meeting at 3"_s, u"text/plain"_s};
    m_channel.next = waiting(note);
    // A link of another host is the deep-link listener's, not a reason to fetch.
    m_links.deliver(u"miravel://calendar"_s);
    EXPECT_EQ(m_channel.calls, 1);
    m_links.deliver(u"miravel://share"_s);
    ASSERT_TRUE(test::waitUntil([&] { return incoming().has_value(); }));
    // The total also covers a late fetch: had the calendar link caused one after the check above,
    // the count would be 3.
    EXPECT_EQ(m_channel.calls, 2);
    EXPECT_EQ(incoming(), note);
}

TEST_F(ShareListenerFixture, ContentThatArrivesSignedOutWaitsForAUser)
{
    // Nobody is signed in, and the pull at start finds the default reply, so both states are still
    // empty when the push arrives.
    startListener();
    ASSERT_TRUE(m_channel.handler);
    test::LogCapture log;
    m_channel.handler(kPhoto.toChannel());
    EXPECT_TRUE(log.contains(u"Share arrived signed out — deferred"_s));
    EXPECT_EQ(deferred(), kPhoto);
    EXPECT_FALSE(incoming());

    signIn(u"7"_s);
    // The payload must move, not be copied: deferred is empty and incoming is filled straight
    // after sign-in, with no turn of the event loop in between.
    EXPECT_FALSE(deferred());
    EXPECT_EQ(incoming(), kPhoto);
}

TEST_F(ShareListenerFixture, EmptyAndMalformedContentIsIgnored)
{
    // With a user signed in, valid content would land in incoming, so an empty state shows that
    // the content itself was turned down.
    signIn(u"7"_s);
    startListener();
    m_channel.handler(QVariantMap{{u"text"_s, u"   "_s}});
    // A push whose value is not a map at all must be dropped as quietly as a blank one.
    m_channel.handler(QVariant(u"not a map"_s));
    EXPECT_FALSE(incoming());
    EXPECT_FALSE(deferred());
}

TEST_F(ShareListenerFixture, AHostFailureIsLoggedAndAMissingChannelIsSilent)
{
    test::LogCapture log;
    // This kind means that the host has no share channel, which is normal on some hosts and so
    // must not be logged as a failure.
    m_channel.next = ShareChannelReply{ShareChannelReply::Kind::notImplemented, {}, {}};
    startListener();
    EXPECT_FALSE(log.contains(u"Failed to read the launching share"_s));
    m_channel.next = ShareChannelReply{ShareChannelReply::Kind::failed, {}, u"broken pipe"_s};
    // The first pull has already happened, so the link is used to cause a second one that meets
    // the failed reply.
    m_links.deliver(u"miravel://share"_s);
    ASSERT_TRUE(
        test::waitUntil([&] { return log.contains(u"Failed to read the launching share"_s); }));
}

TEST_F(ShareListenerFixture, DisposingTheListenerRemovesTheChannelHandler)
{
    startListener();
    EXPECT_TRUE(m_channel.handler);
    // Assigning an empty subscription releases the listener, and resetting the container then
    // disposes its providers. The handler must be cleared by that, or the channel would keep a
    // callback into a listener that no longer exists.
    m_listener = Subscription();
    m_container.reset();
    EXPECT_FALSE(m_channel.handler);
}

TEST_F(ShareListenerFixture, TheMainLayoutRoutesOneShareOnceToTheChosenConversation)
{
    signIn(u"7"_s);
    QWidget layout;
    LocalizationScope scope(&layout);
    QStringList titles;
    QStringList opened;
    ShareRouteHooks hooks;
    // The picker is a coroutine that answers at once with a fixed slug. It records the title it
    // was given, so the test can count how often the user would be asked.
    hooks.pickConversation = [&titles](QString title) -> QCoro::Task<std::optional<QString>> {
        titles << title;
        co_return u"team-room"_s;
    };
    hooks.openConversation = [&opened](QString slug) { opened << slug; };
    // Declared after titles, opened and hooks, so routing stops before the lists that the hooks
    // capture by reference are destroyed.
    const Subscription routing = listenIncomingShares(*m_container, &layout, hooks);

    m_container->read(incomingSharePayloadProvider.notifier()).setState(kPhoto);
    ASSERT_TRUE(test::waitUntil([&] { return !opened.isEmpty(); }));
    // A list with exactly one entry proves both the translated title and that the picker was
    // opened once.
    EXPECT_EQ(titles, QStringList{u"Share"_s});
    EXPECT_EQ(opened, QStringList{u"team-room"_s});
    // The incoming state is emptied once the share is routed, so the same content is not offered
    // again; the payload now waits together with the chosen slug.
    EXPECT_FALSE(incoming());
    EXPECT_EQ(m_container->read(pendingSharedPayloadProvider),
              (PendingSharedPayload{kPhoto, u"team-room"_s}));
}

TEST_F(ShareListenerFixture, AClosedPickerDropsTheShare)
{
    QWidget layout;
    ShareRouteHooks hooks;
    bool asked = false;
    hooks.pickConversation = [&asked](QString) -> QCoro::Task<std::optional<QString>> {
        asked = true;
        // No value stands for a picker closed without a choice.
        co_return std::nullopt;
    };
    hooks.openConversation = [](QString) { FAIL() << "nothing to open"; };
    // routeShare is run directly to its end, so the checks below need no wait and no listener.
    test::runTask(routeShare(*m_container, &layout, kPhoto, hooks));
    EXPECT_TRUE(asked);
    EXPECT_FALSE(m_container->read(pendingSharedPayloadProvider));
}

class CalendarReturn : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Toasts and the kit clock are shared by the whole process, so what an earlier test left
        // behind is cleared first.
        AppToast::reset();
        setKitClock(&m_clock);
        m_container = std::make_unique<ProviderContainer>(
            std::vector<Override>{appLinksProvider.overrideWithValue(&m_links),
                                  googleCalendarStatusRefreshProvider.overrideWithValue(
                                      [this]() -> QCoro::Task<std::optional<bool>> {
                                          // Counting the calls lets a test wait for the refresh
                                          // itself, and m_linked decides what that refresh
                                          // reports.
                                          ++m_refreshes;
                                          co_return m_linked;
                                      })},
            m_clock);
        m_listener = m_container->listen(deepLinkListenerProvider, [](const auto &) {});
    }

    void TearDown() override
    {
        AppToast::reset();
        // The kit clock points at a member of this fixture; left set, it would dangle once the
        // fixture is destroyed.
        setKitClock(nullptr);
    }

    // Left to the tests that expect a toast to be possible; without this call there is no root
    // navigator to show one on.
    void showRootNavigator()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(1280, 800);
        m_scope = new LocalizationScope(m_window.get());
        auto *navigator = new Navigator(m_window.get());
        navigator->resize(1280, 800);
        navigator->setAsRoot();
        m_window->show();
    }

    FakeClock m_clock;
    AppLinkSource m_links;
    // True is linked, false is not linked, and no value means that the status could not be read.
    std::optional<bool> m_linked;
    int m_refreshes = 0;
    std::unique_ptr<ProviderContainer> m_container;
    Subscription m_listener;
    std::unique_ptr<QWidget> m_window;
    // Null until showRootNavigator has run, so a test must call that before it changes the
    // language.
    LocalizationScope *m_scope = nullptr;
};

TEST_F(CalendarReturn, ConnectedIsShownOnlyWhenTheRefreshedStatusSaysSo)
{
    showRootNavigator();
    m_linked = false;
    m_links.deliver(u"miravel://calendar"_s);
    ASSERT_TRUE(test::waitUntil([&] { return m_refreshes == 1; }));
    // The refresh has been counted, but what follows it may still be queued; this turn gives a
    // wrong toast the chance to appear before its absence is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(AppToast::liveMessage().has_value());

    m_linked = std::nullopt; // the status could not be read
    // The query differs, yet the host is still calendar, so the refresh must run a second time.
    m_links.deliver(u"miravel://calendar?retry=1"_s);
    ASSERT_TRUE(test::waitUntil([&] { return m_refreshes == 2; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(AppToast::liveMessage().has_value());

    m_linked = true;
    // Changing the language before the link arrives proves that the toast takes its text from the
    // current scope.
    m_scope->setLanguageCode(u"my");
    m_links.deliver(u"miravel://calendar"_s);
    ASSERT_TRUE(test::waitUntil([&] { return AppToast::liveMessage().has_value(); }));
    EXPECT_EQ(AppToast::liveMessage(), u"Google Calendar ချိတ်ဆက်ပြီးပါပြီ"_s);
}

TEST_F(CalendarReturn, WithoutANavigatorTheStatusIsRefreshedWithoutAToast)
{
    // The status says linked, so the absent navigator is the one thing that holds the toast back.
    m_linked = true;
    test::LogCapture log;
    m_links.deliver(u"miravel://calendar"_s);
    ASSERT_TRUE(test::waitUntil([&] { return m_refreshes == 1; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(AppToast::liveMessage().has_value());
    EXPECT_TRUE(log.contains(
        u"[DeepLink] calendar return bounce (miravel://calendar) — invalidating googleCalendarProvider"_s));
}

TEST_F(CalendarReturn, OtherLinksAreIgnored)
{
    m_links.deliver(u"miravel://share"_s);
    m_links.deliver(u"miravel://elsewhere"_s);
    QCoreApplication::processEvents();
    // A link for another host and one with an unknown host are both delivered, and neither may
    // cause a refresh.
    EXPECT_EQ(m_refreshes, 0);
}

class CalendarStatusOverLoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_service.start());
        // The token given to this user must match the one the session lambda below returns, since
        // that is how the requests are tied to user 7.
        m_service.addUser({u"7"_s, u"token-7"_s, {}});
        m_links = std::make_shared<test::FakeCalendarLinks>();
        test::installCalendarStatusRoute(m_service, m_links);
        BaseApiEnvironment environment;
        environment.clock = &m_clock;
        environment.random = &m_random;
        environment.apiKey = m_service.options().apiKey;
        environment.sessionToken = [] { return u"token-7"_s; };
        // The device id is supplied by a coroutine that finishes at once, so requests do not wait
        // on real device storage.
        environment.deviceId = []() -> QCoro::Task<Result<QString>> {
            co_return Result<QString>::success(u"device-1"_s);
        };
        m_api = std::make_unique<BaseAPIService>(m_service.baseUrl().toString(), environment);
    }

    test::FakeService m_service;
    FakeClock m_clock;
    FakeRandom m_random{{0.5}};
    // Shared with the installed route, so a link inserted by the test shows up in the next answer.
    std::shared_ptr<test::FakeCalendarLinks> m_links;
    std::unique_ptr<BaseAPIService> m_api;
};

TEST_F(CalendarStatusOverLoopback, ReadsTheGoogleEntryOfTheStatus)
{
    // No link has been stored for the user yet, and this reads as a definite false, not as an
    // unknown status.
    EXPECT_EQ(test::runTask(readGoogleCalendarLinked(*m_api)), false);
    m_links->insert(u"7"_s, true);
    EXPECT_EQ(test::runTask(readGoogleCalendarLinked(*m_api)), true);

    // "connected" must be the JSON value true, and "data" a list.
    m_service.script("GET", u"/calendar/integrations/status"_s,
                     test::FakeResponse::json(QJsonObject{
                         {u"data"_s, QJsonArray{QJsonObject{{u"provider"_s, u"google"_s},
                                                            {u"connected"_s, u"true"_s}}}}}));
    // The entry names google, but its flag is the string "true"; accepting it would report a link
    // that the service did not state.
    EXPECT_EQ(test::runTask(readGoogleCalendarLinked(*m_api)), false);
    m_service.script("GET", u"/calendar/integrations/status"_s,
                     test::FakeResponse::json(QJsonObject{{u"data"_s, QJsonObject{}}}));
    EXPECT_EQ(test::runTask(readGoogleCalendarLinked(*m_api)), false);
    // A refused request says nothing either way.
    m_service.script("GET", u"/calendar/integrations/status"_s, test::FakeResponse::notFound());
    // No value keeps a failed request apart from "not linked", so a caller does not take an error
    // for a disconnected calendar.
    EXPECT_EQ(test::runTask(readGoogleCalendarLinked(*m_api)), std::nullopt);
}

} // namespace
} // namespace tavrin
