#include "utils/files/sticker_asset_util.h"

#include "core/logging/dev_log.h"
#include "utils/logging.h"

#include <QDir>
#include <QFile>

#include <utility>

using namespace Qt::StringLiterals;

namespace tavrin {

StickerAssetUtil::StickerAssetUtil(Clock &clock, QString tempFolder)
    : m_clock(&clock)
    , m_tempFolder(tempFolder.isEmpty() ? QDir::tempPath() : std::move(tempFolder))
{
}

namespace {

Failure stickerFailure(const QString &identifier, const QString &assetPath, const QString &error)
{
    devWarn(lcStickerAssetUtil(), u"StickerAssetUtil",
            u"Failed to materialize sticker "_s + identifier + u" ("_s + assetPath + u"): "_s +
                error);
    return Failure{error, {}};
}

Result<StickerFile> writeSticker(const QString &assetPath, const QString &identifier,
                                 const QString &tempFolder, Instant now)
{
    // Assets are bundled as resources; "assets/x.png" is ":/assets/x.png".
    const QString resource = assetPath.startsWith(u':') ? assetPath : u":/"_s + assetPath;
    QFile asset(resource);
    if (!asset.open(QIODevice::ReadOnly))
        return stickerFailure(identifier, assetPath, asset.errorString());
    const QByteArray bytes = asset.readAll();

    const qsizetype dot = assetPath.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : assetPath.mid(dot + 1).toLower();
    const QString path = QDir(tempFolder)
                             .filePath(u"sticker_"_s + identifier + u'_' +
                                       QString::number(now.millis()) + u'.' + extension);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() ||
        !out.flush())
        return stickerFailure(identifier, assetPath, out.errorString());
    out.close();
    devLog(lcStickerAssetUtil(), u"StickerAssetUtil",
           u"materialized "_s + identifier + u" ("_s + QString::number(bytes.size()) +
               u" bytes) to "_s + path);
    return Result<StickerFile>::success(
        StickerFile{path, identifier + u'.' + extension, bytes.size()});
}

} // namespace

QCoro::Task<Result<StickerFile>> StickerAssetUtil::materializeToTempFile(QString assetPath,
                                                                         QString identifier) const
{
    // Sticker assets are small: read and written at once on the UI thread.
    co_return writeSticker(assetPath, identifier, m_tempFolder, m_clock->now());
}

} // namespace tavrin
