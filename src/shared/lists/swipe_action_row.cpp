/*
 * Slides a row's content aside to uncover an action painted beneath it. Mouse events reach the
 * same three handlers from the row itself and, through the event filter, from the content and its
 * children. The handlers tell a drag from a tap, and both end in open() or close(), which animate
 * m_reveal between 0 and 1. setReveal() turns that value into the content's position. One shared
 * pointer holds the open row, so that another row can close it.
 */
#include "shared/lists/swipe_action_row.h"

#include "shared/controls/common_svg.h"
#include "shared/theme/theme_controller.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace tavrin {

namespace {

// Smaller horizontal movements still count as a tap.
constexpr int kSwipeDragThreshold = 4;
constexpr int kSwipeIconSize = 22;

// A QPointer, so that it reads null once the row it names is destroyed.
QPointer<SwipeActionRow> &openSwipeRow()
{
    static QPointer<SwipeActionRow> row;
    return row;
}

} // namespace

SwipeActionRow::SwipeActionRow(QWidget *content, Options options, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_options(std::move(options))
    , m_move(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("swipeActionRow"));
    m_content->setParent(this);
    m_content->installEventFilter(this);
    // Mouse events go to the innermost widget, so each child present now is watched too; build the
    // content before passing it in.
    for (QWidget *child : m_content->findChildren<QWidget *>())
        child->installEventFilter(this);
    m_move->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_move, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { setReveal(v.toReal()); });
}

SwipeActionRow::~SwipeActionRow()
{
    if (openSwipeRow() == this)
        openSwipeRow() = nullptr;
}

bool SwipeActionRow::isOpenRow() const
{
    return openSwipeRow() == this;
}

SwipeActionRow *SwipeActionRow::openRow()
{
    return openSwipeRow();
}

qreal SwipeActionRow::direction() const
{
    // The content moves towards the leading edge: left (-1) in left-to-right layouts, right (+1)
    // in right-to-left ones.
    return layoutDirection() == Qt::RightToLeft ? 1.0 : -1.0;
}

QRect SwipeActionRow::actionRect() const
{
    return layoutDirection() == Qt::RightToLeft
               ? QRect(0, 0, kActionWidth, height())
               : QRect(width() - kActionWidth, 0, kActionWidth, height());
}

QSize SwipeActionRow::sizeHint() const
{
    return m_content->sizeHint();
}

void SwipeActionRow::closeOthers()
{
    SwipeActionRow *other = openSwipeRow();
    if (other && other != this)
        other->close();
}

void SwipeActionRow::open()
{
    // Must come before the pointer is set, or the other row could no longer be found.
    closeOthers();
    openSwipeRow() = this;
    animateTo(1);
}

void SwipeActionRow::close()
{
    if (openSwipeRow() == this)
        openSwipeRow() = nullptr;
    animateTo(0);
}

void SwipeActionRow::dragStarted()
{
    // A running animation would keep setting the reveal against the drag.
    m_move->stop();
    closeOthers();
}

void SwipeActionRow::dragBy(qreal dx)
{
    // Left to right, a move of -35 px gives -35 × -1 / 70 = +0.5. The bound stops the content at
    // both ends.
    setReveal(qBound(0.0, m_reveal + dx * direction() / kActionWidth, 1.0));
}

void SwipeActionRow::dragEnded()
{
    // Released halfway or further, the row opens fully; otherwise it falls back.
    if (m_reveal >= 0.5)
        open();
    else
        close();
}

void SwipeActionRow::animateTo(qreal target)
{
    m_move->stop();
    const int duration = theme().motion.ms(theme().motion.swipe);
    // Without a duration the end state is set at once.
    if (duration <= 0) {
        setReveal(target);
        return;
    }
    m_move->setDuration(duration);
    // Starts from the present reveal, so that a half-finished slide or drag goes on without a
    // jump.
    m_move->setStartValue(m_reveal);
    m_move->setEndValue(target);
    m_move->start();
}

void SwipeActionRow::setReveal(qreal reveal)
{
    m_reveal = reveal;
    m_content->setGeometry(rect().translated(qRound(m_reveal * kActionWidth * direction()), 0));
    update();
}

void SwipeActionRow::onActionTap()
{
    // Ignores a tap on a row that is still uncovered but already closing.
    if (!isOpenRow())
        return;
    close();
    if (m_options.action)
        m_options.action();
}

void SwipeActionRow::resizeEvent(QResizeEvent *)
{
    // Puts the content back at the same reveal for the new size.
    setReveal(m_reveal);
}

void SwipeActionRow::paintEvent(QPaintEvent *)
{
    if (m_reveal <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area(actionRect());
    QColor fill = m_options.color;
    fill.setAlphaF(0.12f);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    const qreal radius = m_options.radius.value_or(0);
    p.drawRoundedRect(area, radius, radius);
    const QRectF icon(area.center() - QPointF(kSwipeIconSize, kSwipeIconSize) / 2,
                      QSizeF(kSwipeIconSize, kSwipeIconSize));
    CommonSvg::paint(p, icon, m_options.iconAsset, m_options.color);
}

bool SwipeActionRow::handlePress(QPoint pos)
{
    m_pressAt = pos;
    m_lastPos = pos;
    m_dragging = false;
    // While revealed, the moved content takes no presses of its own.
    return m_reveal > 0;
}

bool SwipeActionRow::handleMove(QPoint pos)
{
    if (!m_pressAt)
        return false;
    // Only the horizontal distance from the press counts. Once the threshold is passed the drag
    // lasts until release, even if the pointer comes back.
    if (!m_dragging && qAbs(pos.x() - m_pressAt->x()) >= kSwipeDragThreshold) {
        m_dragging = true;
        dragStarted();
    }
    if (m_dragging) {
        // The first step covers the whole way from the press, as m_lastPos still holds it; the
        // threshold pixels aren't lost.
        dragBy(pos.x() - m_lastPos.x());
        m_lastPos = pos;
        return true;
    }
    return false;
}

bool SwipeActionRow::handleRelease(QPoint pos)
{
    if (!m_pressAt)
        return false;
    m_pressAt.reset();
    if (m_dragging) {
        m_dragging = false;
        dragEnded();
        return true;
    }
    // On a closed row a plain click goes through to the content.
    if (m_reveal <= 0)
        return false;
    if (actionRect().contains(pos))
        onActionTap();
    else
        close();
    return true;
}

bool SwipeActionRow::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Mapped to the row's coordinates, because the content moves during a drag and its own
        // coordinates move with it. A true result keeps the event from the content.
        return handlePress(w->mapTo(this, static_cast<QMouseEvent *>(event)->position().toPoint()));
    case QEvent::MouseMove:
        return handleMove(w->mapTo(this, static_cast<QMouseEvent *>(event)->position().toPoint()));
    case QEvent::MouseButtonRelease:
        return handleRelease(
            w->mapTo(this, static_cast<QMouseEvent *>(event)->position().toPoint()));
    default: return false;
    }
}

void SwipeActionRow::mousePressEvent(QMouseEvent *event)
{
    handlePress(event->position().toPoint());
}

void SwipeActionRow::mouseMoveEvent(QMouseEvent *event)
{
    handleMove(event->position().toPoint());
}

void SwipeActionRow::mouseReleaseEvent(QMouseEvent *event)
{
    handleRelease(event->position().toPoint());
}

} // namespace tavrin

#include "moc_swipe_action_row.cpp"
