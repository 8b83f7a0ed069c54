/*
 * Runs ImageDownscaleUtil on real image files and checks the scaled copy, the inputs that must
 * come back as they were, and the clearing of old copies. ImageMagick draws the gradients, make()
 * hands out copies of them, and downscale() waits up to 30 seconds for the task. Sources and
 * results live in separate temporary directories, so a test can list the second one to see what
 * was written. The fake clock starts at the real time, in step with the times the file system
 * gives to new files.
 */
#include "utils/images/image_downscale_util.h"
#include "utils/images/jpeg_exif.h"

#include "core/time/fake_clock.h"
#include "support/run_task.h"
#include "utils/utils_test_printers.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Tries the more specific program name first. An empty string means that neither was found, and
// SetUp turns that into a failure.
QString imageMagickConvert()
{
    for (const auto &name : {u"convert-im6.q16"_s, u"convert"_s}) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

// A little-endian EXIF block: Make "Tavrin" and Orientation 6 (turn 90° clockwise).
QByteArray exifTurnedClockwise()
{
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    // The header says that the directory starts at offset 8, right behind it.
    QByteArray tiff("II\x2A\0\x08\0\0\0", 8);
    auto u16 = [&tiff](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        tiff.append(b, 2);
    };
    auto u32 = [&tiff](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        tiff.append(b, 4);
    };
    u16(2); // entries
    u16(0x010F);
    u16(2);
    u32(7);
    // Offsets count from the TIFF header, not from the Exif prefix: 8 header bytes, 2 for the
    // entry count, two entries of 12 and 4 for the next-directory link make 38. Another entry
    // would move the text by 12.
    u32(38); // Make, ASCII, 7 bytes at offset 38
    u16(0x0112);
    u16(3);
    u32(1);
    // A 16-bit value fills only the first half of the four-byte value field. The zero after it
    // pads the entry to its 12 bytes.
    u16(6);
    u16(0);
    u32(0); // no next directory
    tiff.append("Tavrin\0", 7);
    return QByteArray("Exif\0\0", 6) + tiff;
}

class ImageDownscaleUtilTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(imageMagickConvert().isEmpty())
            << "ImageMagick (Debian package imagemagick) is needed";
        ASSERT_TRUE(m_source.isValid() && m_temp.isValid());
    }

    // ImageMagick is slow at photo sizes: each size is made once per run and copied.
    QString make(const QString &name, const QString &size)
    {
        const QString path = m_source.filePath(name);
        const QString format = QFileInfo(name).suffix().toLower();
        // Static, so the cache outlives a single fixture. Files are keyed by size and lower-case
        // format: camera.jpg and wide.JPG both come from 4000x3000.jpg.
        static QTemporaryDir made;
        const QString cached = made.filePath(size + u'.' + format);
        if (!QFileInfo::exists(cached))
            convert(cached, format, size);
        // QFile::copy does not overwrite, so a name can be made only once within a test. The
        // source directory is new for each test.
        EXPECT_TRUE(QFile::copy(cached, path)) << name.toStdString();
        return path;
    }

    static void convert(const QString &path, const QString &format, const QString &size)
    {
        QProcess process;
        // The prefix, as in "jpg:", fixes the output format. The arguments go to the program
        // without a shell, so paths need no quoting.
        process.start(imageMagickConvert(), {u"-size"_s, size, u"gradient:red-blue"_s,
                                             u"-quality"_s, u"95"_s, format + u':' + path});
        EXPECT_TRUE(process.waitForFinished(60000) && process.exitCode() == 0)
            << path.toStdString();
    }

    DownscaledImage downscale(const QString &path)
    {
        return test::runTask(m_util.forUpload(path, QFileInfo(path).size()),
                             std::chrono::seconds(30));
    }

    // Decodes the whole image, because QImageReader::size() gives the stored size before any EXIF
    // turn.
    static QSize uprightSize(const QString &path)
    {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        return reader.read().size();
    }

    QTemporaryDir m_source;
    QTemporaryDir m_temp;
    FakeClock m_clock{*Instant::fromDateTime(QDateTime::currentDateTimeUtc())};
    // Declared last because it is built from the clock and the directory above, and is destroyed
    // before them.
    ImageDownscaleUtil m_util{m_clock, m_temp.path()};
};

