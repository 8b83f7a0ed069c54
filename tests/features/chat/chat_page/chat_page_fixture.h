/*
 * Provides the environment for conversation page tests: a seeded fake service, local storage, a
 * provider container and a visible root window, plus helpers that open a page and act on it as a
 * pointer would. Data goes from the chat model through the service routes and the repository into
 * the room state, and from there to the page's list. A test seeds messages, opens the page, then
 * finds rows by message id or widgets by object name. Time stands still unless the test advances
 * the clock, so helpers call pump() to let queued work run, and replies from the service are
 * awaited with waitUntil(). TearDown() takes things apart from the window down to the database.
 */
#pragma once

#include "base_repositories/local_persistence/database_test_support.h"
#include "core/lifecycle/app_resumed_provider.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/socket/reverb_fixture.h"
#include "core/socket/reverb_providers.h"
#include "core/state/provider_container.h"
#include "fake_service/chat_routes.h"
#include "fake_service/room_routes.h"
#include "fake_service/wait_until.h"
#include "features/auth/domain/session_environment.h"
#include "features/chat/data/chat_data_providers.h"
#include "features/chat/data/mentionable_users_local_data_source.h"
#include "features/chat/data/message_expiry_repository.h"
#include "features/chat/data/message_local_data_source.h"
#include "features/chat/data/message_remote_data_source.h"
#include "features/chat/data/message_repository_impl.h"
#include "features/chat/domain/chat_providers.h"
#include "features/chat/domain/conversation.h"
#include "features/chat/domain/message_expiry_clocks.h"
#include "features/chat/presentation/attachment_views/attachment_view_ports.h"
#include "features/chat/presentation/chat_page/chat_detail_page.h"
#include "features/chat/presentation/chat_page/chat_message_pane.h"
#include "features/chat/presentation/room_providers.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/feedback/app_toast.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/kit_clock.h"
#include "shared/theme/theme_controller.h"
#include "support/point_scan.h"

#include <QApplication>
#include <QJsonObject>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <functional>
#include <memory>

namespace tavrin::test {

// Used as the slug; the matching conversation id is "c-" plus the slug, so "c-room-1" here.
inline const QString kChatPageRoom = QStringLiteral("room-1");
inline const QString kChatPageOther = QStringLiteral("room-2");
inline const QString kChatPagePeer = QStringLiteral("8");

/// The page's room as a group conversation, "Design team", of `members`.
inline Conversation designTeamGroup(int members)
{
    // The id has to equal the one SetUp() gives the conversation on the service, so that both
    // describe the same room. No members are created: the count is just the number stored in the
    // conversation.
    Conversation group;
    group.id = QStringLiteral("c-room-1");
    group.slug = kChatPageRoom;
    group.name = QStringLiteral("Design team");
    group.type = QStringLiteral("group");
    group.participantCount = members;
    return group;
}

/// The conversation page over the real room: the real repository, a real
/// SQLite store and the fake service over loopback (HTTP only), in a
/// desktop-sized root window on the test clock.
class ChatPageFixture : public ReverbFixture {
protected:
    void SetUp() override
    {
        // The kit clock is set globally and points into this fixture, so it is in place before any
        // widget is built and is cleared at the end of TearDown().
        setKitClock(&m_clock);
        // With motion off, panels and pages need no animation time, which the halted test clock
        // would not supply.
        themeController().setMotionEnabled(false);
        themeController().setMode(ThemeMode::Light);
        AppToast::reset();
        ReverbFixture::SetUp();
        // Both sets of routes work on the same model, so what a test puts into m_chat is what the
        // service answers with.
        installChatRoutes(m_service, m_chat);
        installRoomRoutes(m_service, m_chat);
        for (const QString &slug : {kChatPageRoom, kChatPageOther})
            m_chat->putConversation(QJsonObject{{QStringLiteral("id"), QStringLiteral("c-") + slug},
                                                {QStringLiteral("slug"), slug}},
                                    {kSocketTestUser, kChatPagePeer});
        // The preferences live in this test's temporary directory, so no settings carry over from
        // another test.
        m_prefs = std::make_unique<SharedPrefUtils>(SharedPrefUtils::Options{
            m_dir.filePath(QStringLiteral("preferences.ini")), nullptr, m_dir.path(), nullptr});
        runTask(m_prefs->init());
        m_local = std::make_shared<MessageLocalDataSource>(
            m_db.db().cachedMessagesDao(), m_db.db().pendingMessagesDao(), *m_prefs, m_clock);
        m_remote = std::make_shared<MessageRemoteDataSource>(*m_api, m_clock, m_random);
        // The repository gets an empty realtime service, and reverbServiceProvider below is
        // overridden with the same empty value, so both agree that there is no socket.
        m_repository = std::make_shared<MessageRepositoryImpl>(
            m_remote, m_local,
            std::make_shared<MentionableUsersLocalDataSource>(m_db.db().cachedMentionableUsersDao(),
                                                              *m_prefs),
            std::shared_ptr<ReverbService>(), m_clock);
        // These values are built by hand above and handed to the container, so the page and the
        // test share the same repository and preferences objects.
        std::vector<Override> overrides{
            messageRepositoryProvider.overrideWithValue(
                std::shared_ptr<MessageRepository>(m_repository)),
            roomViewerProvider.overrideWithValue(
                RoomViewer{kSocketTestUser, QStringLiteral("Mya"), std::nullopt}),
            reverbServiceProvider.overrideWithValue(std::shared_ptr<ReverbService>()),
            // Painted attachments read what the conversation allows.
            attachmentConversationRulesProvider.overrideWith(
                [](Ref &, const QString &) { return AttachmentConversationRules{}; }),
            sessionPrefsProvider.overrideWithValue(m_prefs.get()),
            // Disappearing messages keep their clocks in the same database.
            messageExpiryClocksProvider.overrideWithValue(expiryClocksOver(
                std::make_shared<MessageExpiryRepository>(m_db.db().messageExpiriesDao())))};
        // The two hooks are virtual and called from SetUp(), not from a constructor, so a derived
        // class's version runs. A class between this one and a suite can use one hook and leave
        // the other to the suite.
        for (Override &extra : extraOverrides())
            overrides.push_back(std::move(extra));
        for (Override &extra : suiteOverrides())
            overrides.push_back(std::move(extra));
        m_container = std::make_unique<ProviderContainer>(std::move(overrides), m_clock);
        // Held for the whole test and released in TearDown() before the container it was read
        // from.
        m_openRoom = m_container->read(openRoomProvider);
        m_window = std::make_unique<Navigator>();
        // The window must be shown: shown() accepts visible widgets only, and a child is not
        // visible while its window is hidden. A test that needs the narrow layout resizes it
        // before opening the page.
        m_window->setAsRoot();
        m_window->resize(1100, 760);
        m_window->show();
    }

