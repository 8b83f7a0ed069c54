/*
 * Turns a fixed list of SVG assets into small transparent images for the watermark, away from the
 * UI thread. The provider hands the asset list to rasterizeWatermarkIcons on a worker thread,
 * which draws the files one at a time through rasterizeOne. A file that fails yields no image and
 * the rest carry on, so the result can be shorter than the list, or empty.
 */
#include "shared/decoration/watermark_icons.h"

#include "shared/logging.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

QString watermarkAssetFile(const QString &asset)
{
    // Resource and absolute paths pass unchanged; a relative "assets/a.svg" becomes
    // ":/assets/a.svg".
    if (asset.startsWith(u':') || asset.startsWith(u'/'))
        return asset;
    return u":/"_s + asset;
}

std::optional<QImage> rasterizeOne(const QString &asset)
{
    const QString file = watermarkAssetFile(asset);
    if (!QFile::exists(file))
        return std::nullopt;
    QSvgRenderer renderer;
    if (!renderer.load(file) || !renderer.isValid())
        return std::nullopt;
    const QSizeF natural = renderer.defaultSize();
    const qreal w = natural.width();
    const qreal h = natural.height();
    // The longer side is fitted to 64: a 24 × 48 drawing is scaled by 1.33 to 32 × 64 and starts
    // at x 16, y 0. A missing size skips the division by zero.
    const qreal scale = (w > 0 && h > 0) ? kWatermarkIconSide / qMax(w, h) : 1.0;
    QImage image(kWatermarkIconSide, kWatermarkIconSide, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before drawing.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF drawn(w * scale, h * scale);
    renderer.render(&p, QRectF(QPointF((kWatermarkIconSide - drawn.width()) / 2,
                                       (kWatermarkIconSide - drawn.height()) / 2),
                               drawn));
    // The painter has to let go of the image before it is moved into the return value.
    p.end();
    return image;
}

} // namespace

QStringList watermarkIconAssets()
{
    return {
        u"assets/svgs/nav/chat_icon.svg"_s,           u"assets/svgs/nav/ask_sidebar_icon.svg"_s,
        u"assets/svgs/nav/notification_icon.svg"_s,   u"assets/svgs/nav/note_sidebar_icon.svg"_s,
        u"assets/svgs/announcement_icon.svg"_s,       u"assets/svgs/nav/contact_icon.svg"_s,
        u"assets/svgs/nav/event_calendar_icon.svg"_s, u"assets/svgs/nav/meeting_minute_icon.svg"_s};
}

QList<QImage> rasterizeWatermarkIcons(const QStringList &assets)
{
    QList<QImage> icons;
    for (const QString &asset : assets) {
        if (std::optional<QImage> image = rasterizeOne(asset)) {
            icons.append(std::move(*image));
            continue;
        }
        // Later images close the gap, so an index in the result need not match the index in
        // `assets`.
        qCWarning(lcUiKit).noquote() << "rasterizeWatermarkIcons: watermark glyph" << asset
                                     << "failed to rasterize — the stamp falls back to text only";
    }
    return icons;
}

const FutureProvider<QList<QImage>> watermarkIconsProvider{
    [](Ref) -> QCoro::Task<QList<QImage>> {
        // The images are plain values: a disposal meanwhile just drops them.
        co_return co_await QtConcurrent::run(rasterizeWatermarkIcons, watermarkIconAssets());
    },
    ProviderOptions{.name = "watermarkIconsProvider"}};

} // namespace tavrin
