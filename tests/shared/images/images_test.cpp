/*
 * Exercises the cached image, the avatar and the error box against a fake cache. A widget turns
 * its file path into an address, asks the overridden cache provider for it, and receives a local
 * file or a failure; a file is decoded on a worker thread and ends as a picture, and anything else
 * as an error box or a missing photo. Because of the worker, tests poll the widget's state before
 * they check it. Widgets are locals of the test body or children of a page, while the container
 * they use belongs to the fixture.
 */
#include "base_repositories/local_persistence/file_cache_lookup_exception.h"
#include "base_repositories/local_persistence/file_cache_providers.h"
#include "core/state/provider_container.h"
#include "shared/images/common_cached_avatar.h"
#include "shared/images/common_cached_image.h"
#include "shared/images/file_content_base_url_provider.h"
#include "shared/images/image_decode.h"
#include "shared/images/image_load_error_view.h"
#include "shared/tables/kit_data_render.h"
#include "shared/theme/app_colors.h"
#include "shared/ui_kit_fixture.h"
#include "support/case_name.h"

#include <QFile>
#include <QHBoxLayout>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

/// A cache whose files are local paths chosen by the test, with a log of
/// the addresses asked for.
class CachedImagesTest : public test::UiKitTest {
protected:
    void SetUp() override
    {
        UiKitTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        const QString convert = QStandardPaths::findExecutable(u"convert"_s);
        ASSERT_FALSE(convert.isEmpty()) << "ImageMagick's convert is needed";
        photo = dir.filePath(u"photo.jpg"_s);
        // The 4:3 shape of this picture is what the expected sizes in the decode checks are worked
        // out from.
        const int rc =
            QProcess::execute(convert, {u"-size"_s, u"800x600"_s, u"gradient:red-blue"_s, photo});
        ASSERT_EQ(rc, 0);
        corrupt = dir.filePath(u"corrupt.png"_s);
        QFile file(corrupt);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file opens with the PNG signature but no picture data follows, so it looks like a
        // PNG by name and by its first bytes and fails only when decoded.
        file.write("\x89PNG\r\n\x1a\n this is not a picture");
        file.close();
        container = std::make_unique<ProviderContainer>(std::vector<Override>{
            fileContentBaseUrlProvider.overrideWithValue(u"https://files.example/content/"_s),
            cachedFileProvider.overrideWith(
                [this](Ref, QString url) -> QCoro::Task<Result<QString>> {
                    // The address is logged before the answer is chosen, so failed requests are in
                    // the list too. Only the ending of the address matters: missing.jpg fails,
                    // corrupt.png gets the broken file, and every other address gets the photo.
                    asked.append(url);
                    if (url.endsWith(u"missing.jpg"_s))
                        co_return Result<QString>::failure(
                            Failure{u"not found"_s,
                                    std::make_shared<FileCacheLookupException>(u"not found"_s)});
                    co_return Result<QString>::success(url.endsWith(u"corrupt.png"_s) ? corrupt
                                                                                      : photo);
                })});
    }
    void TearDown() override
    {
        // The provider override captures this fixture, so the container is dropped while the
        // fixture is still whole and before the base class takes its own part down.
        container.reset();
        UiKitTest::TearDown();
    }
    // Keeps the event loop running until the condition holds or five seconds have passed. A
    // timeout is reported with the widget's object name but doesn't stop the test, so the checks
    // after it still run.
    template <class W>
    void settle(W &widget, std::function<bool()> done)
    {
        // Decoding runs on a worker thread: wait for its result, not for time.
        EXPECT_TRUE(QTest::qWaitFor(done, 5000)) << widget.objectName().toStdString();
    }

    QTemporaryDir dir;
    QString photo;
    QString corrupt;
    // Every address in the order it was asked for, repeats included. Tests compare the whole list,
    // so an unwanted second request shows up.
    QStringList asked;
    std::unique_ptr<ProviderContainer> container;
};

