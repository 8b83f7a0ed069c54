/*
 * Runs the program's real window against a fake service to check the company memories from end to
 * end: listing, writing, drafts, deletion, attachments and items that must be read. SetUp fills in
 * roles and accounts, installs the routes and starts the program at the sign-in page, so a test
 * can still add memories or resize the window before it signs in. Most tests then go through
 * openMemories, act with mouse and key events, and compare the screen with the shared memory
 * store. Since the interface and the service answer asynchronously, steps are joined by waits on a
 * visible result or a recorded request.
 */
#include "app/app_composition.h"
#include "composition_fixture.h"
#include "core/session/app_session_scope.h"
#include "fake_service/auth_routes.h"
#include "fake_service/chat_routes.h"
#include "fake_service/core_memory_routes.h"
#include "fake_service/download_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/role_routes.h"
#include "fake_service/wait_until.h"
#include "features/chat/presentation/attachment_views/image_viewer.h"
#include "features/chat/presentation/chat_page/message_action_bottom_sheet.h"
#include "features/conversations/presentation/home/chat_home_chrome.h"
#include "features/conversations/presentation/home/chat_report_page.h"
#include "features/memories/presentation/core_memory_page.h"
#include "features/memories/presentation/core_memory_sheets.h"
#include "features/memories/presentation/pending_forced_dialog.h"
#include "fresh_machine.h"
#include "shared/controls/common_button.h"
#include "shared/controls/hoverable_table_icon.h"
#include "shared/drafts/pending_list_card.h"
#include "shared/drafts/pending_list_side_sheet.h"
#include "shared/drafts/pending_schedule_pill.h"
#include "shared/feedback/app_toast.h"
#include "shared/navigation/navigator.h"
#include "shared/rich_text/composer_side_sheet.h"
#include "shared/theme/theme_controller.h"
#include "support/disk_files.h"
#include "support/render_output.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kMemoryEmail = u"khin@example.test"_s;
// The token appears both in the service's user and in the sign-in account, and the two must agree
// for requests made after sign-in to belong to this user.
const QString kMemoryToken = u"token-khin"_s;
const QString kMemoryUserId = u"95"_s;
const QString kMemoryCompanyId = u"503"_s;
// The next person at the same computer, an owner of the same company.
const QString kNextEmail = u"thida@example.test"_s;
const QString kNextToken = u"token-thida"_s;
const QString kNextUserId = u"96"_s;

// The program's own window over the fake service's memory routes: the
// report tab's pinned row leads to "My Core Memory".
class CoreMemoryEndToEnd : public test::CompositionFixture {
protected:
    // The order matters: the service runs first, the stores are filled and their routes installed
    // next, and the program starts last, so its first requests already find their routes.
    void SetUp() override
    {
        themeController().setMotionEnabled(false);
        test::startFromAFreshMachine();
        ASSERT_TRUE(m_service.start());
        m_service.addUser(test::FakeUser{kMemoryUserId, kMemoryToken, {}});
        m_service.addUser(test::FakeUser{kNextUserId, kNextToken, {}});
        // The report tab pins the memories' row for the company's owner.
        m_roles = test::installRoleRoutes(m_service);
        // Both users get the same owner role, so in the test with two users they differ by person
        // and not by what they may see.
        const QString owner = m_roles->seedCompany(kMemoryCompanyId);
        m_roles->assign(kMemoryUserId, kMemoryCompanyId, owner);
        m_roles->assign(kNextUserId, kMemoryCompanyId, owner);
        // Permissions are set before the accounts are built, because each account carries the role
        // as it stands when the lambda below runs.
        m_roles->setPermissions(owner, test::fakeDefaultPermissions(u"owner"_s));
        const auto account = [&](const QString &id, const QString &name, const QString &email,
                                 const QString &token) {
            return test::FakeAccount{
                QJsonObject{{u"id"_s, id}, {u"name"_s, name}, {u"email"_s, email}}, token,
                QJsonArray{QJsonObject{
                    {u"id"_s, kMemoryCompanyId},
                    {u"name"_s, u"Khin Tea"_s},
                    {u"role_name"_s, u"Owner"_s},
                    {u"role"_s, test::FakeRoleStore::companyRole(*m_roles->role(owner))}}}};
        };
        test::installAuthRoutes(m_service,
                                {account(kMemoryUserId, u"Khin"_s, kMemoryEmail, kMemoryToken),
                                 account(kNextUserId, u"Thida"_s, kNextEmail, kNextToken)});
        test::installChatRoutes(m_service, m_chat);
        test::installCoreMemoryRoutes(m_service, m_memories);
        startProgram(m_service);
        // At this width the memories page opens beside the lists; tests of the narrow layout
        // shrink the window to 700 before they sign in.
        m_app->window()->resize(1280, 800);
        m_app->window()->show();
    }

