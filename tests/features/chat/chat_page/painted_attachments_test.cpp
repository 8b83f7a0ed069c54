/*
 * Tests attachments that are painted inside the message list's rows instead of being widgets of
 * their own. A test posts messages to the fake chat, opens the page, scans a row for a point whose
 * hit is the wanted part and clicks the viewport there. Provider overrides, set up by the fixture,
 * lead the effects to places the tests can read: a recording opener, a temporary folder, the fake
 * service's requests and the database. Delays of slow pictures and the grace of missing media run
 * on the test clock, while downloads and picture decoding are awaited by polling. Messages have to
 * be posted and window sizes set before openPage() in these tests, since the first layout is built
 * from them.
 */
#include "base_repositories/local_persistence/file_cache_providers.h"
#include "chat_page_fixture.h"
#include "fake_service/download_routes.h"
#include "fake_service/fake_gate.h"
#include "features/chat/data/attachment_remote_data_source.h"
#include "features/chat/data/chat_data_providers.h"
#include "features/chat/data/downloaded_attachment_repository_impl.h"
#include "features/chat/data/message_expiry_repository.h"
#include "features/chat/domain/attachment_actions.h"
#include "features/chat/domain/attachment_download_providers.h"
#include "features/chat/domain/chat_audio_player_notifier.h"
#include "features/chat/domain/conversation_media_gallery.h"
#include "features/chat/domain/message_use_cases.h"
#include "features/chat/presentation/attachment_views/image_viewer.h"
#include "features/chat/presentation/attachment_views/painted_attachment_blocks.h"
#include "features/chat/presentation/message_expiry_notifier.h"
#include "shared/images/file_content_base_url_provider.h"
#include "shared/images/painted_picture_cache.h"
#include "support/case_name.h"
#include "support/point_scan.h"
#include "support/render_output.h"
#include "utils/files/save_file_util.h"

#include <QJsonArray>
#include <QPaintEvent>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin::test {
namespace {

// Stands in for the document viewer, so a test can inspect the request a click produced without a
// document being opened.
class RecordingPaintedOpener final : public AttachmentDocumentOpener {
public:
    // The ending is compared in exact letter case, and an attachment without a name counts as an
    // empty string, which gives false.
    [[nodiscard]] bool canPreview(const Attachment &a) const override
    {
        return a.fileName.value_or(QString()).endsWith(u".pdf"_s);
    }
    // Requests are kept in click order; the parent widget is ignored because nothing is shown.
    void open(QWidget *, Request request) override { opened.append(request); }
    QList<Request> opened;
};

// A player that plays nothing (no audio output here).
class SilentPaintedAudioGateway final : public ChatAudioGateway {
public:
    // The events are stored but never raised, so no playback progress or end is reported from
    // here.
    void setEvents(Events events) override { m_events = std::move(events); }
    // This and the other commands succeed at once, whatever address or file they are given, so
    // voice.m4a never has to exist.
    QCoro::Task<VoidResult> setUrl(QString) override { co_return VoidResult::success({}); }
    QCoro::Task<VoidResult> setFile(QString) override { co_return VoidResult::success({}); }
    QCoro::Task<VoidResult> resume() override { co_return VoidResult::success({}); }
    QCoro::Task<VoidResult> pause() override { co_return VoidResult::success({}); }
    QCoro::Task<VoidResult> stop() override { co_return VoidResult::success({}); }
    QCoro::Task<std::optional<std::chrono::milliseconds>> duration() override
    {
        // A fixed length of 83,000 ms, which is 1 minute 23 seconds, whatever was set before.
        co_return std::chrono::milliseconds(83'000);
    }

private:
    Events m_events;
};

// Records the areas the list's viewport paints.
class PaintedRegionRecorder final : public QObject {
public:
    using QObject::QObject;
    // One entry for each paint event, in order and in the viewport's coordinates, the same ones
    // rowRect() is compared in.
    QList<QRegion> regions;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            regions.append(static_cast<QPaintEvent *>(event)->region());
        // Returning false passes the event on, so the viewport still paints while it is being
        // watched.
        return false;
    }
};

// A file of the picture folder; names with "slow" arrive 2 s later on the test clock.
QCoro::Task<Result<QString>> paintedTestPicture(Clock *clock, QString path, bool slow)
{
    // The wait ends only when a test advances this clock by 2 s in all. The path is taken by
    // value, so it lives in the coroutine across the wait; the clock is a bare pointer and must
    // outlive it.
    if (slow)
        co_await clock->delay(2s);
    co_return Result<QString>::success(std::move(path));
}

/// The conversation page over the real room, with pictures made by
/// ImageMagick behind the file cache, the session's real download queue over
/// the fake service's file routes, a recording document opener and the real
/// expiry clocks.
class PaintedAttachments : public ChatPageFixture {
protected:
    void SetUp() override
    {
        ChatPageFixture::SetUp();
        // A failed ASSERT in the base only leaves the base's SetUp, so without this check the
        // lines below would work on a half-built fixture.
        if (HasFatalFailure())
            return;
        installDownloadRoutes(m_service, m_files);
        // Each entry is a file name, a width by height, and a fill that ImageMagick draws. The two
        // names with "slow" are the ones that paintedTestPicture holds back.
        for (const auto &[name, size, fill] :
             {std::tuple{u"photo.jpg"_s, u"800x600"_s, u"gradient:#3050c0-#e0a030"_s},
              std::tuple{u"second.jpg"_s, u"600x800"_s, u"gradient:#20a060-#f0f0f0"_s},
              std::tuple{u"checks.png"_s, u"640x480"_s, u"pattern:checkerboard"_s},
              std::tuple{u"aung_slow.png"_s, u"64x64"_s, u"xc:#c04040"_s},
              std::tuple{u"su_slow.png"_s, u"64x64"_s, u"xc:#4040c0"_s}})
            makePicture(name, size, fill);
        // Runs the queue's restoring to its end, so that a later click is not mixed up with
        // entries still being read back.
        runTask(m_container->read(attachmentDownloadQueueProvider.notifier()).restored());
    }

