/*
 * Checks the table in which areas of the program register their rows, first alone and then through
 * the main layout that reads it. The parameterised suites let one area claim a key or a
 * one-per-program setting, let a second area claim the same, and expect a DuplicateAreaRowError
 * naming both. Plain tests then cover the order of rows and the choice of the home tab. The
 * ShellReadsRows tests add tab pages to the fixture's registry before they build a MainLayout,
 * select tabs through the provider, and look at the page and top bar that result.
 */
#include "shell_fixture.h"

#include "app/company_menu/company_menu_page.h"
#include "app/navigation_wiring.h"
#include "app/root/area_registry.h"
#include "app/root/main_layout.h"
#include "app/root/main_layout_providers.h"
#include "app/root/placeholder_page.h"
#include "app/session_cleaners.h"
#include "app/settings_category_pages.h"
#include "app/unsaved_work.h"
#include "support/case_name.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Has the signature a socket router needs and succeeds at once; these tests register routers but
// send them no message.
QCoro::Task<Result<std::monostate>> quietRouter(Ref, QString)
{
    co_return Result<std::monostate>::success(std::monostate{});
}

// Both routers wrap the same function, so only the objects and their names tell them apart. The
// registry keeps a router's address, as the order test shows, so they live at namespace scope and
// outlast each registry.
const AreaSocketRouter kFirstRouter{&quietRouter, {.name = "kFirstRouter"}};
const AreaSocketRouter kSecondRouter{&quietRouter, {.name = "kSecondRouter"}};
const Provider<int> kKeptProvider{[](Ref &) { return 1; }};
// Gate, session and permission rows are given the addresses of these providers, which is why they
// are constants here and not temporaries inside the cases.
const Provider<EntryGate> kOpenGate{[](Ref &) { return EntryGate::pass; }};
const Provider<bool> kNeverWaits{[](Ref &) { return false; }};
const Provider<ShellSession> kNoSession{[](Ref &) { return ShellSession(); }};
const Provider<QSet<QString>> kNoPermissions{[](Ref &) { return QSet<QString>(); }};

QCoro::Task<bool> nothingUnsaved(AreaStores)
{
    co_return false;
}

// One kind of row, added by an area under a key.
using AddRow = std::function<void(AreaRegistry &, QString area, int key)>;

// One kind of row. The add callback has to turn keys 0 and 1 into two different row keys, and has
// to give the same row key for the same number whatever the area; otherwise the test would see a
// clash too early or none at all.
struct DuplicateCase {
    const char *name;
    AddRow add;
};

class AreaRegistryDuplicates : public ::testing::TestWithParam<DuplicateCase> {};

TEST_P(AreaRegistryDuplicates, ASecondAreaClaimingTheSameKeyFailsNamingBoth)
{
    AreaRegistry rows;
    GetParam().add(rows, u"notes"_s, 0);
    GetParam().add(rows, u"notes"_s, 1); // another key of the same kind is fine
    try {
        // Claims key 0 again for another area, so the error has to come from this call. One thrown
        // by either add above would be outside the try block and fail the test.
        GetParam().add(rows, u"reports"_s, 0);
        FAIL() << "the second claim was accepted";
    } catch (const DuplicateAreaRowError &error) {
        // The names are searched for with their quotation marks, so the message has to quote each
        // area and not merely contain the word.
        const QString message = QString::fromUtf8(error.what());
        EXPECT_TRUE(message.contains(u"\"notes\""_s)) << message.toStdString();
        EXPECT_TRUE(message.contains(u"\"reports\""_s)) << message.toStdString();
    }
}