    void TearDown() override { stopProgram(); }

    // Signed in, the Report tab, then its "My Core Memory" row, as a user goes.
    CoreMemoryDetailPage *openMemories(const QString &email = kMemoryEmail)
    {
        // EXPECT and ADD_FAILURE stand here in place of ASSERT, since ASSERT returns without a
        // value and this method returns a pointer. Waiting for the sign-in route also lets the
        // method be used again after a sign-out.
        EXPECT_TRUE(waitForRoute(kSignInRoute));
        signInWithCode(m_service, email);
        auto *home = waitForShown<ChatReportPage>(u"chatReportPage"_s);
        if (!home) {
            ADD_FAILURE() << "no home";
            return nullptr;
        }
        // Tabs are not widgets of their own, so the click goes to the tab bar at the centre of
        // index 2, the third tab.
        QTest::mouseClick(home->tabBar(), Qt::LeftButton, Qt::NoModifier,
                          home->tabBar()->tabRect(2).center());
        QWidget *row = waitForShown(u"homeCoreMemoryRow"_s);
        if (!row) {
            ADD_FAILURE() << "no memory row";
            return nullptr;
        }
        QTest::mouseClick(row, Qt::LeftButton);
        // The result is null when the page does not show, so callers assert on it before use.
        return waitForShown<CoreMemoryDetailPage>(u"coreMemoryPage"_s);
    }

    /// The sidebar's "My Core Memory" pin: the page and a new memory's editor.
    ComposerSideSheet *openEditor()
    {
        // The pin belongs to the signed-in layout, so callers go through openMemories first. One
        // click on it must bring up the editor as well as the page.
        QWidget *pin = waitForShown(u"sidebarCoreMemoryPin"_s);
        if (!pin) {
            ADD_FAILURE() << "no pin";
            return nullptr;
        }
        QTest::mouseClick(pin, Qt::LeftButton);
        return waitForShown<ComposerSideSheet>(u"composerSideSheet"_s);
    }

    // Gives an empty string while the label is not shown, so a wait that compares the text simply
    // tries again instead of reading a null label.
    QString countLine() const
    {
        const auto *count = shown<QLabel>(u"coreMemoryCount"_s);
        return count ? count->text() : QString();
    }

    // Searches the page afresh on each call, so it finds the bubble that stands for the id now,
    // even after the list has reloaded. Returns null when no bubble has the id, which the deletion
    // test uses as its sign of success.
    static CoreMemoryBubble *bubbleOf(const QWidget *page, const QString &id)
    {
        for (CoreMemoryBubble *bubble : page->findChildren<CoreMemoryBubble *>())
            if (bubble->memoryId() == id)
                return bubble;
        return nullptr;
    }

    // The pointer over a bubble, as the window reports it.
    static void hover(QWidget *widget)
    {
        // sendEvent delivers the event before it returns, so a caller can check what the hover
        // revealed without waiting.
        QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
        QCoreApplication::sendEvent(widget, &enter);
    }

    test::FakeService m_service;
    std::shared_ptr<test::FakeRoleStore> m_roles;
    // The stores are shared with the installed routes, so a test can change what the service
    // answers and read what it received while the program runs.
    std::shared_ptr<test::FakeChatModel> m_chat = std::make_shared<test::FakeChatModel>();
    std::shared_ptr<test::FakeCoreMemoryStore> m_memories =
        std::make_shared<test::FakeCoreMemoryStore>();
};

