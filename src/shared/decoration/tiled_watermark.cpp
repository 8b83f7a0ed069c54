/*
 * Covers a widget with a slanted grid of repeated text stamps. The colour is settled on each
 * repaint, then paintStamps measures the texts, has layoutStamp place the parts of one stamp, and
 * repeats that stamp over an area larger than the box. Painting reads the current options and
 * theme each time, so changing either needs no more than an update(). The layout and painting
 * functions are static and take all their input as arguments, so they also work without a widget.
 */
#include "shared/decoration/tiled_watermark.h"

#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tavrin {

namespace {

// In radians; paintStamps converts it to about -24 degrees, and with y pointing down a negative
// angle makes the text rise to the right.
constexpr qreal kWatermarkAngle = -0.42;
constexpr qreal kWatermarkIconShare = 1.2;
constexpr qreal kWatermarkSpacingShare = 0.5;

QImage tinted(const QImage &icon, const QColor &color)
{
    // The copy has premultiplied alpha, which QPainter composes well. SourceIn then keeps only the
    // icon's alpha, multiplied by that of the colour, so the icon's own colours vanish and its
    // shape takes on the same faintness as the text.
    QImage out = icon.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), color);
    return out;
}

} // namespace

TiledWatermark::TiledWatermark(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("tiledWatermark"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    themeController().bind(this, [this](const AppTheme &) { update(); });
}

TiledWatermark::~TiledWatermark() = default;

void TiledWatermark::setOptions(Options options)
{
    m_options = std::move(options);
    update();
}

QColor TiledWatermark::onDarkMedia()
{
    return AppColors::withAlpha(AppColors::white(), 0.06f);
}

QColor TiledWatermark::onPaper()
{
    return AppColors::withAlpha(AppColors::black(), 0.06f);
}

TiledWatermark::StampLayout TiledWatermark::layoutStamp(qreal primaryWidth,
                                                        std::optional<qreal> secondaryWidth,
                                                        bool hasIcons, qreal fontSize)
{
    // With a text width of 100, a font size of 10 and icons, the icon is 12 wide at x 105 and the
    // second text starts at 122; if that text is 40 wide, the stamp is 162 wide. Without icons the
    // second text moves up to 105 and the width is 145. With neither, the trailing space is
    // dropped and the width is 100.
    StampLayout s;
    s.iconSide = hasIcons ? kWatermarkIconShare * fontSize : 0;
    s.iconX = primaryWidth + kWatermarkSpacingShare * fontSize;
    s.secondaryX = hasIcons ? s.iconX + s.iconSide + kWatermarkSpacingShare * fontSize : s.iconX;
    if (secondaryWidth)
        s.width = *secondaryWidth + s.secondaryX;
    else if (hasIcons)
        s.width = s.iconX + s.iconSide;
    else
        s.width = primaryWidth;
    return s;
}

void TiledWatermark::paintStamps(QPainter &painter, QSizeF size, const Options &o,
                                 const QColor &color)
{
    const qreal f = o.fontSize * o.scale;
    QFont font = theme().font(o.fontSize, QFont::Medium);
    // QFont rejects a pixel size of zero or less, so a tiny scale still gets a size of 1.
    font.setPixelSize(qMax(1, qRound(f)));
    const QFontMetricsF fm(font);
    const qreal primaryWidth = fm.horizontalAdvance(o.text);
    const std::optional<qreal> secondaryWidth =
        o.secondaryText ? std::optional<qreal>(fm.horizontalAdvance(*o.secondaryText))
                        : std::nullopt;
    const StampLayout stamp = layoutStamp(primaryWidth, secondaryWidth, !o.icons.isEmpty(), f);
    // Tinted once per call rather than once per stamp, since each icon is drawn many times.
    QList<QImage> icons;
    for (const QImage &icon : o.icons)
        icons.append(tinted(icon, color));

    const qreal w = size.width();
    const qreal h = size.height();
    // The diagonal is used as a margin on every side, so the turned grid still reaches the
    // corners. A box of 300 × 400 gives 500, and rows run from -500 to just below 900.
    const qreal r = std::sqrt(w * w + h * h);
    // Both steps are at least 1, because a zero or negative step would keep the loops below from
    // ending.
    const qreal rowStep = qMax(1.0, o.rowStep * o.scale);
    const qreal columnStep = qMax(1.0, stamp.width + o.horizontalGap * o.scale);

    painter.save();
    // Set before the rotation, so the clip stays the upright box while the grid turns inside it.
    painter.setClipRect(QRectF(QPointF(), size));
    painter.translate(w / 2, h / 2);
    painter.rotate(kWatermarkAngle * 180 / M_PI);
    painter.translate(-w / 2, -h / 2);
    painter.setFont(font);
    painter.setPen(color);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    int row = 0;
    for (qreal y = -r; y < h + r; y += rowStep, ++row) {
        // Odd rows move by half a column, which staggers the stamps like bricks.
        const qreal shift = (row % 2) ? columnStep / 2 : 0;
        int column = 0;
        for (qreal x = -r; x < w + r; x += columnStep, ++column) {
            const qreal sx = x + shift;
            painter.drawText(QPointF(sx, y + fm.ascent()), o.text);
            if (!icons.isEmpty()) {
                // Each row starts one icon later than the row above, so with three icons row 0
                // begins 0, 1, 2 and row 1 begins 1, 2, 0.
                const QImage &icon = icons[(row + column) % icons.size()];
                const qreal top = y + (fm.height() - stamp.iconSide) / 2;
                painter.drawImage(QRectF(sx + stamp.iconX, top, stamp.iconSide, stamp.iconSide),
                                  icon);
            }
            if (o.secondaryText)
                painter.drawText(QPointF(sx + stamp.secondaryX, y + fm.ascent()), *o.secondaryText);
        }
    }
    painter.restore();
}

void TiledWatermark::paintEvent(QPaintEvent *)
{
    // A colour given in the options wins; otherwise it is taken from the theme at paint time, so
    // it follows a theme change.
    const QColor color =
        m_options.color.value_or(AppColors::withAlpha(theme().scheme.onSurface, 0.06f));
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintStamps(p, QSizeF(size()), m_options, color);
}

} // namespace tavrin

#include "moc_tiled_watermark.cpp"
