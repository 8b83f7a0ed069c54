/*
 * Checks which page the root window shows for a given session. The table tests feed plain values
 * through the gate functions and the routing rule without building a widget. The window tests
 * build a RootScreen over the fixture's container, change the session, let the event loop settle,
 * and then read the route and the page. The container takes its area registry and overrides when
 * it is made, so a test that changes either makes a new container first, and does so before the
 * window that refers to it.
 */
#include "shell_fixture.h"

#include "app/auth_wiring.h"
#include "app/company_wiring.h"
#include "app/roles_wiring.h"
#include "app/root/main_layout.h"
#include "app/root/my_app.h"
#include "app/root/root_route.h"
#include "app/root/root_screen.h"
#include "core/types/failure.h"
#include "features/auth/presentation/login_screen.h"
#include "features/auth/presentation/register_screen.h"
#include "features/auth/presentation/signed_out_page.h"
#include "features/company/presentation/company_page.h"
#include "features/roles/domain/role_providers.h"
#include "shared/navigation/navigator.h"
#include "support/case_name.h"
#include "support/run_task.h"

#include <QLabel>
#include <QObject>
#include <QPointer>

#include <QCoroSignal>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

AsyncValue<bool> boolData(bool value)
{
    return AsyncValue<bool>::data(value);
}

// The inner optional is filled on purpose: this is a role that has arrived, not a finished load
// that found no role.
AsyncValue<std::optional<RoleDetail>> roleLoaded()
{
    return AsyncValue<std::optional<RoleDetail>>::data(std::optional<RoleDetail>(RoleDetail{}));
}

AsyncValue<std::optional<RoleDetail>> roleLoading()
{
    return AsyncValue<std::optional<RoleDetail>>::loading();
}

/// What the program's gates read of the session.
struct RouteInputs {
    AsyncValue<bool> authenticated;
    AsyncValue<bool> hasCompany;
    bool hasExternalConversation = false;
    AsyncValue<std::optional<RoleDetail>> currentRole;
    // Matters while the current role is still on its way: with it set the main layout shows at
    // once, without it the loader stays.
    bool storedRoleHasPermissions = false;
};

struct RouteCase {
    const char *name;
    RouteInputs inputs;
    RootRoute expected;
};

// The root's rule over the program's gates, in the order their areas add them.
class RootRouting : public ::testing::TestWithParam<RouteCase> {};

TEST_P(RootRouting, ShowsTheExpectedScreen)
{
    const RouteInputs &in = GetParam().inputs;
    // The order of the list is part of the rule, since an earlier gate hides the later ones. In
    // "auth_loading" the company flag is already false, which alone would give the first-company
    // page, yet the expected route is the loader because the sign-in gate still waits.
    const QList<EntryStep> gates{{kSignInRoute.pageName(), signInGate(in.authenticated)},
                                 {kFirstCompanyRoute.pageName(),
                                  firstCompanyGate(in.hasCompany, in.hasExternalConversation)}};
    EXPECT_EQ(decideRootRoute(gates, roleGateWaits(in.currentRole, in.storedRoleHasPermissions)),
              GetParam().expected);
}

// The braces fill RouteInputs by position, so the order here must follow its fields. The defaults
// describe a role that has loaded, which leaves the company gate alone to decide the route.
RouteInputs signedIn(bool hasCompany, bool external,
                     AsyncValue<std::optional<RoleDetail>> role = roleLoaded(),
                     bool storedPermissions = false)
{
    return {boolData(true), boolData(hasCompany), external, std::move(role), storedPermissions};
}

const Failure kRouteFailure{u"boom"_s};

