/*
 * Paints a round button in the brand accent, then a tint for press, hover or focus, then a white
 * icon. A child widget can take the icon's place, in which case painting stops after the tint.
 * Taps are left to the KitTapTarget base.
 */
#include "shared/controls/common_floating_action_button.h"

#include "shared/controls/common_svg.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrin {

namespace {

constexpr qreal kFabRadius = 30;
constexpr int kFabIconSide = 24;

} // namespace

CommonFloatingActionButton::CommonFloatingActionButton(std::function<void()> action,
                                                       Options options, QWidget *parent)
    : KitTapTarget(std::move(action), parent)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("commonFloatingActionButton"));
    setFixedSize(kSide, kSide);
    if (m_options.alternative) {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(QMargins());
        layout->addWidget(m_options.alternative, 0, Qt::AlignCenter);
        // Must follow addWidget(), which gives the widget its parent: showing it without one would
        // open it as a window of its own.
        m_options.alternative->setVisible(m_options.useAlternative);
    }
    setTooltipText(m_options.tooltip);
}

CommonFloatingActionButton::CommonFloatingActionButton(std::function<void()> action,
                                                       QWidget *parent)
    : CommonFloatingActionButton(std::move(action), Options{}, parent)
{
}

CommonFloatingActionButton::~CommonFloatingActionButton() = default;

QColor CommonFloatingActionButton::background() const
{
    return theme().brandAccent();
}

void CommonFloatingActionButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half the side is the limit: min(30, 28) = 28, which makes the 56 px square a full circle.
    const qreal r = qMin(kFabRadius, kSide / 2.0);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), r, r);
    p.fillPath(shape, background());
    QColor ink = AppColors::white();
    // Pressed wins over hovered or focused; at rest the alpha is 0 and the fill is skipped.
    ink.setAlphaF(isDown() ? 0.2f : (isHovered() || hasFocus() ? 0.12f : 0.0f));
    if (ink.alpha() > 0)
        p.fillPath(shape, ink);
    if (m_options.alternative && m_options.useAlternative)
        return;
    const QRectF box(QPointF(width() - kFabIconSide, height() - kFabIconSide) / 2,
                     QSizeF(kFabIconSide, kFabIconSide));
    CommonSvg::paint(p, box, m_options.iconPath, AppColors::white());
}

} // namespace tavrin

#include "moc_common_floating_action_button.cpp"
