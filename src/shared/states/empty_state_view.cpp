/*
 * Builds an icon, a title and an optional subtitle into one column, centred vertically by equal
 * stretches above and below. All the work is done in the constructor, which reads colours and
 * metrics from the current theme and keeps no pointers to the parts.
 */
#include "shared/states/empty_state_view.h"
#include "shared/states/state_view_metrics.h"

#include "shared/controls/common_svg.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

EmptyStateView::EmptyStateView(Options o, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"emptyStateView"_s);
    const AppTheme &t = theme();
    // Only the dark theme uses this colour, for the icon and subtitle; onSurface steps in when the
    // scheme leaves the variant role unset.
    const QColor variant =
        t.scheme.onSurfaceVariant.isValid() ? t.scheme.onSurfaceVariant : t.scheme.onSurface;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(SpacingTokens::symmetric(theme().spacing.xxl, 0));
    column->setSpacing(0);
    column->addStretch(1);
    column->addWidget(new CommonSvg(o.iconAsset, QSize(o.iconSize, o.iconSize),
                                    t.isDark() ? variant : AppColors::emptyStateText(), this),
                      0, Qt::AlignHCenter);
    column->addSpacing(o.gap);
    QLabel *title =
        kitLabel(o.title, t.text.bodyLarge.withWeight(QFont::DemiBold), t.scheme.onSurface, this);
    title->setObjectName(u"emptyTitle"_s);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    // A missing subtitle adds neither label nor gap, whereas a present but empty string still adds
    // both.
    if (o.subtitle) {
        column->addSpacing(stateViewMetrics().subtitleGap);
        QLabel *sub = kitLabel(*o.subtitle, t.text.caption,
                               t.isDark() ? variant : AppColors::paleFieldBorder(), this);
        sub->setObjectName(u"emptySubtitle"_s);
        sub->setAlignment(Qt::AlignCenter);
        column->addWidget(sub);
    }
    column->addStretch(1);
}

EmptyStateView::~EmptyStateView() = default;

} // namespace tavrin

#include "moc_empty_state_view.cpp"
