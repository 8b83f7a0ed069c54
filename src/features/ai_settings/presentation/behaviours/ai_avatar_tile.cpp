/*
 * Draws a round avatar button whose source string decides, by prefix and suffix, where the picture
 * comes from. The constructor hands a web raster to a child widget and loads a local file into
 * m_local; paintEvent then draws the disc and ring, the camera, SVG or local picture, and last the
 * badge. Both test the source, so a new kind of source has to be handled in both. No member is
 * changed after construction, so another picture or selection needs a new tile.
 */
#include "features/ai_settings/presentation/behaviours/ai_avatar_tile.h"

#include "features/ai_settings/presentation/behaviours/ai_behaviour_metrics.h"
#include "shared/controls/common_svg.h"
#include "shared/images/common_cached_image.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace tavrin {

AiAvatarTile::AiAvatarTile(ProviderContainer &container, QString source, int tile, int picture,
                           bool selected, int badge, bool dimmed, std::function<void()> tap,
                           QWidget *parent)
    : QAbstractButton(parent)
    , m_source(std::move(source))
    , m_tile(tile)
    , m_picture(picture)
    , m_selected(selected)
    , m_badge(badge)
    , m_dimmed(dimmed)
{
    setCursor(Qt::PointingHandCursor);
    setFixedSize(tile, tile);
    connect(this, &QAbstractButton::clicked, this, std::move(tap));
    if (m_source.startsWith(u"http"_s) && !m_source.endsWith(u".svg"_s)) {
        auto *shown = new CommonCachedImage(
            container, CommonCachedImage::roundPicture(m_source, picture), this);
        // The child covers the middle of the button, so without this it would take the clicks
        // meant for the tile.
        shown->setAttribute(Qt::WA_TransparentForMouseEvents);
        shown->setGeometry((tile - picture) / 2, (tile - picture) / 2, picture, picture);
    } else if (!m_source.isEmpty() && !m_source.startsWith(u"assets/"_s) &&
               !m_source.startsWith(u"http"_s)) {
        // A file that can't be read leaves a null pixmap, and paintEvent then shows the bare disc.
        m_local = QPixmap(m_source);
    }
}

AiAvatarTile::~AiAvatarTile() = default;

void AiAvatarTile::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    const AiBehaviourMetrics &m = aiBehaviourMetrics();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the outline, so the inset of 1 keeps a stroke up to 2 wide inside the
    // widget.
    const QRectF circle = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(m_selected ? QPen(t.brandAccent(), m.selectedRing) : QPen(t.dividerColor));
    painter.setBrush(t.colors.tintedSurface);
    painter.drawEllipse(circle);
    const QRectF picture((m_tile - m_picture) / 2.0, (m_tile - m_picture) / 2.0, m_picture,
                         m_picture);
    // Set after the disc and ring are drawn, so they keep full strength.
    painter.setOpacity(m_dimmed ? m.uploadingOpacity : 1.0);
    if (m_source.isEmpty()) {
        const QRectF camera((m_tile - m.cameraIcon) / 2.0, (m_tile - m.cameraIcon) / 2.0,
                            m.cameraIcon, m.cameraIcon);
        CommonSvg::paint(painter, camera, u"assets/svgs/camera_plus_icon.svg"_s, t.hintColor);
    } else if (m_source.startsWith(u"assets/"_s) || m_source.endsWith(u".svg"_s)) {
        CommonSvg::paint(painter, picture, m_source, std::nullopt);
    } else if (!m_local.isNull()) {
        QPainterPath clip;
        clip.addEllipse(picture);
        painter.setClipPath(clip);
        // Scaled in device pixels to stay sharp: a 40 wide picture at ratio 2 asks for 80, and a
        // 200x100 file becomes 160x80.
        const QPixmap scaled =
            m_local.scaled(picture.size().toSize() * devicePixelRatioF(),
                           Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        painter.drawPixmap(picture, scaled, QRectF(QPointF(), QSizeF(scaled.size())));
        // The badge lies at the corner, outside the picture's circle, and would be cut off by the
        // clip.
        painter.setClipping(false);
    }
    painter.setOpacity(1.0);
    if (m_badge > 0) {
        // Bottom right corner: a badge of 20 on a tile of 64 starts at 44, 44.
        const QRectF badge(m_tile - m_badge, m_tile - m_badge, m_badge, m_badge);
        painter.setPen(QPen(AppColors::white(), m.selectedRing));
        painter.setBrush(t.colors.success);
        painter.drawEllipse(badge.adjusted(1, 1, -1, -1));
        const qreal mark = m_badge * m.checkMarkFactor;
        CommonSvg::paint(
            painter,
            QRectF(badge.center().x() - mark / 2, badge.center().y() - mark / 2, mark, mark),
            u"assets/svgs/check_icon.svg"_s, AppColors::white());
    }
}

} // namespace tavrin
