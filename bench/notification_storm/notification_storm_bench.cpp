// The notification centre and its pop-up under a storm of live events, and
// the centre's tabs over 3,000 loaded notifications. The events go straight
// to the list's handler (the socket bench shows the socket keeps up); the
// pages come from the fake service over loopback.

#include "base_repositories/api/base_api_service.h"
#include "core/async/detached_task.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/state/provider_container.h"
#include "core/time/clock.h"
#include "core/time/fake_clock.h"
#include "core/time/random_source.h"
#include "fake_service/fake_service.h"
#include "fake_service/notification_routes.h"
#include "features/auth/domain/session_environment.h"
#include "features/notification/data/notification_remote_datasource.h"
#include "features/notification/domain/notification_providers.h"
#include "features/notification/presentation/notification_list_page.h"
#include "features/notification/presentation/notification_popup_overlay.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/theme_controller.h"
#include "support/bench_figures.h"
#include "widget_support/widget_bench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

// Sets up a complete notification session for each scenario, then times UI work in it.
// StormSession joins a fake service, a provider container and a shown window; loadFirstPage has to
// succeed before either scenario measures anything, and a failed start reports a goal as
// unmeasured instead of giving a figure. The storm hands events to the notifier directly and moves
// the session's fake clock itself, so simulated time does not depend on the machine's speed. The
// tab scenario loads page after page before it times switches.
constexpr int kStormSeconds = 10;
constexpr int kStormPerSecond = 100;
// Integer division, so this holds for an even kStormSeconds: 10 gives 5, while 9 would give 4
// although 0, 2, 4, 6 and 8 s all fall inside it.
constexpr int kStormSoundsExpected = kStormSeconds / 2; // at 0, 2, 4, 6 and 8 s
constexpr int kLoadedNotifications = 3000;
constexpr int kTabSwitches = 60;
const QString kStormUser = u"u-storm"_s;

// One session's notifications over the fake service: the real repository,
// list, pop-up and centre in a window of their own.
class StormSession {
public:
    // Works from the bottom up: the store is seeded before its routes are installed, the
    // preferences exist before the container is given their pointer, and the page is built last,
    // from that container.
    explicit StormSession(int seeded)
        : m_store(std::make_shared<test::FakeNotificationStore>())
    {
        test::FakeService &service = m_service;
        m_started = service.start();
        service.addUser(test::FakeUser{kStormUser, u"storm-token"_s, {}});
        m_store->availableEvents = test::FakeNotificationStore::everyGroupsEvents();
        test::seedFakeNotifications(*m_store, seeded, QDateTime::currentDateTimeUtc());
        test::installNotificationRoutes(service, m_store);
        m_api = bench::fakeServiceClient(service, u"storm-token"_s);
        m_prefs = std::make_unique<SharedPrefUtils>(SharedPrefUtils::Options{
            m_dir.filePath(u"preferences.ini"_s), nullptr, m_dir.path(), nullptr});
        bool opened = false;
        startDetached(m_prefs->init(), &m_anchor, [&opened] { opened = true; });
        // The wait stands on the left of && so that it runs even when the service failed to start;
        // either failure leaves m_started false.
        m_started = QTest::qWaitFor([&] { return opened; }, 5000) && m_started;
        m_container = std::make_unique<ProviderContainer>(
            std::vector<Override>{notificationRepositoryProvider.overrideWith(
                                      [this](Ref &) -> std::shared_ptr<NotificationRepository> {
                                          // This factory dereferences m_api whenever it is called,
                                          // so the client has to outlive the container.
                                          return std::make_shared<NotificationRepositoryImpl>(
                                              std::make_unique<NotificationRemoteDataSource>(
                                                  *m_api));
                                      }),
                                  sessionPrefsProvider.overrideWithValue(m_prefs.get()),
                                  notificationSoundProvider.overrideWithValue(
                                      std::function<void()>([this] { ++m_sounds; }))},
            m_clock);
        m_window = std::make_unique<Navigator>();
        m_window->setAsRoot();
        m_window->resize(1280, 800);
        m_window->show();
        m_page = new NotificationListPage(*m_container, nullptr);
        m_route.emplace(m_window->push(m_page));
        m_popup = bindNotificationPopup(*m_container);
    }

    // The pop-up's subscription and the window go while the container they were built on still
    // exists, and the turn of the event loop between lets work posted by their teardown run before
    // the container goes too.
    ~StormSession()
    {
        m_popup.close();
        m_window.reset();
        QCoreApplication::processEvents();
        m_container.reset();
    }

    NotificationListNotifier &list()
    {
        return m_container->read(notificationListProvider.notifier());
    }
    const NotificationListState &state() { return m_container->read(notificationListProvider); }
    NotificationListPage &page() { return *m_page; }
    FakeClock &clock() { return m_clock; }
    int sounds() const { return m_sounds; }
    [[nodiscard]] bool started() const { return m_started; }
    test::FakeNotificationStore &store() { return *m_store; }

