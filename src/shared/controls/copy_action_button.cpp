/*
 * Draws a 16 px copy icon in a 28 px tap box at the right edge of a widget that stretches across
 * its row. The hit test, the feedback ink and the icon all take their place from iconBox(), so
 * they stay aligned at every width. A click goes to the base class, which runs the action.
 */
#include "shared/controls/copy_action_button.h"

#include "shared/controls/common_svg.h"
#include "shared/theme/theme_controller.h"

#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kCopyIconSide = 16;
constexpr int kCopyIconPadding = 6;

} // namespace

CopyActionButton::CopyActionButton(std::function<void()> action, const QString &tooltip,
                                   QWidget *parent)
    : KitTapTarget(std::move(action), parent)
{
    setObjectName(u"copyActionButton"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setTooltipText(tooltip);
}

CopyActionButton::~CopyActionButton() = default;

QSize CopyActionButton::sizeHint() const
{
    const int side = kCopyIconSide + 2 * kCopyIconPadding;
    return {side, side};
}

// With a side of 16 + 2 × 6 = 28, a 200 × 40 widget has its box at x 172, y 6.
QRect CopyActionButton::iconBox() const
{
    const int side = kCopyIconSide + 2 * kCopyIconPadding;
    return {width() - side, (height() - side) / 2, side, side};
}

// The button asks this before it takes a mouse press, so a press on the empty stretch left of the
// box does nothing.
bool CopyActionButton::hitButton(const QPoint &pos) const
{
    return iconBox().contains(pos);
}

void CopyActionButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect box = iconBox();
    QPainterPath ink;
    ink.addRoundedRect(QRectF(box), theme().radius.md, theme().radius.md);
    paintInk(p, ink);
    CommonSvg::paint(p,
                     QRectF(box).adjusted(kCopyIconPadding, kCopyIconPadding, -kCopyIconPadding,
                                          -kCopyIconPadding),
                     u"assets/svgs/copy_icon.svg"_s, theme().colors.primaryText);
}

} // namespace tavrin

#include "moc_copy_action_button.cpp"
