/*
 * Runs AppSessionScope against a real ProviderContainer and Navigator, from mounting through
 * session resets to teardown. The fixture's options() supplies the callbacks that build a
 * container and its content, and counts the containers made, while a global counter tracks which
 * session services are still alive. A reset swaps container and content at once but frees the old
 * pair on a later turn of the event loop, so tests pump events before checking what has gone.
 * Destroying the scope itself needs no such turn.
 */
#include "core/session/app_session_scope.h"

#include "core/async/first_frame_gate.h"
#include "core/lifecycle/app_in_background_provider.h"
#include "core/lifecycle/app_resumed_provider.h"
#include "core/session/session_scope_controller.h"
#include "core/state/provider_container.h"
#include "core/state/ref.h"
#include "core/time/fake_clock.h"
#include "shared/navigation/navigator.h"
#include "support/log_capture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// A session service with a timer and a subscription, as a feature would hold.
struct SessionService {
    explicit SessionService(int *alive)
        : m_alive(alive)
    {
        ++*m_alive;
    }
    ~SessionService() { --*m_alive; }
    int *m_alive;
    // As a member, the timer dies with the service, so its destroyed signal marks the moment the
    // service is freed.
    QTimer timer;
};

// Global because the provider below is a namespace-scope constant whose lambda captures nothing.
// SetUp zeroes it so that each test counts from 0.
int g_liveServices = 0;

const Provider<std::shared_ptr<SessionService>> sessionServiceProvider{[](Ref &) {
    auto service = std::make_shared<SessionService>(&g_liveServices);
    service->timer.start(60000);
    return service;
}};

class AppSessionScopeTest : public ::testing::Test {
protected:
    void SetUp() override { g_liveServices = 0; }

    // The callbacks capture the fixture, so a scope built from them must not outlive it. Scopes
    // local to a test body meet this.
    AppSessionScope::Options options()
    {
        AppSessionScope::Options o;
        o.createContainer = [this] {
            ++m_containersMade;
            auto container = std::make_unique<ProviderContainer>();
            // Reading the provider here creates the service straight away, so every container made
            // adds one to g_liveServices even if the content never asks for it.
            container->read(sessionServiceProvider);
            return container;
        };
        o.buildContent = [this](ProviderContainer &container, QWidget *parent) -> QWidget * {
            auto *navigator = new Navigator(parent);
            // popToFirstRoute finds its navigator through Navigator::root(), so the newest content
            // has to register itself.
            navigator->setAsRoot();
            auto *page = new QLabel(u"home"_s);
            QCoro::connect(navigator->push(page), navigator, [](auto) {});
            // The fixture keeps these subscriptions across resets and past the scope's end. The
            // test therefore never drops an old listener itself; it falls silent only because its
            // container is gone.
            m_subscriptions.push_back(container.listen(
                appResumedProvider, [this](bool resumed) { m_heardResumed.push_back(resumed); }));
            return navigator;
        };
        o.popToFirstRoute = [] {
            if (Navigator *root = Navigator::root())
                root->popUntilFirst();
        };
        return o;
    }

    int m_containersMade = 0;
    std::vector<bool> m_heardResumed;
    std::vector<Subscription> m_subscriptions;
};

TEST_F(AppSessionScopeTest, ResetBeforeMountChangesNothing)
{
    test::LogCapture log;
    ASSERT_EQ(currentSessionContainer(), nullptr);
    GlobalKeySessionScopeController().reset();
    EXPECT_TRUE(log.contains(u"reset requested but AppSessionScope not mounted"_s));
}

