/*
 * Tests finding a tapped image within a conversation's paged images, and the zoom and rotation
 * steps of the viewer. The gallery tests run from the notifier through use case, repository and
 * data sources to a fake HTTP service; the test sets its rows and failing pages, and askedPages
 * records which pages were requested. Pages hold 30 images, newest first, and most expected counts
 * follow from that. The zoom test needs no service: a small view double reports each change of
 * scale straight back to the zoom object.
 */
#include "base_repositories/local_persistence/database_test_support.h"
#include "core/network/http_test_fixture.h"
#include "core/prefs/shared_pref_utils.h"
#include "fake_service/media_routes.h"
#include "features/chat/data/mentionable_users_local_data_source.h"
#include "features/chat/data/message_local_data_source.h"
#include "features/chat/data/message_remote_data_source.h"
#include "features/chat/data/message_repository_impl.h"
#include "features/chat/domain/conversation_media_gallery.h"
#include "features/chat/domain/message_use_cases.h"
#include "features/chat/domain/viewer_zoom.h"
#include "support/run_task.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

// Message n (1 newest ... count oldest) holds image "img-n" at ".../photo-n.jpg".
QJsonObject imageMessage(int n, int count, QJsonObject attachmentExtra = {})
{
    QJsonObject image{{u"id"_s, u"img-%1"_s.arg(n)},
                      {u"type"_s, u"image"_s},
                      {u"file_url"_s, u"https://cdn.example/room/photo-%1.jpg"_s.arg(n)}};
    // The extras go into the attachment, not the message, and replace a default with the same key.
    // Passing an empty id, for instance, overrides "img-n".
    for (auto it = attachmentExtra.begin(); it != attachmentExtra.end(); ++it)
        image.insert(it.key(), it.value());
    // Later n means an older message, one minute apart. With a count of 100, message 1 gets id
    // 1099 and the latest time, message 100 gets id 1000 and the base time.
    const QString created = Instant::fromSecs(1700000000 + (count - n) * 60).toIsoString();
    return QJsonObject{{u"id"_s, QString::number(1000 + count - n)},
                       {u"slug"_s, u"room-1"_s},
                       {u"message"_s, QString()},
                       {u"created_at"_s, created},
                       {u"attachments"_s, QJsonArray{image}}};
}

// Builds the attachment as the caller of open() would hold it, with the same id and address that
// imageMessage(n, ...) gives, so that the gallery can match the two.
Attachment tappedImage(int n)
{
    Attachment a;
    a.id = u"img-%1"_s.arg(n);
    a.type = AttachmentType::Image;
    a.fileUrl = u"https://cdn.example/room/photo-%1.jpg"_s.arg(n);
    return a;
}

class MediaGallery : public HttpFixture {
protected:
    void SetUp() override
    {
        HttpFixture::SetUp();
        // The routes share the images object with the test, so rows and failing pages set after
        // SetUp still take effect.
        installImageMessageRoutes(service, images);
        // Preferences and database are made anew for each test, so no page cached by one test can
        // answer another. The preferences are initialised before the data sources are built on
        // them.
        m_prefs = std::make_unique<SharedPrefUtils>(SharedPrefUtils::Options{
            m_dir.filePath(u"preferences.ini"_s), nullptr, m_dir.path(), nullptr});
        runTask(m_prefs->init());
        auto local = std::make_shared<MessageLocalDataSource>(
            m_db.db().cachedMessagesDao(), m_db.db().pendingMessagesDao(), *m_prefs, clock);
        auto members = std::make_shared<MentionableUsersLocalDataSource>(
            m_db.db().cachedMentionableUsersDao(), *m_prefs);
        auto repository = std::make_shared<MessageRepositoryImpl>(
            std::make_shared<MessageRemoteDataSource>(*api, clock, random), local, members, nullptr,
            clock);
        getMessages = std::make_shared<GetMessagesUseCase>(repository);
    }

    // Rows are added from n = 1 upwards, which is newest first, the order in which the fake
    // service pages through them.
    void seed(int count)
    {
        QList<QJsonObject> rows;
        for (int n = 1; n <= count; ++n)
            rows.append(imageMessage(n, count));
        images->bySlug.insert(u"room-1"_s, rows);
    }

    std::shared_ptr<FakeImageMessages> images = std::make_shared<FakeImageMessages>();
    std::shared_ptr<GetMessagesUseCase> getMessages;
    QTemporaryDir m_dir;
    TempDatabase m_db;
    std::unique_ptr<SharedPrefUtils> m_prefs;
};

