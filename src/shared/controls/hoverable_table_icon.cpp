/*
 * Derives its whole look from one number, m_progress: the fill, the icon colour and the radius are
 * interpolated from it on demand. hoverChanged() moves that number, by animation or at once, and
 * refresh() then passes the icon colour to the spinner and asks for a repaint. Loading is a
 * separate flag: it swaps the icon for the spinner and blocks the action through isTappable(),
 * while the hover fade goes on.
 */
#include "shared/controls/hoverable_table_icon.h"

#include "shared/controls/common_svg.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/app_semantic_colors.h"
#include "shared/theme/theme_controller.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace tavrin {

namespace {

constexpr int kTableIconSide = 11;
constexpr int kTableSpinnerSide = 11;
constexpr qreal kTableRestRadius = 15;

} // namespace

HoverableTableIcon::HoverableTableIcon(Options options, std::function<void()> action,
                                       QWidget *parent)
    : KitTapTarget(std::move(action), parent)
    , m_options(std::move(options))
    , m_hover(new QVariantAnimation(this))
    , m_spinner(new AppLoadingIndicator(kTableSpinnerSide, std::nullopt, 2, this))
{
    setObjectName(QStringLiteral("hoverableTableIcon"));
    setFixedSize(kSide, kSide);
    connect(m_hover, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_progress = v.toReal();
        refresh();
    });
    if (m_options.tooltip)
        setTooltipText(*m_options.tooltip);
    // The spinner is created without a colour, so this first call supplies it and sets its
    // visibility from the options.
    refresh();
}

HoverableTableIcon::~HoverableTableIcon() = default;

void HoverableTableIcon::setLoading(bool loading)
{
    m_options.loading = loading;
    refresh();
}

QColor HoverableTableIcon::currentFill() const
{
    return lerpColor(m_options.baseColor, m_options.accentColor, m_progress);
}

QColor HoverableTableIcon::currentIconColor() const
{
    return lerpColor(m_options.accentColor, m_options.baseColor, m_progress);
}

// With radius.xl at 12, a progress of 0.5 gives 15 + (12 − 15) × 0.5 = 13.5.
qreal HoverableTableIcon::currentRadius() const
{
    return kTableRestRadius + (theme().radius.xl - kTableRestRadius) * m_progress;
}

bool HoverableTableIcon::isTappable() const
{
    return !m_options.loading && KitTapTarget::isTappable();
}

void HoverableTableIcon::hoverChanged(bool hovered)
{
    // A fade still running would overwrite the value set directly below when the duration is 0.
    m_hover->stop();
    const int duration = theme().motion.ms(theme().motion.hover);
    const qreal target = hovered ? 1.0 : 0.0;
    if (duration == 0) {
        m_progress = target;
        refresh();
        return;
    }
    m_hover->setDuration(duration);
    // Starting from the present value avoids a jump when the pointer turns back: leaving at 0.4
    // fades from 0.4 to 0, over the full duration.
    m_hover->setStartValue(m_progress);
    m_hover->setEndValue(target);
    m_hover->start();
}

void HoverableTableIcon::refresh()
{
    m_spinner->setVisible(m_options.loading);
    m_spinner->setColor(currentIconColor());
    setCursor(m_options.loading ? Qt::ArrowCursor : Qt::PointingHandCursor);
    update();
}

// The spinner is in no layout, so it is centred by hand.
void HoverableTableIcon::resizeEvent(QResizeEvent *)
{
    m_spinner->setGeometry((width() - kTableSpinnerSide) / 2, (height() - kTableSpinnerSide) / 2,
                           kTableSpinnerSide, kTableSpinnerSide);
}

void HoverableTableIcon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    const qreal r = currentRadius();
    tile.addRoundedRect(QRectF(rect()), r, r);
    p.fillPath(tile, currentFill());
    if (m_options.loading)
        return;
    // Kept in floating point: (30 − 11) / 2 puts the icon at 9.5, where the spinner's integer
    // geometry gives 9.
    const QRectF box(QPointF(width() - kTableIconSide, height() - kTableIconSide) / 2.0,
                     QSizeF(kTableIconSide, kTableIconSide));
    CommonSvg::paint(p, box, m_options.iconAsset, currentIconColor());
}

} // namespace tavrin

#include "moc_hoverable_table_icon.cpp"