// Each case runs against a registry of its own, so names such as note_role can appear under two
// kinds without meeting. Within a case the other fields are the same for both keys wherever the
// kind has them, as with the gate or the placement, so the key alone decides whether two rows
// clash.
INSTANTIATE_TEST_SUITE_P(EveryKindOfRow, AreaRegistryDuplicates,
                         ::testing::Values(
                             DuplicateCase{"tab",
                                           [](AreaRegistry &rows, QString area, int key) {
                                               rows.addTab({std::move(area),
                                                            AppTab(key ? u"todoList"_s : u"note"_s),
                                                            [](const AppLocalizations &) {
                                                                return QString();
                                                            }});
                                           }},
                             DuplicateCase{
                                 "tab_page",
                                 [](AreaRegistry &rows, QString area, int key) {
                                     rows.addTabPage(
                                         {std::move(area), AppTab(key ? u"todoList"_s : u"note"_s),
                                          [](ProviderContainer &, QWidget *) { return nullptr; }});
                                 }},
                             DuplicateCase{"settings_category",
                                           [](AreaRegistry &rows, QString area, int key) {
                                               // Settings categories, menu pages, unsaved work and
                                               // session cleaners go in through the general add(),
                                               // where the type of the row selects the kind. The
                                               // other kinds have a method of their own.
                                               rows.add(SettingsCategoryRow{
                                                   std::move(area),
                                                   key ? u"notes_trash"_s : u"notes"_s,
                                                   [](ProviderContainer &, AreaPageForm,
                                                      QWidget *) { return nullptr; }});
                                           }},
                             DuplicateCase{"socket_router",
                                           [](AreaRegistry &rows, QString area, int key) {
                                               // There is no separate key string here: the router
                                               // passed in is itself what may be claimed once.
                                               rows.addSocketRouter(std::move(area),
                                                                    key ? kSecondRouter
                                                                        : kFirstRouter);
                                           }},
                             DuplicateCase{"kept_provider",
                                           [](AreaRegistry &rows, QString area, int key) {
                                               // The two providers have different types, so a
                                               // conditional expression could not choose between
                                               // them and each needs its own call. The provider is
                                               // the key, as with the routers.
                                               if (key)
                                                   rows.keepWhileShown(std::move(area),
                                                                       selectedTabProvider);
                                               else
                                                   rows.keepWhileShown(std::move(area),
                                                                       kKeptProvider);
                                           }},
                             DuplicateCase{"entry_page",
                                           [](AreaRegistry &rows, QString area, int key) {
                                               // Both entries share one gate, so a repeated gate is
                                               // accepted and only a repeated page name is refused.
                                               rows.addEntryPage(
                                                   {std::move(area),
                                                    key ? u"first_note"_s : u"sign_in"_s,
                                                    &kOpenGate,
                                                    {}});
                                           }},
                             DuplicateCase{"layout_gate",
                                           [](AreaRegistry &rows, QString area, int key) {
                                               rows.addLayoutGate(
                                                   {std::move(area),
                                                    key ? u"note_kinds"_s : u"note_role"_s,
                                                    &kNeverWaits});
                                           }},
                             DuplicateCase{"live_channel",
                                           [](AreaRegistry &rows, QString area, int key) {
                                               // Uses the name note_role, as the layout gate case
                                               // does, and the same provider for both keys; only
                                               // the name differs.
                                               rows.addLiveChannel(
                                                   {std::move(area),
                                                    key ? u"note_feed"_s : u"note_role"_s,
                                                    &kNeverWaits, [](ProviderContainer &) {}});
                                           }},
                             DuplicateCase{"sidebar_item",
                                           [](AreaRegistry &rows, QString area, int key) {
                                               rows.addSidebarItem(
                                                   {std::move(area),
                                                    key ? u"notesPin"_s : u"notesSwitch"_s,
                                                    SidebarPlacement::aboveRows,
                                                    [](ProviderContainer &, const SidebarItemForm &,
                                                       QWidget *) { return nullptr; }});
                                           }},
                             DuplicateCase{"top_bar_action",
                                           [](AreaRegistry &rows, QString area, int key) {
                                               rows.addTopBarAction(
                                                   {std::move(area),
                                                    key ? u"notesSync"_s : u"notesNew"_s, QString(),
                                                    [](const AppLocalizations &) {
                                                        return QString();
                                                    },
                                                    [](ProviderContainer &, QWidget *) {}});
                                           }},
                             DuplicateCase{"back_step",
                                           [](AreaRegistry &rows, QString area, int key) {
                                               rows.addBackStep(
                                                   {std::move(area),
                                                    key ? u"open_note"_s : u"open_folder"_s,
                                                    [](ProviderContainer &) { return false; }});
                                           }},
                             DuplicateCase{"menu_page",
                                           [](AreaRegistry &rows, QString area, int key) {
                                               rows.add(CompanyMenuPage{
                                                   std::move(area),
                                                   key ? u"notesRow"_s : u"tasksRow"_s, QString(),
                                                   [](const AppLocalizations &) {
                                                       return QString();
                                                   },
                                                   MenuPlacement::everyMember,
                                                   [](ProviderContainer &, QWidget *) {}});
                                           }},
                             DuplicateCase{"kept_while_signed_in",
                                           [](AreaRegistry &rows, QString area, int key) {
                                               // The same pair of providers as in the kept_provider
                                               // case, this time for the list that lasts as long as
                                               // the sign-in.
                                               if (key)
                                                   rows.keepWhileSignedIn(std::move(area),
                                                                          selectedTabProvider);
                                               else
                                                   rows.keepWhileSignedIn(std::move(area),
                                                                          kKeptProvider);
                                           }},
                             DuplicateCase{"window_binding",
                                           [](AreaRegistry &rows, QString area, int key) {
                                               rows.addWindowBinding(
                                                   {std::move(area),
                                                    key ? u"theme"_s : u"text_scale"_s,
                                                    [](ProviderContainer &) {
                                                        return Subscription();
                                                    }});
                                           }},
                             DuplicateCase{"unsaved_work",
                                           [](AreaRegistry &rows, QString area, int key) {
                                               // The key is a pointer to a member of
                                               // LogoutUnsavedWork, so the claim is on a field of
                                               // that result: one area answers for outbox, another
                                               // may answer for transcriptDraft, but two may not
                                               // share one.
                                               rows.add(UnsavedWorkRow{
                                                   std::move(area),
                                                   key ? &LogoutUnsavedWork::outbox
                                                       : &LogoutUnsavedWork::transcriptDraft,
                                                   &nothingUnsaved});
                                           }},
                             DuplicateCase{"session_cleaner",
                                           [](AreaRegistry &rows, QString area, int key) {
                                               // Both cleaners are in the same stage, so sharing a
                                               // stage is no clash; the name is what has to be
                                               // unique.
                                               rows.add(SessionCleanerRow{
                                                   std::move(area),
                                                   key ? u"note_drafts"_s : u"note_cache"_s,
                                                   CleanerStage::serverCache,
                                                   [](const AreaStores &) { return nullptr; }});
                                           }}),
                         test::CaseName{});

