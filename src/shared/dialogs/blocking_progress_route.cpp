/*
 * Shows a loading indicator on a small square panel in the middle of a modal route. The
 * constructor fills the panel once, and layoutPanel() places it from the route's current size.
 */
#include "shared/dialogs/blocking_progress_route.h"
#include "shared/dialogs/dialog_metrics.h"

#include "shared/dialogs/dialog_parts.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QVBoxLayout>

namespace tavrin {

namespace {
// Side of the square panel, in logical pixels.
constexpr int kBlockingProgressPanel = 96;
} // namespace

BlockingProgressRoute::BlockingProgressRoute(const QString &objectName, QWidget *parent)
    : ModalRoute({AppColors::dialogBarrier(), false, theme().motion.dialog, QEasingCurve::OutCubic,
                  QEasingCurve::OutCubic},
                 parent)
    , m_panel(new QWidget(this))
{
    setObjectName(objectName);
    dialogSurfaceColumn(m_panel, dialogMetrics().progressPadding)
        ->addWidget(AppLoadingIndicator::centered());
}

BlockingProgressRoute::~BlockingProgressRoute() = default;

void BlockingProgressRoute::layoutPanel()
{
    // Centred by halving what is left over: a route of 800 × 600 puts the panel at 352, 252. In a
    // route smaller than 96 the offset turns negative and the panel overhangs evenly.
    m_panel->setGeometry((width() - kBlockingProgressPanel) / 2,
                         (height() - kBlockingProgressPanel) / 2, kBlockingProgressPanel,
                         kBlockingProgressPanel);
}

} // namespace tavrin

#include "moc_blocking_progress_route.cpp"