    /// What the session's waits are tied to.
    QObject *anchor() { return &m_anchor; }

private:
    QObject m_anchor;
    test::FakeService m_service;
    bool m_started = false;
    std::shared_ptr<test::FakeNotificationStore> m_store;
    QTemporaryDir m_dir;
    FakeClock m_clock;
    std::unique_ptr<BaseAPIService> m_api;
    std::unique_ptr<SharedPrefUtils> m_prefs;
    // Raised by the callback that replaces the notification sound. Declared before m_container, so
    // it outlives the container holding that callback.
    int m_sounds = 0;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<Navigator> m_window;
    NotificationListPage *m_page = nullptr;
    std::optional<QCoro::Task<std::optional<QVariant>>> m_route;
    Subscription m_popup;
};

// Starts the load and pumps events for up to 10 s until it has both finished and left items in the
// state. A load that ends with an empty list counts as a failure, so the session must be seeded.
bool loadFirstPage(StormSession &session)
{
    bool done = false;
    startDetached(session.list().load(), session.anchor(), [&done] { done = true; });
    return QTest::qWaitFor([&] { return done && !session.state().items.isEmpty(); }, 10000);
}

// 1,000 live notifications at 100 a second: each one's handling and the
// turn of the event loop that draws the list and the card.
void aStormOfLiveNotifications(bench::BenchGoals &goals)
{
    StormSession session(30);
    if (!session.started() || !loadFirstPage(session)) {
        goals.unmeasured("storm: UI work per event, median", "the first page never loaded");
        return;
    }
    std::vector<double> costs;
    costs.reserve(kStormSeconds * kStormPerSecond);
    for (int i = 0; i < kStormSeconds * kStormPerSecond; ++i) {
        // Built before the timer starts, so the fake store's work is not part of the cost.
        const QJsonObject notification = session.store().add(
            u"message_replied"_s, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs),
            {{u"meta"_s, QJsonObject{{u"replied_by"_s, QJsonObject{{u"name"_s, u"Storm"_s}}},
                                     {u"preview"_s, u"Event %1"_s.arg(i + 1)}}}});
        const QJsonObject payload{{u"notification"_s, notification}};
        QElapsedTimer timer;
        timer.start();
        session.list().handleNotificationCreated(payload);
        QCoreApplication::processEvents();
        costs.push_back(double(timer.nsecsElapsed()) / 1e6);
        // Simulated time moves 10 ms per event, so 1,000 events span 10 s however long the drawing
        // takes. The division is whole: a rate that does not divide 1,000 shortens the storm, as
        // 300 a second would give 3 ms steps and 9 s in all.
        session.clock().advance(std::chrono::milliseconds(1000 / kStormPerSecond));
    }
    std::printf("storm: %s\n",
                bench::describeSpread(bench::spreadOf(costs), "events", "ms").c_str());
    goals.atMost("storm: UI work per event, median", bench::median(costs), 1.0, "ms");
    // Too many and too few sounds count alike: 4 or 6 against the expected 5 both give 1 and miss
    // the goal of 0.
    const int extraSounds = std::abs(session.sounds() - kStormSoundsExpected);
    std::printf("storm: %d sounds in %d s\n", session.sounds(), kStormSeconds);
    goals.atMost("storm: sounds other than one per 2 s", extraSounds, 0, "sounds");
}

// The centre over 3,000 loaded notifications: each tab switch and its paint.
void switchingTabsOverThreeThousand(bench::BenchGoals &goals)
{
    StormSession session(kLoadedNotifications);
    if (!session.started() || !loadFirstPage(session)) {
        goals.unmeasured("tabs: switch drawn, median", "the first page never loaded");
        return;
    }
    // Every page, as scrolling to the end would ask for them.
    while (session.state().hasMore) {
        const qsizetype before = session.state().items.size();
        bool done = false;
        startDetached(session.list().loadMore(), session.anchor(), [&done] { done = true; });
        // Stops on a page that times out or adds nothing, since hasMore alone could keep the loop
        // going for ever; the count below then decides whether to measure.
        if (!QTest::qWaitFor([&] { return done; }, 10000) || session.state().items.size() == before)
            break;
    }
    std::printf("tabs: %lld notifications loaded\n",
                static_cast<long long>(session.state().items.size()));
    if (session.state().items.size() < kLoadedNotifications) {
        goals.unmeasured("tabs: switch drawn, median", "not every page loaded");
        return;
    }
    std::vector<double> costs;
    for (int i = 0; i < kTabSwitches; ++i) {
        QElapsedTimer timer;
        timer.start();
        // Goes 1, 2, 0 and round again, so successive switches name different tabs and the 60 of
        // them give each tab 20.
        session.page().selectTab((i + 1) % 3);
        QCoreApplication::processEvents();
        // repaint() paints at once instead of queuing an update, which keeps the drawing inside
        // the timed span.
        session.page().repaint();
        costs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("tabs: %s\n",
                bench::describeSpread(bench::spreadOf(costs), "switches", "ms").c_str());
    goals.atMost("tabs: switch drawn, median", bench::median(costs), 16.0, "ms");
}

} // namespace
} // namespace tavrin

int main(int argc, char **argv)
{
    return tavrin::bench::runWidgetBench(argc, argv, [](tavrin::bench::BenchGoals &goals) {
        tavrin::aStormOfLiveNotifications(goals);
        tavrin::switchingTabsOverThreeThousand(goals);
    });
}