TEST_F(CoreMemoryEndToEnd, TheReportTabLeadsToTheCompanysMemoriesNewestAtTheBottom)
{
    // The store numbers memories in the order they are added, so these become m1 and m2, and the
    // draft after them m3. The draft must stay out of the list, which is why the test expects two
    // bubbles and "2 Memories" from three entries.
    m_memories->add(QJsonObject{{u"content"_s, u"[{\"insert\":\"Opening day\\n\"}]"_s}});
    m_memories->add(QJsonObject{{u"title"_s, u"Recipe"_s},
                                {u"content"_s, u"[{\"insert\":\"Ask @[Moe](7) about it\\n\"}]"_s}});
    m_memories->add(QJsonObject{{u"status"_s, u"draft"_s}});

    CoreMemoryDetailPage *page = openMemories();
    ASSERT_NE(page, nullptr);
    // Bubbles and count line are awaited together, so the list is taken only once both agree on
    // the loaded state.
    ASSERT_TRUE(test::waitUntil([&] {
        return page->findChildren<CoreMemoryBubble *>().size() == 2 &&
               countLine() == u"2 Memories"_s;
    }));
    const QList<CoreMemoryBubble *> bubbles = page->findChildren<CoreMemoryBubble *>();
    const auto byId = [&](const QString &id) -> CoreMemoryBubble * {
        for (CoreMemoryBubble *bubble : bubbles)
            if (bubble->memoryId() == id)
                return bubble;
        return nullptr;
    };
    ASSERT_NE(byId(u"m1"_s), nullptr);
    ASSERT_NE(byId(u"m2"_s), nullptr);
    EXPECT_LT(byId(u"m1"_s)->geometry().top(), byId(u"m2"_s)->geometry().top())
        << "the newest memory sits at the bottom";
    EXPECT_FALSE(page->findChild<QWidget *>(u"coreMemoryBack"_s)->isVisible())
        << "beside the lists there is no way back";

    // Copy gives the readable text: a typed token by its name, not raw.
    QWidget *copy = byId(u"m2"_s)->findChild<QWidget *>(u"coreMemoryCopy"_s);
    ASSERT_NE(copy, nullptr);
    QTest::mouseClick(copy, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil(
        [] { return QGuiApplication::clipboard()->text() == u"Ask @Moe about it"_s; }));
}

TEST_F(CoreMemoryEndToEnd, AFailedFirstLoadShowsRetryAndAnEmptyCompanyItsEmptyState)
{
    // The reply is valid JSON, but "data" is a string where a list belongs, so the load fails on
    // its content and not on the connection. The test relies on this reply serving only the first
    // load: the retry must reach the ordinary route.
    m_service.script("GET", u"/core-company-memories"_s,
                     test::FakeResponse::json(QJsonObject{{u"data"_s, u"none"_s}}));
    CoreMemoryDetailPage *page = openMemories();
    ASSERT_NE(page, nullptr);
    QWidget *error = waitForShown(u"coreMemoryLoadError"_s);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(shown(u"coreMemoryEmpty"_s), nullptr) << "a failed load is not an empty company";

    // The button is found by being visible inside the error widget, not by name; if several were
    // visible, the last would be taken.
    QAbstractButton *retry = nullptr;
    for (QAbstractButton *button : error->findChildren<QAbstractButton *>())
        if (button->isVisible())
            retry = button;
    ASSERT_NE(retry, nullptr);
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_NE(waitForShown(u"coreMemoryEmpty"_s), nullptr);
    // The store was never filled, so a successful retry ends at the empty state with a count of
    // zero.
    EXPECT_EQ(countLine(), u"0 Memories"_s);
}

TEST_F(CoreMemoryEndToEnd, OnANarrowWindowThePageIsPushedInPlaceOfTheLists)
{
    m_memories->add();
    // The minimum size is lifted first because Qt does not resize a window below its minimum, and
    // 700 could otherwise be raised to a wider layout.
    m_app->window()->setMinimumSize(0, 0);
    m_app->window()->resize(700, 800);
    CoreMemoryDetailPage *page = openMemories();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(
        test::waitUntil([&] { return page->findChildren<CoreMemoryBubble *>().size() == 1; }));
    const auto *panel = m_app->window()->findChild<QWidget *>(u"homeDetailPanel"_s);
    // A missing panel passes too: the check fails only if the panel exists and holds the page.
    EXPECT_FALSE(panel && panel->isAncestorOf(page)) << "pushed, not beside the lists";
    click(u"coreMemoryBack"_s);
    EXPECT_TRUE(test::waitUntil([&] { return shown(u"coreMemoryPage"_s) == nullptr; }));
    EXPECT_NE(waitForShown(u"homeCoreMemoryRow"_s), nullptr) << "back at the lists";
}