// The gates treat unfinished values differently. A signed-in flag that is reloading keeps its old
// value, but one that is refreshing brings the loader; a refreshing company flag still counts with
// its previous false. A failed sign-in flag counts as signed out, and a failed company flag as no
// company, so an outside conversation still opens the main layout. A failed role does not hold the
// layout back, whereas a reloading one does when no permissions are stored.
INSTANTIATE_TEST_SUITE_P(
    Session, RootRouting,
    ::testing::Values(
        RouteCase{"auth_loading",
                  {AsyncValue<bool>::loading(), boolData(false), false, roleLoaded(), false},
                  RootRoute::loading},
        RouteCase{
            "auth_error",
            {AsyncValue<bool>::failed(kRouteFailure), boolData(true), false, roleLoaded(), false},
            kSignInRoute},
        RouteCase{"signed_out",
                  {boolData(false), boolData(true), true, roleLoaded(), true},
                  kSignInRoute},
        RouteCase{"auth_reload_keeps_previous",
                  {boolData(true).reloading(), boolData(true), false, roleLoaded(), false},
                  RootRoute::mainLayout},
        RouteCase{"auth_refresh_shows_loader",
                  {boolData(true).refreshing(), boolData(true), false, roleLoaded(), false},
                  RootRoute::loading},
        RouteCase{"company_flag_loading",
                  {boolData(true), AsyncValue<bool>::loading(), false, roleLoaded(), false},
                  RootRoute::loading},
        RouteCase{"company_flag_refresh_keeps_previous",
                  {boolData(true), boolData(false).refreshing(), false, roleLoaded(), false},
                  kFirstCompanyRoute},
        RouteCase{
            "company_flag_error_without_outside",
            {boolData(true), AsyncValue<bool>::failed(kRouteFailure), false, roleLoaded(), false},
            kFirstCompanyRoute},
        RouteCase{
            "company_flag_error_with_outside",
            {boolData(true), AsyncValue<bool>::failed(kRouteFailure), true, roleLoaded(), false},
            RootRoute::mainLayout},
        RouteCase{"no_company_no_outside", signedIn(false, false), kFirstCompanyRoute},
        RouteCase{"no_company_outside_only", signedIn(false, true), RootRoute::mainLayout},
        RouteCase{"company", signedIn(true, false), RootRoute::mainLayout},
        RouteCase{"role_loading_stored_permissions", signedIn(true, false, roleLoading(), true),
                  RootRoute::mainLayout},
        RouteCase{"role_loading_no_stored_permissions", signedIn(true, false, roleLoading(), false),
                  RootRoute::loading},
        RouteCase{"role_reloading_no_stored_permissions",
                  signedIn(true, false, roleLoaded().reloading(), false), RootRoute::loading},
        RouteCase{
            "role_failed",
            signedIn(true, false, AsyncValue<std::optional<RoleDetail>>::failed(kRouteFailure)),
            RootRoute::mainLayout}),
    test::CaseName{});

/// Opens when the test lets the role "arrive".
class RoleGate final : public QObject {
    Q_OBJECT
signals:
    // A signal is not remembered: it resumes only a coroutine that is already waiting, so the test
    // must let the role's fetch reach its wait before emitting.
    void opened();
};

class RootScreenTest : public test::ShellFixture {};

TEST_F(RootScreenTest, FollowsTheSessionWithoutNavigating)
{
    MyApp app(*m_container);
    app.resize(1280, 800);
    app.show();
    settle();
    RootScreen *root = app.rootScreen();
    // Asks the root for its page on each call, because the page is replaced as the session
    // changes. It gives null both for another page and for a signed-out page that shows
    // registration.
    const auto signInScreen = [&] {
        auto *page = qobject_cast<SignedOutPage *>(root->page());
        return page ? qobject_cast<LoginScreen *>(page->screen()) : nullptr;
    };
    EXPECT_EQ(root->route(), kSignInRoute);
    EXPECT_NE(signInScreen(), nullptr);

    signIn({});
    EXPECT_EQ(root->route(), kFirstCompanyRoute) << "no company and no outside conversation";
    EXPECT_NE(qobject_cast<CompanyPage *>(root->page()), nullptr);

    // An outside company's conversation arrives: the window switches to the main layout.
    signIn({}, true);
    EXPECT_EQ(root->route(), RootRoute::mainLayout);
    EXPECT_NE(qobject_cast<MainLayout *>(root->page()), nullptr);
    // The depth stays at one because the root swaps its own page; nothing was pushed on the
    // navigator.
    EXPECT_EQ(app.navigator()->depth(), 1);

    test::runTask(m_container->read(sessionProvider.notifier()).clearSession());
    settle();
    EXPECT_EQ(root->route(), kSignInRoute) << "sign-out lands on the sign-in screen";
    EXPECT_NE(signInScreen(), nullptr);
}