TEST_F(CachedImagesTest, DecodesAtDisplaySizeKeepingAspect)
{
    CommonCachedImage::Options options;
    options.filePath = u"uploads/photo.jpg"_s;
    options.width = 200;
    options.height = 150;
    CommonCachedImage image(*container, options);
    image.show();
    settle(image, [&] { return image.shown() == CommonCachedImage::Shown::Picture; });
    EXPECT_EQ(asked, (QStringList{u"https://files.example/content/uploads/photo.jpg"_s}));
    // Options are in logical pixels and the decoded picture in device pixels: at a ratio of 2 the
    // 200x150 box needs a 400x300 picture.
    const qreal ratio = image.devicePixelRatioF();
    EXPECT_EQ(image.picture().size(), QSize(qRound(200 * ratio), qRound(150 * ratio)));

    // A decode width alone wins over the width; the height follows the aspect.
    EXPECT_EQ(decodeImageFile(photo, {.width = 80, .height = std::nullopt, .cover = false}).size(),
              QSize(80, 60));
    // With no target size at all, the picture keeps its own 800x600.
    EXPECT_EQ(decodeImageFile(photo, {}).size(), QSize(800, 600));
    // Cover has to fill the box exactly. Scaled to a height of 40 the photo would be about 53
    // wide, so without stretching it some of its width must be cut to reach 40x40.
    EXPECT_EQ(decodeImageFile(photo, {.width = 40, .height = 40, .cover = true}).size(),
              QSize(40, 40));
}

TEST_F(CachedImagesTest, SizeProbeReportsOncePerLaidOutSize)
{
    QList<QSize> sizes;
    CommonCachedImage::Options options;
    options.filePath = u"https://elsewhere.example/a.jpg"_s;
    // The callback writes to the list by reference, so the list is declared before the image and
    // outlives it.
    options.onImageSize = [&](QSize s) { sizes.append(s); };
    CommonCachedImage image(*container, options);
    // No width or height is set in the options, so the reported size can come only from the
    // layout.
    image.resize(120, 90);
    image.show();
    settle(image, [&] { return !sizes.isEmpty(); });
    EXPECT_EQ(asked, (QStringList{u"https://elsewhere.example/a.jpg"_s})) << "full addresses pass";
    // A repaint at an unchanged size must not report again; only the resize further down may add a
    // second entry.
    image.update();
    flush();
    EXPECT_EQ(sizes.size(), 1);
    image.resize(60, 45);
    flush();
    EXPECT_EQ(sizes, (QList<QSize>{QSize(120, 90), QSize(60, 45)}));
}

// The two rows fail at different stages: for "missing" the cache itself gives a failure, while for
// "corrupt" it hands over a file that then can't be decoded. Both have to end the same way for the
// user.
struct BrokenCase {
    const char *name;
    const char *path;
};

class BrokenImages
    : public CachedImagesTest
    , public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenImages, ShowTheErrorBoxAndAvatarsTheirInitial)
{
    CommonCachedImage::Options options;
    options.filePath = QString::fromLatin1(GetParam().path);
    options.width = 100;
    options.height = 100;
    CommonCachedImage image(*container, options);
    image.show();
    settle(image, [&] { return image.shown() == CommonCachedImage::Shown::Error; });
    EXPECT_TRUE(image.picture().isNull());

    CommonCachedAvatar avatar(
        *container,
        {QString::fromLatin1(GetParam().path), 20, u"zaw"_s, std::nullopt, {}, std::nullopt});
    avatar.show();
    // The end of decoding says nothing about its outcome, so whether a photo came of it is checked
    // separately.
    settle(avatar, [&] { return !avatar.isDecoding(); });
    EXPECT_FALSE(avatar.showsPhoto());
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenImages,
                         ::testing::Values(BrokenCase{"missing", "uploads/missing.jpg"},
                                           BrokenCase{"corrupt", "uploads/corrupt.png"}),
                         test::CaseName{});