TEST_F(CoreMemoryEndToEnd, AnItemReleasedToBeReadHoldsTheMainLayoutUntilAcknowledged)
{
    // This test signs in without openMemories, since the panel has to appear over the main layout
    // without the memories page being opened.
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signInWithCode(m_service, kMemoryEmail);
    // The event is sent once to whoever is subscribed, so the user's channel needs a listening
    // socket before the trigger below.
    ASSERT_TRUE(test::waitUntil([&] {
        return !m_service.pusher()
                    .channelSockets(u"private-App.Models.User."_s + kMemoryUserId)
                    .isEmpty();
    }));
    // The first fetch has to be made while the queue is still empty. If the item were queued
    // earlier, this fetch could bring up the panel and the channel event would prove nothing.
    ASSERT_TRUE(test::waitUntil([&] {
        return m_service.requests("GET", u"/my-company-memories/pending-forced"_s).size() == 1;
    }));
    EXPECT_EQ(shown(u"pendingForcedPanel"_s), nullptr) << "nothing to read yet";

    // Released now: the user's channel says so and the queue is fetched again.
    const QString id = m_memories
                           ->add(QJsonObject{{u"type"_s, u"announcement"_s},
                                             {u"title"_s, u"Fire drill"_s},
                                             {u"force_read"_s, true}})
                           .value(u"id"_s)
                           .toString();
    // The item is queued before the event goes out, because the event carries only the id and the
    // fetch it causes must already find the item.
    m_memories->queueForced(id);
    m_service.pusher().trigger(u"private-App.Models.User."_s + kMemoryUserId, u"NewCompanyMemory"_s,
                               QJsonObject{{u"id"_s, id}});
    auto *panel = waitForShown<PendingForcedPanel>(u"pendingForcedPanel"_s);
    ASSERT_NE(panel, nullptr);
    // A click on a disabled button does nothing, so the test waits until the panel allows the
    // acknowledgement.
    ASSERT_TRUE(test::waitUntil([&] { return panel->acknowledgeButton()->isEnabled(); }));
    QTest::mouseClick(panel->acknowledgeButton(), Qt::LeftButton);
    // The service's queue has to empty first; the panel closing alone would not show that the
    // acknowledgement arrived.
    ASSERT_TRUE(test::waitUntil([&] { return m_memories->forcedQueue().isEmpty(); }));
    EXPECT_TRUE(test::waitUntil([&] { return shown(u"pendingForcedPanel"_s) == nullptr; }));
}

TEST_F(CoreMemoryEndToEnd, AMemoryWrittenFromThePageIsRecordedAndShownInTheList)
{
    CoreMemoryDetailPage *page = openMemories();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(waitForShown(u"coreMemoryEmpty"_s), nullptr);
    click(u"coreMemoryCreate"_s);
    auto *sheet = waitForShown<ComposerSideSheet>(u"composerSideSheet"_s);
    ASSERT_NE(sheet, nullptr);
    sheet->editor()->setFocus();
    QTest::keyClicks(sheet->editor(), u"Team lunch"_s);
    // Return ends the first line, and that line is what the service must receive as the title:
    // "Team lunch", without "Friday at noon".
    QTest::keyClick(sheet->editor(), Qt::Key_Return);
    QTest::keyClicks(sheet->editor(), u"Friday at noon"_s);
    auto *record = waitForShown<CommonButton>(u"coreMemoryMainAction"_s);
    ASSERT_NE(record, nullptr);
    // Recording becomes possible only after the typed text has been taken in, and an earlier click
    // would be lost.
    ASSERT_TRUE(test::waitUntil([&] { return record->isEnabled(); }));
    QTest::mouseClick(record, Qt::LeftButton);
    click(u"confirmButton"_s);

    ASSERT_TRUE(test::waitUntil([&] { return m_memories->bodies.size() == 1; }));
    EXPECT_EQ(m_memories->bodies.first().value(u"title"_s).toString(), u"Team lunch"_s);
    // No audience was picked in the editor, so "all" is the default that gets sent.
    EXPECT_EQ(m_memories->bodies.first().value(u"audience_mode"_s).toString(), u"all"_s);
    EXPECT_TRUE(test::waitUntil([&] { return shown(u"composerSideSheet"_s) == nullptr; }));
    // Nothing here asks for a refresh, so the new bubble must come from the page itself. The count
    // line has no singular form, hence "1 Memories".
    EXPECT_TRUE(test::waitUntil([&] {
        return page->findChildren<CoreMemoryBubble *>().size() == 1 &&
               countLine() == u"1 Memories"_s;
    })) << "the list reloads after the record";
}

TEST_F(CoreMemoryEndToEnd, TheNextUserOfThisComputerNeverSeesTheLastOnesDraft)
{
    ASSERT_NE(openMemories(), nullptr);
    ComposerSideSheet *sheet = openEditor();
    ASSERT_NE(sheet, nullptr);
    sheet->editor()->setFocus();
    QTest::keyClicks(sheet->editor(), u"Salary review for Moe"_s);
    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    click(u"cancelButton"_s); // close, keeping the text on this device
    // The sheet must be gone before the sign-out clicks, which are aimed at the widgets of the
    // home layout.
    ASSERT_TRUE(test::waitUntil([&] { return shown(u"composerSideSheet"_s) == nullptr; }));

    // Signing out happens inside the running program, with no restart and no fresh machine, so
    // anything the first user left in memory or on disk is still there to be found.
    click(u"companyPill"_s);
    click(u"signOutRow"_s);
    click(u"confirmButton"_s);
    ASSERT_NE(openMemories(kNextEmail), nullptr);
    ComposerSideSheet *next = openEditor();
    ASSERT_NE(next, nullptr);
    // Trimming keeps a bare line break in an empty editor from counting as leftover text.
    EXPECT_TRUE(next->editor()->toPlainText().trimmed().isEmpty());
    // Neither user recorded anything, so the draft must not have reached the service by closing
    // the editor or by signing out.
    EXPECT_TRUE(m_memories->bodies.isEmpty());
}