// The registry rows below take these gates by address, so they live at namespace scope and outlast
// the registries and containers of the tests.
const Provider<EntryGate> kStoppingGate{[](Ref &) { return EntryGate::stop; }};
const Provider<EntryGate> kPassingGate{[](Ref &) { return EntryGate::pass; }};
const Provider<EntryGate> kWaitingGate{[](Ref &) { return EntryGate::wait; }};

TEST_F(RootScreenTest, TheFirstGateThatStopsShowsItsPageOrTheEmptyPage)
{
    // An empty registry drops the fixture's own rows, the sign-in gate among them, so only the
    // three gates added here decide the route.
    m_areas = std::make_shared<AreaRegistry>();
    m_areas->addEntryPage(
        {u"first"_s, u"open"_s, &kPassingGate,
         [](ProviderContainer &, QWidget *parent) { return new QWidget(parent); }});
    // With no function to build a page, the route still carries the page name "no_page", and the
    // window falls back to its placeholder.
    m_areas->addEntryPage({u"second"_s, u"no_page"_s, &kStoppingGate, {}});
    // This gate would bring the loader if it were reached; the stop before it must win.
    m_areas->addEntryPage({u"third"_s, u"later"_s, &kWaitingGate, {}});
    m_container = makeContainer({});
    RootScreen root(*m_container);
    root.resize(1280, 800);
    root.show();
    settle();
    EXPECT_EQ(root.route(), RootRoute::entryPage(u"no_page"_s)) << "a passed gate shows nothing";
    EXPECT_EQ(root.page()->objectName(), u"rootPlaceholder"_s);
}

TEST_F(RootScreenTest, WithoutGatesTheMainLayoutShows)
{
    // With no rows there is no sign-in gate either, so the main layout shows although nobody has
    // signed in.
    m_areas = std::make_shared<AreaRegistry>();
    m_container = makeContainer({});
    RootScreen root(*m_container);
    root.resize(1280, 800);
    root.show();
    settle();
    EXPECT_EQ(root.route(), RootRoute::mainLayout);
}

TEST_F(RootScreenTest, WhatAnAreaKeepsWhileSignedInLivesFromSignInToSignOut)
{
    int builds = 0;
    int disposals = 0;
    // Since the provider disposes itself once nothing holds it, the counters show how long the
    // window keeps it. Letting go between the company page and the main layout would show up as a
    // second build and an early disposal.
    const Provider<int> kept{[&](Ref &ref) {
                                 ++builds;
                                 ref.onDispose([&] { ++disposals; });
                                 return builds;
                             },
                             ProviderOptions{.autoDispose = true, .name = "keptWhileSignedIn"}};
    m_areas->keepWhileSignedIn(u"test_area"_s, kept);
    m_container = makeContainer({});
    RootScreen root(*m_container);
    root.show();
    settle();
    EXPECT_EQ(builds, 0) << "nothing is kept for a signed-out window";

    signIn({});
    EXPECT_EQ(builds, 1);
    signIn({test::shellCompany(u"c1"_s, u"Acme"_s, {u"view_note"_s})});
    EXPECT_EQ(root.route(), RootRoute::mainLayout);
    EXPECT_EQ(builds, 1) << "the company page and the main layout share one signed-in life";
    EXPECT_EQ(disposals, 0);

    test::runTask(m_container->read(sessionProvider.notifier()).clearSession());
    settle();
    EXPECT_EQ(disposals, 1) << "the sign-out lets it go";
}