TEST_F(MediaGallery, AnImageOnPageThreeOpensInItsPlace)
{
    seed(100);
    ConversationMediaGalleryNotifier gallery(getMessages, u"room-1"_s);
    // Image 75 lies on page 3, which holds images 61 to 90, so the search stops there with 3 * 30
    // = 90 images and the anchor at index 74.
    runTask(gallery.open(tappedImage(75)), std::chrono::seconds(10));
    EXPECT_EQ(images->askedPages, QList<int>({1, 2, 3}));
    const MediaGalleryState &s = gallery.state();
    EXPECT_TRUE(s.anchorResolved);
    EXPECT_FALSE(s.isLoadingInitial);
    ASSERT_EQ(s.images.size(), 90);
    EXPECT_EQ(s.anchorIndex, 74);
    EXPECT_EQ(s.images.at(74).id, u"img-75"_s);
    EXPECT_EQ(s.images.first().id, u"img-1"_s);
    EXPECT_TRUE(s.hasMore);

    // The fourth page holds just the last 10 images, which brings the list to 100 and ends the
    // paging.
    runTask(gallery.loadMore(), std::chrono::seconds(10));
    EXPECT_EQ(gallery.state().images.size(), 100);
    EXPECT_FALSE(gallery.state().hasMore);
}

TEST_F(MediaGallery, AnImageNeverListedOrBeyondTheSearchOpensFirst)
{
    // 25 full pages, more than the 20 that the search is willing to read.
    seed(30 * 25);
    // Image -1 is in no page; image 631 exists but lies on page 22, past the limit. Both must end
    // the same way.
    for (const int n : {-1, 30 * 21 + 1}) {
        SCOPED_TRACE(n);
        images->askedPages.clear();
        ConversationMediaGalleryNotifier gallery(getMessages, u"room-1"_s);
        runTask(gallery.open(tappedImage(n)), std::chrono::seconds(20));
        EXPECT_EQ(images->askedPages.size(), 20);
        // 20 pages of 30 make 600 images, and the tapped one, which was not among them, is put in
        // front as number 601.
        ASSERT_EQ(gallery.state().images.size(), 601);
        EXPECT_EQ(gallery.state().anchorIndex, 0);
        EXPECT_EQ(gallery.state().images.first().id, tappedImage(n).id);
    }
}

TEST_F(MediaGallery, AFailedFirstPageStillShowsTheTappedImage)
{
    seed(40);
    // Page 1 fails, so the tapped image is the only one known. It is still resolved as the anchor,
    // and hasMore is false, which is why the loadMore() below sends no request.
    images->failingPages = {1};
    ConversationMediaGalleryNotifier gallery(getMessages, u"room-1"_s);
    runTask(gallery.open(tappedImage(3)));
    const MediaGalleryState &s = gallery.state();
    ASSERT_EQ(s.images.size(), 1);
    EXPECT_EQ(s.images.first().id, u"img-3"_s);
    EXPECT_TRUE(s.anchorResolved);
    EXPECT_FALSE(s.hasMore);
    EXPECT_TRUE(s.error.has_value());
    runTask(gallery.loadMore()); // nothing more to ask
    EXPECT_EQ(images->askedPages, QList<int>({1}));
}

TEST_F(MediaGallery, AFailedLaterPageStopsTheSearchAndLoadMoreRetries)
{
    seed(90);
    // Image 70 is on page 3, but page 2 fails first. What remains is the 30 images of page 1 plus
    // the tapped one in front: 31.
    images->failingPages = {2};
    ConversationMediaGalleryNotifier gallery(getMessages, u"room-1"_s);
    runTask(gallery.open(tappedImage(70)));
    EXPECT_EQ(images->askedPages, QList<int>({1, 2}));
    EXPECT_EQ(gallery.state().images.size(), 31);
    EXPECT_EQ(gallery.state().images.first().id, u"img-70"_s);

    // Page 2 still fails, so the error is set and the list keeps its 31 images; a failed load must
    // not lose what is shown.
    runTask(gallery.loadMore());
    EXPECT_TRUE(gallery.state().error.has_value());
    EXPECT_EQ(gallery.state().images.size(), 31);
    images->failingPages.clear();
    // The same page is asked for again rather than skipped. Its images 31 to 60 do not include the
    // tapped one, so 31 + 30 = 61, and the old error is cleared.
    runTask(gallery.loadMore());
    EXPECT_FALSE(gallery.state().error.has_value());
    EXPECT_EQ(gallery.state().images.size(), 61);
}

