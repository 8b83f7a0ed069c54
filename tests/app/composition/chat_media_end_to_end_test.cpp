/*
 * Checks the media side of an assembled session against fake servers: the buzz sound, link
 * previews, attachment downloads and the picture gallery. The fixture runs two servers, one as the
 * program's service and one as an outside site on this machine, so a request to the second can be
 * counted on its own. It hands the program a recording sound player and shares the fake files and
 * image messages with the routes, so a test can add content later. The tests sign in, read
 * providers from the session and check what the servers and the recorder saw.
 */
#include "app/app_composition.h"
#include "app/root/root_screen.h"
#include "base_repositories/local_persistence/file_cache_keys.h"
#include "base_repositories/local_persistence/file_cache_providers.h"
#include "composition_fixture.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/session/app_session_scope.h"
#include "core/state/provider_container.h"
#include "fake_service/auth_routes.h"
#include "fake_service/download_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/media_routes.h"
#include "fake_service/wait_until.h"
#include "features/chat/data/attachment_data_providers.h"
#include "features/chat/data/audio_waveform_repository.h"
#include "features/chat/data/chat_media_data_providers.h"
#include "features/chat/data/link_preview_fetcher.h"
#include "features/chat/data/mpv_chat_audio_gateway.h"
#include "features/chat/domain/attachment_actions.h"
#include "features/chat/domain/attachment_download_providers.h"
#include "features/chat/domain/attachment_download_queue.h"
#include "features/chat/domain/chat_audio_player_notifier.h"
#include "features/chat/domain/conversation_media_gallery.h"
#include "features/chat/domain/link_previews.h"
#include "features/chat/domain/room_media_auto_download.h"
#include "features/chat/presentation/buzz_notifier.h"
#include "features/conversations/presentation/room_auto_download.h"
#include "fresh_machine.h"
#include "shared/theme/theme_controller.h"
#include "support/run_task.h"
#include "utils/notifications/notification_utils.h"

#include <QJsonArray>
#include <QMainWindow>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kPreviewReaderEmail = u"khin@example.test"_s;

/// Remembers which bundled sounds the program asked for.
class RecordingSoundPlayer final : public NotificationSoundPlayer {
public:
    // Keeps the asset names in call order and makes no sound.
    void playAsset(const QString &asset) override { played.append(asset); }
    QStringList played;
};

// The session's link previews as the program assembles them: the page reader
// that refuses this machine's addresses, behind the session's gate.
class ChatMediaEndToEnd : public test::CompositionFixture {
protected:
    void SetUp() override
    {
        themeController().setMotionEnabled(false);
        test::startFromAFreshMachine();
        ASSERT_TRUE(m_service.start());
        test::installAuthRoutes(
            m_service,
            {test::FakeAccount{
                QJsonObject{
                    {u"id"_s, u"82"_s}, {u"name"_s, u"Khin"_s}, {u"email"_s, kPreviewReaderEmail}},
                u"token-khin"_s,
                QJsonArray{QJsonObject{{u"id"_s, u"402"_s}, {u"name"_s, u"Khin Tea"_s}}}}});
        ASSERT_TRUE(m_pages.listen());
        // The page exists and has a title, so a reader that did fetch it would get a preview; the
        // refusal tested below cannot be mistaken for a missing page.
        m_pageSet->put(u"tea"_s, "<meta property=\"og:title\" content=\"Tea\">");
        test::installPreviewPageRoutes(m_pages, m_pageSet);
        test::installDownloadRoutes(m_service, m_files);
        test::installImageMessageRoutes(m_service, m_images);
        // Set before startProgram, so that the program starts with the recorder. The fixture keeps
        // its own pointer of the concrete type because the list of played sounds is declared
        // there.
        m_sounds = m_recordedSounds;
        startProgram(m_service);
        m_app->window()->show();
    }

    void TearDown() override { stopProgram(); }