    // Uses the database and the API client, so both must exist by now. Several of the lambdas
    // capture the fixture, which therefore has to outlive the container that calls them.
    std::vector<Override> extraOverrides() override
    {
        // Kept in a member because each expiry notifier made below gets the same clocks, whichever
        // conversation it is for.
        m_clocks = expiryClocksOver(
            std::make_shared<MessageExpiryRepository>(m_db.db().messageExpiriesDao()));
        auto remote = std::make_shared<AttachmentRemoteDataSource>(*m_api, m_clock);
        auto downloaded = std::make_shared<DownloadedAttachmentRepositoryImpl>(
            m_db.db().downloadedAttachmentsDao());
        std::vector<Override> out;
        out.push_back(fileContentBaseUrlProvider.overrideWithValue(u"https://files.example/"_s));
        out.push_back(cachedFileProvider.overrideWith([this](Ref, QString url) {
            const QString name = QUrl(url).fileName();
            return paintedTestPicture(&m_clock, m_pictures.filePath(name),
                                      name.contains(u"slow"_s));
        }));
        out.push_back(chatAudioGatewayProvider.overrideWith([](Ref &) {
            return std::shared_ptr<ChatAudioGateway>(std::make_shared<SilentPaintedAudioGateway>());
        }));
        // The same object the tests hold, so what the page opens can be read from
        // m_opener->opened.
        out.push_back(attachmentDocumentOpenerProvider.overrideWithValue(
            std::shared_ptr<AttachmentDocumentOpener>(m_opener)));
        out.push_back(attachmentRepositoryProvider.overrideWithValue(
            std::shared_ptr<AttachmentRepository>(remote)));
        out.push_back(downloadedAttachmentRepositoryProvider.overrideWithValue(
            std::shared_ptr<DownloadedAttachmentRepository>(downloaded)));
        // Partial downloads and saved copies both go below the temporary folder, so a run leaves
        // nothing in the user's own folders.
        out.push_back(
            attachmentDownloadFolderProvider.overrideWithValue(m_pictures.path() + u"/partials"_s));
        out.push_back(attachmentSaverProvider.overrideWithValue(std::shared_ptr<const SaveFileUtil>(
            std::make_shared<const SaveFileUtil>(m_pictures.path() + u"/Downloads"_s, m_clock))));
        // The gallery reads through the fixture's repository, so it sees the same messages as the
        // page does.
        out.push_back(
            conversationMediaGalleryProvider.overrideWith([this](Ref &, const QString &slug) {
                return std::make_unique<ConversationMediaGalleryNotifier>(
                    std::make_shared<GetMessagesUseCase>(m_repository), slug);
            }));
        out.push_back(
            messageExpiryNotifierProvider.overrideWith([this](Ref &ref, const QString &slug) {
                MessageExpiryNotifier::Options options;
                options.clocks = m_clocks;
                options.messages = m_repository;
                options.slug = slug;
                // The notifier takes its time from the container's clock and not from the system,
                // so its steps can be driven by a test.
                options.clock = &ref.clock();
                return std::make_unique<MessageExpiryNotifier>(std::move(options));
            }));
        return out;
    }

