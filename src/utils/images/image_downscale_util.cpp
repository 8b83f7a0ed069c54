/*
 * Makes a smaller copy of a JPEG or PNG for upload and falls back to the original when that fails
 * or does not pay. forUpload reads the file itself, hands the bytes to resizeToLongEdge on a pool
 * thread and, once resumed, sweeps old copies and writes the new one. An empty optional from the
 * resize step means "keep the original", whether the image is small enough, unreadable or no
 * smaller after encoding. The sweep flag and name counter have no lock; the static resize step
 * does not touch them.
 */
#include "utils/images/image_downscale_util.h"

#include "core/logging/dev_log.h"
#include "core/storage/private_files.h"
#include "utils/images/jpeg_exif.h"
#include "utils/logging.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <algorithm>
#include <chrono>
#include <utility>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kDownscaleComponent = u"ImageDownscaleUtil";
constexpr std::chrono::seconds kStaleResizedCopyAge{86400};

// Bytes and extension are moved into the task, so the worker depends on nothing in the suspended
// coroutine.
QFuture<std::optional<QByteArray>> startResize(QByteArray bytes, QString extension)
{
    return QtConcurrent::run(&ImageDownscaleUtil::resizeToLongEdge, std::move(bytes),
                             std::move(extension), ImageDownscaleUtil::kMaxLongEdge,
                             ImageDownscaleUtil::kJpegQuality);
}

} // namespace

ImageDownscaleUtil::ImageDownscaleUtil(Clock &clock, QString tempFolder)
    : m_clock(&clock)
    , m_tempFolder(tempFolder.isEmpty() ? QDir::tempPath() : std::move(tempFolder))
{
}

QString ImageDownscaleUtil::extensionOf(QStringView path)
{
    const qsizetype separator = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const QStringView name = path.mid(separator + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // A leading dot counts here: ".jpg" gives "jpg", unlike in
    // UtilAttachmentExtension::pathExtension.
    return dot < 0 ? QString() : name.mid(dot + 1).toString().toLower();
}

std::optional<QByteArray> ImageDownscaleUtil::resizeToLongEdge(QByteArray bytes, QString extension,
                                                               int maxLongEdge, int jpegQuality)
{
    QBuffer input(&bytes);
    QImageReader reader(&input);
    // Pixels are turned upright while decoding, so the copy drops the orientation entry.
    reader.setAutoTransform(true);
    // Asks for the stored size before decoding, so images that are small enough leave without
    // their pixels being read.
    QSize stored = reader.size();
    if (!stored.isValid())
        return std::nullopt;
    // Each quarter-turn transformation, mirrored or not and 270° as well, contains the Rotate90
    // bit, so one test tells whether width and height swap.
    const bool transposed =
        reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize upright = transposed ? stored.transposed() : stored;
    const int longEdge = std::max(upright.width(), upright.height());
    if (longEdge <= maxLongEdge)
        return std::nullopt;
    // With a limit of 1920, 4000 × 3000 becomes 1920 × 1440; the short side is rounded.
    QSize target =
        upright.width() >= upright.height()
            ? QSize(maxLongEdge, qRound(double(upright.height()) * maxLongEdge / upright.width()))
            : QSize(qRound(double(upright.width()) * maxLongEdge / upright.height()), maxLongEdge);
    // The short side of a very thin image can round to 0: 10000 × 2 at 1920 gives 0.384, hence 0,
    // raised to 1.
    target = target.expandedTo(QSize(1, 1));
    // The codec decodes straight to the target size (scaling applies before the turn).
    reader.setScaledSize(transposed ? target.transposed() : target);
    const QImage image = reader.read();
    if (image.isNull()) {
        qCWarning(lcImageDownscaleUtil) << "engine returned no pixels; keeping original";
        return std::nullopt;
    }

    const bool png = extension == u"png"_s;
    QByteArray encoded;
    QBuffer output(&encoded);
    output.open(QIODevice::WriteOnly);
    QImageWriter writer(&output, png ? "png" : "jpeg");
    if (!png)
        writer.setQuality(jpegQuality);
    // JPEG has no alpha channel, so the image is converted to RGB32 first; PNG is written as
    // decoded.
    if (!writer.write(png ? image : image.convertToFormat(QImage::Format_RGB32)))
        return std::nullopt;
    if (!png) {
        if (const auto exif = exifWithoutOrientation(bytes))
            encoded = insertExif(encoded, *exif);
    }
    // Compared after the Exif block is added, so the size judged is the size uploaded.
    if (encoded.size() >= bytes.size())
        return std::nullopt;
    return encoded;
}

void ImageDownscaleUtil::sweepStaleTempFiles()
{
    if (m_swept)
        return;
    // Set before the scan, so files that could not be deleted are not tried again by this
    // instance.
    m_swept = true;
    const QDateTime cutoff = (m_clock->now() - kStaleResizedCopyAge).toDateTime();
    QDirIterator it(m_tempFolder, {u"resized_*"_s}, QDir::Files | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        if (file.lastModified() <= cutoff && !QFile::remove(file.filePath()))
            qCWarning(lcImageDownscaleUtil)
                << "stale temp sweep failed: could not delete" << file.fileName();
    }
}

QCoro::Task<DownscaledImage> ImageDownscaleUtil::forUpload(QString path, qint64 sizeBytes)
{
    const DownscaledImage unchanged{path, sizeBytes, false};
    const QString extension = extensionOf(path);
    if (extension != u"jpg"_s && extension != u"jpeg"_s && extension != u"png"_s)
        co_return unchanged;

    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) {
        devWarn(lcImageDownscaleUtil(), kDownscaleComponent,
                u"downscale failed for "_s + path + u": "_s + source.errorString());
        co_return unchanged;
    }
    QByteArray bytes = source.readAll();
    source.close();
    // Taken before the bytes are moved away, for the log line.
    const qint64 oldSize = bytes.size();
    const std::optional<QByteArray> resized = co_await startResize(std::move(bytes), extension);
    if (!resized)
        co_return unchanged;

    sweepStaleTempFiles();
    // The counter keeps names apart when two copies fall in the same microsecond.
    const QString target = QDir(m_tempFolder)
                               .filePath(u"resized_"_s + QString::number(m_clock->now().micros()) +
                                         u'_' + QString::number(m_sequence++) + u'.' + extension);
    QFile out(target);
    // The flush pushes buffered bytes out, so a write error such as a full disk shows here and not
    // after success is reported.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnlyFile) ||
        out.write(*resized) != resized->size() || !out.flush()) {
        devWarn(lcImageDownscaleUtil(), kDownscaleComponent,
                u"downscale failed for "_s + path + u": "_s + out.errorString());
        out.remove();
        co_return unchanged;
    }
    out.close();
    devLog(lcImageDownscaleUtil(), kDownscaleComponent,
           u"downscaled "_s + path + u": "_s + QString::number(oldSize) + u" B -> "_s +
               QString::number(resized->size()) + u" B"_s);
    co_return DownscaledImage{target, resized->size(), true};
}

} // namespace tavrin