    test::FakeService m_service;
    test::FakeHttpServer m_pages;
    std::shared_ptr<test::FakePreviewPages> m_pageSet = std::make_shared<test::FakePreviewPages>();
    std::shared_ptr<test::FakeAttachmentFiles> m_files =
        std::make_shared<test::FakeAttachmentFiles>();
    std::shared_ptr<test::FakeImageMessages> m_images = std::make_shared<test::FakeImageMessages>();
    std::shared_ptr<RecordingSoundPlayer> m_recordedSounds =
        std::make_shared<RecordingSoundPlayer>();
};

TEST_F(ChatMediaEndToEnd, ABuzzKnocksUnlessNotificationSoundsAreOff)
{
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signInWithCode(m_service, kPreviewReaderEmail);
    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);
    // The same function object is called before and after the preference changes, so the second
    // call shows that the preference is consulted at each knock and not when the player is
    // created.
    const std::function<void()> knock = session->read(buzzSoundPlayerProvider);
    knock();
    EXPECT_EQ(m_recordedSounds->played,
              QStringList{QString::fromLatin1(NotificationUtils::kBuzzSoundAsset)});
    // The save is run to its end before the second knock, and a failed save ends the test here.
    ASSERT_TRUE(test::runTask(
        sharedPrefs().saveBool(QString::fromLatin1(NotificationUtils::kSoundOnPreference), false)));
    knock();
    EXPECT_EQ(m_recordedSounds->played.size(), 1);
}

TEST_F(ChatMediaEndToEnd, TheSessionsLinkPreviewsRefuseThisMachine)
{
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signInWithCode(m_service, kPreviewReaderEmail);
    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(AppComposition::unsetRequiredProviders(*session), QStringList());
    // The cast gives null for any other implementation, so this pins which fetcher the program put
    // behind the provider.
    EXPECT_NE(
        std::dynamic_pointer_cast<LinkPreviewFetcher>(session->read(openGraphFetcherProvider)),
        nullptr);
    // Rooms hand incoming media to the lists' policy-aware automatic download.
    EXPECT_NE(std::dynamic_pointer_cast<RoomAutoDownload>(
                  session->read(roomMediaAutoDownloadProvider(u"any-room"_s))),
              nullptr);

    // A member posts an address of the reader's own machine: no card, no request.
    const QString local = m_pages.origin().toString() + u"/page/tea"_s;
    // The outer optional stays empty until the listener has been called, which keeps "no value
    // yet" apart from "still loading".
    std::optional<AsyncValue<std::optional<LinkPreview>>> seen;
    auto sub = session->listen(
        linkPreviewProvider(local),
        [&seen](const AsyncValue<std::optional<LinkPreview>> &value) { seen = value; },
        FireImmediately::Yes);
    ASSERT_TRUE(test::waitUntil([&] { return seen && !seen->isLoading(); }));
    EXPECT_TRUE(seen->hasError());
    // An error alone could also come from a fetch that failed; the empty request log shows that
    // nothing reached the page server.
    EXPECT_TRUE(m_pages.requests().isEmpty());

    // Nor a picture a page names: the session's file cache fetches it only
    // through the same reader, which refuses this machine.
    const auto picture =
        cachedFileProvider(outsideCacheAddress(m_pages.origin().toString() + u"/page/tea"_s));
    std::optional<AsyncValue<QString>> file;
    auto fileSub = session->listen(
        picture, [&file](const AsyncValue<QString> &value) { file = value; }, FireImmediately::Yes);
    ASSERT_TRUE(test::waitUntil([&] { return file && !file->isLoading(); }));
    EXPECT_TRUE(file->hasError());
    EXPECT_TRUE(m_pages.requests().isEmpty());
}

