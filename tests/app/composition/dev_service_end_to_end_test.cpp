#include "app/app_composition.h"
#include "app/root/main_layout_providers.h"
#include "app/root/root_screen.h"
#include "composition_fixture.h"
#include "core/session/app_session_scope.h"
#include "fake_service/dev_seed.h"
#include "fake_service/fake_service.h"
#include "fake_service/wait_until.h"
#include "features/ai_assistant/domain/ai_assistant_providers.h"
#include "features/ai_assistant/presentation/ask_history.h"
#include "features/ai_assistant/presentation/ask_page.h"
#include "features/ai_settings/presentation/behaviours/bot_behavior_selector_side_sheet.h"
#include "features/chat/presentation/chat_page/chat_detail_page.h"
#include "features/chat/presentation/chat_page/chat_message_pane.h"
#include "features/chat/presentation/chat_page/message_list_view.h"
#include "features/conversations/presentation/conversation_opener.h"
#include "features/conversations/presentation/home/chat_home_chrome.h"
#include "features/conversations/presentation/home/chat_report_page.h"
#include "features/conversations/presentation/home/conversation_list_view.h"
#include "features/memories/presentation/core_memory_page.h"
#include "features/memories/presentation/pending_forced_dialog.h"
#include "fresh_machine.h"
#include "shared/theme/theme_controller.h"
#include "support/light_fills.h"
#include "support/render_output.h"

#include <QColor>
#include <QImage>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// The program's first run against the development service's seed, whose user
// chose the dark theme on the service.
class DevServiceFirstRun : public test::CompositionFixture {
protected:
    void SetUp() override
    {
        themeController().setMotionEnabled(false);
        themeController().setMode(ThemeMode::Light);
        test::startFromAFreshMachine();
        ASSERT_TRUE(m_service.start());
        test::installDevSeed(m_service, test::makeDevSeed(u"token-dev-first-run"_s));
        startProgram(m_service);
        m_app->window()->show();
    }

    void TearDown() override
    {
        stopProgram();
        themeController().setMode(ThemeMode::Light);
    }

    test::FakeService m_service;
};

// The account's dark theme reaches the whole window once the settings come
// in: the page beside the sidebar and the list turns dark with them (it used
// to stay light), and so do the rules under the list's header and beside it,
// which stayed thin light lines.
TEST_F(DevServiceFirstRun, TheAccountsThemeReachesTheWholeWindow)
{
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signInWithCode(m_service, u"dev.user@example.test"_s);
    ASSERT_TRUE(test::waitUntil([] { return theme().isDark(); }, std::chrono::seconds(10)))
        << "the account's theme never came";
    // The chat home with its rows and its page beside them.
    ASSERT_TRUE(test::waitUntil([&] {
        const auto *page = shown<ChatReportPage>(u"chatReportPage"_s);
        return page && page->listView(0) && page->listView(0)->rowCount() > 0 &&
               shown(u"homeDetailPanel"_s) != nullptr;
    }));
    const QImage shot = m_app->window()->grab().toImage();
    shot.save(test::renderOutputDir(u"shell"_s) + u"/dev_service_first_run_dark.png"_s);

    // In thirds across the window: sidebar and list, the page's left, its right.
    const int third = shot.width() / 3;
    for (int part = 0; part < 3; ++part) {
        int light = 0;
        int all = 0;
        for (int y = 0; y < shot.height(); y += 4)
            for (int x = part * third; x < (part + 1) * third; x += 4, ++all)
                if (QColor(shot.pixel(x, y)).lightnessF() > 0.85)
                    ++light;
        EXPECT_LT(light, all / 5) << "part " << part << " of the window is light";
    }
    EXPECT_EQ(test::lightFillsShown(m_app->window(), shot), QStringList());

    // A conversation opened as soon as the list shows stays open (the Report
    // list arriving after it used to take the selection over) and is in the
    // same theme.
    currentSessionContainer()->read(conversationOpenerProvider).showInChatHome(0, u"dev-room-1"_s);
    ASSERT_TRUE(test::waitUntil([&] {
        const auto *page = shown<ChatDetailPage>(u"chatDetailPage"_s);
        return page && page->pane()->list()->displayCount() > 0;
    }));
    const QImage opened = m_app->window()->grab().toImage();
    opened.save(test::renderOutputDir(u"shell"_s) + u"/dev_service_first_run_dark_open.png"_s);
    EXPECT_EQ(test::lightFillsShown(m_app->window(), opened), QStringList());
}

