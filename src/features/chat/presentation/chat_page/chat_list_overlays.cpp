/*
 * Paints the widgets laid over the message list: the button to the newest message, the placeholder
 * shown during a jump, the day pill and the dimming veil. Each takes its colours from the theme at
 * paint time and holds at most one value, whose setter asks for a repaint. The pill and the veil
 * let mouse events through to what lies below, whereas the skeleton swallows presses and wheel
 * turns. The button reports a click or key through onTap and decides nothing itself.
 */
#include "features/chat/presentation/chat_page/chat_list_overlays.h"

#include "features/chat/presentation/chat_metrics.h"
#include "l10n/app_localizations.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"
#include "utils/datetime/util_date_time_parser.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <QPainterPath>
#include <QTimeZone>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kLatestButtonSide = 42;

// An own row stands at the right without an avatar disc. The width is a share of the space between
// the side paddings.
struct SkeletonRowSpec {
    bool own;
    qreal width;
    int lines;
};
constexpr SkeletonRowSpec kSkeletonRows[] = {{false, 0.62, 2}, {true, 0.48, 1}, {false, 0.7, 2},
                                             {false, 0.38, 1}, {true, 0.55, 2}, {false, 0.45, 1}};

} // namespace

ScrollToLatestButton::ScrollToLatestButton(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"scrollToLatest"_s);
    // The widget is larger than its disc by latestButtonRoom, which gives the badge space to
    // overhang; a child widget cannot paint outside its own rectangle.
    setFixedSize(QSize(kLatestButtonSide, kLatestButtonSide) +
                 chatMetrics(theme()).latestButtonRoom);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(AppLocalizations::of(this).chatScrollToLatestMessages());
}

QString ScrollToLatestButton::badgeText(int count)
{
    return count > 99 ? u"99+"_s : QString::number(count);
}

QRect ScrollToLatestButton::discRect() const
{
    // The disc fills the bottom left corner, while paintEvent puts the badge in the top right one.
    return QRect(0, height() - kLatestButtonSide, kLatestButtonSide, kLatestButtonSide);
}

void ScrollToLatestButton::setCount(int count)
{
    if (count == m_count)
        return;
    m_count = count;
    update();
}

void ScrollToLatestButton::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(discRect());
    p.setPen(QPen(t.scheme.outlineVariant, 1));
    p.setBrush(t.scheme.surfaceContainerHigh);
    // Half a pixel inward keeps the 1 px outline, which is drawn centred on its path, inside the
    // disc's rectangle.
    p.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
    QPainterPath arrow;
    const QPointF c = disc.center();
    arrow.moveTo(c + QPointF(-6, -2));
    arrow.lineTo(c + QPointF(0, 4));
    arrow.lineTo(c + QPointF(6, -2));
    p.setPen(QPen(t.scheme.onSurface, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arrow);
    if (m_count <= 0)
        return;
    const QString text = badgeText(m_count);
    const QFont font = t.font(t.text.micro.withWeight(QFont::DemiBold));
    // The least width equals the height of 18, so with radius 9 a single digit sits in a circle.
    // Wider text keeps 4 px on either side: 20 px of text gives a badge of 28.
    const int w = std::max(18, QFontMetrics(font).horizontalAdvance(text) + 8);
    const QRectF badge(width() - w, 0, w, 18);
    p.setPen(Qt::NoPen);
    p.setBrush(t.colors.brand);
    p.drawRoundedRect(badge, 9, 9);
    p.setPen(t.scheme.onPrimary);
    p.setFont(font);
    p.drawText(badge, Qt::AlignCenter, text);
}

void ScrollToLatestButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the widget drops the click. The test covers the whole widget, the badge's
    // overhang included.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap)
        onTap();
}

void ScrollToLatestButton::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) && onTap) {
        onTap();
        return;
    }
    QWidget::keyPressEvent(event);
}

ChatJumpSkeleton::ChatJumpSkeleton(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"jumpSkeleton"_s);
}