// The turn makes the height the long edge, so 3000x4000 becomes 1440x1920 (3000 * 1920 / 4000 =
// 1440). The pixels themselves must be turned and the orientation entry dropped, or a viewer would
// turn the copy a second time.
TEST_F(ImageDownscaleUtilTest, TurnedJpegIsScaledUprightAndKeepsItsOtherExif)
{
    const QString path = make(u"camera.jpg"_s, u"4000x3000"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray withExif = insertExif(file.readAll(), exifTurnedClockwise());
    file.close();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(withExif);
    file.close();
    ASSERT_EQ(uprightSize(path), QSize(3000, 4000)); // the source really is turned

    const DownscaledImage result = downscale(path);
    ASSERT_TRUE(result.resized);
    EXPECT_TRUE(QFileInfo(result.path).fileName().startsWith(u"resized_"_s));
    EXPECT_TRUE(result.path.endsWith(u".jpg"_s));
    EXPECT_EQ(result.sizeBytes, QFileInfo(result.path).size());
    EXPECT_LT(result.sizeBytes, withExif.size());

    QImageReader reader(result.path);
    EXPECT_EQ(reader.transformation(), QImageIOHandler::TransformationNone);
    EXPECT_EQ(reader.size(), QSize(1440, 1920));
    QFile copy(result.path);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    const QByteArray copied = copy.readAll();
    EXPECT_TRUE(copied.contains("Tavrin"));
    const auto keptExif = exifWithoutOrientation(copied);
    ASSERT_TRUE(keptExif.has_value());
    // Steps over the 6-byte Exif prefix and the 8-byte TIFF header to the entry count, which was 2
    // in the inserted block.
    EXPECT_EQ(qFromLittleEndian<quint16>(keptExif->constData() + 6 + 8), 1); // one entry left: Make
}

// The limit of 1920 applies to whichever edge is longer. An upper-case suffix still counts as
// JPEG, PNG stays PNG, and two sources must not share one result file.
TEST_F(ImageDownscaleUtilTest, ScalesTheLongEdgeToTheLimit)
{
    const DownscaledImage wide = downscale(make(u"wide.JPG"_s, u"4000x3000"_s));
    ASSERT_TRUE(wide.resized);
    EXPECT_EQ(uprightSize(wide.path), QSize(1920, 1440));
    const DownscaledImage tall = downscale(make(u"tall.png"_s, u"3000x4000"_s));
    ASSERT_TRUE(tall.resized);
    EXPECT_TRUE(tall.path.endsWith(u".png"_s));
    EXPECT_EQ(uprightSize(tall.path), QSize(1440, 1920));
    EXPECT_NE(wide.path, tall.path);
}

TEST_F(ImageDownscaleUtilTest, OtherFilesComeBackUnchanged)
{
    const auto unchanged = [this](const QString &path) {
        const DownscaledImage result = downscale(path);
        // Compares the whole result: the source path itself, its size on disk and no resized flag.
        EXPECT_EQ(result, (DownscaledImage{path, QFileInfo(path).size(), false}))
            << path.toStdString();
    };
    // A long edge of exactly 1920 is within the limit.
    unchanged(make(u"hd.jpg"_s, u"1920x1080"_s));
    unchanged(make(u"big.webp"_s, u"300x200"_s));
    unchanged(make(u"big.gif"_s, u"300x200"_s));
    unchanged(make(u"big.bmp"_s, u"300x200"_s));
    QDir(m_source.path()).mkpath(u"album.jpg"_s);
    // Only the directory is called .jpg here. The photo is large enough to be scaled, so it would
    // come back changed if the extension were taken from the whole path.
    QFile::copy(make(u"x.jpg"_s, u"4000x3000"_s), m_source.filePath(u"album.jpg/photo"_s));
    unchanged(m_source.filePath(u"album.jpg/photo"_s));
    QFile corrupt(m_source.filePath(u"corrupt.jpg"_s));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    // Starts with JPEG marker bytes but holds no image, so the decoder has to fail and the source
    // must be handed back.
    corrupt.write("\xFF\xD8\xFF not really a jpeg");
    corrupt.close();
    unchanged(corrupt.fileName());
    const DownscaledImage missing = downscale(m_source.filePath(u"missing.jpg"_s));
    EXPECT_FALSE(missing.resized);
    // None of the inputs above, the failed decode included, may leave a file behind.
    EXPECT_EQ(QDir(m_temp.path()).entryList(QDir::Files), QStringList());
}

// The ages of 25 and 23 hours lie on either side of the one-day limit, and the 48-hour file shows
// that only names with the resized_ prefix are swept. The second downscale by the same object must
// not sweep again, so a 30-hour copy added in between survives.
TEST_F(ImageDownscaleUtilTest, FirstDownscaleSweepsDayOldCopiesOnce)
{
    const auto touch = [this](const QString &name, std::chrono::hours age) {
        QFile file(m_temp.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.flush(); // a later flush would move the time again
        // Ages count back from the fake clock: 25 hours becomes minus 90000 seconds.
        EXPECT_TRUE(file.setFileTime(m_clock.now().toDateTime().addSecs(-age.count() * 3600),
                                     QFileDevice::FileModificationTime));
    };
    touch(u"resized_old.jpg"_s, std::chrono::hours(25));
    touch(u"resized_recent.jpg"_s, std::chrono::hours(23));
    touch(u"other_old.jpg"_s, std::chrono::hours(48));
    const QString photo = make(u"photo.jpg"_s, u"4000x3000"_s);
    ASSERT_TRUE(downscale(photo).resized);
    EXPECT_FALSE(QFileInfo::exists(m_temp.filePath(u"resized_old.jpg"_s)));
    EXPECT_TRUE(QFileInfo::exists(m_temp.filePath(u"resized_recent.jpg"_s)));
    EXPECT_TRUE(QFileInfo::exists(m_temp.filePath(u"other_old.jpg"_s)));

    touch(u"resized_old_again.jpg"_s, std::chrono::hours(30));
    ASSERT_TRUE(downscale(photo).resized);
    EXPECT_TRUE(QFileInfo::exists(m_temp.filePath(u"resized_old_again.jpg"_s)));
}

// Both slash and backslash end a directory, so the dot in pics.d gives no extension. Of several
// dots the last one counts, and the result is in lower case.
TEST(ImageDownscaleUtil, ExtensionOfTheFileNameOnly)
{
    EXPECT_EQ(ImageDownscaleUtil::extensionOf(u"/a/b/photo.JPG"), u"jpg"_s);
    EXPECT_EQ(ImageDownscaleUtil::extensionOf(u"C:\\pics.d\\photo"), u""_s);
    EXPECT_EQ(ImageDownscaleUtil::extensionOf(u"archive.tar.png"), u"png"_s);
}

} // namespace
} // namespace tavrin
