/*
 * Lays out, paints and handles input for a row of text tabs, while the selected index lives in the
 * TabController. Clicks and keys go through select(), which passes the index to the controller;
 * its indexChanged signal then scrolls the tab into view and repaints. layoutTabs() works out the
 * rectangles afresh on each call, and painting, hit testing and revealing all use it, so they
 * agree on where a tab is. Code that moves m_scroll finishes with clampScroll().
 */
#include "shared/controls/common_tab_bar.h"

#include "shared/controls/tab_controller.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace tavrin {

namespace {

constexpr float kTabUnselectedAlpha = 0.4f;

} // namespace

CommonTabBar::CommonTabBar(TabController *controller, QStringList titles, Options options,
                           QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_titles(std::move(titles))
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("commonTabBar"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (m_controller) {
        connect(m_controller, &TabController::indexChanged, this, [this] {
            revealCurrent();
            update();
        });
    }
    // A theme change can alter fonts and spacing, and so the width the bar asks for.
    themeController().bind(this, [this](const AppTheme &) {
        updateGeometry();
        update();
    });
}

CommonTabBar::CommonTabBar(TabController *controller, QStringList titles, QWidget *parent)
    : CommonTabBar(controller, std::move(titles), Options{}, parent)
{
}

CommonTabBar::~CommonTabBar() = default;

void CommonTabBar::setTitles(QStringList titles)
{
    m_titles = std::move(titles);
    // Shorter or fewer titles may leave the old offset past the new end.
    clampScroll();
    updateGeometry();
    update();
}

int CommonTabBar::currentIndex() const
{
    // The controller is held by a guarded pointer, so the bar falls back to the first tab when
    // there is none or it has been destroyed.
    return m_controller ? m_controller->index() : 0;
}

QColor CommonTabBar::labelColor(bool selected) const
{
    const AppTheme &t = theme();
    if (selected)
        return t.colors.primaryText;
    QColor c = t.isDark() ? AppColors::white() : AppColors::brandLight();
    c.setAlphaF(kTabUnselectedAlpha);
    return c;
}

qreal CommonTabBar::naturalTabWidth(int index) const
{
    // Measured in the selected weight so that selecting never widens a tab.
    const QFontMetricsF fm(theme().font(m_options.fontSize, QFont::DemiBold));
    const qreal text = fm.horizontalAdvance(m_titles.value(index));
    // Without a list of minimums, each tab is its text plus the spacing on both sides.
    if (!m_options.minimumWidths)
        return text + 2 * qreal(theme().spacing.lg);
    const QList<qreal> &mins = *m_options.minimumWidths;
    // With a spacing of 16 and a minimum of 100, a text of 60 gives max(100, 92) = 100, and a text
    // of 90 gives 122. Tabs past the end of the list get the bare text width.
    if (index < mins.size())
        return std::max(mins[index], text + 2 * qreal(theme().spacing.lg));
    return text;
}

qreal CommonTabBar::contentWidth() const
{
    qreal sum = 0;
    for (int i = 0; i < m_titles.size(); ++i)
        sum += naturalTabWidth(i);
    return sum;
}

QList<QRectF> CommonTabBar::layoutTabs() const
{
    QList<QRectF> rects;
    const int n = int(m_titles.size());
    if (n == 0)
        return rects;
    // Fixed bars ignore the natural widths: three tabs in a width of 300 get 100 each.
    if (!m_options.scrollable) {
        const qreal w = qreal(width()) / n;
        for (int i = 0; i < n; ++i)
            rects.append(QRectF(i * w, 0, w, height()));
        return rects;
    }
    qreal x = -m_scroll;
    // Content of 300 in a width of 400 starts 50 further right. Once the content overflows, the
    // shift is 0 and only the scroll offset counts.
    if (m_options.alignment == TabAlignment::Center)
        x += std::max(0.0, (width() - contentWidth()) / 2);
    for (int i = 0; i < n; ++i) {
        const qreal w = naturalTabWidth(i);
        rects.append(QRectF(x, 0, w, height()));
        x += w;
    }
    return rects;
}

QRectF CommonTabBar::tabRect(int index) const
{
    // An index outside the titles gives an empty rectangle at the origin.
    return layoutTabs().value(index);
}

QSize CommonTabBar::sizeHint() const
{
    return {qCeil(contentWidth()), kHeight};
}

QSize CommonTabBar::minimumSizeHint() const
{
    // A scrollable bar may shrink to any width since the rest can be scrolled to; a fixed one asks
    // for room for its titles.
    return m_options.scrollable ? QSize(0, kHeight) : sizeHint();
}

void CommonTabBar::select(int index)
{
    // This check also stops the arrow keys at both ends, where they ask for -1 or one past the
    // last tab.
    if (index < 0 || index >= m_titles.size())
        return;
    if (m_controller)
        m_controller->setIndex(index);
    // Sent after the controller has been given the index, so a listener runs with that call
    // already made.
    emit tabTapped(index);
}

// Scrolls just far enough to show the current tab. The rectangle already includes the offset: a
// left edge at -30 scrolls back by 30, and a right edge at 350 in a width of 300 scrolls on by 50.
void CommonTabBar::revealCurrent()
{
    if (!m_options.scrollable)
        return;
    const QRectF r = tabRect(currentIndex());
    if (r.left() < 0)
        m_scroll += r.left();
    else if (r.right() > width())
        m_scroll += r.right() - width();
    clampScroll();
}

void CommonTabBar::clampScroll()
{
    // Content of 500 in a width of 300 can scroll by up to 200; content that fits is held at 0.
    const qreal maxScroll = std::max(0.0, contentWidth() - width());
    m_scroll = std::clamp(m_scroll, 0.0, maxScroll);
}

void CommonTabBar::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter p(this);
    p.fillRect(rect(), t.scheme.surface);
    const QList<QRectF> rects = layoutTabs();
    const int current = currentIndex();
    const bool padded = m_options.minimumWidths.has_value();
    for (int i = 0; i < rects.size(); ++i) {
        const bool selected = i == current;
        p.setFont(t.font(m_options.fontSize, selected ? QFont::DemiBold : QFont::Normal));
        p.setPen(labelColor(selected));
        QRectF textRect = rects[i];
        // Only tabs with a minimum width have padding to take off here; the other titles are
        // centred and elided in the full tab.
        if (padded && i < m_options.minimumWidths->size())
            textRect.adjust(qreal(theme().spacing.lg), 0, -qreal(theme().spacing.lg), 0);
        p.drawText(textRect, Qt::AlignCenter,
                   p.fontMetrics().elidedText(m_titles[i], Qt::ElideRight,
                                              qMax(0, int(textRect.width()))));
        if (selected) {
            const qreal th = m_options.indicatorThickness;
            p.fillRect(QRectF(rects[i].left(), height() - th, rects[i].width(), th),
                       t.colors.primaryText);
        }
    }
    // The controller's index may lie past the last title, or there may be no titles; then no focus
    // ring is drawn.
    if (hasFocus() && current < rects.size()) {
        QColor ring = t.colors.brand;
        ring.setAlphaF(0.3f);
        p.setPen(QPen(ring, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rects[current].adjusted(1.5, 1.5, -1.5, -1.5));
    }
}

void CommonTabBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QList<QRectF> rects = layoutTabs();
    for (int i = 0; i < rects.size(); ++i) {
        // QRectF counts its edges as inside, so a click exactly on the border between two tabs
        // goes to the earlier one.
        if (rects[i].contains(event->position())) {
            select(i);
            return;
        }
    }
}

