/*
 * Sets up the world in which the media views are tested: a fake chat service, a temporary database
 * and directory, generated pictures, a provider container and a root window. Requests run through
 * the real message repository to the fake service, while overrides in the container replace file
 * lookup, download states and audio output. One test clock drives the repository, container and
 * overlays, so time moves only when a test advances it. SetUp builds from storage up to the window
 * and TearDown takes it down from the window, because widgets read the container and the
 * container's overrides read the fixture's members.
 */
#pragma once

#include "base_repositories/local_persistence/database_test_support.h"
#include "base_repositories/local_persistence/file_cache_lookup_exception.h"
#include "base_repositories/local_persistence/file_cache_providers.h"
#include "core/async/detached_task.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/socket/reverb_fixture.h"
#include "core/state/provider_container.h"
#include "core/state/state_provider.h"
#include "fake_service/chat_routes.h"
#include "fake_service/media_routes.h"
#include "fake_service/room_routes.h"
#include "fake_service/wait_until.h"
#include "features/chat/data/chat_data_providers.h"
#include "features/chat/data/mentionable_users_local_data_source.h"
#include "features/chat/data/message_expiry_repository.h"
#include "features/chat/data/message_local_data_source.h"
#include "features/chat/data/message_remote_data_source.h"
#include "features/chat/data/message_repository_impl.h"
#include "features/chat/domain/attachment_actions.h"
#include "features/chat/domain/chat_audio_player_notifier.h"
#include "features/chat/domain/conversation_media_gallery.h"
#include "features/chat/domain/message_use_cases.h"
#include "features/chat/presentation/attachment_views/attachment_view_ports.h"
#include "features/chat/presentation/message_expiry_notifier.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/feedback/app_toast.h"
#include "shared/images/common_cached_image.h"
#include "shared/images/file_content_base_url_provider.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/kit_clock.h"
#include "shared/theme/theme_controller.h"

#include <QApplication>
#include <QHash>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin::test {

/// What the views' download controls read, per attachment id.
inline const StateProvider<QHash<QString, FileDownloadState>> testDownloadStatesProvider{
    [](Ref &) { return QHash<QString, FileDownloadState>(); }, {.name = "testDownloadStates"}};

/// A player that plays nothing (no audio output here); every call succeeds.
class SilentAudioGateway final : public ChatAudioGateway {
public:
    // Events are taken but none is raised by the calls below, so nothing here reports progress or
    // an end of playback.
    void setEvents(Events events) override { m_events = std::move(events); }
    QCoro::Task<VoidResult> setUrl(QString) override
    {
        co_return VoidResult::success(std::monostate{});
    }
    QCoro::Task<VoidResult> setFile(QString) override
    {
        co_return VoidResult::success(std::monostate{});
    }
    QCoro::Task<VoidResult> resume() override { co_return VoidResult::success(std::monostate{}); }
    QCoro::Task<VoidResult> pause() override { co_return VoidResult::success(std::monostate{}); }
    QCoro::Task<VoidResult> stop() override { co_return VoidResult::success(std::monostate{}); }
    // A fixed length of 83 s, one minute and 23 seconds, so views that ask for it get a known
    // value.
    QCoro::Task<std::optional<std::chrono::milliseconds>> duration() override
    {
        co_return std::chrono::milliseconds(83'000);
    }

private:
    Events m_events;
};

/// The media views over a session container: pictures made with ImageMagick
/// served through the file cache's provider, a conversation on the fake
/// service whose disappearing messages start their clocks over loopback
/// (the real message repository and an SQLite clock store), and a
/// desktop-sized window on the test clock.
class AttachmentViews : public ReverbFixture {
protected:
    // The slug of the only conversation on the fake service; messages, clocks and gallery rows
    // must use it to be found there.
    static inline const QString kRoom = QStringLiteral("room-1");
    // The other member of that conversation, and the sender of the disappearing messages.
    static inline const QString kPeer = QStringLiteral("8");