TEST_F(MediaGallery, DuplicatesDeletedAndPurgedImagesAreLeftOut)
{
    QList<QJsonObject> rows;
    rows.append(imageMessage(1, 5));
    QJsonObject deleted = imageMessage(2, 5);
    // Deletion is marked on the message, while is_purged in the next row is marked on the
    // attachment; either one keeps the image out.
    deleted.insert(u"is_deleted"_s, true);
    rows.append(deleted);
    rows.append(imageMessage(3, 5, {{u"is_purged"_s, true}}));
    // No ids: the same last path segment under another host and query is one image.
    rows.append(imageMessage(
        4, 5, {{u"id"_s, QString()}, {u"file_url"_s, u"https://a.example/x/shot.png?v=1"_s}}));
    rows.append(imageMessage(
        5, 5, {{u"id"_s, QString()}, {u"file_url"_s, u"https://b.example/y/shot.png?v=2"_s}}));
    rows.append(imageMessage(1, 5)); // the first again, as a later page would repeat it
    images->bySlug.insert(u"room-1"_s, rows);
    ConversationMediaGalleryNotifier gallery(getMessages, u"room-1"_s);
    runTask(gallery.open(tappedImage(1)));
    QStringList urls;
    for (const Attachment &a : gallery.state().images)
        urls.append(attachmentUrlBasename(a.fileUrl));
    // Six rows leave two images: 2 is deleted, 3 is purged, 5 has the same basename as 4, and the
    // last row repeats 1.
    EXPECT_EQ(urls, QStringList({u"photo-1.jpg"_s, u"shot.png"_s}));
}

// Stands in for the image view. Each change is reported back through viewChanged() before the call
// returns, so zoom() can be checked right after a step.
class RecordingZoomView final : public ViewerZoomView {
public:
    ViewerZoom *zoom = nullptr;
    // The scale at which the image fits the view; a zoom of 1.0 corresponds to this scale, not to
    // a scale of 1.0.
    double fitted = 0.5;
    int resets = 0;
    void setScaleAndPosition(double scale, QPointF position) override
    {
        zoom->viewChanged(scale, position);
    }
    void resetToFitted() override
    {
        ++resets;
        zoom->viewChanged(fitted, QPointF());
    }
};

TEST(ViewerZoomSteps, StepsClampResetAndRotate)
{
    RecordingZoomView view;
    ViewerZoom zoom(view);
    // View and zoom refer to each other, so the pointer is set once both exist and before a step
    // makes the view call back through it.
    view.zoom = &zoom;
    zoom.zoomIn(); // no scale reported yet: nothing
    EXPECT_EQ(zoom.zoom(), 1.0);
    zoom.viewChanged(0.6, QPointF());
    zoom.viewChanged(0.5, QPointF()); // the fitted scale settles at the smaller one
    for (int i = 0; i < 5; ++i)
        zoom.zoomIn();
    // Each step multiplies by 1.25, and 1.25 to the fifth power is 3.0517578125.
    EXPECT_DOUBLE_EQ(zoom.zoom(), 3.0517578125);
    zoom.zoomIn();
    EXPECT_DOUBLE_EQ(zoom.zoom(), 3.814697265625);
    zoom.zoomIn();
    zoom.zoomIn();
    // Seven steps give about 4.77 and the eighth would give about 5.96, so it is cut to the upper
    // limit of 5.
    EXPECT_DOUBLE_EQ(zoom.zoom(), 5.0);
    EXPECT_FALSE(zoom.canZoomIn());
    zoom.zoomIn();
    EXPECT_DOUBLE_EQ(zoom.zoom(), 5.0);

    // The centre point stays: the position scales with the zoom.
    zoom.reset();
    zoom.zoomBy(2.0);
    // A view scale of 1.0 over the fitted 0.5 is still zoom 2, so moving the image leaves the zoom
    // alone and doubling it gives 4.
    zoom.viewChanged(1.0, QPointF(10, 20));
    zoom.zoomBy(2.0);
    EXPECT_DOUBLE_EQ(zoom.zoom(), 4.0);

    zoom.reset();
    zoom.zoomBy(1.1);
    EXPECT_NEAR(zoom.zoom(), 1.1, 1e-9);
    // Earlier reset() calls have been counted too, so only the difference tells whether zoomOut()
    // fell back to the fitted view.
    const int resetsBefore = view.resets;
    zoom.zoomOut(); // 1.1 / 1.25 is below 1: back to fitted
    EXPECT_EQ(zoom.zoom(), 1.0);
    EXPECT_EQ(view.resets, resetsBefore + 1);
    EXPECT_FALSE(zoom.isZoomedIn());

    for (int turn = 1; turn <= 4; ++turn) {
        // Zooming in before each turn makes the following check meaningful: it is the rotation
        // that brings the zoom back to 1. The fourth turn wraps the count to 0.
        zoom.zoomIn();
        zoom.rotateClockwise();
        EXPECT_EQ(zoom.zoom(), 1.0);
        EXPECT_EQ(zoom.quarterTurns(), turn % 4);
    }
}

} // namespace
} // namespace tavrin::test