TEST_F(CoreMemoryEndToEnd, AMemoryIsDeletedOnceAfterItsConfirmationAndAFailedDeletionKeepsIt)
{
    // Two memories are needed so that deleting m2 can be shown to leave m1 alone.
    m_memories->add(QJsonObject{{u"content"_s, u"[{\"insert\":\"Keep the receipts\\n\"}]"_s}});
    m_memories->add(QJsonObject{{u"content"_s, u"[{\"insert\":\"Old wifi password\\n\"}]"_s}});
    CoreMemoryDetailPage *page = openMemories();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return countLine() == u"2 Memories"_s; }));
    CoreMemoryBubble *bubble = bubbleOf(page, u"m2"_s);
    ASSERT_NE(bubble, nullptr);
    // A QPointer turns null when its bubble is destroyed. That tells an untouched bubble from one
    // rebuilt for the same id, which a plain pointer could not do reliably.
    const QPointer<CoreMemoryBubble> other = bubbleOf(page, u"m1"_s);
    auto *remove = bubble->findChild<HoverableTableIcon *>(u"coreMemoryDelete"_s);
    ASSERT_NE(remove, nullptr);
    EXPECT_FALSE(remove->isVisible()) << "deletion shows only under the pointer";
    hover(bubble);
    ASSERT_TRUE(remove->isVisible());

    // Cancelled: nothing is asked of the service.
    QTest::mouseClick(remove, Qt::LeftButton);
    click(u"cancelButton"_s);
    // The dialog has to be gone before the next press on the delete icon, so that the second
    // confirmation is a new one.
    ASSERT_TRUE(test::waitUntil([&] { return shown(u"cancelButton"_s) == nullptr; }));
    EXPECT_TRUE(m_memories->deleteRequests.isEmpty());

    // The gate holds back the service's answer, which keeps the deletion running long enough to
    // test a second press. The store keeps only the gate's address, so the gate must outlive the
    // request.
    test::FakeGate gate;
    m_memories->deleteGate = &gate;
    QTest::mouseClick(remove, Qt::LeftButton);
    const auto *title = waitForShown<QLabel>(u"dialogTitle"_s);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), u"Delete memory?"_s);
    click(u"confirmButton"_s);
    ASSERT_TRUE(test::waitUntil([&] { return m_memories->deleteRequests.size() == 1; }));
    // The loading state is awaited before the second press, so that press surely falls within the
    // running deletion.
    ASSERT_TRUE(test::waitUntil([&] { return remove->isLoading(); }));
    // A second press while the first runs asks nothing and sends nothing.
    QTest::mouseClick(remove, Qt::LeftButton);
    // Pending events are worked off first, so a dialog that the second press had opened would have
    // had its chance to show.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(u"confirmButton"_s), nullptr);
    gate.release();
    ASSERT_TRUE(test::waitUntil(
        [&] { return bubbleOf(page, u"m2"_s) == nullptr && countLine() == u"1 Memories"_s; }));
    // Comparing the whole list shows that m2 was asked for exactly once, and that neither the
    // cancelled attempt nor the second press sent anything.
    EXPECT_EQ(m_memories->deleteRequests, QStringList{u"m2"_s});
    EXPECT_TRUE(other && bubbleOf(page, u"m1"_s) == other.data())
        << "the other bubble stays as it was";
    EXPECT_TRUE(test::waitUntil([] {
        return AppToast::liveMessage() == std::optional<QString>(u"Memory deleted successfully"_s);
    }));

    // Refused by the service: an error toast, and the memory stays.
    m_memories->failingDeletes = 1;
    CoreMemoryBubble *kept = bubbleOf(page, u"m1"_s);
    ASSERT_NE(kept, nullptr);
    hover(kept);
    auto *removeKept = kept->findChild<HoverableTableIcon *>(u"coreMemoryDelete"_s);
    ASSERT_NE(removeKept, nullptr);
    QTest::mouseClick(removeKept, Qt::LeftButton);
    click(u"confirmButton"_s);
    // The recorded request is awaited before the loading state: the icon is also not loading
    // before the deletion starts, so the next wait alone could pass too early.
    ASSERT_TRUE(test::waitUntil([&] { return m_memories->deleteRequests.size() == 2; }));
    ASSERT_TRUE(test::waitUntil([&] { return !removeKept->isLoading(); }));
    EXPECT_TRUE(test::waitUntil([] {
        return AppToast::liveMessage() == std::optional<QString>(u"Failed to delete core memory"_s);
    }));
    // The same pointer means that the refused deletion neither removed the bubble nor rebuilt it.
    EXPECT_EQ(bubbleOf(page, u"m1"_s), kept);
    EXPECT_EQ(countLine(), u"1 Memories"_s);
    EXPECT_TRUE(m_memories->memory(u"m1"_s).has_value());
}

