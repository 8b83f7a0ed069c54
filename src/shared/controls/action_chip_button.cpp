/*
 * Paints a round icon button whose disc colour is worked out from the theme at each paint, while
 * the size, icon and colours are fixed at construction.
 */
#include "shared/controls/action_chip_button.h"

#include "shared/theme/theme_controller.h"

#include <QPainter>

namespace tavrin {

namespace {

constexpr qreal kChipIconSide = 14.5;
constexpr float kChipDarkFillAlpha = 0.18f;

} // namespace

ActionChipButton::ActionChipButton(QString iconAsset, const QString &tooltip,
                                   std::function<void()> action, QColor iconColor, QColor lightFill,
                                   int diameter, QWidget *parent)
    : KitTapTarget(std::move(action), parent)
    , m_icon(std::move(iconAsset))
    , m_iconColor(iconColor)
    , m_lightFill(lightFill)
    , m_diameter(diameter)
{
    setObjectName(QStringLiteral("actionChipButton"));
    setFixedSize(m_diameter, m_diameter);
    setTooltipText(tooltip);
}

ActionChipButton::~ActionChipButton() = default;

QColor ActionChipButton::fill() const
{
    if (!theme().isDark())
        return m_lightFill;
    // Works on a copy, so the icon itself is still painted in the unchanged m_iconColor. setAlphaF
    // replaces the alpha instead of scaling it, so a translucent icon colour also ends up at 0.18.
    QColor c = m_iconColor;
    c.setAlphaF(kChipDarkFillAlpha);
    return c;
}

void ActionChipButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintDisc(p, fill(), m_icon, kChipIconSide, m_iconColor);
}

} // namespace tavrin

#include "moc_action_chip_button.cpp"