// What the program has one of: a second area claiming it fails naming both.
using SetOnly = std::function<void(AreaRegistry &, QString area)>;

// A setting the program has once. Unlike AddRow, the callback takes no key, because any second
// area is already one too many.
struct SingleCase {
    const char *name;
    SetOnly set;
};

class AreaRegistrySingles : public ::testing::TestWithParam<SingleCase> {};

TEST_P(AreaRegistrySingles, ASecondAreaSettingItFailsNamingBoth)
{
    AreaRegistry rows;
    // The first claim has to go through, so it stands outside the try block, where an exception
    // would fail the test.
    GetParam().set(rows, u"notes"_s);
    try {
        GetParam().set(rows, u"reports"_s);
        FAIL() << "the second claim was accepted";
    } catch (const DuplicateAreaRowError &error) {
        const QString message = QString::fromUtf8(error.what());
        EXPECT_TRUE(message.contains(u"\"notes\""_s)) << message.toStdString();
        EXPECT_TRUE(message.contains(u"\"reports\""_s)) << message.toStdString();
    }
}

// The session and tab access cases pass the very same provider for both areas, and the second is
// still refused: agreeing on the value does not help. In the home tab case the tabs are notes_home
// and reports_home, so their keys differ and only the home mark can clash.
INSTANTIATE_TEST_SUITE_P(
    OnePerProgram, AreaRegistrySingles,
    ::testing::Values(SingleCase{"session",
                                 [](AreaRegistry &rows, QString area) {
                                     rows.setSession({std::move(area), &kNoSession});
                                 }},
                      SingleCase{"tab_access",
                                 [](AreaRegistry &rows, QString area) {
                                     rows.setTabAccess({std::move(area), &kNoPermissions});
                                 }},
                      SingleCase{"home_tab",
                                 [](AreaRegistry &rows, QString area) {
                                     // Each area's own tab, both marked home.
                                     rows.addTab(
                                         {area, AppTab(area + u"_home"_s),
                                          [](const AppLocalizations &) { return QString(); },
                                          true});
                                 }}),
    test::CaseName{});

