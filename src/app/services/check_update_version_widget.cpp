/*
 * Paints the installed version and turns the label into a button while an update is known. The
 * binding to checkUpdateFutureProvider calls render, which copies the result into m_available.
 * That one optional then decides the cursor, focus, size, colour and dot, and whether a click or
 * key leads to the notice.
 */
#include "app/services/check_update_version_widget.h"

#include "app/services/check_update_dialog.h"
#include "app/services/update_check_providers.h"
#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "shared/theme/theme_controller.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kUpdateDotDiameter = 7;

} // namespace

CheckUpdateVersionWidget::CheckUpdateVersionWidget(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_text(u"V "_s + container.read(updateCheckSourcesProvider).installedVersion)
{
    setObjectName(u"checkUpdateVersion"_s);
    setAccessibleName(m_text);
    setFocusPolicy(Qt::NoFocus);
    m_binding = bindView(
        this, container, [this] { render(); }, checkUpdateFutureProvider);
}

CheckUpdateVersionWidget::~CheckUpdateVersionWidget() = default;

void CheckUpdateVersionWidget::render()
{
    // A check without a value and a check that found nothing newer are treated alike: both clear
    // m_available.
    const AsyncValue<UpdateState> &check = m_container.read(checkUpdateFutureProvider);
    const UpdateState *state = check.value();
    const auto *available = state ? std::get_if<UpdateAvailable>(state) : nullptr;
    if (available)
        m_available = *available;
    else
        m_available.reset();
    setCursor(m_available ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(m_available ? Qt::StrongFocus : Qt::NoFocus);
    // The dot changes sizeHint, so the layout has to be told as well as the painting.
    updateGeometry();
    update();
}

QSize CheckUpdateVersionWidget::sizeHint() const
{
    const AppTheme &t = theme();
    const QFontMetrics metrics(t.font(t.text.bodySmall));
    // Must match the space paintEvent uses for the gap and the dot, or the dot is cut off.
    const int dot = m_available ? theme().spacing.xs + kUpdateDotDiameter : 0;
    return {metrics.horizontalAdvance(m_text) + dot + 2, metrics.height() + 2};
}

void CheckUpdateVersionWidget::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setFont(t.font(t.text.bodySmall));
    painter.setPen(m_available ? t.colors.primaryText : t.scheme.onSurfaceVariant);
    const QFontMetrics metrics(painter.font());
    const QRect textRect(0, 0, metrics.horizontalAdvance(m_text) + 1, height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, m_text);
    if (!m_available)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(t.scheme.error);
    // QRect::right() is left + width - 1, here exactly the text's advance. With an advance of 50
    // and a gap of 4, the dot covers 54 to 61, inside the 63 that sizeHint asks for. Dividing by
    // 2.0 keeps half pixels: a height of 20 puts the top at 6.5.
    const QRectF dot(textRect.right() + theme().spacing.xs, (height() - kUpdateDotDiameter) / 2.0,
                     kUpdateDotDiameter, kUpdateDotDiameter);
    painter.drawEllipse(dot);
}

void CheckUpdateVersionWidget::mousePressEvent(QMouseEvent *event)
{
    // Taken only when there is something to open, so the release comes here.
    if (m_available && event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CheckUpdateVersionWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the label cancels the click. Whether there is an update is checked in
    // openNotice, not here.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        openNotice();
    QWidget::mouseReleaseEvent(event);
}

void CheckUpdateVersionWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Space) {
        openNotice();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CheckUpdateVersionWidget::openNotice()
{
    // Both input handlers rely on this check before m_available is dereferenced.
    if (!m_available)
        return;
    // The notice receives its own copy of the update, so a later render that clears m_available
    // does not affect a notice already open.
    startDetached(showUpdateDialog(m_container, *m_available, this), this, [] {});
}

} // namespace tavrin

#include "moc_check_update_version_widget.cpp"