TEST_F(CoreMemoryEndToEnd, AMemorysDetailShowsItWholeAndItsEditOpensTheEditorWithIt)
{
    m_memories->add(QJsonObject{{u"title"_s, u"Suppliers"_s},
                                {u"content"_s, u"[{\"insert\":\"Rice from Daw Mya\\n\"}]"_s}});
    CoreMemoryDetailPage *page = openMemories();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return bubbleOf(page, u"m1"_s) != nullptr; }));
    QWidget *detail = bubbleOf(page, u"m1"_s)->findChild<QWidget *>(u"coreMemoryDetail"_s);
    ASSERT_NE(detail, nullptr);
    QTest::mouseClick(detail, Qt::LeftButton);
    auto *sheet = waitForShown<CoreMemoryDetailSheet>(u"coreMemoryDetailSheet"_s);
    ASSERT_NE(sheet, nullptr);
    const auto *byline = sheet->findChild<QLabel *>(u"coreMemoryDetailByline"_s);
    ASSERT_NE(byline, nullptr);
    // Only the end of the byline is compared, which leaves the part before the bar open. The name
    // is the one the store gives a memory added without an author, not that of the signed-in user.
    EXPECT_TRUE(byline->text().endsWith(u" | Created By Aye Aye"_s))
        << byline->text().toStdString();
    EXPECT_NE(sheet->findChild<QWidget *>(u"coreMemoryDetailAudience"_s), nullptr);

    click(u"coreMemoryDetailEdit"_s);
    auto *editor = waitForShown<ComposerSideSheet>(u"composerSideSheet"_s);
    ASSERT_NE(editor, nullptr);
    // The edit replaces the detail sheet with the editor, so the two must not stay open together.
    EXPECT_TRUE(test::waitUntil([&] { return shown(u"coreMemoryDetailSheet"_s) == nullptr; }));
    EXPECT_TRUE(test::waitUntil(
        [&] { return editor->editor()->toPlainText().contains(u"Rice from Daw Mya"_s); }));
}

TEST_F(CoreMemoryEndToEnd, ThePendingSheetReopensADraftInTheEditorAndDeletesAnother)
{
    // Of the three memories, m1 is a plain draft, m2 a scheduled announcement whose body is only a
    // space and a line break, and m3 is released. The sheet must therefore show two cards, for m1
    // and m2.
    m_memories->add(QJsonObject{{u"status"_s, u"draft"_s},
                                {u"content"_s, u"[{\"insert\":\"Holiday rota\\n\"}]"_s}});
    m_memories->add(QJsonObject{{u"status"_s, u"draft"_s},
                                {u"type"_s, u"announcement"_s},
                                {u"title"_s, u"New menu"_s},
                                {u"content"_s, u"[{\"insert\":\" \\n\"}]"_s},
                                {u"scheduled_at"_s, u"2026-02-01T03:00:00.000Z"_s}});
    m_memories->add(); // released: not pending
    ASSERT_NE(openMemories(), nullptr);
    click(u"coreMemoryPending"_s);
    auto *sheet = waitForShown<CoreMemoryPendingListSideSheet>(u"coreMemoryPendingSheet"_s);
    ASSERT_NE(sheet, nullptr);
    // The cards are searched anew on each call, so the same lambda serves for the count before and
    // after the deletion.
    const auto cards = [&] { return sheet->findChildren<PendingListCard *>(); };
    ASSERT_TRUE(test::waitUntil([&] { return cards().size() == 2; }));
    auto *announcement = sheet->findChild<PendingListCard *>(u"coreMemoryPendingCard_m2"_s);
    auto *memory = sheet->findChild<PendingListCard *>(u"coreMemoryPendingCard_m1"_s);
    ASSERT_NE(announcement, nullptr);
    ASSERT_NE(memory, nullptr);
    // Only m2 has a "scheduled_at", so only its card may carry the schedule pill.
    EXPECT_NE(announcement->findChild<PendingSchedulePill *>(), nullptr);
    EXPECT_EQ(memory->findChild<PendingSchedulePill *>(), nullptr);
    EXPECT_EQ(announcement->findChild<QWidget *>(u"coreMemoryPendingBody"_s), nullptr)
        << "a blank body shows no preview";
    EXPECT_NE(memory->findChild<QWidget *>(u"coreMemoryPendingBody"_s), nullptr);

    // Deleting the announcement leaves only the memory.
    QTest::mouseClick(announcement->deleteButton(), Qt::LeftButton);
    click(u"confirmButton"_s);
    // The sheet stays open through the deletion, which lets the test go on with the remaining
    // card.
    ASSERT_TRUE(test::waitUntil([&] { return cards().size() == 1; }));
    EXPECT_EQ(m_memories->deleteRequests, QStringList{u"m2"_s});
    EXPECT_TRUE(test::waitUntil([] {
        return AppToast::liveMessage() == std::optional<QString>(u"Memory deleted successfully"_s);
    }));

    // Edit closes the sheet, then the editor opens with the draft.
    memory = sheet->findChild<PendingListCard *>(u"coreMemoryPendingCard_m1"_s);
    ASSERT_NE(memory, nullptr);
    QTest::mouseClick(memory->editButton(), Qt::LeftButton);
    auto *editor = waitForShown<ComposerSideSheet>(u"composerSideSheet"_s);
    ASSERT_NE(editor, nullptr);
    // Checked at once, without a wait: by the time the editor shows, the pending sheet must
    // already be closed.
    EXPECT_EQ(shown(u"coreMemoryPendingSheet"_s), nullptr);
    EXPECT_TRUE(test::waitUntil(
        [&] { return editor->editor()->toPlainText().contains(u"Holiday rota"_s); }));
}

