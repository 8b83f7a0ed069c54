/*
 * Paints the rows of the sound menus and sheets, and the small moving waveform that marks a row as
 * previewing. A row stores its look, label and selection, and paintEvent derives everything else
 * from the theme and metrics on each repaint. The waveform is a child widget whose visibility is
 * the preview state itself: showing it starts the animation, hiding it stops it. Its position is
 * computed apart from the painting, and the label is then cut short to leave room for it.
 */
#include "features/notification/presentation/notification_sound_rows.h"

#include "features/notification/presentation/notification_metrics.h"
#include "shared/controls/common_svg.h"
#include "shared/theme/theme_controller.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <array>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Each bar's height at the top of its swing. The number of entries also sets the waveform's width,
// and entries must stay above kWaveBarLowest for a bar to grow upwards from it.
constexpr std::array<qreal, 14> kWaveBarHeights{4, 9, 18, 24, 14, 8, 16, 6, 7, 9, 6, 20, 14, 5};
constexpr qreal kWaveBarLowest = 3;
// Radians between neighbouring bars. Over 14 bars this adds up to 7.8, a little more than one full
// wave of about 6.28.
constexpr qreal kWavePhaseStep = 0.6;

QColor soundRowText(const AppTheme &t)
{
    return t.colors.primaryText;
}

} // namespace

NotificationSoundWaveform::NotificationSoundWaveform(QWidget *parent)
    : QWidget(parent)
    , m_swing(new QVariantAnimation(this))
{
    setObjectName(u"notificationSoundWaveform"_s);
    // Clicks on the bars reach the row beneath, which is the actual button.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_swing->setStartValue(0.0);
    m_swing->setEndValue(1.0);
    m_swing->setDuration(notificationMetrics(theme()).wavePeriodMs);
    // Loops until stopped; hideEvent does that.
    m_swing->setLoopCount(-1);
    connect(m_swing, &QVariantAnimation::valueChanged, this, [this] { update(); });
    m_binding = bindView(this, [this] { update(); });
}

NotificationSoundWaveform::~NotificationSoundWaveform() = default;

// Maps a sine from -1..1 to 0..1 and scales it between the lowest height and the bar's own. Bar 0,
// with a height of 4, is 3.5 at t = 0, 4 at t = 0.25 and 3 at t = 0.75. The sine is equal at t = 0
// and t = 1, so the loop has no jump. The index must lie within the table, or at() throws.
qreal NotificationSoundWaveform::barHeight(int index, qreal t)
{
    const qreal base = kWaveBarHeights.at(size_t(index));
    const qreal swing = (std::sin(2 * std::numbers::pi * t + kWavePhaseStep * index) + 1) / 2;
    return (base - kWaveBarLowest) * swing + kWaveBarLowest;
}

QSize NotificationSoundWaveform::sizeHint() const
{
    const NotificationMetrics m = notificationMetrics(theme());
    // Every bar has a gap on both sides: a bar of 3 with gaps of 1 takes 5, and 14 of them take
    // 70.
    return {int(kWaveBarHeights.size()) * (m.waveBar + 2 * m.waveBarGap), m.waveHeight};
}

void NotificationSoundWaveform::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Without motion (the tests), the bars stand still at their first swing.
    if (theme().motion.enabled && m_swing->state() != QAbstractAnimation::Running)
        m_swing->start();
}

void NotificationSoundWaveform::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_swing->stop();
}

void NotificationSoundWaveform::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    const NotificationMetrics m = notificationMetrics(t);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(t.brandAccent());
    // Falls back to the start of the swing when the animation has no value yet.
    const qreal value = m_swing->currentValue().isValid() ? m_swing->currentValue().toReal() : 0;
    const qreal step = m.waveBar + 2 * m.waveBarGap;
    const qreal left = (width() - step * qreal(kWaveBarHeights.size())) / 2;
    for (int i = 0; i < int(kWaveBarHeights.size()); ++i) {
        const qreal h = barHeight(i, value);
        // Centred vertically, so a bar grows up and down at once: a height of 10 in a widget of 24
        // starts at 7.
        const QRectF bar(left + i * step + m.waveBarGap, (height() - h) / 2, m.waveBar, h);
        painter.drawRoundedRect(bar, m.waveBar / 2.0, m.waveBar / 2.0);
    }
}

NotificationSoundRow::NotificationSoundRow(Look look, QWidget *parent)
    : QAbstractButton(parent)
    , m_look(std::move(look))
    , m_waveform(new NotificationSoundWaveform(this))
{
    // An explicit hide is needed; otherwise the child would appear together with the row when that
    // is first shown.
    m_waveform->hide();
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // sizeHint depends on the theme's metrics and text scale, so the layout has to ask again as
    // well as repaint.
    m_binding = bindView(this, [this] { updateGeometry(), update(); });
}

NotificationSoundRow::~NotificationSoundRow() = default;