    void SetUp() override
    {
        // Must come first: the fake service, API client and clock used below belong to the base
        // fixture.
        ReverbFixture::SetUp();
        // A global pointer to a member of this fixture, which is why TearDown has to clear it.
        setKitClock(&m_clock);
        // Without motion, views reach their end state at once. A test that watches a movement
        // turns it on after opening its view; the next SetUp turns it off again.
        themeController().setMotionEnabled(false);
        themeController().setMode(ThemeMode::Light);
        AppToast::reset();
        ASSERT_TRUE(m_dir.isValid());
        // One landscape picture of 4 : 3 and one tall one of 1 : 3, so that pages differ in shape.
        makePicture(u"photo.jpg"_s, u"800x600"_s, u"gradient:#3050c0-#e0a030"_s);
        makePicture(u"tall.png"_s, u"300x900"_s, u"gradient:#20a060-#f0f0f0"_s);
        QFile corrupt(m_dir.filePath(u"corrupt.png"_s));
        ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
        // A valid PNG signature followed by plain text: the file exists and looks like a PNG, but
        // decoding fails. This reaches the failure view by another way than a missing file does.
        corrupt.write("\x89PNG\r\n\x1a\n not a picture");
        corrupt.close();

        // The routes answer from the same model objects that the tests fill, so a message put into
        // m_chat can be requested over the API at once.
        installChatRoutes(m_service, m_chat);
        installRoomRoutes(m_service, m_chat);
        installImageMessageRoutes(m_service, m_gallery);
        m_chat->putConversation(QJsonObject{{u"id"_s, u"c-1"_s}, {u"slug"_s, kRoom}},
                                {kSocketTestUser, kPeer});
        m_prefs = std::make_unique<SharedPrefUtils>(SharedPrefUtils::Options{
            m_dir.filePath(u"preferences.ini"_s), nullptr, m_dir.path(), nullptr});
        // Waits for the preferences to load before the data sources below are built on them.
        runTask(m_prefs->init());
        auto local = std::make_shared<MessageLocalDataSource>(
            m_db.db().cachedMessagesDao(), m_db.db().pendingMessagesDao(), *m_prefs, m_clock);
        auto remote = std::make_shared<MessageRemoteDataSource>(*m_api, m_clock, m_random);
        m_repository = std::make_shared<MessageRepositoryImpl>(
            remote, local,
            std::make_shared<MentionableUsersLocalDataSource>(m_db.db().cachedMentionableUsersDao(),
                                                              *m_prefs),
            nullptr, m_clock);
        // Clocks are kept in the same temporary database, and every expiry notifier of the
        // container shares this one object.
        m_clocks = expiryClocksOver(
            std::make_shared<MessageExpiryRepository>(m_db.db().messageExpiriesDao()));

        // These lambdas capture the fixture and run later, when a provider is first read. The
        // members they use must therefore outlive the container.
        std::vector<Override> overrides{
            fileContentBaseUrlProvider.overrideWithValue(u"https://files.example/content/"_s),
            cachedFileProvider.overrideWith(
                [this](Ref, QString url) -> QCoro::Task<Result<QString>> {
                    co_return pictureFor(url);
                }),
            attachmentConversationRulesProvider.overrideWith(
                [this](Ref &, const QString &slug) { return m_rules.value(slug); }),
            fileDownloadProvider.overrideWith([](Ref &ref, const QString &id) {
                // Watches instead of reading once, so a later setDownload reaches the views that
                // show this id.
                return ref.watch(testDownloadStatesProvider).value(id);
            }),
            attachmentActionProvider.overrideWith([](Ref &, const QString &url) {
                // Built without collaborators; what the controls show comes from
                // testDownloadStatesProvider instead.
                return std::make_unique<AttachmentActionNotifier>(nullptr, nullptr, nullptr, url,
                                                                  QString());
            }),
            chatAudioGatewayProvider.overrideWith([](Ref &) {
                return std::shared_ptr<ChatAudioGateway>(std::make_shared<SilentAudioGateway>());
            }),
            conversationMediaGalleryProvider.overrideWith([this](Ref &, const QString &slug) {
                // The real use case over the real repository, so opening a gallery sends message
                // searches to the fake service.
                return std::make_unique<ConversationMediaGalleryNotifier>(
                    std::make_shared<GetMessagesUseCase>(m_repository), slug);
            }),
            messageExpiryNotifierProvider.overrideWith([this](Ref &ref, const QString &slug) {
                MessageExpiryNotifier::Options options;
                options.clocks = m_clocks;
                options.messages = m_repository;
                options.slug = slug;
                // The container's clock is the test clock passed in below, so countdowns move only
                // with m_clock.
                options.clock = &ref.clock();
                return std::make_unique<MessageExpiryNotifier>(std::move(options));
            })};
        m_container = std::make_unique<ProviderContainer>(std::move(overrides), m_clock);
        m_window = std::make_unique<Navigator>();
        m_window->setAsRoot();
        m_window->resize(1280, 800);
        m_window->show();
        // The conversation page under every route, as in the program.
        m_rootPage.emplace(m_window->push(new QWidget));
        pump();
    }

    void TearDown() override
    {
        AppToast::reset();
        // The window goes first, since its widgets hold references to the container. The pump then
        // lets work they had posted run while the container still exists.
        m_window.reset();
        pump();
        m_rootPage.reset();
        m_container.reset();
        // TearDown also runs after a fatal failure in SetUp, when the repository may not have been
        // made yet.
        if (m_repository) {
            // Coroutines still under way may hold the repository. A count of 1 means that only the
            // fixture is left, so nothing uses the database when it goes away.
            EXPECT_TRUE(waitUntil([&] { return m_repository.use_count() == 1; }));
        }
        m_repository.reset();
        m_clocks.reset();
        // Cleared before the base is torn down, so that no overlay keeps a pointer to a clock that
        // is gone.
        setKitClock(nullptr);
        themeController().setMode(ThemeMode::Light);
        ReverbFixture::TearDown();
    }

