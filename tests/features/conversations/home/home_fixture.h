/*
 * Builds a chat home that runs against a fake service, with a temporary database and preferences,
 * so that tests can act on it as a user does. Rooms put into the fake model come back through its
 * routes, the repository and the list providers to the page's list views. Time is the test clock,
 * and the helpers pump events and due timers. A test sets the fixture's fields and puts its rooms,
 * then calls openHome, and only then uses the row helpers, which need the page. TearDown ends
 * calls and lets loads settle before the database closes.
 */
#pragma once

#include "base_repositories/local_persistence/database_test_support.h"
#include "core/network/http_test_fixture.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/state/provider_container.h"
#include "fake_service/chat_routes.h"
#include "fake_service/wait_until.h"
#include "features/chat/data/conversation_local_data_source.h"
#include "features/chat/data/conversation_remote_data_source.h"
#include "features/chat/data/conversation_repository_impl.h"
#include "features/chat/domain/chat_providers.h"
#include "features/chat/domain/chat_screen_state.h"
#include "features/chat/domain/conversation_socket_check.h"
#include "features/company/domain/company_providers.h"
#include "features/company/domain/company_settings.h"
#include "features/conversations/presentation/conversation_list_drivers.h"
#include "features/conversations/presentation/conversation_list_providers.h"
#include "features/conversations/presentation/home/chat_home_providers.h"
#include "features/conversations/presentation/home/chat_report_page.h"
#include "features/conversations/presentation/home/conversation_list_view.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/feedback/app_toast.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/kit_clock.h"
#include "shared/permissions/current_permissions_provider.h"
#include "shared/theme/theme_controller.h"

#include <QApplication>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>

namespace tavrin::test {

// An external room has an empty company_id; the others belong to co-1, the company the fixture
// reports as current. The creator is u1, the fixture's user.
inline QJsonObject homeRoom(const QString &id, const QString &name, bool external = false,
                            const QString &aiAction = QStringLiteral("none"))
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("slug"), QStringLiteral("room-") + id},
        {QStringLiteral("name"), name},
        {QStringLiteral("company_id"), external ? QString() : QStringLiteral("co-1")},
        {QStringLiteral("ai_action"), aiAction},
        {QStringLiteral("is_external_enabled"), external},
        {QStringLiteral("creator_id"), QStringLiteral("u1")},
        {QStringLiteral("participant_count"), 3},
        {QStringLiteral("unseen_messages_count"), 0}};
}

