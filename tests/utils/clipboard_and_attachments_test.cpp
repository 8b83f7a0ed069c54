/*
 * Tests reading and writing images on the clipboard, copying a bundled asset to a temporary file,
 * and choosing an attachment's extension. The clipboard tests make real image files with
 * ImageMagick, offer them as file URLs or as raw bytes, and run the returned task to its end with
 * runTask. A read has three outcomes: a failure, a success with an image, or a success without
 * one. The clipboard belongs to the whole process, so the fixture clears it before and after each
 * test.
 */
#include "utils/files/clipboard_image_util.h"
#include "utils/files/sticker_asset_util.h"
#include "utils/files/util_attachment_extension.h"

#include "core/time/fake_clock.h"
#include "support/run_task.h"
#include "utils/utils_test_printers.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Real image files made by ImageMagick (Debian's binary name first).
QString imageMagick()
{
    // The first name found wins; an empty result means that neither is installed, which SetUp
    // reports as a failure.
    for (const auto &name : {u"convert-im6.q16"_s, u"convert"_s}) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

// Writes a 6x4 single-colour image into `dir` and returns its bytes, or an empty array on failure.
// ImageMagick picks the format from the extension in `fileName`. The file stays in `dir`, so a
// test can also put its path on the clipboard.
QByteArray makeImage(const QTemporaryDir &dir, const QString &fileName)
{
    const QString path = dir.filePath(fileName);
    QProcess convert;
    convert.start(imageMagick(), {u"-size"_s, u"6x4"_s, u"xc:#3366cc"_s, path});
    if (!convert.waitForFinished(30000) || convert.exitCode() != 0)
        return QByteArray();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ClipboardImageUtilTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
        // tool and the folder.
        ASSERT_FALSE(imageMagick().isEmpty())
            << "ImageMagick (Debian package imagemagick) is needed";
        ASSERT_TRUE(m_dir.isValid());
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override { QGuiApplication::clipboard()->clear(); }

    // Offers the paths as a file manager does, as local file URLs. The paths need not exist, which
    // lets a test offer a missing file.
    void copyFiles(const QStringList &paths)
    {
        auto mime = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls.append(QUrl::fromLocalFile(path));
        mime->setUrls(urls);
        // The clipboard takes ownership of the mime data, hence release().
        QGuiApplication::clipboard()->setMimeData(mime.release());
    }

    // Puts bytes under one mime type with no file URL beside them, so a read has only the raw data
    // to go by.
    void copyRaw(const QString &format, const QByteArray &bytes)
    {
        auto mime = std::make_unique<QMimeData>();
        mime->setData(format, bytes);
        QGuiApplication::clipboard()->setMimeData(mime.release());
    }

    // For transcoded images, whose exact bytes depend on the encoder: the signature shows the
    // format, and the 6x4 size, the one makeImage draws, shows that the picture can be decoded.
    static void expectPng(const PastedImage &image)
    {
        EXPECT_EQ(image.extension, u"png"_s);
        EXPECT_TRUE(image.bytes.startsWith("\x89PNG"));
        EXPECT_EQ(QImage::fromData(image.bytes).size(), QSize(6, 4));
    }

    QTemporaryDir m_dir;
    ClipboardImageUtil m_util;
};

TEST_F(ClipboardImageUtilTest, CopiedWebpFileBecomesPngAndJpegFileStaysAsIs)
{
    ASSERT_FALSE(makeImage(m_dir, u"photo.webp"_s).isEmpty());
    copyFiles({m_dir.filePath(u"photo.webp"_s)});
    const auto webp = test::runTask(m_util.readImage());
    ASSERT_TRUE(webp.isSuccess()) << webp.error()->toStdString();
    ASSERT_TRUE(webp.data()->has_value());
    // The first star reaches the optional inside the result, the second the image inside the
    // optional.
    expectPng(**webp.data());

    const QByteArray jpeg = makeImage(m_dir, u"photo.JPEG"_s);
    copyFiles({m_dir.filePath(u"photo.JPEG"_s)});
    const auto jpg = test::runTask(m_util.readImage());
    ASSERT_TRUE(jpg.isSuccess() && jpg.data()->has_value());
    // A JPEG must come back byte for byte, and its extension is given as "jpg" although the file
    // is named ".JPEG".
    EXPECT_EQ(**jpg.data(), (PastedImage{jpeg, u"jpg"_s}));
}

TEST_F(ClipboardImageUtilTest, SkipsUnusableFilesThenFallsBackToRawData)
{
    const QByteArray png = makeImage(m_dir, u"shot.png"_s);
    QFile(m_dir.filePath(u"notes.txt"_s)).open(QIODevice::WriteOnly);
    QFile(m_dir.filePath(u"empty.png"_s)).open(QIODevice::WriteOnly);
    // The usable file comes last, so the read has to pass over a text file, a missing file and an
    // empty one before it.
    copyFiles({m_dir.filePath(u"notes.txt"_s), m_dir.filePath(u"missing.png"_s),
               m_dir.filePath(u"empty.png"_s), m_dir.filePath(u"shot.png"_s)});
    const auto fromFiles = test::runTask(m_util.readImage());
    ASSERT_TRUE(fromFiles.isSuccess() && fromFiles.data()->has_value());
    EXPECT_EQ(**fromFiles.data(), (PastedImage{png, u"png"_s}));

    // No usable file: the raw image data is taken, by its signature.
    auto mime = std::make_unique<QMimeData>();
    // Both forms go into one mime object, because a second setMimeData call would replace the
    // first.
    mime->setUrls({QUrl::fromLocalFile(m_dir.filePath(u"empty.png"_s))});
    mime->setData(u"image/png"_s, png);
    QGuiApplication::clipboard()->setMimeData(mime.release());
    const auto raw = test::runTask(m_util.readImage());
    ASSERT_TRUE(raw.isSuccess() && raw.data()->has_value());
    EXPECT_EQ(**raw.data(), (PastedImage{png, u"png"_s}));
}

TEST_F(ClipboardImageUtilTest, RawBitmapIsTranscodedAndUnknownDataFails)
{
    copyRaw(u"image/bmp"_s, makeImage(m_dir, u"raw.bmp"_s));
    const auto bmp = test::runTask(m_util.readImage());
    ASSERT_TRUE(bmp.isSuccess() && bmp.data()->has_value());
    expectPng(**bmp.data());

    // The text begins with the "BM" mark of a bitmap but holds no picture, so the read must end in
    // a failure rather than in an empty success.
    copyRaw(u"image/bmp"_s, "BM not really a bitmap");
    const auto broken = test::runTask(m_util.readImage());
    ASSERT_TRUE(broken.isFailure());
    EXPECT_EQ(*broken.error(), u"Unsupported clipboard image format"_s);
}

TEST_F(ClipboardImageUtilTest, EmptyClipboardGivesNothing)
{
    const auto empty = test::runTask(m_util.readImage());
    ASSERT_TRUE(empty.isSuccess());
    EXPECT_FALSE(empty.data()->has_value());
}

TEST_F(ClipboardImageUtilTest, WrittenImageReadsBack)
{
    const QByteArray png = makeImage(m_dir, u"copy.png"_s);
    // The bytes are compared below, not just the picture, so writing must keep the original PNG
    // data readable.
    ASSERT_TRUE(test::runTask(m_util.writeImage(png)).isSuccess());
    const auto back = test::runTask(m_util.readImage());
    ASSERT_TRUE(back.isSuccess() && back.data()->has_value());
    EXPECT_EQ(**back.data(), (PastedImage{png, u"png"_s}));
    EXPECT_TRUE(test::runTask(m_util.writeImage("not an image")).isFailure());
}

TEST(ClipboardImageSignatures, DetectedInOrder)
{
    // Bytes of no known kind are reported as "png", as here and for the PDF header below.
    EXPECT_EQ(ClipboardImageUtil::detectImageExtension("abc"), u"png"_s);
    EXPECT_EQ(ClipboardImageUtil::detectImageExtension("\x89PNG\r\n"), u"png"_s);
    EXPECT_EQ(ClipboardImageUtil::detectImageExtension("\xFF\xD8\xFF\xE0"), u"jpg"_s);
    EXPECT_EQ(ClipboardImageUtil::detectImageExtension("GIF89a"), u"gif"_s);
    // The length is passed because the literal holds zero bytes, at which a plain C string would
    // end. RIFF alone is not enough: the WAVE header in the next check falls back to "png".
    EXPECT_EQ(ClipboardImageUtil::detectImageExtension(QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16)),
              u"webp"_s);
    EXPECT_EQ(ClipboardImageUtil::detectImageExtension(QByteArray("RIFF\x10\0\0\0WAVE", 12)),
              u"png"_s);
    EXPECT_EQ(ClipboardImageUtil::detectImageExtension(QByteArray("BM\x36\0", 4)), u"bmp"_s);
    EXPECT_EQ(ClipboardImageUtil::detectImageExtension("%PDF-1.7"), u"png"_s);
    // The given extension is put in lower case; the first name carries the clock's milliseconds,
    // the second is fixed.
    EXPECT_EQ(
        ClipboardImageUtil::buildPastedImageNaming(u"PNG", Instant::fromMillis(1700000000123)),
        (PastedImageNaming{u"image_1700000000123.png"_s, u"image.png"_s}));
}