TEST_F(RootScreenTest, RegistrationAndBackToSignIn)
{
    RootScreen root(*m_container);
    root.resize(1280, 800);
    root.show();
    auto *page = qobject_cast<SignedOutPage *>(root.page());
    ASSERT_NE(page, nullptr);
    auto *login = qobject_cast<LoginScreen *>(page->screen());
    ASSERT_NE(login, nullptr);
    // Emits the label's own signal, which stands for a click on its link without needing mouse
    // positions.
    emit login->findChild<QLabel *>(u"loginRegisterPrompt"_s)->linkActivated(u"register"_s);
    settle();
    auto *registration = qobject_cast<RegisterScreen *>(page->screen());
    ASSERT_NE(registration, nullptr);
    EXPECT_TRUE(page->showsRegistration());
    EXPECT_EQ(root.route(), kSignInRoute);
    EXPECT_EQ(root.page(), page) << "registering is the sign-in area's own page";

    emit registration->signInRequested();
    settle();
    EXPECT_NE(qobject_cast<LoginScreen *>(page->screen()), nullptr);
    EXPECT_FALSE(page->showsRegistration());
}

TEST_F(RootScreenTest, RoleGateWaitsOnlyWithoutStoredPermissions)
{
    RoleGate gate;
    // Passing an override for the current role makes the fixture leave out its default, which
    // would answer at once from the stored role.
    m_container = makeContainer({currentRoleProvider.overrideWith(
        [&gate](Ref ref) -> QCoro::Task<std::optional<RoleDetail>> {
            // The session is watched before the wait, so a change of company can start the role
            // again even while the earlier run is still suspended.
            ref.watch(sessionProvider);
            co_await qCoro(&gate, &RoleGate::opened);
            co_return RoleDetail{};
        })});
    RootScreen root(*m_container);
    root.resize(1280, 800);
    root.show();

    signIn({test::shellCompany(u"c1"_s, u"Acme"_s, {u"view_note"_s})});
    EXPECT_EQ(root.route(), RootRoute::mainLayout) << "the stored role stands in at once";
    // A QPointer turns null when its widget is deleted, so it can prove the old layout is gone; a
    // plain pointer would be left dangling.
    const QPointer<QWidget> firstLayout = root.page();

    signIn({test::shellCompany(u"c2"_s, u"Bare"_s, {})});
    EXPECT_EQ(root.route(), RootRoute::loading) << "an empty stored role waits for the fetch";
    emit gate.opened();
    settle();
    EXPECT_EQ(root.route(), RootRoute::mainLayout);
    EXPECT_TRUE(firstLayout.isNull()) << "another company gets a layout of its own";
    const QPointer<QWidget> layout = root.page();
    ASSERT_NE(qobject_cast<MainLayout *>(layout), nullptr);

    // Read again for the same user and company: the loader covers the layout
    // it keeps, and the role's arrival shows that one again.
    m_container->invalidate(currentRoleProvider);
    // Gives the new fetch time to start and reach its wait; the signal emitted further down would
    // otherwise find nobody listening and the loader would stay.
    settle();
    EXPECT_EQ(root.route(), RootRoute::loading);
    EXPECT_EQ(root.page()->objectName(), u"rootLoading"_s);
    ASSERT_FALSE(layout.isNull());
    EXPECT_FALSE(layout->isVisible());
    emit gate.opened();
    settle();
    EXPECT_EQ(root.route(), RootRoute::mainLayout);
    // The same pointer as before the reload shows that the layout was hidden and brought back, not
    // built anew.
    EXPECT_EQ(root.page(), layout.data());
    EXPECT_TRUE(layout->isVisible());
}

} // namespace
} // namespace tavrin

#include "root_screen_test.moc"
