/*
 * Paints a thin line between menu rows and threads such lines through a list of row widgets. The
 * line's colour is read from the theme at each paint and a theme change asks for a repaint, while
 * its height is taken once, at construction.
 */
#include "shared/menus/anchored_dropdown_divider.h"
#include "shared/menus/menu_metrics.h"

#include "shared/theme/theme_controller.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace tavrin {

AnchoredDropdownDivider::AnchoredDropdownDivider(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"menuDivider"_s);
    setFixedHeight(menuMetrics(theme()).outline);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    themeController().bind(this, [this](const AppTheme &) { update(); });
}

AnchoredDropdownDivider::~AnchoredDropdownDivider() = default;

QList<QWidget *> AnchoredDropdownDivider::interleave(const QList<QWidget *> &items)
{
    // The guard also keeps an empty list from reaching the capacity sum below, which would give
    // −1.
    if (items.size() < 2)
        return items;
    QList<QWidget *> out;
    out.reserve(items.size() * 2 - 1);
    for (qsizetype i = 0; i < items.size(); ++i) {
        // A divider goes before each item but the first, so a, b, c becomes a, line, b, line, c.
        // The dividers have no parent until the caller adds them to a layout.
        if (i > 0)
            out.append(new AnchoredDropdownDivider);
        out.append(items[i]);
    }
    return out;
}

void AnchoredDropdownDivider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), theme().scheme.outlineVariant);
}

} // namespace tavrin

#include "moc_anchored_dropdown_divider.cpp"
