/*
 * Fills its whole area with one colour, looked up at paint time so that a theme change needs only
 * a repaint.
 */
#include "shared/controls/common_divider.h"

#include "shared/theme/theme_controller.h"

#include <QPainter>
#include <QtMath>

using namespace Qt::StringLiterals;

namespace tavrin {

CommonDivider::CommonDivider(std::optional<QColor> color, QWidget *parent)
    : QWidget(parent)
    , m_color(std::move(color))
{
    setObjectName(u"commonDivider"_s);
    // Rounded up so that a thickness of 0.5 still gives 1 px, not 0. It is read once, at
    // construction.
    setFixedHeight(qCeil(theme().components.dividerThickness));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    themeController().bind(this, [this](const AppTheme &) { update(); });
}

CommonDivider::~CommonDivider() = default;

void CommonDivider::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), m_color.value_or(theme().colors.border));
}

} // namespace tavrin

#include "moc_common_divider.cpp"