void ChatJumpSkeleton::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter p(this);
    p.fillRect(rect(), t.scheme.surface);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal padH = 16;
    const qreal avail = width() - 2 * padH;
    // Bubble heights: padding 10 above and below, bars 12 high, 6 apart.
    qreal total = 0;
    for (const SkeletonRowSpec &row : kSkeletonRows)
        total += 20 + row.lines * 12 + (row.lines - 1) * 6;
    // Five gaps of 14 between six rows. Three rows of 50 and three of 32 make 246, so the total is
    // 316.
    total += 14 * 5;
    // A view 600 high starts the rows at (600 - 316) / 2 = 142. Below a height of 340 they stay 12
    // from the top and run off the bottom.
    qreal y = std::max<qreal>(12, (height() - total) / 2);
    QColor bar = t.scheme.onSurface;
    bar.setAlphaF(0.08f);
    for (const SkeletonRowSpec &row : kSkeletonRows) {
        const qreal bubbleH = 20 + row.lines * 12 + (row.lines - 1) * 6;
        const qreal rowW = avail * row.width;
        qreal x = row.own ? width() - padH - rowW : padH;
        if (!row.own) {
            p.setPen(Qt::NoPen);
            p.setBrush(bar);
            p.drawEllipse(QRectF(padH, y + bubbleH - 28, 28, 28));
            // Room for the 28 px disc and a gap of 10. The disc is aligned with the bubble's
            // bottom edge.
            x += 38;
        }
        // The shift by 38 is not part of rowW, so narrow views need the cap: at width 132 the 0.7
        // row wants 70 but gets 132 - 16 - 54 = 62.
        const qreal bubbleW = std::min(rowW, width() - padH - x);
        p.setPen(Qt::NoPen);
        p.setBrush(t.scheme.surfaceContainerHigh);
        p.drawRoundedRect(QRectF(x, y, bubbleW, bubbleH), 14, 14);
        for (int line = 0; line < row.lines; ++line) {
            // The last bar of a bubble with several lines is cut to 60 %, like the end of a
            // paragraph: 224 px of room leaves 134.4.
            const qreal lineW =
                (row.lines > 1 && line == row.lines - 1) ? (bubbleW - 24) * 0.6 : bubbleW - 24;
            p.setBrush(bar);
            p.drawRoundedRect(QRectF(x + 12, y + 10 + line * 18, lineW, 12), 6, 6);
        }
        y += bubbleH + 14;
    }
}

void ChatJumpSkeleton::mousePressEvent(QMouseEvent *event)
{
    event->accept(); // absorbs input while the jump loads
}

void ChatJumpSkeleton::wheelEvent(QWheelEvent *event)
{
    // An accepted wheel event does not travel on to the parent widget.
    event->accept();
}

FloatingDayPill::FloatingDayPill(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"floatingDayPill"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FloatingDayPill::setDay(std::optional<Instant> day)
{
    m_text = day ? UtilDateTimeParser::formatDateShort(
                       QDateTime::fromMSecsSinceEpoch(day->millis(), QTimeZone::utc()))
                 : QString();
    // sizeHint measures m_text, so the text has to be set before the size is adjusted.
    adjustSize();
    update();
}

QSize FloatingDayPill::sizeHint() const
{
    const AppTheme &t = theme();
    const QFontMetrics fm(t.font(t.text.labelSmall));
    // 12 px to the left and right of the text, 5 above and below.
    return QSize(fm.horizontalAdvance(m_text) + 24, fm.height() + 10);
}

void FloatingDayPill::paintEvent(QPaintEvent *)
{
    if (m_text.isEmpty())
        return;
    const AppTheme &t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(t.scheme.surfaceContainerHighest);
    p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    p.setPen(t.scheme.onSurfaceVariant);
    p.setFont(t.font(t.text.labelSmall));
    p.drawText(rect(), Qt::AlignCenter, m_text);
}

ChatListDimVeil::ChatListDimVeil(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("listDimVeil"));
    // The drop reaches the page; the veil only covers.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void ChatListDimVeil::setStrength(qreal strength)
{
    m_strength = std::clamp(strength, 0.0, 1.0);
    // At strength 0 the veil is hidden rather than painted fully transparent.
    setVisible(m_strength > 0);
    update();
}

void ChatListDimVeil::paintEvent(QPaintEvent *)
{
    QColor veil = theme().scheme.surface;
    veil.setAlphaF(float(m_strength));
    QPainter(this).fillRect(rect(), veil);
}

} // namespace tavrin

#include "moc_chat_list_overlays.cpp"
