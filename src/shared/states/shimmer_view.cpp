/*
 * Sweeps a bright band across a shape that a subclass supplies. ShimmerView owns the clock and the
 * painting: each tick stores the phase and asks for a repaint, which calls paintShape for the
 * outline and then recolours it with a gradient built from edgeColor and highlightColor.
 * AppSkeleton supplies a rounded box and AppLoadingText a line of text. The clock runs only
 * between the show and hide events.
 */
#include "shared/states/shimmer_view.h"
#include "shared/states/state_view_metrics.h"

#include "shared/states/loop_clock.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace tavrin {

namespace {

// Falls back to the plain surface colour when the scheme leaves a role unset.
QColor surfaceOr(const QColor &role, const AppTheme &t)
{
    return role.isValid() ? role : t.scheme.surface;
}

} // namespace

ShimmerView::ShimmerView(int periodMs, QWidget *parent)
    : QWidget(parent)
    , m_clock(makeLoopClock(this, periodMs, [this](qreal t) { setProgress(t); }))
{
    setAttribute(Qt::WA_TranslucentBackground);
    themeController().bind(this, [this](const AppTheme &) { update(); });
}

ShimmerView::~ShimmerView() = default;

void ShimmerView::setProgress(qreal t)
{
    m_t = t;
    update();
}

void ShimmerView::paintEvent(QPaintEvent *)
{
    // Source-in replaces everything already on its target, so the shape gets a transparent layer
    // of its own; on the widget directly the band would also recolour the background.
    QImage layer(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(devicePixelRatioF());
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        paintShape(p);
        // Source-in: the gradient takes the shape's pixels.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // For a width of 200 the shift runs from -200 through 0 to 200, and the band's brightest
        // point from -100 to 300. At both ends only the edge colour is in view, so the jump back
        // to 0 does not show.
        const qreal shift = bandOffset(m_t, width());
        QLinearGradient band(shift, 0, shift + width(), 0);
        band.setColorAt(0.25, edgeColor());
        band.setColorAt(0.5, highlightColor());
        band.setColorAt(0.75, edgeColor());
        // Padding continues the edge colour past the outer stops, which covers the part of the
        // shape outside the shifted box.
        band.setSpread(QGradient::PadSpread);
        p.fillRect(QRectF(QPointF(), QSizeF(size())), band);
    }
    QPainter(this).drawImage(0, 0, layer);
}

void ShimmerView::showEvent(QShowEvent *)
{
    startLoopClock(m_clock);
}

void ShimmerView::hideEvent(QHideEvent *)
{
    m_clock->stop();
}

AppSkeleton::AppSkeleton(QSize size, qreal radius, int periodMs, QWidget *parent)
    : ShimmerView(periodMs, parent)
    , m_size(size)
    , m_radius(radius)
{
    setObjectName(QStringLiteral("appSkeleton"));
    setFixedSize(size);
}

AppSkeleton::~AppSkeleton() = default;

AppSkeleton *AppSkeleton::circle(QWidget *parent)
{
    const QSize box = stateViewMetrics().skeletonCircle;
    // Half the height as radius makes a square box round: 28 gives 14.
    return new AppSkeleton(box, box.height() / 2, 1400, parent);
}

QColor AppSkeleton::edgeColor() const
{
    const AppTheme &t = theme();
    // The edge takes the highest container on a light theme but the one below it on a dark theme,
    // where the highest serves as the highlight.
    return t.isDark() ? surfaceOr(t.scheme.surfaceContainerHigh, t)
                      : surfaceOr(t.scheme.surfaceContainerHighest, t);
}

QColor AppSkeleton::highlightColor() const
{
    const AppTheme &t = theme();
    return t.isDark() ? surfaceOr(t.scheme.surfaceContainerHighest, t) : t.scheme.surface;
}

void AppSkeleton::paintShape(QPainter &painter)
{
    painter.setPen(Qt::NoPen);
    // White is only a stencil: source-in keeps the alpha of this shape and takes the colour from
    // the band.
    painter.setBrush(AppColors::white());
    painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
}

AppLoadingText::AppLoadingText(QString text, qreal fontSize, QFont::Weight weight, int periodMs,
                               QWidget *parent)
    : ShimmerView(periodMs, parent)
    , m_text(std::move(text))
    , m_fontSize(fontSize)
    , m_weight(weight)
{
    setObjectName(QStringLiteral("appLoadingText"));
    setAccessibleName(m_text);
}

AppLoadingText::~AppLoadingText() = default;

void AppLoadingText::setText(QString text)
{
    m_text = std::move(text);
    setAccessibleName(m_text);
    // The size hint depends on the text, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QSize AppLoadingText::sizeHint() const
{
    // Must be the same font that paintShape uses, or the measured width would not match the drawn
    // text.
    const QFontMetrics fm(theme().font(m_fontSize, m_weight));
    return {fm.horizontalAdvance(m_text) + 2, fm.height()};
}

QColor AppLoadingText::edgeColor() const
{
    QColor c = theme().scheme.onSurface;
    // Source-in multiplies this alpha by that of the glyphs, so the text rests at 30 % opacity and
    // rises to 90 % under the band.
    c.setAlphaF(0.3f);
    return c;
}

QColor AppLoadingText::highlightColor() const
{
    QColor c = theme().scheme.onSurface;
    c.setAlphaF(0.9f);
    return c;
}

void AppLoadingText::paintShape(QPainter &painter)
{
    painter.setPen(AppColors::white());
    painter.setFont(theme().font(m_fontSize, m_weight));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

} // namespace tavrin

#include "moc_shimmer_view.cpp"