TEST_F(AppSessionScopeTest, ResetPopsRoutesSwapsAndDisposesTheOldOneTurnLater)
{
    AppSessionScope scope(options());
    ASSERT_EQ(currentSessionContainer(), &scope.container());
    auto *navigator = qobject_cast<Navigator *>(scope.content());
    ASSERT_NE(navigator, nullptr);
    QCoro::connect(navigator->push(new QLabel(u"pushed"_s)), navigator, [](auto) {});
    QCoro::connect(navigator->push(new QLabel(u"dialog"_s)), navigator, [](auto) {});
    const int depthBefore = navigator->depth();
    // At least two routes are needed, or the depth of 1 expected after the reset would prove
    // nothing.
    ASSERT_GE(depthBefore, 2);
    ProviderContainer *old = &scope.container();
    QPointer<QWidget> oldContent = scope.content();
    // This extra reference keeps the old service alive after its container lets go, which allows
    // its use count to be checked below.
    std::shared_ptr<SessionService> oldService = old->read(sessionServiceProvider);
    QTimer *oldTimer = &oldService->timer;
    EXPECT_TRUE(oldTimer->isActive());
    EXPECT_EQ(g_liveServices, 1);

    GlobalKeySessionScopeController().reset();

    EXPECT_EQ(navigator->depth(), 1) << "the old session's routes are popped";
    EXPECT_EQ(m_containersMade, 2);
    EXPECT_NE(&scope.container(), old);
    EXPECT_NE(scope.content(), oldContent.data());
    // The old container and its views live until the next turn of the event loop.
    EXPECT_FALSE(oldContent.isNull());
    // One service belongs to the new container and one to the old, which is still waiting to be
    // disposed.
    EXPECT_EQ(g_liveServices, 2);

    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(oldContent.isNull());
    // Only our reference keeps the old service; the container let it go.
    EXPECT_EQ(oldService.use_count(), 1);
    // A count of 1 also shows that read() gives access to the container's own pointer; a returned
    // copy would make it 2.
    EXPECT_EQ(scope.container().read(sessionServiceProvider).use_count(), 1);
    EXPECT_EQ(g_liveServices, 2);
    oldService.reset();
    EXPECT_EQ(g_liveServices, 1) << "the old session's service (and its timer) is gone";
}

TEST_F(AppSessionScopeTest, OldSubscriptionsAreGoneAfterReset)
{
    AppSessionScope scope(options());
    ProviderContainer *first = &scope.container();
    Subscription probe = first->listen(appResumedProvider, [](bool) {});
    scope.resetSession();
    QCoreApplication::processEvents();
    // Drops whatever was heard up to the end of the reset. If the old container's listener were
    // still connected, the next state change would record {false, false} instead of {false}.
    m_heardResumed.clear();
    scope.applyApplicationState(Qt::ApplicationHidden);
    // Only the new container's listener hears it (one subscription per content built).
    EXPECT_EQ(m_heardResumed, std::vector<bool>{false});
}

// Sign-outs and company switches, one after another: the layout keeps one
// item, the current content's, and frees the replaced ones (ASan's leak check).
TEST_F(AppSessionScopeTest, RepeatedResetsKeepOneLayoutItem)
{
    AppSessionScope scope(options());
    for (int reset = 0; reset < 3; ++reset) {
        scope.resetSession();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // A fatal assertion, because itemAt(0) returns null on an empty layout and the next line
        // dereferences it.
        ASSERT_EQ(scope.layout()->count(), 1);
        EXPECT_EQ(scope.layout()->itemAt(0)->widget(), scope.content());
    }
    // One container from mounting plus one for each of the three resets.
    EXPECT_EQ(m_containersMade, 4);
}

