/*
 * Shows one formatted time and an alarm icon in a row over a rounded fill it paints itself. Text
 * and tooltip are set at construction, so another time needs another pill.
 */
#include "shared/drafts/pending_schedule_pill.h"

#include "shared/controls/common_svg.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/overlay/hover_popover.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"
#include "utils/datetime/util_date_time_parser.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace tavrin {

PendingSchedulePill::PendingSchedulePill(QDateTime scheduledAt, QString tooltip, QTimeZone zone,
                                         QWidget *parent)
    : QWidget(parent)
    , m_text(UtilDateTimeParser::formatDateWithAmPm(scheduledAt, zone))
    , m_tooltip(std::move(tooltip))
{
    setObjectName(u"pendingSchedulePill"_s);
    const AppTheme &t = theme();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(SpacingTokens::symmetric(theme().spacing.sm, theme().spacing.xs));
    row->setSpacing(theme().spacing.xs);
    QLabel *label = kitLabel(m_text, theme().text.labelMedium, t.colors.primaryText, this);
    label->setObjectName(u"pendingScheduleText"_s);
    label->setWordWrap(false);
    // Full width when there is room; elided only when the row is too narrow.
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Half the natural width is the least the row can squeeze the label to: a text 140 px wide may
    // shrink to 70. A plain QLabel that does not wrap would hold out for its full width.
    label->setMinimumWidth(label->sizeHint().width() / 2);
    attachTooltip(label, m_tooltip);
    row->addWidget(label, 1);
    row->addWidget(new CommonSvg(u"assets/svgs/alarm_icon.svg"_s,
                                 QSize(t.iconSize.xs, t.iconSize.xs), t.colors.primaryText, this));
    // Screen readers get the tooltip, or the time when the tooltip is empty.
    setAccessibleName(m_tooltip.isEmpty() ? m_text : m_tooltip);
}

PendingSchedulePill::~PendingSchedulePill() = default;

void PendingSchedulePill::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor fill = AppColors::paleBrandTint();
    // On a dark theme the fill is onSurface at alpha 0.10. The alpha is set on a copy, so the
    // theme's own colour stays as it is.
    if (t.isDark()) {
        fill = t.scheme.onSurface;
        fill.setAlphaF(0.10);
    }
    painter.setBrush(fill);
    painter.drawRoundedRect(rect(), 6, 6);
}

} // namespace tavrin

#include "moc_pending_schedule_pill.cpp"