TEST_F(ChatMediaEndToEnd, TheDownloadControlFollowsTheSessionsQueue)
{
    // Added after the routes were installed; they share this object, so the file is served all the
    // same.
    m_files->put(u"minutes.pdf"_s, test::FakeFile{QByteArray(20'000, 'm'), "application/pdf",
                                                  "\"m1\"", std::nullopt});
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signInWithCode(m_service, kPreviewReaderEmail);
    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);

    std::optional<FileDownloadState> control;
    auto sub = session->listen(
        fileDownloadProvider(u"att-7"_s),
        [&control](const FileDownloadState &value) { control = value; }, FireImmediately::Yes);
    ASSERT_TRUE(test::waitUntil([&] { return control.has_value(); }));
    EXPECT_EQ(control->savedPath, std::nullopt);
    EXPECT_EQ(control->progress, std::nullopt);

    AttachmentDownloadQueue &queue = session->read(attachmentDownloadQueueProvider.notifier());
    // The task must yield true within ten seconds. The job carries the id att-7, the one the
    // control above listens to.
    ASSERT_TRUE(
        test::runTask(queue.enqueue(AttachmentDownloadJob{
                          u"att-7"_s, test::serviceFileUrl(m_service, u"minutes.pdf"_s).toString(),
                          u"minutes"_s, u"pdf"_s, AttachmentDownloadKind::Manual}),
                      std::chrono::seconds(10)));
    // Leaving the queue made the control read the record again, unasked.
    ASSERT_TRUE(test::waitUntil([&] { return control->savedPath.has_value(); }));
    // Progress is empty again once the path is known.
    EXPECT_EQ(control->progress, std::nullopt);
    EXPECT_TRUE(QFile::exists(*control->savedPath));
    // The download is a real file on disk, outside the fixture's fake storage, so the test removes
    // it itself.
    QFile::remove(*control->savedPath);
}

TEST_F(ChatMediaEndToEnd, TheGalleryPagesTheSessionsMessageSearch)
{
    QList<QJsonObject> rows;
    // Rows run from newest to oldest: n = 1 has id 499 and the latest time, n = 35 has id 465 and
    // a time 34 minutes earlier. Each carries one picture, named p1 to p35.
    for (int n = 1; n <= 35; ++n)
        rows.append(QJsonObject{
            {u"id"_s, QString::number(500 - n)},
            {u"slug"_s, u"room-9"_s},
            {u"message"_s, QString()},
            {u"created_at"_s, Instant::fromSecs(1700000000 - n * 60).toIsoString()},
            {u"attachments"_s,
             QJsonArray{QJsonObject{{u"id"_s, u"p%1"_s.arg(n)},
                                    {u"type"_s, u"image"_s},
                                    {u"file_url"_s, u"https://cdn.example/p%1.jpg"_s.arg(n)}}}}});
    m_images->bySlug.insert(u"room-9"_s, rows);
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signInWithCode(m_service, kPreviewReaderEmail);
    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);

    // The callback ignores its values; the subscription is held so that the gallery has a listener
    // from before open() until its state is read.
    auto keep = session->listen(conversationMediaGalleryProvider(u"room-9"_s),
                                [](const MediaGalleryState &) {});
    Attachment tapped;
    tapped.id = u"p33"_s;
    tapped.type = AttachmentType::Image;
    tapped.fileUrl = u"https://cdn.example/p33.jpg"_s;
    test::runTask(
        session->read(conversationMediaGalleryProvider(u"room-9"_s).notifier()).open(tapped),
        std::chrono::seconds(10));
    const MediaGalleryState state = session->read(conversationMediaGalleryProvider(u"room-9"_s));
    // Both pages were fetched, in order and once each, to reach the tapped picture.
    EXPECT_EQ(m_images->askedPages, QList<int>({1, 2}));
    EXPECT_EQ(state.images.size(), 35);
    // Indices start at 0 and the order is the service's, so p33 stands at 32.
    EXPECT_EQ(state.anchorIndex, 32);
    EXPECT_TRUE(state.anchorResolved);
}

} // namespace
} // namespace tavrin