void CommonTabBar::keyPressEvent(QKeyEvent *event)
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    switch (event->key()) {
    case Qt::Key_Left: select(currentIndex() + (rtl ? 1 : -1)); return;
    case Qt::Key_Right: select(currentIndex() + (rtl ? -1 : 1)); return;
    case Qt::Key_Home: select(0); return;
    // With no titles this asks for -1, which select() ignores.
    case Qt::Key_End: select(int(m_titles.size()) - 1); return;
    default: QWidget::keyPressEvent(event);
    }
}

void CommonTabBar::wheelEvent(QWheelEvent *event)
{
    if (!m_options.scrollable) {
        // An ignored wheel event passes on to the parent, so a page around a fixed bar can still
        // scroll.
        event->ignore();
        return;
    }
    const QPoint delta = event->angleDelta();
    // Horizontal movement wins over vertical. A usual wheel notch of 120 moves the tabs by 30
    // pixels, and a positive delta goes back towards the first tab.
    m_scroll -= (delta.x() != 0 ? delta.x() : delta.y()) / 4.0;
    clampScroll();
    update();
}

void CommonTabBar::resizeEvent(QResizeEvent *)
{
    // A wider bar has less to scroll, so the old offset may now be too large.
    clampScroll();
}

} // namespace tavrin

#include "moc_common_tab_bar.cpp"