TEST_F(CachedImagesTest, AvatarWithoutProfileNeverAsksTheCache)
{
    CommonCachedAvatar none(*container,
                            {std::nullopt, 16, QString(), std::nullopt, {}, std::nullopt});
    CommonCachedAvatar blank(*container, {u""_s, 16, u"ann"_s, std::nullopt, {}, std::nullopt});
    // The flush gives a request made while the avatars were built the chance to reach the log, so
    // that an empty log means something.
    flush();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(CommonCachedAvatar::initialOf(QString()), u"?"_s);
    // The initial is the first letter in upper case after the spaces around the name are dropped.
    // A name made only of spaces has none and gives a question mark.
    EXPECT_EQ(CommonCachedAvatar::initialOf(u"ann"_s), u"A"_s);
    EXPECT_EQ(CommonCachedAvatar::initialOf(u"  thiri Aung "_s), u"T"_s) << "spaces around a name";
    EXPECT_EQ(CommonCachedAvatar::initialOf(u"   "_s), u"?"_s);
    EXPECT_EQ(CommonCachedAvatar::fallbackColor(QString(), std::nullopt),
              AppColors::fromArgb(0xFF4F46E5));

    CommonCachedAvatar photoAvatar(
        *container, {u"p/photo.jpg"_s, 16, u"ann"_s, std::nullopt, {}, std::nullopt});
    photoAvatar.show();
    settle(photoAvatar, [&] { return photoAvatar.showsPhoto(); });
    // The 16 in the options acts as a radius, so the photo is 32 logical pixels on each side, or
    // 48 device pixels at a ratio of 1.5.
    const int side = qRound(32 * photoAvatar.devicePixelRatioF());
    EXPECT_EQ(photoAvatar.photo().size(), QSize(side, side));
}

TEST_F(CachedImagesTest, ErrorViewDropsItsMessageBelow150px)
{
    // The views are resized but never shown, so the answer has to follow from their size alone. A
    // compact view leaves the message out at any of these heights, even at 220.
    ImageLoadErrorView tall;
    tall.resize(300, 220);
    EXPECT_TRUE(tall.showsMessage());
    ImageLoadErrorView low;
    low.resize(300, 120);
    EXPECT_FALSE(low.showsMessage());
    ImageLoadErrorView compact(true);
    compact.resize(300, 220);
    EXPECT_FALSE(compact.showsMessage());
}

TEST_F(CachedImagesTest, RendersImagesAvatarsAndErrorView)
{
    // Decode everything first so that the renders show pictures.
    {
        // Uses the same path, size, fit and corner value as the first picture in the render, and
        // is gone again before the render starts.
        CommonCachedImage warm(
            *container,
            {u"x/photo.jpg"_s, 160, 120, ImageFit::Cover, {}, {}, 12, std::nullopt, {}});
        warm.show();
        settle(warm, [&] { return warm.shown() == CommonCachedImage::Shown::Picture; });
    }
    // The builder returns a box parented to the page, and everything in it is parented to the box,
    // so the page takes it all down.
    test::renderInThemesAndLanguages(u"kit_data_images"_s, QSize(760, 300), [this](QWidget *page) {
        auto *box = new QWidget(page);
        auto *row = new QHBoxLayout(box);
        auto *picture = new CommonCachedImage(
            *container, {u"x/photo.jpg"_s, 160, 120, ImageFit::Cover, {}, {}, 12, std::nullopt, {}},
            box);
        row->addWidget(picture);
        // The missing picture and the avatar without a path put the error box and the initial into
        // the render beside the loaded ones.
        row->addWidget(new CommonCachedImage(
            *container,
            {u"x/missing.jpg"_s, 120, 120, ImageFit::Cover, {}, {}, 8, std::nullopt, {}}, box));
        row->addWidget(new CommonCachedAvatar(
            *container, {u"x/photo.jpg"_s, 24, u"Ann Lee"_s, std::nullopt, {}, std::nullopt}, box));
        row->addWidget(new CommonCachedAvatar(
            *container, {std::nullopt, 24, u"su su"_s, std::nullopt, {}, std::nullopt}, box));
        auto *error = new ImageLoadErrorView(false, box);
        // At 240 high the view is above the limit at which it drops its message, so the text is
        // part of the render.
        error->setFixedSize(240, 240);
        row->addWidget(error);
        // Waiting inside the builder keeps the render from catching the picture while it is still
        // loading.
        EXPECT_TRUE(QTest::qWaitFor(
            [picture] { return picture->shown() == CommonCachedImage::Shown::Picture; }, 5000));
        return box;
    });
}

} // namespace
} // namespace tavrin
