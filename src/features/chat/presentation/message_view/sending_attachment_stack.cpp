/*
 * Lays out and paints the small pile of attachments of a message being sent. side and tileRect
 * derive the geometry from the number of attachments, measure passes the side on, and paint moves
 * the origin to the pile's corner so that the same rectangles serve for drawing. The tiles go down
 * back to front and the badge comes last. Pictures are asked for during paint, through callbacks
 * that may be empty.
 */
#include "features/chat/presentation/message_view/sending_attachment_stack.h"

#include "features/chat/presentation/message_view/bubble_metrics.h"
#include "shared/controls/common_svg.h"
#include "shared/images/image_painting.h"
#include "shared/sheets/elevation_shadow.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"
#include "utils/icons/file_extension_icon_util.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPainterPath>

#include <algorithm>

namespace tavrin {

SendingAttachmentStack::SendingAttachmentStack(QList<Attachment> attachments, bool isSending,
                                               std::function<QImage(const QString &)> picture,
                                               std::function<QImage(const QString &)> devicePicture)
    : m_attachments(std::move(attachments))
    , m_isSending(isSending)
    , m_picture(std::move(picture))
    , m_devicePicture(std::move(devicePicture))
{
}

int SendingAttachmentStack::side() const
{
    if (m_attachments.isEmpty())
        return 0;
    // The cap of 3 is repeated in tileRect and paint and has to agree in all three places. Three
    // tiles give 150 + 8 * 2 = 166.
    const int shown = int(std::min<qsizetype>(m_attachments.size(), 3));
    return kTile + kShift * (shown - 1);
}

QRect SendingAttachmentStack::tileRect(int i) const
{
    const int shown = int(std::min<qsizetype>(m_attachments.size(), 3));
    // Counts back from the last shown tile: of three, tile 0 sits at 16 and tile 2 at 0, so the
    // front tile ends at 166, the pile's side.
    const int offset = (shown - 1 - i) * kShift;
    return {offset, offset, kTile, kTile};
}

std::optional<QString> SendingAttachmentStack::badgeText() const
{
    if (m_attachments.size() < 2)
        return std::nullopt;
    return QStringLiteral(u"× %1").arg(m_attachments.size());
}

std::optional<QString> SendingAttachmentStack::extensionLabel(const Attachment &attachment)
{
    const QString name = attachment.fileName.value_or(QString());
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return std::nullopt;
    // "archive.tar.gz" gives "GZ"; a name ending in a dot gives an empty label rather than none.
    return name.mid(dot + 1).toUpper();
}

QSize SendingAttachmentStack::measure(int) const
{
    return {side(), side()};
}

void SendingAttachmentStack::paint(QPainter &p, const QRect &rect, const BubblePaintState &) const
{
    if (m_attachments.isEmpty())
        return;
    const AppTheme &t = theme();
    const BubbleTextStyles s = bubbleTextStyles(t);
    const int shown = int(std::min<qsizetype>(m_attachments.size(), 3));
    p.save();
    p.translate(rect.topLeft());
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Back to front: the third attachment first, the first one last.
    for (int i = shown - 1; i >= 0; --i) {
        const Attachment &a = m_attachments[i];
        const QRectF tile(tileRect(i));
        paintElevationShadow(p, tile, 8, t.elevation.raised, bubbleShadow(t));
        p.setPen(Qt::NoPen);
        p.setBrush(t.scheme.surface);
        p.drawRoundedRect(tile, 8, 8);
        // Leaves a 2-pixel rim of the surface colour; the clip's radius of 6 is the tile's 8 less
        // that rim.
        const QRectF inner = tile.adjusted(2, 2, -2, -2);
        QPainterPath clip;
        clip.addRoundedRect(inner, 6, 6);
        // Confines the clip to this tile. Without the save and its restore, the next tile would
        // also be cut to this one's shape.
        p.save();
        p.setClipPath(clip, Qt::IntersectClip);
        if (a.type == AttachmentType::Image) {
            // A picked file is drawn from the device only: its upload's
            // address may not serve it yet.
            QImage image;
            const bool picked = a.localPath && !a.localPath->isEmpty();
            const QString remote = a.fileResizeUrl.value_or(a.fileUrl);
            if (picked && m_devicePicture)
                image = m_devicePicture(*a.localPath);
            else if (!picked && !remote.isEmpty() && m_picture)
                image = m_picture(remote);
            if (image.isNull()) {
                paintBrokenImageBox(p, inner);
            } else {
                // Fills the square and lets the clip cut the excess: a 400 by 200 picture becomes
                // 292 by 146 in the 146 square, with 73 hidden on either side.
                const QSizeF scaled =
                    QSizeF(image.size()).scaled(inner.size(), Qt::KeepAspectRatioByExpanding);
                p.drawImage(
                    QRectF(inner.center() - QPointF(scaled.width(), scaled.height()) / 2, scaled),
                    image);
            }
        } else {
            // Raised above the middle to make room for the extension: the icon ends 12 below the
            // centre and the label starts 4 further down.
            const QRectF icon(inner.center().x() - 20, inner.center().y() - 28, 40, 40);
            CommonSvg::paint(p, icon, FileExtensionIconUtil::iconFor(a.fileName), std::nullopt);
            if (const auto ext = extensionLabel(a)) {
                const QFontMetrics fm(s.label12Semi);
                p.setFont(s.label12Semi);
                p.setPen(t.hintColor);
                p.drawText(
                    QRectF(inner.left() + 6, icon.bottom() + 4, inner.width() - 12, fm.height()),
                    Qt::AlignCenter, fm.elidedText(*ext, Qt::ElideRight, int(inner.width()) - 12));
            }
        }
        // The front tile is painted last, so the scrim and arc lie on top of the pile; drawn
        // inside the clip, they keep to its rounded corners.
        if (i == 0 && m_isSending) {
            p.fillRect(inner, AppColors::withAlpha(AppColors::black(), 0.35));
            p.setPen(QPen(AppColors::white(), 2, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            // Qt takes sixteenths of a degree, anticlockwise from three o'clock, so this starts at
            // the top and runs clockwise to nine o'clock.
            p.drawArc(QRectF(inner.center().x() - 11, inner.center().y() - 11, 22, 22), 90 * 16,
                      -270 * 16);
        }
        p.restore();
    }
    // Painted outside the tile clips, 6 in from the pile's lower right corner, which is also the
    // front tile's.
    if (const auto badge = badgeText()) {
        QFont font = s.caption11;
        font.setWeight(QFont::DemiBold);
        const QFontMetrics fm(font);
        const int w = fm.horizontalAdvance(*badge) + 12;
        const int h = fm.height() + 4;
        const QRectF b(side() - w - 6, side() - h - 6, w, h);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::withAlpha(AppColors::black(), 0.6));
        p.drawRoundedRect(b, 10, 10);
        p.setFont(font);
        p.setPen(AppColors::white());
        p.drawText(b, Qt::AlignCenter, *badge);
    }
    p.restore();
}

BubbleHit SendingAttachmentStack::hitTest(const QRect &, QPoint) const
{
    // The pile has no actions.
    return {};
}

} // namespace tavrin
