/*
 * Paints a round avatar into a given box, either as a photo clipped to a circle or as a coloured
 * disc with an initial. The painter's state is saved and restored around it, so the clip, pen and
 * font don't leak into what the caller draws next.
 */
#include "features/chat/presentation/message_view/bubble_painting.h"

#include "shared/images/common_cached_avatar.h"
#include "shared/theme/theme_controller.h"
#include "utils/text/text_helpers.h"

#include <QPainterPath>

namespace tavrin {

void paintBubbleAvatar(QPainter &painter, const QRect &box, const QString &name,
                       const std::optional<QString> &profile, const BubbleLayoutContext &context)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    QImage photo;
    if (profile && !profile->isEmpty() && context.picture)
        photo = context.picture(*profile);
    if (!photo.isNull()) {
        QPainterPath clip;
        clip.addEllipse(QRectF(box));
        painter.setClipPath(clip);
        // Fills the box and lets the longer side spill over: a 400 by 200 photo in a 32 box
        // becomes 64 by 32, drawn from x -16, and the clip cuts 16 pixels off each side.
        const QSize scaled = photo.size().scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        const QRect target(box.center().x() - scaled.width() / 2 + 1,
                           box.center().y() - scaled.height() / 2 + 1, scaled.width(),
                           scaled.height());
        painter.drawImage(target, photo);
    } else {
        const AppTheme &t = theme();
        painter.setPen(Qt::NoPen);
        painter.setBrush(senderAvatarColor(name));
        painter.drawEllipse(QRectF(box));
        QFont font = t.font(t.text.labelMedium);
        font.setPixelSize(std::max(8, int(box.height() * 0.45)));
        painter.setFont(font);
        painter.setPen(t.scheme.onPrimary.isValid() ? t.scheme.onPrimary : t.scheme.surface);
        painter.drawText(box, Qt::AlignCenter, CommonCachedAvatar::initialOf(name));
    }
    painter.restore();
}

} // namespace tavrin