TEST_F(CoreMemoryEndToEnd, AMemorysFilesShowAsTheConversationsViewsAndAPictureOpensTheViewer)
{
    QTemporaryDir dir;
    // The colour given here is the one that pictureDrawn looks for further down, so the two have
    // to change together.
    QFile png(test::magickPicture(dir.path(), u"shelf.png"_s, u"#3060c0"_s, QSize(320, 200)));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    auto files = std::make_shared<test::FakeAttachmentFiles>();
    // Files are stored under the same names that the attachments below use, and those names lead
    // from a memory to its bytes. The picture is read into memory here, so the service does not
    // need the temporary file.
    files->put(u"shelf.png"_s, test::FakeFile{png.readAll(), "image/png", "\"s1\"", std::nullopt});
    files->put(u"stock.pdf"_s,
               test::FakeFile{"%PDF-1.4\n", "application/pdf", "\"p1\"", std::nullopt});
    // The program is already running, but no one has signed in, so the download routes are in
    // place before any memory is loaded.
    test::installDownloadRoutes(m_service, files);
    const auto file = [this](const QString &id, const QString &type, const QString &name) {
        return test::serviceAttachment(m_service, id, type, name);
    };
    m_memories->add(
        QJsonObject{{u"content"_s, u"[{\"insert\":\"Where the stock goes\\n\"}]"_s},
                    {u"attachments"_s, QJsonArray{file(u"f1"_s, u"image"_s, u"shelf.png"_s),
                                                  file(u"f2"_s, u"file"_s, u"stock.pdf"_s)}}});
    CoreMemoryDetailPage *page = openMemories();
    ASSERT_NE(page, nullptr);
    QWidget *section = nullptr;
    // The section is looked up again on every try, because the bubble may not exist yet or may be
    // replaced while loading. A height over 100 shows that the attachments take up real room and
    // are not an empty strip.
    ASSERT_TRUE(test::waitUntil([&] {
        CoreMemoryBubble *bubble = bubbleOf(page, u"m1"_s);
        section = bubble ? bubble->findChild<QWidget *>(u"coreMemoryAttachments"_s) : nullptr;
        return section && section->isVisible() && section->height() > 100;
    })) << "the picture and the document take their place in the bubble";
    EXPECT_LT(
        bubbleOf(page, u"m1"_s)->findChild<QWidget *>(u"coreMemoryContent"_s)->geometry().top(),
        section->geometry().top());
    // The picture itself, downloaded and drawn in place of its loading box.
    const auto pictureDrawn = [](QWidget *shown) {
        const QImage shot = shown->grab().toImage();
        // A grab is measured in device pixels, so the point is scaled: at a ratio of 2, widget
        // point (40, 40) is read at (80, 80).
        const QColor seen = shot.pixelColor(QPoint(40, 40) * int(shown->devicePixelRatioF()));
        // Each channel may differ by up to 15, which allows for small changes from scaling or
        // decoding. Red is 0x30, or 48, so 33 to 63 passes; a loading box in another colour fails
        // and the wait goes on.
        return std::abs(seen.red() - 0x30) < 16 && std::abs(seen.green() - 0x60) < 16 &&
               std::abs(seen.blue() - 0xc0) < 16;
    };
    ASSERT_TRUE(test::waitUntil([&] { return pictureDrawn(section); }))
        << "the picture is drawn in the bubble";

    Navigator *navigator = m_app->window()->findChild<Navigator *>();
    ASSERT_NE(navigator, nullptr);
    // The click is sent to the first descendant when there is one, since QTest delivers it
    // straight to the widget it is given and does not look for a child under the point. The point
    // (20, 20) falls on the picture, which comes first in the list.
    QWidget *views = section->findChildren<QWidget *>().isEmpty()
                         ? section
                         : section->findChildren<QWidget *>().first();
    QTest::mouseClick(views, Qt::LeftButton, {}, QPoint(20, 20));
    // The viewer is a route under the navigator, not a part of the page, so it is searched for
    // there.
    ASSERT_TRUE(test::waitUntil([&] {
        return navigator->findChild<ImageViewerRoute *>() != nullptr;
    })) << "the picture opens the viewer";
    // The viewer is closed before the test goes back to the bubble behind it.
    navigator->findChild<ImageViewerRoute *>()->close();

    // The detail sheet lists them under "Attachments".
    QTest::mouseClick(bubbleOf(page, u"m1"_s)->findChild<QWidget *>(u"coreMemoryDetail"_s),
                      Qt::LeftButton);
    auto *sheet = waitForShown<CoreMemoryDetailSheet>(u"coreMemoryDetailSheet"_s);
    ASSERT_NE(sheet, nullptr);
    const auto *label = sheet->findChild<QLabel *>(u"coreMemoryAttachmentsLabel"_s);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), u"Attachments"_s);
    // The bubble's section has the same object name, so the search starts from the sheet to get
    // the sheet's own copy.
    auto *sheetFiles = sheet->findChild<QWidget *>(u"coreMemoryAttachments"_s);
    ASSERT_NE(sheetFiles, nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return pictureDrawn(sheetFiles); }))
        << "the picture is drawn in the detail";
    QCoreApplication::processEvents();
    // The saved picture is for looking at; the test checks only that it could be written and
    // compares it with nothing.
    EXPECT_TRUE(m_app->window()->grab().save(test::renderOutputDir(u"memories"_s) +
                                             u"/detail_with_files_light_en.png"_s));
}

