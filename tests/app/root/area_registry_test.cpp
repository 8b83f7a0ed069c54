#include "shell_fixture.h"

#include "app/root/area_registry.h"
#include "app/root/main_layout.h"
#include "app/root/main_layout_providers.h"
#include "app/root/placeholder_page.h"
#include "support/case_name.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

QCoro::Task<Result<std::monostate>> quietRouter(Ref, QString)
{
    co_return Result<std::monostate>::success(std::monostate{});
}

const AreaSocketRouter kFirstRouter{&quietRouter, {.name = "kFirstRouter"}};
const AreaSocketRouter kSecondRouter{&quietRouter, {.name = "kSecondRouter"}};
const Provider<int> kKeptProvider{[](Ref &) { return 1; }};

QCoro::Task<bool> nothingUnsaved(AreaStores)
{
    co_return false;
}

// One kind of row, added by an area under a key.
using AddRow = std::function<void(AreaRegistry &, QString area, int key)>;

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
        GetParam().add(rows, u"reports"_s, 0);
        FAIL() << "the second claim was accepted";
    } catch (const DuplicateAreaRowError &error) {
        const QString message = QString::fromUtf8(error.what());
        EXPECT_TRUE(message.contains(u"\"notes\""_s)) << message.toStdString();
        EXPECT_TRUE(message.contains(u"\"reports\""_s)) << message.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryKindOfRow, AreaRegistryDuplicates,
    ::testing::Values(
        DuplicateCase{"tab_page",
                      [](AreaRegistry &rows, QString area, int key) {
                          rows.addTabPage({std::move(area), key ? AppTab::todoList : AppTab::note,
                                           [](ProviderContainer &, QWidget *) { return nullptr; }});
                      }},
        DuplicateCase{"settings_category",
                      [](AreaRegistry &rows, QString area, int key) {
                          rows.addSettingsPage({std::move(area),
                                                key ? u"notes_trash"_s : u"notes"_s,
                                                [](ProviderContainer &, AreaPageForm, QWidget *) {
                                                    return nullptr;
                                                }});
                      }},
        DuplicateCase{"socket_router",
                      [](AreaRegistry &rows, QString area, int key) {
                          rows.addSocketRouter(std::move(area), key ? kSecondRouter : kFirstRouter);
                      }},
        DuplicateCase{"kept_provider",
                      [](AreaRegistry &rows, QString area, int key) {
                          if (key)
                              rows.keepWhileShown(std::move(area), selectedTabProvider);
                          else
                              rows.keepWhileShown(std::move(area), kKeptProvider);
                      }},
        DuplicateCase{"root_page",
                      [](AreaRegistry &rows, QString area, int key) {
                          rows.addRootPage(
                              {std::move(area), key ? RootRoute::companyPage : RootRoute::signIn,
                               [](ProviderContainer &, QWidget *) { return nullptr; }});
                      }},
        DuplicateCase{"menu_page",
                      [](AreaRegistry &rows, QString area, int key) {
                          rows.addMenuPage(
                              {std::move(area), key ? u"notesRow"_s : u"tasksRow"_s, QString(),
                               [](const AppLocalizations &) { return QString(); },
                               MenuPlacement::everyMember, [](ProviderContainer &, QWidget *) {}});
                      }},
        DuplicateCase{"kept_while_signed_in",
                      [](AreaRegistry &rows, QString area, int key) {
                          if (key)
                              rows.keepWhileSignedIn(std::move(area), selectedTabProvider);
                          else
                              rows.keepWhileSignedIn(std::move(area), kKeptProvider);
                      }},
        DuplicateCase{"window_binding",
                      [](AreaRegistry &rows, QString area, int key) {
                          rows.addWindowBinding(
                              {std::move(area), key ? u"theme"_s : u"text_scale"_s,
                               [](ProviderContainer &) { return Subscription(); }});
                      }},
        DuplicateCase{"unsaved_work",
                      [](AreaRegistry &rows, QString area, int key) {
                          rows.addUnsavedWork({std::move(area),
                                               key ? &LogoutUnsavedWork::outbox
                                                   : &LogoutUnsavedWork::transcriptDraft,
                                               &nothingUnsaved});
                      }},
        DuplicateCase{"session_cleaner",
                      [](AreaRegistry &rows, QString area, int key) {
                          rows.addSessionCleaner({std::move(area),
                                                  key ? u"note_drafts"_s : u"note_cache"_s,
                                                  CleanerStage::serverCache,
                                                  [](const AreaStores &) { return nullptr; }});
                      }}),
    test::CaseName{});