TEST(StickerAssetUtil, WritesTheAssetToATemporaryFile)
{
    QTemporaryDir temp;
    // The clock is not advanced in this test, so the time in the file name is known beforehand.
    FakeClock clock(Instant::fromMillis(1700000000123));
    StickerAssetUtil util(clock, temp.path());
    // Any bundled resource serves; the word list is one.
    const auto sticker =
        test::runTask(util.materializeToTempFile(u"assets/dictionaries/en_words.txt"_s, u"wave"_s));
    ASSERT_TRUE(sticker.isSuccess()) << sticker.error()->toStdString();
    // The file name joins the sticker's name, the clock's milliseconds and the asset's own
    // extension; the display name below leaves the time out.
    EXPECT_EQ(sticker.data()->path, temp.filePath(u"sticker_wave_1700000000123.txt"_s));
    EXPECT_EQ(sticker.data()->name, u"wave.txt"_s);
    EXPECT_EQ(sticker.data()->sizeBytes, QFileInfo(sticker.data()->path).size());
    EXPECT_GT(sticker.data()->sizeBytes, 0);

    EXPECT_TRUE(test::runTask(util.materializeToTempFile(u"assets/stickers/none.webp"_s, u"x"_s))
                    .isFailure());
}

TEST(UtilAttachmentExtension, NameThenUrlThenFallback)
{
    // The extension in the name wins over the one in the URL and is put in lower case.
    EXPECT_EQ(UtilAttachmentExtension::resolve(u"report.PDF", u"https://x.org/a.bin"), u"pdf"_s);
    // The query is not part of the extension, so "photo.jpeg?size=large&v=2" gives "jpeg".
    EXPECT_EQ(UtilAttachmentExtension::resolve(std::nullopt,
                                               u"https://x.org/files/photo.jpeg?size=large&v=2"),
              u"jpeg"_s);
    // Neither the name nor the URL's last part has a dot, so the third argument decides.
    EXPECT_EQ(UtilAttachmentExtension::resolve(u"README", u"https://x.org/download", u"jpg"),
              u"jpg"_s);
    EXPECT_EQ(UtilAttachmentExtension::resolve(std::nullopt, u"", u"jpg"), u"jpg"_s);
    // The dot in the folder "v1.2" does not count: only the last part of the path is looked at,
    // and without a fallback the answer is empty.
    EXPECT_EQ(UtilAttachmentExtension::resolve(std::nullopt, u"https://x.org/v1.2/file"), u""_s);
}

} // namespace
} // namespace tavrin