TEST_F(CoreMemoryEndToEnd, OnANarrowWindowALongPressOffersCopyDetailAndDelete)
{
    m_memories->add(QJsonObject{{u"content"_s, u"[{\"insert\":\"Gate code 4411\\n\"}]"_s}});
    m_app->window()->setMinimumSize(0, 0);
    m_app->window()->resize(700, 800);
    CoreMemoryDetailPage *page = openMemories();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return bubbleOf(page, u"m1"_s) != nullptr; }));
    CoreMemoryBubble *bubble = bubbleOf(page, u"m1"_s);
    // The same hover that reveals the delete icon on a wide window must change nothing here: the
    // detail button does not exist at all, while the delete icon exists but stays hidden.
    hover(bubble);
    EXPECT_EQ(bubble->findChild<QWidget *>(u"coreMemoryDetail"_s), nullptr);
    EXPECT_FALSE(bubble->findChild<QWidget *>(u"coreMemoryDelete"_s)->isVisible());

    // The long press is given to the bubble as a context menu event, with the local point (10, 10)
    // also mapped to the screen because the event carries both positions.
    QContextMenuEvent press(QContextMenuEvent::Mouse, QPoint(10, 10),
                            bubble->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(bubble, &press);
    // No object name is given, so the sheet is picked by its type alone.
    auto *sheet = waitForShown<MessageActionBottomSheet>(QString());
    ASSERT_NE(sheet, nullptr);
    // The list is compared whole, so an extra action, a missing one or a different order fails.
    EXPECT_EQ(sheet->rowNames(),
              (QStringList{u"sheetViewDetail"_s, u"sheetCopy"_s, u"sheetDelete"_s}));
    QWidget *row = waitForShown(u"sheetDelete"_s);
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton);
    click(u"confirmButton"_s);
    // The row in the sheet leads to the same confirmation as the icon, and exactly one deletion,
    // for m1, may reach the service.
    ASSERT_TRUE(
        test::waitUntil([&] { return m_memories->deleteRequests == QStringList{u"m1"_s}; }));
    // It was the only memory, so the page has to change from the list to its empty state, not just
    // drop the bubble.
    EXPECT_TRUE(test::waitUntil([&] { return shown(u"coreMemoryEmpty"_s) != nullptr; }));
    EXPECT_EQ(countLine(), u"0 Memories"_s);
}

} // namespace
} // namespace tavrin