    // The base takes down its part while the clocks are still held here; only then does the
    // fixture give up its own share of them.
    void TearDown() override
    {
        ChatPageFixture::TearDown();
        m_clocks.reset();
    }

    // An ASSERT here leaves only this helper. SetUp then goes on to the next picture, but the test
    // is marked as failed and its body does not run.
    void makePicture(const QString &name, const QString &size, const QString &fill)
    {
        const QString convert = QStandardPaths::findExecutable(u"convert"_s);
        ASSERT_FALSE(convert.isEmpty()) << "ImageMagick's convert is needed";
        ASSERT_EQ(QProcess::execute(convert, {u"-size"_s, size, fill, m_pictures.filePath(name)}),
                  0);
    }

    // Builds the JSON the way the service sends it, with the size in bytes.
    static QJsonObject attachment(const QString &id, const QString &type, const QString &url,
                                  const QString &name, qint64 size)
    {
        return QJsonObject{{u"id"_s, id},
                           {u"type"_s, type},
                           {u"file_url"_s, url},
                           {u"file_name"_s, name},
                           {u"size"_s, size}};
    }

    /// A message of `sender` carrying `attachments`; returns its id.
    QString postAttachments(const QString &type, QJsonArray attachments,
                            const QString &sender = kChatPagePeer,
                            std::optional<qint64> autoDelete = std::nullopt,
                            const QString &profile = {})
    {
        // The sender decides the name and the direction together: the signed-in user's message is
        // "send" by Mya, and any other sender's is "receive" by Aung.
        const bool own = sender == kSocketTestUser;
        QJsonObject m{{u"sender_id"_s, sender},
                      {u"sender"_s, own ? u"Mya"_s : u"Aung"_s},
                      {u"message"_s, QString()},
                      {u"message_type"_s, type},
                      {u"type"_s, own ? u"send"_s : u"receive"_s},
                      {u"is_seen"_s, true},
                      {u"attachments"_s, attachments}};
        // The key is left out altogether when no time is given, so an ordinary message carries no
        // expiry of zero seconds.
        if (autoDelete)
            m.insert(u"auto_delete_seconds"_s, *autoDelete);
        if (!profile.isEmpty())
            m.insert(u"profile"_s, profile);
        return m_chat->putMessage(kChatPageRoom, m).value(u"id"_s).toString();
    }

    /// A viewport point on the message's row whose hit is an attachment part.
    std::optional<QPoint> pointOnAttachment(const QString &messageId, int index,
                                            const QString &part) const
    {
        // No row for the message and no matching point both end in nullopt, which callers assert
        // on before they click.
        const std::optional<int> row = indexOf(messageId);
        if (!row)
            return std::nullopt;
        MessageListView *list = m_page->pane()->list();
        // Cut to the visible part, because hitAt() takes viewport points and a click outside it
        // would not reach the row.
        const QRect rect = list->rowRect(*row) & list->viewport()->rect();
        return scanForPoint(rect, [&](QPoint at) {
            // The message, the index and the part must all match. With two images in one message,
            // index 1 and the body part find the second image and never the first.
            const auto hit = list->hitAt(at);
            return hit && hit->second.kind == ChatRowHitKind::Attachment &&
                   hit->second.messageId == messageId && hit->second.index == index &&
                   hit->second.key == part;
        });
    }

    void clickAt(QPoint point)
    {
        // The click goes to the viewport because a painted attachment has no widget that could
        // receive it.
        QTest::mouseClick(m_page->pane()->list()->viewport(), Qt::LeftButton, {}, point);
        pump();
    }