TEST(AreaRegistryOrder, RowsKeepTheOrderTheAreasAddedThem)
{
    AreaRegistry rows;
    // Added as roles, then notes, which is the reverse of alphabetical order, so a registry that
    // sorted by area would fail here.
    rows.addSocketRouter(u"roles"_s, kSecondRouter);
    rows.addSocketRouter(u"notes"_s, kFirstRouter);
    ASSERT_EQ(rows.socketRouters().size(), 2u);
    EXPECT_EQ(rows.socketRouters()[0].area, u"roles"_s);
    // Compares addresses: the row refers to the router that was passed in, not to a copy of it.
    EXPECT_EQ(rows.socketRouters()[1].router, &kFirstRouter);

    // The two rows are in different stages, and the list still gives them back as they were added.
    // The empty callbacks do no harm because nothing here runs a cleaner.
    rows.add(SessionCleanerRow{u"notes"_s, u"note_cache"_s, CleanerStage::serverCache, {}});
    rows.add(SessionCleanerRow{u"roles"_s, u"role_cache"_s, CleanerStage::localWork, {}});
    ASSERT_EQ(rows.rows<SessionCleanerRow>().size(), 2u);
    EXPECT_EQ(rows.rows<SessionCleanerRow>()[1].name, u"role_cache"_s);
    EXPECT_TRUE(rows.rows<UnsavedWorkRow>().empty()) << "a kind no area added has no rows";
}

TEST(AreaRegistryTabs, TheHomeTabIsTheMarkedOneElseTheFirst)
{
    AreaRegistry rows;
    // With no tabs at all the answer is a null tab, so callers have to be ready for that.
    EXPECT_TRUE(rows.homeTab().isNull());
    rows.addTab({u"notes"_s, AppTab(u"note"_s), {}});
    rows.addTab({u"tasks"_s, AppTab(u"todoList"_s), {}});
    // No tab is marked yet, so the first one added, note, stands in as home.
    EXPECT_EQ(rows.homeTab(), AppTab(u"note"_s));
    // Marked as home and added last: the mark wins over position, and the answer moves from note
    // to chat.
    rows.addTab({u"chat_home"_s, AppTab(u"chat"_s), {}, true});
    EXPECT_EQ(rows.homeTab(), AppTab(u"chat"_s));
}

// A small page of an area, named as the area names it.
QWidget *namedPage(QWidget *parent, const QString &name)
{
    // The parent owns the page and deletes it, so the tests keep no owner of their own. The object
    // name is how they recognise which builder ran.
    auto *page = new QWidget(parent);
    page->setObjectName(name);
    return page;
}

// Runs the real layout over the fixture's registry, signed in to one company. Each test adds its
// rows to m_areas first and makes the MainLayout afterwards.
class ShellReadsRows : public test::ShellFixture {
protected:
    void SetUp() override
    {
        signIn({test::shellCompany(u"c1"_s, u"Acme Trading"_s, {u"view_note"_s}, u"owner"_s)});
    }