    // Runs ImageMagick's convert to write a picture of the given size and fill into the temporary
    // directory; the extension in the name picks the file format.
    void makePicture(const QString &name, const QString &size, const QString &fill)
    {
        const QString convert = QStandardPaths::findExecutable(u"convert"_s);
        ASSERT_FALSE(convert.isEmpty()) << "ImageMagick's convert is needed";
        ASSERT_EQ(QProcess::execute(convert, {u"-size"_s, size, fill, m_dir.filePath(name)}), 0);
    }

    /// "https://files.example/<name>" is the picture made under that name;
    /// "missing" in the address fails as the file cache fails.
    Result<QString> pictureFor(const QString &url) const
    {
        if (url.contains(u"missing"_s)) {
            // The failure carries the file cache's own exception type, so code that looks at the
            // type takes the same path as with the real cache.
            return Result<QString>::failure(Failure{
                u"not found"_s, std::make_shared<FileCacheLookupException>(u"not found"_s)});
        }
        // Only the last part of the path counts and the query is dropped: photo.jpg?n=7 gives
        // photo.jpg, so many different addresses can share one picture.
        return Result<QString>::success(m_dir.filePath(QUrl(url).fileName()));
    }

    // An attachment whose address leads to the picture of that name through pictureFor. The type
    // is Image whatever the extension, also for a name such as report.pdf. The size is 240 × 1024
    // bytes.
    static Attachment image(const QString &id, const QString &name = u"photo.jpg"_s)
    {
        Attachment a;
        a.id = id;
        a.type = AttachmentType::Image;
        a.fileUrl = u"https://files.example/"_s + name;
        a.fileName = name;
        a.size = 245'760;
        return a;
    }

    /// A message of the peer on the service with an auto-delete window.
    QString postDisappearing(qint64 seconds)
    {
        // Only the service learns of the message here. Its clock does not run until a view or a
        // test starts it with the returned id.
        const QJsonObject m =
            m_chat->putMessage(kRoom, QJsonObject{{u"sender_id"_s, kPeer},
                                                  {u"message"_s, QString()},
                                                  {u"message_type"_s, u"image"_s},
                                                  {u"type"_s, u"receive"_s},
                                                  {u"auto_delete_seconds"_s, seconds}});
        return m.value(u"id"_s).toString();
    }

    void setDownload(const QString &id, FileDownloadState state)
    {
        auto &states = m_container->read(testDownloadStatesProvider.notifier());
        // Works on a copy and hands it over whole, so that watchers are told through setState and
        // entries for other ids stay as they are.
        QHash<QString, FileDownloadState> next = states.state();
        next.insert(id, state);
        states.setState(std::move(next));
    }

    /// Posted work and zero-length waits on the test clock.
    void pump()
    {
        // Handling an event can start a zero-length wait whose end posts another event, so a
        // single round is not enough. Advancing by 0 fires what is due now without moving time.
        // Answers that need longer are awaited with waitUntil, with pump called in its condition.
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::processEvents();
            m_clock.advance(std::chrono::milliseconds(0));
        }
    }

    // Finds the first visible widget with an object name, or null. Hidden widgets of the same name
    // are passed over, so a hit means that the user would see it.
    template <class W = QWidget>
    W *shown(const QString &name) const
    {
        for (W *widget : m_window->findChildren<W *>(name)) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    std::shared_ptr<FakeChatModel> m_chat = std::make_shared<FakeChatModel>();
    std::shared_ptr<FakeImageMessages> m_gallery = std::make_shared<FakeImageMessages>();
    QTemporaryDir m_dir;
    // Declared before the preferences, repository and clocks, and therefore destroyed after them.
    TempDatabase m_db;
    std::unique_ptr<SharedPrefUtils> m_prefs;
    std::shared_ptr<MessageRepositoryImpl> m_repository;
    std::shared_ptr<MessageExpiryClocks> m_clocks;
    // Rules per conversation slug; a slug without an entry gets default rules. Fill it before the
    // first read, since the override looks here when the provider is built.
    QHash<QString, AttachmentConversationRules> m_rules;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<Navigator> m_window;
    // Empty until SetUp has a window to push the page on; it keeps the task of the root page for
    // the length of the test.
    std::optional<QCoro::Task<std::optional<QVariant>>> m_rootPage;
    // Fixes the language to English, which the tests rely on when they compare labels.
    LocalizationScope m_scope{qApp, AppLocalizations::forLanguageCode(u"en")};
};

} // namespace tavrin::test