// The AI tab on the seed: the first connected provider's history beside its
// chat, paged from the service, and the persona's sheet with the seeded persona.
TEST_F(DevServiceFirstRun, TheAiTabShowsTheSeededHistoryAndPersona)
{
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signInWithCode(m_service, u"dev.user@example.test"_s);
    m_app->window()->resize(1280, 860);
    ProviderContainer &session = *currentSessionContainer();
    session.read(ai_assistant::selectedAiProviderProvider.notifier()).setState(u"chatgpt"_s);
    session.read(selectedTabProvider.notifier()).setState(app_tabs::kAsk);
    auto *page = waitForShown<ai_assistant::AskPage>(u"tabPage_ask"_s);
    ASSERT_NE(page, nullptr);
    auto *sidebar = waitForShown<ai_assistant::AskHistorySidebar>(u"askHistorySidebar"_s);
    ASSERT_NE(sidebar, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return sidebar->rows().size() >= 10; }))
        << "the seed's sessions are listed";
    m_app->window()->grab().save(test::renderOutputDir(u"shell"_s) +
                                 u"/dev_service_ai_history.png"_s);

    QTest::mouseClick(page->behaviorButton(), Qt::LeftButton);
    auto *sheet = waitForShown<BotBehaviorSelectorSideSheet>(u"botBehaviorSelectorSheet"_s);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return shown(u"personaSection_gender"_s) != nullptr; }))
        << "the persona's options load";
    m_app->window()->grab().save(test::renderOutputDir(u"shell"_s) +
                                 u"/dev_service_ai_persona.png"_s);
}

// "My Core Memory" on the seed: the items the user must read come first,
// each read to its end, then the page with the seed's memories and files,
// and the drafts beside it.
TEST_F(DevServiceFirstRun, TheMemoriesPageShowsTheSeedAfterTheItemsToRead)
{
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signInWithCode(m_service, u"dev.user@example.test"_s);
    m_app->window()->resize(1280, 860);
    const auto seen = [&] {
        return m_service.requests("POST", u"/my-company-memories/{id}/seen"_s).size();
    };
    for (int read = 1; read <= 2; ++read) {
        auto *panel = waitForShown<PendingForcedPanel>(u"pendingForcedPanel"_s);
        ASSERT_NE(panel, nullptr) << "item " << read << " to read";
        // Read to the end, as the reader scrolls (a short body needs none),
        // then acknowledged once the button takes it.
        ASSERT_TRUE(test::waitUntil([&] {
            if (seen() == read)
                return true;
            QScrollBar *bar = panel->body()->verticalScrollBar();
            bar->setValue(bar->maximum());
            if (panel->acknowledgeButton()->isEnabled())
                QTest::mouseClick(panel->acknowledgeButton(), Qt::LeftButton);
            return false;
        })) << "item "
            << read << " acknowledged";
    }
    EXPECT_TRUE(test::waitUntil([&] { return shown(u"pendingForcedPanel"_s) == nullptr; }));
    auto *home = waitForShown<ChatReportPage>(u"chatReportPage"_s);
    ASSERT_NE(home, nullptr);
    QTest::mouseClick(home->tabBar(), Qt::LeftButton, Qt::NoModifier,
                      home->tabBar()->tabRect(2).center());
    QWidget *row = waitForShown(u"homeCoreMemoryRow"_s);
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton);
    auto *page = waitForShown<CoreMemoryDetailPage>(u"coreMemoryPage"_s);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(test::waitUntil([&] {
        return page->findChildren<CoreMemoryBubble *>().size() >= 2 &&
               page->findChild<QWidget *>(u"coreMemoryAttachments"_s) != nullptr;
    })) << "the seed's memories, one with its file";
    m_app->window()->grab().save(test::renderOutputDir(u"shell"_s) +
                                 u"/dev_service_memories.png"_s);
    click(u"coreMemoryPending"_s);
    ASSERT_TRUE(test::waitUntil([&] {
        const QWidget *sheet = shown(u"coreMemoryPendingSheet"_s);
        return sheet &&
               !sheet->findChildren<QWidget *>(QRegularExpression(u"^coreMemoryPendingCard_"_s))
                    .isEmpty();
    })) << "the seed's drafts";
    QCoreApplication::processEvents();
    m_app->window()->grab().save(test::renderOutputDir(u"shell"_s) +
                                 u"/dev_service_memories_pending.png"_s);
}

} // namespace
} // namespace tavrin