TEST_F(AppSessionScopeTest, ApplicationStateDrivesAppResumedAndTheBackground)
{
    AppSessionScope scope(options());
    EXPECT_TRUE(scope.container().read(appResumedProvider));
    EXPECT_FALSE(scope.container().read(appInBackgroundProvider));
    // Losing focus is not the background: only hidden and suspended are.
    struct StateRow {
        Qt::ApplicationState state;
        bool resumed;
        bool background;
    };
    // The order matters: Active sits between Hidden and Suspended so that Suspended has to change
    // both values itself rather than inherit them from the row before.
    for (const StateRow &row : {StateRow{Qt::ApplicationInactive, false, false},
                                StateRow{Qt::ApplicationHidden, false, true},
                                StateRow{Qt::ApplicationActive, true, false},
                                StateRow{Qt::ApplicationSuspended, false, true},
                                StateRow{Qt::ApplicationActive, true, false}}) {
        scope.applyApplicationState(row.state);
        EXPECT_EQ(scope.container().read(appResumedProvider), row.resumed)
            << applicationStateName(row.state).toStdString();
        EXPECT_EQ(scope.container().read(appInBackgroundProvider), row.background)
            << applicationStateName(row.state).toStdString();
    }
    EXPECT_EQ(applicationStateName(Qt::ApplicationSuspended), u"paused"_s);
    EXPECT_EQ(applicationStateName(Qt::ApplicationActive), u"resumed"_s);
}

// The work after the first frame waits for the program's first screen to be
// painted, and is dropped with a scope that goes before that.
TEST_F(AppSessionScopeTest, WorkAfterTheFirstFrameWaitsForItsPaint)
{
    FakeClock clock;
    FirstFrameGate &gate = FirstFrameGate::instance();
    // The gate is a shared instance, so it must not stay held for later tests. Being declared
    // before the scopes, the guard runs after they are destroyed.
    const auto reopen = qScopeGuard([&gate] { gate.open(); });
    int ran = 0;
    AppSessionScope::Options o = options();
    o.afterFirstFrame = [&ran](ProviderContainer &) { ++ran; };

    gate.hold(clock, std::chrono::seconds(1));
    // Allocated on the heap so that it can be destroyed while the gate is still held.
    auto *gone = new AppSessionScope(o);
    AppSessionScope kept(o);
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 0);
    delete gone;
    gate.open();
    // Two scopes were waiting but only the surviving one counts, giving 1 rather than 2. No events
    // are pumped in between, so open() runs the waiting work before it returns.
    EXPECT_EQ(ran, 1);

    // Where nothing holds the gate it runs on the next turn.
    AppSessionScope later(o);
    EXPECT_EQ(ran, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 2);
}

TEST_F(AppSessionScopeTest, UnmountedScopeLeavesNoContainer)
{
    {
        AppSessionScope scope(options());
        EXPECT_NE(currentSessionContainer(), nullptr);
    }
    EXPECT_EQ(currentSessionContainer(), nullptr);
    // Checked without pumping events: unlike a reset, destroying the scope disposes its container
    // before the destructor returns.
    EXPECT_EQ(g_liveServices, 0);
}

// What runs while a container is made or disposed (a request's headers, a
// sign-out sent on the way out) asks for the session and finds none.
TEST_F(AppSessionScopeTest, NoSessionWhileOneIsMadeOrDisposed)
{
    std::vector<bool> seenWhileMaking;
    AppSessionScope::Options o = options();
    // The capture copies the original callback before the assignment replaces it. Calling
    // o.createContainer through a reference to o would make the lambda call itself.
    o.createContainer = [&seenWhileMaking, make = o.createContainer] {
        seenWhileMaking.push_back(currentSessionContainer() != nullptr);
        return make();
    };
    // Starts as true so that the final check also fails if the destroyed signal never arrives.
    bool seenWhileDisposing = true;
    {
        AppSessionScope scope(o);
        scope.resetSession();
        const auto *service = scope.container().read(sessionServiceProvider).get();
        // The lambda writes to a variable declared outside the block, which is still valid while
        // the scope's destructor runs.
        QObject::connect(&service->timer, &QObject::destroyed,
                         [&] { seenWhileDisposing = currentSessionContainer() != nullptr; });
    }
    // One entry comes from mounting and one from the reset, so the old session is already hidden
    // before its replacement is made.
    EXPECT_EQ(seenWhileMaking, (std::vector<bool>{false, false}));
    EXPECT_FALSE(seenWhileDisposing);
}

} // namespace
} // namespace tavrin
