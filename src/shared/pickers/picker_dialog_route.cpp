/*
 * Places a picker's panel in the middle of a modal route and slides it upwards as the route opens.
 * The size is taken from the panel's own hints and then limited by the maximum width and the
 * window's margins.
 */
#include "shared/pickers/picker_dialog_route.h"

#include "shared/navigation/navigator.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <algorithm>

namespace tavrin {

namespace {

} // namespace

PickerDialogRoute::PickerDialogRoute(QWidget *panel, int maxWidth, bool dismissible,
                                     QWidget *parent)
    : ModalRoute({AppColors::dialogBarrier(), dismissible, theme().motion.dialog,
                  QEasingCurve::OutCubic, QEasingCurve::OutCubic},
                 parent)
    , m_panel(panel)
    , m_maxWidth(maxWidth)
{
    setObjectName(QStringLiteral("pickerDialogRoute"));
    // The route becomes the panel's parent, so the panel is deleted along with it.
    m_panel->setParent(this);
}

PickerDialogRoute::~PickerDialogRoute() = default;

Navigator *PickerDialogRoute::navigatorFor(const QWidget *context)
{
    Navigator *nav = context ? Navigator::of(context) : nullptr;
    return nav ? nav : Navigator::root();
}

void PickerDialogRoute::layoutPanel()
{
    // The smallest of the three limits wins, and a window narrower than both margins gives 0
    // instead of a negative width.
    const int w = qMax(
        0, std::min({m_panel->sizeHint().width(), m_maxWidth, width() - 2 * theme().spacing.xxl}));
    // The height is asked for at the final width, since a narrower panel may need a different one.
    const int natural =
        m_panel->hasHeightForWidth() ? m_panel->heightForWidth(w) : m_panel->sizeHint().height();
    const int h = qMax(0, qMin(natural, height() - 2 * theme().spacing.xxl));
    // At progress 0 the panel sits 16 lower, at 0.5 it sits 8 lower, and at 1 it is centred.
    const int lift = qRound((1.0 - progress()) * 16);
    m_panel->setGeometry((width() - w) / 2, (height() - h) / 2 + lift, w, h);
}

} // namespace tavrin

#include "moc_picker_dialog_route.cpp"