    /// A fixture's own providers, set after the ones above.
    virtual std::vector<Override> extraOverrides() { return {}; }

    // The order follows who uses whom: widgets refer to the container, the container holds the
    // repository, the repository holds the local source, and that one uses the database. Releasing
    // a lower layer first would leave the ones above it with dangling references.
    void TearDown() override
    {
        // A plain pointer to a page inside the window; it is cleared before the window goes so
        // that it never dangles.
        m_page = nullptr;
        AppToast::reset();
        m_window.reset();
        pump();
        m_openRoom.reset();
        m_container.reset();
        // The container's copy is gone by now, so a count above one means that work still in
        // flight holds the repository. The wait lets that work end first.
        if (m_repository) {
            EXPECT_TRUE(waitUntil([&] { return m_repository.use_count() == 1; }));
        }
        // This also drops the repository's own share of m_local; without it the count awaited
        // below could not fall to one.
        m_repository.reset();
        // Work already handed to the database finishes before it closes.
        EXPECT_TRUE(waitUntil([&] {
            pump();
            return m_local.use_count() == 1;
        }));
        (void)runTask(m_local->getMessages(kChatPageRoom, {}, 1));
        pump();
        ReverbFixture::TearDown();
        // Last, because the global pointer would otherwise outlive the clock it points to.
        setKitClock(nullptr);
    }

    /// What a suite sets beyond the room's own providers.
    virtual std::vector<Override> suiteOverrides() { return {}; }

    /// `count` messages on the service, oldest first: the peer's unless
    /// `own`; seen unless `unseen`.
    void seedService(const QString &slug, int count, bool own = false, bool unseen = false)
    {
        // Texts count from zero in each call: two messages in room-1 read "room-1 m0" and "room-1
        // m1", and a second call starts at m0 again. Tests therefore tell messages apart by id,
        // not by text.
        for (int i = 0; i < count; ++i) {
            m_chat->putMessage(
                slug,
                QJsonObject{
                    {QStringLiteral("sender_id"), own ? kSocketTestUser : kChatPagePeer},
                    {QStringLiteral("sender_name"),
                     own ? QStringLiteral("Mya") : QStringLiteral("Aung")},
                    {QStringLiteral("message"), slug + QStringLiteral(" m") + QString::number(i)},
                    {QStringLiteral("message_type"), QStringLiteral("text")},
                    {QStringLiteral("type"),
                     own ? QStringLiteral("send") : QStringLiteral("receive")},
                    {QStringLiteral("is_seen"), !unseen}});
        }
    }

    /// Opens the page on `slug` without waiting for anything.
    ChatDetailPage &pushPage(const QString &slug = kChatPageRoom)
    {
        // The config carries no conversation here, unlike openPage(), which can pass one. The page
        // helpers below act on m_page, that is, on the page pushed last.
        m_page =
            new ChatDetailPage(*m_container, ChatDetailPageConfig{slug, false, std::nullopt, {}});
        (void)m_window->push(m_page);
        return *m_page;
    }