    // Read anew on each call. Use the reference at once and don't keep it over a pump(), as the
    // state may change there.
    const AttachmentDownloadQueueState &queueState()
    {
        return m_container->read(attachmentDownloadQueueProvider);
    }

    // The folder and its files are removed together with the fixture.
    QTemporaryDir m_pictures;
    std::shared_ptr<FakeAttachmentFiles> m_files = std::make_shared<FakeAttachmentFiles>();
    // Made with the fixture object, before SetUp runs, so the overrides can already hand it out.
    std::shared_ptr<RecordingPaintedOpener> m_opener = std::make_shared<RecordingPaintedOpener>();
    // Null until extraOverrides() fills it.
    std::shared_ptr<MessageExpiryClocks> m_clocks;
};

TEST_F(PaintedAttachments, AClickOnAPaintedFileCardOpensTheDocumentViewerOnThatFile)
{
    const QString id =
        postAttachments(u"file"_s, QJsonArray{attachment(u"a-plan"_s, u"file"_s,
                                                         u"https://files.example/plan.pdf"_s,
                                                         u"plan.pdf"_s, 48'000)});
    // The page is given this record as well as the slug; the id in the request below can only come
    // from here.
    Conversation record;
    record.id = u"c-77"_s;
    record.slug = kChatPageRoom;
    openPage(kChatPageRoom, record);

    const std::optional<QPoint> onCard =
        pointOnAttachment(id, 0, PaintedAttachmentBlocks::kPartBody.toString());
    ASSERT_TRUE(onCard) << "the painted row has a file card";
    clickAt(*onCard);
    // Exactly one request: the size is asserted first because first() on an empty list is not
    // allowed.
    ASSERT_EQ(m_opener->opened.size(), 1);
    const AttachmentDocumentOpener::Request &request = m_opener->opened.first();
    EXPECT_EQ(request.attachment.id, u"a-plan"_s);
    EXPECT_TRUE(request.allowsDownload);
    // What a signed copy needs to go back into this conversation.
    EXPECT_EQ(request.conversationId, std::optional<QString>(u"c-77"_s));
    EXPECT_EQ(request.conversationSlug, std::optional<QString>(kChatPageRoom));
    ASSERT_TRUE(request.message);
    EXPECT_EQ(request.message->id, id);
    EXPECT_FALSE(request.replaceOwn) << "the peer's file: the signed copy is a reply";
}

TEST_F(PaintedAttachments, AFileOpenedOnAPageWithoutItsRecordOffersNoWriteBack)
{
    const QString id =
        postAttachments(u"file"_s, QJsonArray{attachment(u"a-plan"_s, u"file"_s,
                                                         u"https://files.example/plan.pdf"_s,
                                                         u"plan.pdf"_s, 48'000)});
    // Opened without a record, so the page knows the slug but no conversation id.
    openPage();
    const std::optional<QPoint> onCard =
        pointOnAttachment(id, 0, PaintedAttachmentBlocks::kPartBody.toString());
    ASSERT_TRUE(onCard);
    clickAt(*onCard);
    ASSERT_EQ(m_opener->opened.size(), 1);
    // The file still opens, but with no conversation id and no message there is nothing a signed
    // copy could be sent back to.
    EXPECT_FALSE(m_opener->opened.first().conversationId);
    EXPECT_FALSE(m_opener->opened.first().message);
}

TEST_F(PaintedAttachments, AClickOnAPaintedImageOpensTheViewerOnThatImage)
{
    const QString id = postAttachments(
        u"image"_s,
        QJsonArray{attachment(u"a-first"_s, u"image"_s, u"https://files.example/photo.jpg"_s,
                              u"photo.jpg"_s, 120'000),
                   attachment(u"a-second"_s, u"image"_s, u"https://files.example/second.jpg"_s,
                              u"second.jpg"_s, 90'000)});
    openPage();

    // Index 1 tells whether the click carries the attachment's place in the message; a viewer that
    // began at the first image would show a-first.
    const std::optional<QPoint> onSecond =
        pointOnAttachment(id, 1, PaintedAttachmentBlocks::kPartBody.toString());
    ASSERT_TRUE(onSecond) << "the second image is painted in its own block";
    clickAt(*onSecond);
    ImageViewerRoute *viewer = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        pump();
        viewer = m_window->findChild<ImageViewerRoute *>();
        // The route can be found before it has a photo, so both are awaited.
        return viewer && viewer->shownPhoto();
    }));
    EXPECT_EQ(viewer->shownPhoto()->attachment().id, u"a-second"_s);
}

TEST_F(PaintedAttachments, APaintedDownloadIndicatorStartsPausesAndResumesTheQueue)
{
    // 60,000 bytes with a stop after 30,000 put the transfer at exactly one half, which the checks
    // below rely on.
    const QByteArray content(60'000, 'x');
    m_files->put(u"report.zip"_s, FakeFile{content, "application/zip", "\"v1\"", std::nullopt});
    // The scripted answer holds a pointer to this gate, so it has to stay alive until the transfer
    // is over.
    FakeGate stall;
    m_service.script("GET", u"/files/report.zip"_s,
                     FakeAnswer::stallMidBody(
                         &stall, FakeResponse::download(*m_files->file(u"report.zip"_s)), 30'000));
    const QString id = postAttachments(
        u"file"_s, QJsonArray{attachment(u"a-zip"_s, u"file"_s,
                                         serviceFileUrl(m_service, u"report.zip"_s).toString(),
                                         u"report.zip"_s, content.size())});
    openPage();
    const QString download = PaintedAttachmentBlocks::kPartDownload.toString();

    std::optional<QPoint> onControl = pointOnAttachment(id, 0, download);
    ASSERT_TRUE(onControl) << "the file card paints its download control";
    clickAt(*onControl);
    ASSERT_TRUE(waitUntil([&] {
        pump();
        const auto progress = queueState().progressOf(u"a-zip"_s);
        // 30,000 of 60,000 bytes is 0.5, reached only when the whole first half has arrived.
        // Pausing earlier would make the resumed range start below 30000.
        return progress && progress->fraction >= 0.5;
    }));

    // The control is where the ring is now: a tap pauses the running transfer.
    onControl = pointOnAttachment(id, 0, download);
    ASSERT_TRUE(onControl);
    clickAt(*onControl);
    // The pause must have taken effect before the gate opens; otherwise the first transfer could
    // run to its end and no second request would be made.
    ASSERT_TRUE(waitUntil([&] {
        pump();
        const auto progress = queueState().progressOf(u"a-zip"_s);
        return progress && progress->paused;
    }));

    // Another tap resumes it; the rest arrives and the copy is saved.
    stall.release();
    onControl = pointOnAttachment(id, 0, download);
    ASSERT_TRUE(onControl);
    clickAt(*onControl);
    ASSERT_TRUE(waitUntil([&] {
        pump();
        // A saved path appears only at the end of the chain, after the rest has arrived and the
        // copy has been written.
        return m_container->read(fileDownloadProvider(u"a-zip"_s)).savedPath.has_value();
    }));
    const QList<FakeRequest> sent = m_service.requests("GET", u"/files/report.zip"_s);
    // One request for the first half and one for the rest; a third would mean that a tap started
    // the transfer more than once.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.last().header("Range"), "bytes=30000-") << "resumed, not started again";
}

TEST_F(PaintedAttachments, AnArrivingAvatarRepaintsOnlyTheRowThatShowsIt)
{
    // Two runs of the peer, each ending with its avatar, with the user's message between.
    const QString first =
        m_chat
            ->putMessage(kChatPageRoom, QJsonObject{{u"sender_id"_s, kChatPagePeer},
                                                    {u"sender"_s, u"Aung"_s},
                                                    {u"message"_s, u"morning"_s},
                                                    {u"message_type"_s, u"text"_s},
                                                    {u"type"_s, u"receive"_s},
                                                    {u"is_seen"_s, true},
                                                    {u"profile"_s, u"aung_slow.png"_s}})
            .value(u"id"_s)
            .toString();
    // The user's own message splits the received ones and gives a row without an arriving picture,
    // which must stay unpainted.
    seedService(kChatPageRoom, 1, /*own=*/true);
    const QString second =
        m_chat
            ->putMessage(kChatPageRoom, QJsonObject{{u"sender_id"_s, u"9"_s},
                                                    {u"sender"_s, u"Su"_s},
                                                    {u"message"_s, u"hello"_s},
                                                    {u"message_type"_s, u"text"_s},
                                                    {u"type"_s, u"receive"_s},
                                                    {u"is_seen"_s, true},
                                                    {u"profile"_s, u"su_slow.png"_s}})
            .value(u"id"_s)
            .toString();
    openPage();
    MessageListView *list = m_page->pane()->list();
    const std::optional<int> firstRow = indexOf(first);
    const std::optional<int> secondRow = indexOf(second);
    ASSERT_TRUE(firstRow && secondRow);
    // The clock has not moved since the page opened, so both slow pictures are still held back and
    // nothing has been painted for them yet.
    ASSERT_EQ(m_page->pane()->pictures()->pendingCount(), 2) << "both avatars are asked for";
    PaintedRegionRecorder recorder;
    // Installed only now, so the paints of the opening page are not recorded.
    list->viewport()->installEventFilter(&recorder);

    // Both files arrive 2 s later; each picture repaints its own row alone
    // (two arrivals in one turn may share one paint of both rows).
    m_clock.advance(2s);
    ASSERT_TRUE(waitUntil([&] {
        pump();
        // An empty queue alone is not enough: the last picture may have arrived while its repaint
        // is still to come.
        return m_page->pane()->pictures()->pendingCount() == 0 && !recorder.regions.isEmpty();
    }));
    // One more round collects a repaint that was still queued when the wait ended.
    pump();
    const QRegion rows = QRegion(list->rowRect(*firstRow)) + QRegion(list->rowRect(*secondRow));
    QRegion painted;
    for (const QRegion &r : std::as_const(recorder.regions))
        painted += r;
    // Taking both rows away from everything painted must leave nothing; a full repaint of the list
    // would leave the other rows and the gaps.
    EXPECT_TRUE(painted.subtracted(rows).isEmpty()) << "a picture repainted more than its row";
    EXPECT_TRUE(painted.intersects(list->rowRect(*firstRow)));
    EXPECT_TRUE(painted.intersects(list->rowRect(*secondRow)));
    // The order is first avatar, own message, second avatar, so index 1 is the row between them.
    const std::optional<int> between = indexOf(room().state().messages.at(1).id);
    ASSERT_TRUE(between);
    EXPECT_FALSE(painted.intersects(list->rowRect(*between))) << "the row between stays";
}

TEST_F(PaintedAttachments, MissingMediaShowsTheLoadingBoxUntilItsGraceEndsThenTheCleanedUpChip)
{
    // A file message without its file, sent just now by the test clock.
    const QString id =
        m_chat
            ->putMessage(kChatPageRoom, QJsonObject{{u"sender_id"_s, kChatPagePeer},
                                                    {u"sender"_s, u"Aung"_s},
                                                    {u"message"_s, QString()},
                                                    {u"message_type"_s, u"file"_s},
                                                    {u"type"_s, u"receive"_s},
                                                    {u"is_seen"_s, true},
                                                    {u"created_at"_s, m_clock.now().toIsoString()}})
            .value(u"id"_s)
            .toString();
    openPage();
    MessageListView *list = m_page->pane()->list();
    const std::optional<int> row = indexOf(id);
    ASSERT_TRUE(row);
    // The height serves as the sign of which state is shown, so the test needs no access to the
    // painted block.
    const int loadingHeight = list->rowRect(*row).height();

    // The message's time is the clock's time at posting: 9 s later the box must still stand, and
    // at 9 + 2 = 11 s it must have given way.
    m_clock.advance(9s);
    pump();
    EXPECT_EQ(list->rowRect(*row).height(), loadingHeight) << "still within the grace";
    m_clock.advance(2s);
    pump();
    EXPECT_GT(list->rowRect(*row).height(), loadingHeight)
        << "the taller cleaned-up chip replaced the loading box";
}

struct PaintedRenderCase {
    const char *name;
    ThemeMode mode;
    const char *language;
};

// The parameter is added through the interface because the fixture already derives from gtest's
// Test class.
class PaintedAttachmentRenders
    : public PaintedAttachments
    , public ::testing::WithParamInterface<PaintedRenderCase> {};

TEST_P(PaintedAttachmentRenders, LeavesPicturesOfEveryAttachmentKindInPaintedRows)
{
    // Set before the page opens, so rows are laid out in this theme and language from the start.
    themeController().setMode(GetParam().mode);
    m_scope.setLanguageCode(QString::fromLatin1(GetParam().language));
    postAttachments(u"audio"_s, QJsonArray{attachment(u"a-voice"_s, u"audio"_s,
                                                      u"https://files.example/voice.m4a"_s,
                                                      u"voice.m4a"_s, 32'000)});
    // The message type is "file" while the attachment's own type is "video", so the row has to go
    // by the attachment.
    postAttachments(
        u"file"_s,
        QJsonArray{attachment(u"a-clip"_s, u"video"_s, u"https://files.example/clip.mp4"_s,
                              u"clip.mp4"_s, 4'200'000)},
        kSocketTestUser);
    postAttachments(u"file"_s, QJsonArray{attachment(u"a-plan"_s, u"file"_s,
                                                     u"https://files.example/plan.pdf"_s,
                                                     u"plan.pdf"_s, 48'000)});
    postAttachments(
        u"image"_s,
        QJsonArray{attachment(u"a-photo"_s, u"image"_s, u"https://files.example/photo.jpg"_s,
                              u"photo.jpg"_s, 120'000)},
        kSocketTestUser);
    // Three images in one message, checks.png twice under different ids. The 300 s expiry and the
    // peer as sender make them disappearing images that were received.
    postAttachments(
        u"image"_s,
        QJsonArray{attachment(u"a-m1"_s, u"image"_s, u"https://files.example/checks.png"_s,
                              u"checks.png"_s, 1),
                   attachment(u"a-m2"_s, u"image"_s, u"https://files.example/second.jpg"_s,
                              u"second.jpg"_s, 1),
                   attachment(u"a-m3"_s, u"image"_s, u"https://files.example/checks.png"_s,
                              u"checks.png"_s, 1)},
        kChatPagePeer, 300);
    // These two messages have no attachments at all, one received and one sent, so missing media
    // is shown on both sides.
    postAttachments(u"image"_s, QJsonArray{});
    postAttachments(u"file"_s, QJsonArray{}, kSocketTestUser);
    // Tall enough to show every row at once.
    m_window->resize(1100, 1700);
    openPage();
    // The previews decode, their rows take their sizes and decode again at them.
    ASSERT_TRUE(waitUntil([&] {
        // Both conditions are needed: the pending count can be zero before the previews are asked
        // for, and a remembered size does not mean that the second decoding is done.
        pump();
        return m_container->read(imagePreviewSizeMemoProvider)
                   ->sizeFor(u"https://files.example/photo.jpg"_s)
                   .has_value() &&
               m_page->pane()->pictures()->pendingCount() == 0;
    }));
    // Pumps first so the picture shows the latest state. The scene and the case make the name, as
    // in painted_attachments_later_dark_my.png, and only a failed write fails the test.
    const auto save = [&](const QString &scene) {
        pump();
        const QString path = renderOutputDir(u"chat_page"_s) + u"/painted_"_s + scene + u'_' +
                             QString::fromLatin1(GetParam().name) + u".png"_s;
        EXPECT_TRUE(m_window->grab().save(path)) << path.toStdString();
    };
    // The received disappearing images stay veiled until their clock runs.
    save(u"attachments"_s);
    // 11 s is far below the 300 s expiry, so the disappearing images are still there in the second
    // picture.
    m_clock.advance(11s); // seen receipts start the clock; the grace of missing media ends
    save(u"attachments_later"_s);
}

// Each case saves two scenes, so the four cases leave eight pictures.
INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, PaintedAttachmentRenders,
                         ::testing::Values(PaintedRenderCase{"light_en", ThemeMode::Light, "en"},
                                           PaintedRenderCase{"dark_en", ThemeMode::Dark, "en"},
                                           PaintedRenderCase{"light_my", ThemeMode::Light, "my"},
                                           PaintedRenderCase{"dark_my", ThemeMode::Dark, "my"}),
                         CaseName{});

} // namespace
} // namespace tavrin::test