/// The home over the fake service on loopback (real repository, real
/// database file), in a root window on the test clock. The conversation page
/// is a label named after the slug, so a test sees which one opened.
class HomeFixture : public HttpFixture {
protected:
    void SetUp() override
    {
        HttpFixture::SetUp();
        // The clock belongs to this fixture while the kit's pointer to it would outlive the test,
        // so TearDown sets it back to null.
        setKitClock(&clock);
        themeController().setMotionEnabled(false);
        themeController().setMode(ThemeMode::Light);
        AppToast::reset();
        installChatRoutes(service, model);
        prefs = std::make_unique<SharedPrefUtils>(SharedPrefUtils::Options{
            dir.filePath(QStringLiteral("preferences.ini")), nullptr, dir.path(), nullptr});
        runTask(prefs->init());
        auto remote = std::make_shared<ConversationRemoteDataSource>(*api, clock, random);
        auto local = std::make_shared<ConversationLocalDataSource>(db.db().cachedConversationsDao(),
                                                                   *prefs, clock);
        repository = std::make_shared<ConversationRepositoryImpl>(remote, local, nullptr, clock);
        std::shared_ptr<ConversationRepository> repo = repository;
        // The lambdas that capture this read the fixture's fields when they are called, not here.
        // A test therefore sets strategy, owner, hasCompany and the like before it opens the home.
        std::vector<Override> overrides{
            conversationRepositoryProvider.overrideWith([repo](Ref &) { return repo; }),
            conversationListSocketTargetOverride(),
            // The socket leg of the checks and the freshness timer belong to
            // the session's socket, which these tests do not open.
            conversationSocketCheckProvider.overrideWith(
                [](Ref &) { return std::shared_ptr<ConversationSocketCheckCoordinator>(); }),
            conversationSortStrategyProvider.overrideWith([this](Ref &) { return strategy; }),
            conversationListFreshnessDriverProvider.overrideWith(
                [](Ref &) { return std::shared_ptr<void>(); }),
            conversationListExternalOnlyProvider.overrideWith(
                [this](Ref &) { return externalOnly; }),
            canAddOwnerToGroupProvider.overrideWith([this](Ref &) { return transparency; }),
            isCurrentCompanyOwnerProvider.overrideWith([this](Ref &) { return owner; }),
            conversationRowBuzzingProvider.overrideWith(
                [this](Ref &, const QString &slug) { return buzzing.contains(slug); }),
            // The session's user is "u1"; the owner may archive any room.
            canArchiveConversationProvider.overrideWith([this](Ref &, const QString &creator) {
                // homeRoom names u1 as creator, so its rooms can be archived even with owner left
                // false.
                return owner || creator == QStringLiteral("u1");
            }),
            chatHomeUserIdProvider.overrideWith(
                [](Ref &) { return std::optional<QString>(QStringLiteral("u1")); }),
            currentPermissionsProvider.overrideWith(
                [](Ref &) { return QSet<QString>{QStringLiteral("create_conversation")}; }),
            chatDetailPageBuilderProvider.overrideWith([](Ref &) {
                return ChatDetailPageBuilder([](ProviderContainer &, ChatDetailRequest request,
                                                QWidget *parent) -> QWidget * {
                    // No memories page in these tests: the home's placeholder shows.
                    if (request.kind == ChatDetailRequest::Kind::CoreMemory)
                        return nullptr;
                    auto *page = new QLabel(request.slug, parent);
                    // A test finds the page by this name: room-3 opened for reading only is
                    // readonly:room-3, otherwise detail:room-3.
                    page->setObjectName((request.readOnly ? QStringLiteral("readonly:")
                                                          : QStringLiteral("detail:")) +
                                        request.slug);
                    return page;
                });
            }),
            currentCompanyProvider.overrideWith([this](Ref &) {
                if (!hasCompany)
                    return std::optional<Company>();
                Company company;
                company.id = QStringLiteral("co-1");
                return std::optional<Company>(company);
            })};
        // Called from SetUp and not from a constructor, so the version of a derived fixture is the
        // one that runs.
        for (Override &each : extraOverrides())
            overrides.push_back(std::move(each));
        container = std::make_unique<ProviderContainer>(std::move(overrides), clock);
        window = std::make_unique<Navigator>();
        window->setAsRoot();
        window->resize(1280, 800);
    }

    void TearDown() override
    {
        AppToast::reset();
        // The window goes before the container, because the page in it was built on a reference to
        // that container.
        window.reset();
        pump();
        // A page's search or load still waiting for the service would write its
        // answer to the database after this test closed it: calls end here.
        api->close();
        pump();
        // Reads and writes the lists leave running reach the database before it
        // closes: the store's one worker answers in order, each read a step behind.
        // A load still answering over HTTP keeps going: let every list settle.
        const QList<ConversationListKey> keys{
            ConversationListKey{QStringLiteral("co-1"), ConversationListType::Chat},
            ConversationListKey{QString(), ConversationListType::Client},
            ConversationListKey{QStringLiteral("co-1"), ConversationListType::Report}};
        (void)waitUntil([&] {
            pump();
            for (const ConversationListKey &key : keys) {
                // One list still loading sends the wait round again. The Client list is keyed by
                // an empty company id, unlike the other two.
                const ConversationListState &state = container->read(conversationListProvider(key));
                if (state.isLoading || state.isLoadingMore)
                    return false;
            }
            return true;
        });
        // Each round waits for one more cached read, which queues behind the work already there,
        // and then pumps so that whatever this work started can queue before the next round.
        for (int i = 0; i < 6; ++i) {
            (void)runTask(repository->getCachedConversations(QStringLiteral("co-1"), 1,
                                                             QStringLiteral("chat")));
            pump();
        }
        container.reset();
        HttpFixture::TearDown();
        // Last, so that what is torn down above can still ask the kit for the time.
        setKitClock(nullptr);
    }

    virtual std::vector<Override> extraOverrides() { return {}; }