    // Sizes and shows the layout, selects the tab and lets pending work finish before reading the
    // current page. The width picks the form: the default 1280 is the wide case, and the top bar
    // test passes 800 to get the narrow one. Calling it again on the same layout just switches
    // tabs.
    QWidget *show(MainLayout &layout, const AppTab &tab, int width = 1280)
    {
        layout.resize(width, 800);
        layout.show();
        // Selects by writing the provider's state, so the layout has to react to the change by
        // itself; without settle() the old page could still be current.
        m_container->read(selectedTabProvider.notifier()).setState(tab);
        settle();
        return layout.currentPage();
    }
};

TEST_F(ShellReadsRows, ATabWithARowShowsItsAreasPageBuiltOnce)
{
    // The builder captures this counter by reference, so it is declared before the layout and
    // outlives it.
    int built = 0;
    m_areas->addTabPage(
        {u"notes"_s, app_tabs::kNote, [&built](ProviderContainer &, QWidget *parent) {
             ++built;
             return namedPage(parent, u"notesHome"_s);
         }});
    MainLayout layout(*m_container);
    EXPECT_EQ(show(layout, app_tabs::kNote)->objectName(), u"notesHome"_s);
    // Leaves the tab and comes back, which would run the builder a second time if pages were
    // thrown away on a switch.
    show(layout, app_tabs::kChat);
    show(layout, app_tabs::kNote);
    EXPECT_EQ(built, 1) << "the page is kept between selections";
}

TEST_F(ShellReadsRows, ATabWithoutARowShowsTheTitledEmptyPage)
{
    // A row for a different tab, so the registry is not empty and the lookup has to go by tab to
    // find nothing for meetingMinute.
    m_areas->addTabPage({u"notes"_s, app_tabs::kNote, [](ProviderContainer &, QWidget *parent) {
                             return namedPage(parent, u"notesHome"_s);
                         }});
    MainLayout layout(*m_container);
    // The cast gives null for any other kind of page, and the assertion stops the test before the
    // title is read through it.
    auto *page = qobject_cast<PlaceholderPage *>(show(layout, app_tabs::kMeetingMinute));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), u"Meeting Minutes"_s);
    // The name is the prefix tabPage_ followed by the tab's key, meetingMinute.
    EXPECT_EQ(page->objectName(), u"tabPage_meetingMinute"_s);
}

TEST_F(ShellReadsRows, ARowThatBuildsNothingShowsTheEmptyPage)
{
    // The row exists but its builder returns null, which the layout has to treat like a missing
    // row instead of showing nothing.
    m_areas->addTabPage({u"notes"_s, app_tabs::kNote,
                         [](ProviderContainer &, QWidget *) -> QWidget * { return nullptr; }});
    MainLayout layout(*m_container);
    EXPECT_NE(qobject_cast<PlaceholderPage *>(show(layout, app_tabs::kNote)), nullptr);
}

TEST_F(ShellReadsRows, APageWithItsOwnTopBarHidesTheSharedOneInTheNarrowForm)
{
    // The last field, true, says the page brings its own top bar; the rows in the other tests
    // leave it out and get the default.
    m_areas->addTabPage(
        {u"notes"_s, app_tabs::kNote,
         [](ProviderContainer &, QWidget *parent) { return namedPage(parent, u"notesHome"_s); },
         true});
    MainLayout layout(*m_container);
    show(layout, app_tabs::kNote, 800);
    // Makes sure 800 really gives the narrow form, since the bar being hidden would prove nothing
    // in another form.
    ASSERT_EQ(layout.form(), MainLayout::Form::narrow);
    // The bar is looked up by name and has to exist even while hidden, as findChild gives null for
    // a widget that is not there.
    EXPECT_FALSE(layout.findChild<QWidget *>(u"narrowTopBar"_s)->isVisible());
    // Switches on the same layout, so the bar has to come back: its visibility follows the current
    // page and is not settled once when the layout is built.
    show(layout, app_tabs::kMeetingMinute, 800);
    EXPECT_TRUE(layout.findChild<QWidget *>(u"narrowTopBar"_s)->isVisible())
        << "a page without a row sits under the shared bar";
}

} // namespace
} // namespace tavrin
