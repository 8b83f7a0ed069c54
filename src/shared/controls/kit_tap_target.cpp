/*
 * Turns a plain button into a painted tap area with shared feedback. A click runs the stored
 * action if isTappable() agrees at that moment, and paintInk() asks the same question, so a target
 * that would ignore a tap shows no feedback either. Subclasses narrow isTappable(), react in
 * hoverChanged() and actionChanged(), and call paintInk() or paintDisc() from their own
 * paintEvent().
 */
#include "shared/controls/kit_tap_target.h"

#include "shared/controls/common_svg.h"
#include "shared/overlay/hover_popover.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrin {

KitTapTarget::KitTapTarget(std::function<void()> action, QWidget *parent)
    : QAbstractButton(parent)
    , m_action(std::move(action))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    // Labels inside tap areas read the window's text colours, not a button's.
    setBackgroundRole(QPalette::Window);
    // A subclass that is loading or busy is still an enabled button and still emits clicked, so
    // the check is made here on each click.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (isTappable() && m_action)
            m_action();
    });
    themeController().bind(this, [this](const AppTheme &) { update(); });
}

KitTapTarget::~KitTapTarget() = default;

void KitTapTarget::setAction(std::function<void()> action)
{
    m_action = std::move(action);
    // Called once the new action is stored, so an override that reads hasAction() or isTappable()
    // sees the new state.
    actionChanged();
    update();
}

void KitTapTarget::setTooltipText(const QString &text)
{
    delete m_tooltip;
    m_tooltip = attachTooltip(this, text);
    // An empty text leaves the accessible name as it was.
    if (!text.isEmpty())
        setAccessibleName(text);
}

// The order of the tests is the priority: pressing a hovered target goes from 15 % to 10 %, and
// focus shows only when neither applies. Alpha 0 is the idle state that paintInk() skips.
QColor KitTapTarget::inkColor(bool hovered, bool pressed, bool focused)
{
    QColor ink = AppColors::brandLight();
    if (pressed)
        ink.setAlphaF(0.10f);
    else if (hovered)
        ink.setAlphaF(0.15f);
    else if (focused)
        ink.setAlphaF(0.05f);
    else
        ink.setAlphaF(0.0f);
    return ink;
}

void KitTapTarget::paintInk(QPainter &painter, const QPainterPath &shape) const
{
    if (!isTappable())
        return;
    const QColor ink = inkColor(m_hovered, isDown(), hasFocus());
    if (ink.alpha() == 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, ink);
    painter.restore();
}

void KitTapTarget::paintDisc(QPainter &painter, const QColor &fill, const QString &icon,
                             qreal iconSide, std::optional<QColor> iconColor) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath disc;
    disc.addEllipse(QRectF(rect()));
    painter.fillPath(disc, fill);
    // The ink lies over the fill and under the icon, so feedback does not tint the icon.
    paintInk(painter, disc);
    if (icon.isEmpty())
        return;
    const QRectF box(QPointF(width() - iconSide, height() - iconSide) / 2,
                     QSizeF(iconSide, iconSide));
    CommonSvg::paint(painter, box, icon, std::move(iconColor));
}

bool KitTapTarget::isTappable() const
{
    return isEnabled() && m_action;
}

void KitTapTarget::hoverChanged(bool)
{
    update();
}

void KitTapTarget::enterEvent(QEnterEvent *event)
{
    // Set before the hook, so that an override sees isHovered() already up to date.
    m_hovered = true;
    hoverChanged(true);
    QAbstractButton::enterEvent(event);
}

void KitTapTarget::leaveEvent(QEvent *event)
{
    m_hovered = false;
    hoverChanged(false);
    QAbstractButton::leaveEvent(event);
}

} // namespace tavrin

#include "moc_kit_tap_target.cpp"
