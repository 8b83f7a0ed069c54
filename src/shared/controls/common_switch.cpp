/*
 * Draws a sliding switch with an optional label and turns a tap into a request for the opposite
 * value. The tap does not touch m_value; the caller answers through setValue(), which moves
 * m_thumb from wherever it stands towards 0 or 1. paintEvent() derives the thumb's size, place and
 * colour from that one number, while the track follows m_value at once. The track and thumb
 * measures below are multiplied by the scale option, the label's are not.
 */
#include "shared/controls/common_switch.h"

#include "shared/theme/app_colors.h"
#include "shared/theme/app_semantic_colors.h"
#include "shared/theme/theme_controller.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace tavrin {

namespace {

constexpr qreal kSwitchTrackWidth = 52;
constexpr qreal kSwitchTrackHeight = 32;
constexpr qreal kSwitchPaddedWidth = 60;
constexpr qreal kSwitchPaddedHeight = 48;
// The thumb measures are diameters: it grows from 16 to 24 as it slides on.
constexpr qreal kSwitchThumbOff = 16;
constexpr qreal kSwitchThumbOn = 24;
constexpr qreal kSwitchLabelGap = 6;
constexpr float kSwitchDisabledAlpha = 0.38f;

} // namespace

CommonSwitch::CommonSwitch(bool value, std::function<void(bool)> onChanged, Options options,
                           QWidget *parent)
    : KitTapTarget({}, parent)
    , m_value(value)
    , m_options(std::move(options))
    , m_thumb(value ? 1.0 : 0.0)
    , m_slide(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("commonSwitch"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The action is set only for a real callback, because hasAction() decides the faded look and
    // calling an empty std::function throws. The wrapper reads m_value at tap time, so it follows
    // later setValue() calls.
    if (onChanged)
        setAction([this, onChanged = std::move(onChanged)] { onChanged(!m_value); });
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_thumb = v.toReal();
        update();
    });
    setAccessibleName(currentLabel().value_or(QString()));
}

CommonSwitch::CommonSwitch(bool value, std::function<void(bool)> onChanged, QWidget *parent)
    : CommonSwitch(value, std::move(onChanged), Options{}, parent)
{
}

CommonSwitch::~CommonSwitch() = default;

void CommonSwitch::setValue(bool value)
{
    // Setting the same value again must not restart a slide that is under way.
    if (value == m_value)
        return;
    m_value = value;
    setAccessibleName(currentLabel().value_or(QString()));
    // The slide stops before m_thumb is read as the new start, so a switch turned back at 0.4
    // returns from 0.4 without a jump.
    m_slide->stop();
    const int duration = theme().motion.ms(theme().motion.hover);
    // With no animation time the thumb goes straight to its end position.
    if (duration == 0) {
        m_thumb = value ? 1.0 : 0.0;
    } else {
        m_slide->setDuration(duration);
        m_slide->setStartValue(m_thumb);
        m_slide->setEndValue(value ? 1.0 : 0.0);
        m_slide->start();
    }
    // The on and off labels may differ in width, so the size hint can change with the value.
    updateGeometry();
    update();
}

std::optional<QString> CommonSwitch::labelFor(bool value, const std::optional<QString> &onLabel,
                                              const std::optional<QString> &offLabel)
{
    if (value)
        return onLabel ? onLabel : offLabel;
    return offLabel ? offLabel : onLabel;
}

std::optional<QString> CommonSwitch::currentLabel() const
{
    return labelFor(m_value, m_options.onLabel, m_options.offLabel);
}

QSizeF CommonSwitch::switchSize() const
{
    // The padded box at scale 0.5 is 30 x 24; the compact one is 26 x 16.
    const QSizeF base = m_options.compact ? QSizeF(kSwitchTrackWidth, kSwitchTrackHeight)
                                          : QSizeF(kSwitchPaddedWidth, kSwitchPaddedHeight);
    // A factor of exactly 1 leaves the switch unscaled.
    return m_options.scale == 1.0 ? base : base * m_options.scale;
}

QColor CommonSwitch::trackColor() const
{
    const AppTheme &t = theme();
    QColor c = m_value ? t.brandAccent(m_options.activeColor) : t.scheme.surfaceContainerHighest;
    if (!c.isValid())
        c = t.scheme.surface;
    // The alpha is multiplied, not replaced, so a colour already at 0.5 fades to 0.19.
    if (!hasAction())
        c.setAlphaF(c.alphaF() * kSwitchDisabledAlpha);
    return c;
}

QSize CommonSwitch::sizeHint() const
{
    // A compact switch at scale 1 with a label 40 wide asks for 52 + 6 + 40 = 98.
    const QSizeF box = switchSize();
    qreal w = box.width();
    qreal h = box.height();
    if (const std::optional<QString> label = currentLabel()) {
        const QFontMetricsF fm(theme().font(m_options.labelSize, QFont::Medium));
        w += kSwitchLabelGap + fm.horizontalAdvance(*label);
        h = qMax(h, fm.height());
    }
    return {qCeil(w), qCeil(h)};
}

// Taps count only on the switch's own box, at the left and centred vertically, not on the label.
// In a widget 48 high, the compact box covers y from 8 to 40.
bool CommonSwitch::hitButton(const QPoint &pos) const
{
    const QSizeF box = switchSize();
    return QRectF(QPointF(0, (height() - box.height()) / 2), box).contains(pos);
}

void CommonSwitch::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF box = switchSize();
    const qreal k = m_options.scale == 1.0 ? 1.0 : m_options.scale;
    const QSizeF track(kSwitchTrackWidth * k, kSwitchTrackHeight * k);
    // Centres the track in its box: it starts at x = 4 in the padded box of 60 and at 0 in the
    // compact one.
    const QRectF trackRect(
        QPointF((box.width() - track.width()) / 2, (height() - track.height()) / 2), track);
    QPainterPath trackShape;
    trackShape.addRoundedRect(trackRect, track.height() / 2, track.height() / 2);
    p.fillPath(trackShape, trackColor());
    if (!m_value) {
        p.setPen(QPen(t.scheme.outline, 2 * k));
        p.setBrush(Qt::NoBrush);
        p.drawPath(trackShape);
    }
    // The ink is painted after the track and before the thumb, so it lies between them.
    paintInk(p, trackShape);
    // At scale 1 and halfway, the thumb is 20 wide. Its centre travels 52 - 32 = 20, from x = 16
    // to 36 within the track, so halfway it is at 26.
    const qreal thumb = (kSwitchThumbOff + (kSwitchThumbOn - kSwitchThumbOff) * m_thumb) * k;
    const qreal travel = track.width() - track.height();
    const QPointF centre(trackRect.left() + track.height() / 2 + travel * m_thumb,
                         trackRect.center().y());
    QColor thumbColor = lerpColor(t.scheme.outline, AppColors::white(), m_thumb);
    if (!hasAction())
        thumbColor.setAlphaF(thumbColor.alphaF() * kSwitchDisabledAlpha);
    p.setPen(Qt::NoPen);
    p.setBrush(thumbColor);
    p.drawEllipse(centre, thumb / 2, thumb / 2);
    if (const std::optional<QString> label = currentLabel()) {
        p.setFont(t.font(m_options.labelSize, QFont::Medium));
        p.setPen(m_options.labelColor.value_or(AppColors::mutedGreyText()));
        // The label gets what is left of the width after the box and the gap.
        const QRectF textRect(box.width() + kSwitchLabelGap, 0,
                              width() - box.width() - kSwitchLabelGap, height());
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, *label);
    }
}

} // namespace tavrin

#include "moc_common_switch.cpp"