    /// Opens the page on `slug` and waits for its first load.
    ChatDetailPage &openPage(const QString &slug = kChatPageRoom,
                             std::optional<Conversation> conversation = std::nullopt)
    {
        m_page = new ChatDetailPage(*m_container,
                                    ChatDetailPageConfig{slug, false, std::move(conversation), {}});
        (void)m_window->push(m_page);
        pump();
        // The room must have been seeded, since an empty one never meets this condition. EXPECT is
        // used because the function returns a reference, and a fatal ASSERT works only in
        // functions returning void.
        EXPECT_TRUE(waitUntil([&] {
            pump();
            const MessageState &s = room(slug).state();
            return !s.isLoading && !s.messages.isEmpty();
        }));
        pump();
        return *m_page;
    }

    // Reads the notifier from the same container as the page, so its state is the one the page
    // shows.
    MessageNotifier &room(const QString &slug = kChatPageRoom)
    {
        return m_container->read(messageListProvider(slug).notifier());
    }

    /// Posted work and zero-length waits on the test clock.
    void pump()
    {
        // An event can start a zero-length wait, and a wait that ends can post an event, so the
        // two are alternated. Four rounds settle short chains; anything that depends on a service
        // reply needs waitUntil() around this.
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::processEvents();
            m_clock.advance(std::chrono::milliseconds(0));
        }
    }

    // Finds a visible widget by object name, or returns null, which lets a test also assert that
    // something is absent. Hidden widgets of the same name are passed over, since findChildren()
    // returns them too.
    template <class W = QWidget>
    W *shown(const QString &name) const
    {
        for (W *widget : m_window->findChildren<W *>(name))
            if (widget->isVisible())
                return widget;
        return nullptr;
    }

    // Accepts the result of shown() directly: null fails the test here instead of crashing. The
    // failed assertion leaves only this helper, so the calling test carries on.
    void click(QWidget *widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
        pump();
    }

    /// The list index of a message row, or none when it is not in the list.
    std::optional<int> indexOf(const QString &messageId) const
    {
        // The list also holds rows that are not messages, such as day headers, so the index is a
        // row number and not the message's position in the room state.
        MessageListView *list = m_page->pane()->list();
        for (int i = 0; i < list->displayCount(); ++i) {
            const auto *m = std::get_if<ChatMessageItem>(list->itemAtIndex(i));
            if (m && m->message.id == messageId)
                return i;
        }
        return std::nullopt;
    }

    /// A viewport point on the message's row whose hit is one `wanted` takes,
    /// or none.
    std::optional<QPoint> pointOnRow(const QString &messageId,
                                     const std::function<bool(const ChatRowHit &)> &wanted) const
    {
        const std::optional<int> index = indexOf(messageId);
        if (!index)
            return std::nullopt;
        MessageListView *list = m_page->pane()->list();
        // Clipped to the viewport, so the scan stays on the visible part of a row that is partly
        // scrolled out.
        const QRect row = list->rowRect(*index) & list->viewport()->rect();
        return scanForPoint(row, [&](QPoint at) {
            const auto hit = list->hitAt(at);
            // The hit's own message id is compared as well, so a point that resolves to another
            // row is never returned.
            return hit && hit->second.messageId == messageId && wanted(hit->second);
        });
    }

    /// The pointer moves to a point of the list's viewport.
    void hoverAt(QPoint point)
    {
        // Mouse events go to the viewport, not the list widget, and the local point is in viewport
        // coordinates. The event also needs the global position, hence the mapping.
        QWidget *viewport = m_page->pane()->list()->viewport();
        QMouseEvent move(QEvent::MouseMove, point, viewport->mapToGlobal(point), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        pump();
    }

    /// Right-clicks the message's row (it must be on screen).
    void openMenuOn(const QString &messageId)
    {
        const std::optional<int> index = indexOf(messageId);
        ASSERT_TRUE(index);
        MessageListView *list = m_page->pane()->list();
        const QRect row = list->rowRect(*index);
        // A row that is in the list but scrolled away fails here, rather than sending the event to
        // a point outside the viewport.
        ASSERT_TRUE(list->viewport()->rect().intersects(row));
        QContextMenuEvent event(QContextMenuEvent::Mouse, row.center(),
                                list->viewport()->mapToGlobal(row.center()));
        QCoreApplication::sendEvent(list->viewport(), &event);
        pump();
    }

    // Created with the fixture, so a derived class can use it before or after the base SetUp().
    std::shared_ptr<FakeChatModel> m_chat = std::make_shared<FakeChatModel>();
    QTemporaryDir m_dir;
    TempDatabase m_db;
    // The container receives this as a raw pointer and the local source as a reference, so it has
    // to outlive both; being declared before them, it is destroyed after them.
    std::unique_ptr<SharedPrefUtils> m_prefs;
    std::shared_ptr<MessageLocalDataSource> m_local;
    std::shared_ptr<MessageRemoteDataSource> m_remote;
    std::shared_ptr<MessageRepositoryImpl> m_repository;
    std::unique_ptr<ProviderContainer> m_container;
    std::shared_ptr<OpenRoom> m_openRoom;
    std::unique_ptr<Navigator> m_window;
    ChatDetailPage *m_page = nullptr;
    // Puts the texts in English for the fixture's whole life, which is what lets tests compare
    // them literally.
    LocalizationScope m_scope{qApp, AppLocalizations::forLanguageCode(u"en")};
};

} // namespace tavrin::test