void NotificationSoundRow::setSelected(bool selected)
{
    // renderRows sets every row on each change of the settings; rows that keep their state skip
    // the repaint.
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void NotificationSoundRow::setPreviewing(bool previewing)
{
    m_waveform->setVisible(previewing);
    placeWaveform();
}

bool NotificationSoundRow::isPreviewing() const
{
    // isHidden() rather than isVisible(), which is also false while a parent is not shown: a row
    // set to preview before its sheet opens already counts as previewing.
    return !m_waveform->isHidden();
}

void NotificationSoundRow::setLabel(const QString &label)
{
    if (text() == label)
        return;
    setText(label);
    setAccessibleName(label);
    placeWaveform();
    update();
}

QSize NotificationSoundRow::sizeHint() const
{
    const NotificationMetrics m = notificationMetrics(theme());
    // The height grows with the text: 48 at a scale of 1.25 gives 60.
    const int height = qRound((m_look.form == Form::tile ? m.tileRowHeight : m.menuRowHeight) *
                              theme().textScaleFactor);
    return {m.menuWidth, height};
}

void NotificationSoundRow::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    placeWaveform();
}

void NotificationSoundRow::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    update();
}

void NotificationSoundRow::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    update();
}

// The waveform stands between the label and the trailing mark.
void NotificationSoundRow::placeWaveform()
{
    const AppTheme &t = theme();
    const NotificationMetrics m = notificationMetrics(t);
    const QSize wave = m_waveform->sizeHint();
    // Counted from the right edge: in a row 400 wide, with spacings of 16 and 8 and a mark of 20,
    // the waveform ends at 356.
    const int right = width() - t.spacing.md - m.radioDot - t.spacing.sm;
    m_waveform->setGeometry(right - wave.width(), (height() - wave.height()) / 2, wave.width(),
                            wave.height());
}

void NotificationSoundRow::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    const NotificationMetrics m = notificationMetrics(t);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool tile = m_look.form == Form::tile;
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, m.choiceRadius, m.choiceRadius);
    // A tile always has a fill and an outline, and shows its selection in both. A menu line has a
    // background only under the mouse or with focus, and leaves selection to its radio mark.
    if (tile) {
        painter.fillPath(shape, m_selected ? t.colors.accentSurface : t.scheme.surface);
        painter.setPen(QPen(m_selected || hasFocus() ? t.brandAccent() : t.colors.border, 1));
        painter.drawPath(shape);
    } else if (underMouse() || hasFocus()) {
        painter.fillPath(shape, t.colors.tintedSurface);
    }

    const QColor ink = soundRowText(t);
    // The running left edge: both icon branches below move it past what they draw, and the label
    // starts where it ends up.
    int x = tile ? t.spacing.md : t.spacing.sm;
    const qreal mid = height() / 2.0;
    if (m_look.iconInDisc && tile) {
        const QRectF disc(x, mid - m.choiceIconDisc / 2.0, m.choiceIconDisc, m.choiceIconDisc);
        painter.setPen(Qt::NoPen);
        painter.setBrush(t.colors.tintedSurface);
        painter.drawEllipse(disc);
        const qreal inset = (m.choiceIconDisc - m.choiceIcon) / 2.0;
        CommonSvg::paint(painter, disc.adjusted(inset, inset, -inset, -inset), m_look.icon,
                         m_look.iconColor.value_or(ink));
        x += m.choiceIconDisc + t.spacing.sm;
    } else {
        CommonSvg::paint(painter, QRectF(x, mid - m.choiceIcon / 2.0, m.choiceIcon, m.choiceIcon),
                         m_look.icon, m_look.iconColor.value_or(ink));
        x += m.choiceIcon + t.spacing.sm;
    }

    const int trailingLeft = width() - (tile ? t.spacing.md : t.spacing.sm) - m.radioDot;
    const QRectF mark(trailingLeft, mid - m.radioDot / 2.0, m.radioDot, m.radioDot);
    if (m_look.trailing == Trailing::radio) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(m_selected ? t.brandAccent() : t.colors.fieldBorder, 1.5));
        // Inset by half of the 1.5 pen, so that the ring stays inside the mark.
        painter.drawEllipse(mark.adjusted(0.75, 0.75, -0.75, -0.75));
        if (m_selected) {
            const qreal inset = (m.radioDot - m.radioInner) / 2.0;
            painter.setPen(Qt::NoPen);
            painter.setBrush(t.brandAccent());
            painter.drawEllipse(mark.adjusted(inset, inset, -inset, -inset));
        }
    } else {
        CommonSvg::paint(painter, mark, u"assets/svgs/chevron_right_icon.svg"_s, ink);
    }

    // The label ends before the trailing mark, or before the waveform while that is showing.
    int textRight = trailingLeft - t.spacing.sm;
    if (isPreviewing())
        textRight = m_waveform->x() - t.spacing.sm;
    painter.setPen(ink);
    painter.setFont(t.font(tile ? t.text.bodyMedium.withWeight(QFont::Medium) : t.text.bodySmall));
    // In a very narrow row the right limit can fall left of x; the box then has zero width instead
    // of a negative one.
    const QRect textBox(x, 0, std::max(0, textRight - x), height());
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(text(), Qt::ElideRight, textBox.width()));
}

} // namespace tavrin

#include "moc_notification_sound_rows.cpp"