    /// Opens the home in a window `width` wide and waits for its Chat rows.
    ChatReportPage *openHome(int width, int expectedRows = -1)
    {
        window->resize(width, 800);
        page = new ChatReportPage(*container);
        (void)window->push(page);
        window->show();
        pump();
        // A negative count means no wait here: the caller waits for the list it wants, as it must
        // for a tab other than Chat.
        if (expectedRows >= 0) {
            // EXPECT and not ASSERT, because ASSERT returns without a value and this method has
            // one to return. The text is built only on failure and tells how far the rows came:
            // listed, fetched or asked for at all.
            EXPECT_TRUE(waitUntil([&] {
                pump();
                return page->listView(0)->rowCount() == expectedRows &&
                       page->listView(0)->isVisible();
            })) << "rows: "
                << page->listView(0)->rowCount() << " listed: "
                << container
                       ->read(conversationListProvider(
                           ConversationListKey{QStringLiteral("co-1"), ConversationListType::Chat}))
                       .conversations.size()
                << " fetched: "
                << container
                       ->read(conversationListProvider(
                           ConversationListKey{QStringLiteral("co-1"), ConversationListType::Chat}))
                       .hasFetched
                << " requests: "
                << service.requests("GET", QStringLiteral("/conversation/check")).size() << "/"
                << service.requests("GET", QStringLiteral("/conversation/list")).size() << "/"
                << service.requests("GET", QStringLiteral("/conversation/sync")).size();
        }
        return page;
    }

    // Four rounds, because an event or a timer handled in one round may post work for the next.
    // Advancing by zero does not move the time, so a delay set by the code under test does not run
    // out here.
    void pump()
    {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::processEvents();
            clock.advance(std::chrono::milliseconds(0));
        }
    }

    template <class W = QWidget>
    W *shown(const QString &name) const
    {
        // Several widgets may carry one name, such as pages that stay alive while hidden, so the
        // first visible one is taken. Null means that none is shown.
        for (W *widget : window->findChildren<W *>(name))
            if (widget->isVisible())
                return widget;
        return nullptr;
    }

    // Gives null when the wait runs out, so the caller has to check; click does so itself.
    template <class W = QWidget>
    W *waitShown(const QString &name)
    {
        W *found = nullptr;
        waitUntil([&] {
            pump();
            return (found = shown<W>(name)) != nullptr;
        });
        return found;
    }

    void click(QWidget *widget)
    {
        // ASSERT leaves this helper only: the test goes on after a failure here, as with the two
        // row helpers below.
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
        pump();
    }

    /// Clicks row `row` of the tab's list as a user does.
    void clickRow(int tab, int row)
    {
        ConversationListView *list = page->listView(tab);
        ASSERT_NE(list, nullptr);
        const QRect rect = list->rowRect(row);
        ASSERT_TRUE(rect.isValid());
        // The rows are painted and have no widget of their own, so the click goes to the viewport,
        // at the middle of the row's rectangle.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        pump();
    }

    /// Drags row `row` of the tab's list `dx` pixels to the left and lets go,
    /// as a finger swipes it.
    void swipeRow(int tab, int row, int dx)
    {
        ConversationListView *list = page->listView(tab);
        ASSERT_NE(list, nullptr);
        const QRect rect = list->rowRect(row);
        // A drag of 60 from a centre at x 300 ends at 240; a negative dx would drag to the right.
        const QPoint to = rect.center() - QPoint(dx, 0);
        QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        // A move reports no button as its cause and the left one as held down, which is how Qt
        // marks a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), list->viewport()->mapToGlobal(QPointF(to)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &move);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    }

    void put(const QJsonObject &room) { model->putConversation(room, {QStringLiteral("u1")}); }

    QSet<QString> buzzing;
    ConversationSortStrategy strategy = ConversationSortStrategy::lastInFirstOut;
    bool transparency = false;
    bool owner = false;
    bool externalOnly = false;
    bool hasCompany = true;
    // Shared with the chat routes, so a room put here is one the service can answer with.
    std::shared_ptr<FakeChatModel> model = std::make_shared<FakeChatModel>();
    // Members are destroyed in reverse order, so the directory and the database outlive the
    // preferences and the repository that use them.
    QTemporaryDir dir;
    TempDatabase db;
    std::unique_ptr<SharedPrefUtils> prefs;
    std::shared_ptr<ConversationRepositoryImpl> repository;
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<Navigator> window;
    ChatReportPage *page = nullptr;
    LocalizationScope scope{qApp, AppLocalizations::forLanguageCode(u"en")};
};

} // namespace tavrin::test
