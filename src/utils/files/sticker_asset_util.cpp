#include "utils/files/sticker_asset_util.h"

#include "core/logging/dev_log.h"
#include "core/storage/private_files.h"
#include "utils/logging.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>
#include <QtConcurrentRun>

#include <QCoroFuture>

#include <utility>

using namespace Qt::StringLiterals;

namespace tavrin {

StickerAssetUtil::StickerAssetUtil(Clock &clock, QString tempFolder)
    : m_clock(&clock)
    , m_tempFolder(tempFolder.isEmpty() ? privateTemporaryFolder() : std::move(tempFolder))
{
}

// Named, not anonymous: the sticker coroutine keeps these types in its frame.
namespace sticker_files {

Failure stickerFailure(const QString &identifier, const QString &assetPath, const QString &error)
{
    devWarn(lcStickerAssetUtil(), u"StickerAssetUtil",
            u"Failed to materialize sticker "_s + identifier + u" ("_s + assetPath + u"): "_s +
                error);
    return Failure{error, {}};
}

// Stickers are sent as pictures of this side, whatever size they are shown at.
constexpr int kStickerSide = 512;

struct StickerBytes {
    QByteArray bytes;
    QString error;
};

/// The bytes of a bundled sticker. The bundle keeps stickers as drawings
/// ("x.svg" for "x.webp"): a raster name without a raster resource is drawn
/// from its drawing and encoded in the format its extension names. Pure: runs
/// on a worker thread.
StickerBytes readSticker(QString resource, QString extension)
{
    QFile asset(resource);
    if (asset.open(QIODevice::ReadOnly))
        return {asset.readAll(), {}};
    const QString drawing = resource.left(resource.lastIndexOf(u'.')) + u".svg"_s;
    const QByteArray format = extension.toLatin1();
    if (extension.isEmpty() || extension == u"svg" || !QFile::exists(drawing) ||
        !QImageWriter::supportedImageFormats().contains(format))
        return {{}, asset.errorString()};
    QSvgRenderer renderer(drawing);
    if (!renderer.isValid())
        return {{}, u"the sticker drawing cannot be read"_s};
    QImage image(kStickerSide, kStickerSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        return {{}, writer.errorString()};
    return {bytes, {}};
}

Result<StickerFile> writeSticker(const StickerBytes &read, const QString &assetPath,
                                 const QString &identifier, const QString &extension,
                                 const QString &tempFolder, Instant now)
{
    if (read.bytes.isEmpty())
        return stickerFailure(identifier, assetPath,
                              read.error.isEmpty() ? u"the sticker is empty"_s : read.error);
    const QByteArray &bytes = read.bytes;
    const QString path = QDir(tempFolder)
                             .filePath(u"sticker_"_s + identifier + u'_' +
                                       QString::number(now.millis()) + u'.' + extension);
    QFile out(path);
    if (!openPrivateFile(out) || out.write(bytes) != bytes.size() || !out.flush())
        return stickerFailure(identifier, assetPath, out.errorString());
    out.close();
    devLog(lcStickerAssetUtil(), u"StickerAssetUtil",
           u"materialized "_s + identifier + u" ("_s + QString::number(bytes.size()) +
               u" bytes) to "_s + path);
    return Result<StickerFile>::success(
        StickerFile{path, identifier + u'.' + extension, bytes.size()});
}

} // namespace sticker_files

QCoro::Task<Result<StickerFile>> StickerAssetUtil::materializeToTempFile(QString assetPath,
                                                                         QString identifier) const
{
    // Assets are bundled as resources; "assets/x.webp" is ":/assets/x.webp".
    const QString resource = assetPath.startsWith(u':') ? assetPath : u":/"_s + assetPath;
    const qsizetype dot = assetPath.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : assetPath.mid(dot + 1).toLower();
    const QString tempFolder = m_tempFolder;
    Clock *clock = m_clock;
    // Drawing and encoding a sticker takes a while: off the UI thread.
    const sticker_files::StickerBytes read =
        co_await QtConcurrent::run(sticker_files::readSticker, resource, extension);
    co_return sticker_files::writeSticker(read, assetPath, identifier, extension, tempFolder,
                                          clock->now());
}

} // namespace tavrin