TEST(AreaRegistryOrder, RowsKeepTheOrderTheAreasAddedThem)
{
    AreaRegistry rows;
    rows.addSocketRouter(u"roles"_s, kSecondRouter);
    rows.addSocketRouter(u"notes"_s, kFirstRouter);
    ASSERT_EQ(rows.socketRouters().size(), 2u);
    EXPECT_EQ(rows.socketRouters()[0].area, u"roles"_s);
    EXPECT_EQ(rows.socketRouters()[1].router, &kFirstRouter);
}

// A small page of an area, named as the area names it.
QWidget *namedPage(QWidget *parent, const QString &name)
{
    auto *page = new QWidget(parent);
    page->setObjectName(name);
    return page;
}

class ShellReadsRows : public test::ShellFixture {
protected:
    void SetUp() override
    {
        signIn({test::shellCompany(u"c1"_s, u"Acme Trading"_s, {u"view_note"_s}, u"owner"_s)});
    }

    QWidget *show(MainLayout &layout, AppTab tab, int width = 1280)
    {
        layout.resize(width, 800);
        layout.show();
        m_container->read(selectedTabProvider.notifier()).setState(tab);
        settle();
        return layout.currentPage();
    }
};

TEST_F(ShellReadsRows, ATabWithARowShowsItsAreasPageBuiltOnce)
{
    int built = 0;
    m_areas->addTabPage({u"notes"_s, AppTab::note, [&built](ProviderContainer &, QWidget *parent) {
                             ++built;
                             return namedPage(parent, u"notesHome"_s);
                         }});
    MainLayout layout(*m_container);
    EXPECT_EQ(show(layout, AppTab::note)->objectName(), u"notesHome"_s);
    show(layout, AppTab::chat);
    show(layout, AppTab::note);
    EXPECT_EQ(built, 1) << "the page is kept between selections";
}

TEST_F(ShellReadsRows, ATabWithoutARowShowsTheTitledEmptyPage)
{
    m_areas->addTabPage({u"notes"_s, AppTab::note, [](ProviderContainer &, QWidget *parent) {
                             return namedPage(parent, u"notesHome"_s);
                         }});
    MainLayout layout(*m_container);
    auto *page = qobject_cast<PlaceholderPage *>(show(layout, AppTab::meetingMinute));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), u"Meeting Minutes"_s);
    EXPECT_EQ(page->objectName(), u"tabPage_meetingMinute"_s);
}

TEST_F(ShellReadsRows, ARowThatBuildsNothingShowsTheEmptyPage)
{
    m_areas->addTabPage({u"notes"_s, AppTab::note,
                         [](ProviderContainer &, QWidget *) -> QWidget * { return nullptr; }});
    MainLayout layout(*m_container);
    EXPECT_NE(qobject_cast<PlaceholderPage *>(show(layout, AppTab::note)), nullptr);
}

TEST_F(ShellReadsRows, APageWithItsOwnTopBarHidesTheSharedOneInTheNarrowForm)
{
    m_areas->addTabPage(
        {u"notes"_s, AppTab::note,
         [](ProviderContainer &, QWidget *parent) { return namedPage(parent, u"notesHome"_s); },
         true});
    MainLayout layout(*m_container);
    show(layout, AppTab::note, 800);
    ASSERT_EQ(layout.form(), MainLayout::Form::narrow);
    EXPECT_FALSE(layout.findChild<QWidget *>(u"narrowTopBar"_s)->isVisible());
    show(layout, AppTab::meetingMinute, 800);
    EXPECT_TRUE(layout.findChild<QWidget *>(u"narrowTopBar"_s)->isVisible())
        << "a page without a row sits under the shared bar";
}

} // namespace
} // namespace tavrin
