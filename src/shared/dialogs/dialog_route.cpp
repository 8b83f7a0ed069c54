/*
 * Centres a panel inside a modal route and moves it up into place as the route's progress runs
 * from 0 to 1.
 */
#include "shared/dialogs/dialog_route.h"

#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

namespace tavrin {

namespace {

// Black at 54 % opacity.

} // namespace

DialogRoute::DialogRoute(QWidget *panel, QWidget *parent)
    : ModalRoute({AppColors::dialogBarrier(), true, theme().motion.dialog, QEasingCurve::OutCubic,
                  QEasingCurve::OutCubic},
                 parent)
    , m_panel(panel)
{
    setObjectName(QStringLiteral("dialogRoute"));
    // As a child the panel is placed in the route's own coordinates and deleted with it.
    m_panel->setParent(this);
}

DialogRoute::~DialogRoute() = default;

void DialogRoute::layoutPanel()
{
    const int w = qMin(m_panel->sizeHint().width(), width() - 32);
    // Height is asked for at the clamped width, since wrapped text grows taller when narrowed.
    const int h = qMin(m_panel->hasHeightForWidth() ? m_panel->heightForWidth(w)
                                                    : m_panel->sizeHint().height(),
                       height() - 32);
    // A short rise with the fade-in.
    const int lift = qRound((1.0 - progress()) * 16);
    // The lift is 16 pixels at progress 0, 8 at 0.5 and none at 1.
    m_panel->setGeometry((width() - w) / 2, (height() - h) / 2 + lift, w, h);
}

} // namespace tavrin

#include "moc_dialog_route.cpp"
