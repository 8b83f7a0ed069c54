/*
 * Paints one tappable navigation row by hand, layering highlight, selection bar, icon, badge and
 * label. The setters store state and request a repaint, and paintEvent() derives the picture from
 * that state and the current theme. Selection acts in two ways: m_selected switches the bar, icon
 * and colours at once, while m_highlight moves between 0 and 1 and sets how far the highlight
 * reaches. Setting an unchanged selection, expansion or badge does nothing, so the owner can push
 * its full state on each refresh.
 */
#include "app/root/navigation_item.h"

#include "app/root/shell_metrics.h"

#include "shared/controls/common_svg.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <chrono>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kNavItemBarWidth = 4;
constexpr int kNavItemIconSize = 22;
constexpr int kNavItemLabelGap = 10;
constexpr qreal kNavItemHighlightOpacity = 0.12;
constexpr auto kNavItemHighlightDuration = std::chrono::milliseconds(300);

} // namespace

// A row created as selected starts with its highlight at 1, so it appears fully lit without an
// animation.
NavigationItem::NavigationItem(NavigationItemModel model, bool selected, bool expanded,
                               std::function<void()> onTap, QWidget *parent)
    : TapArea(std::move(onTap), parent)
    , m_model(std::move(model))
    , m_selected(selected)
    , m_expanded(expanded)
    , m_highlight(selected ? 1.0 : 0.0)
    , m_highlightAnimation(new QVariantAnimation(this))
{
    setObjectName(u"navItem_"_s + m_model.key);
    setFixedHeight(kRowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_highlightAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) {
                m_highlight = value.toReal();
                update();
            });
    // Colours are looked up while painting, so a theme change needs no more than a repaint.
    themeController().bind(this, [this](const AppTheme &) { update(); });
}

NavigationItem::~NavigationItem() = default;

void NavigationItem::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    m_highlightAnimation->stop();
    m_highlightAnimation->setDuration(theme().motion.ms(kNavItemHighlightDuration));
    // The animation picks up the value now shown: a row deselected at 0.4 shrinks from 0.4 to 0
    // instead of jumping to full first.
    m_highlightAnimation->setStartValue(m_highlight);
    m_highlightAnimation->setEndValue(selected ? 1.0 : 0.0);
    m_highlightAnimation->start();
    update();
}

void NavigationItem::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    update();
}

void NavigationItem::setTitle(QString title)
{
    m_title = std::move(title);
    setAccessibleName(m_title);
    // The tooltip stands in for the label that a collapsed row does not draw. setExpanded() leaves
    // the tooltip alone, so the title has to be set again after the form changes.
    setToolTip(m_expanded ? QString() : m_title);
    update();
}

QSize NavigationItem::sizeHint() const
{
    // These widths equal MainSidebar's kExpandedWidth and kCollapsedWidth and need to change
    // together with them.
    return {m_expanded ? 240 : 70, kRowHeight};
}

void NavigationItem::setBadge(QString text)
{
    if (text == m_badge)
        return;
    m_badge = std::move(text);
    // The badge is only painted, so its text is passed to assistive tools separately.
    setAccessibleDescription(m_badge);
    update();
}

void NavigationItem::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    const QColor brand = AppColors::brandLight();

    if (m_highlight > 0.0) {
        QColor fill = brand;
        fill.setAlphaF(float(kNavItemHighlightOpacity));
        // The highlight fills the row whatever its width (a drawer can be
        // wider than any fixed span).
        const int width = qRound(this->width() * m_highlight);
        painter.fillRect(QRect(0, 0, width, height()), fill);
    }
    if (m_selected) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath bar;
        bar.addRoundedRect(QRectF(0, 6, kNavItemBarWidth, height() - 12), kNavItemBarWidth / 2.0,
                           kNavItemBarWidth / 2.0);
        painter.fillPath(bar, brand);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }

    const QColor iconColor = m_selected ? t.colors.brand : shellMutedColor(t);
    const QString &icon = m_selected ? m_model.activeIconPath : m_model.iconPath;
    // In a 70 px row the centred icon lands at (70 - 22) / 2 = 24, the same as the expanded inset.
    const int iconLeft = m_expanded ? 24 : (width() - kNavItemIconSize) / 2;
    const QRectF iconBox(iconLeft, (height() - kNavItemIconSize) / 2.0, kNavItemIconSize,
                         kNavItemIconSize);
    CommonSvg::paint(painter, iconBox, icon, iconColor);
    if (!m_badge.isEmpty()) {
        painter.setRenderHint(QPainter::Antialiasing);
        const QFont font = t.font(t.text.micro);
        const int side = QFontMetrics(font).height();
        // The pill is never narrower than it is high. With a 12 px font height, a 5 px digit gives
        // max(12, 11) = 12, a circle, and an 18 px text gives 24.
        const int width = std::max(side, QFontMetrics(font).horizontalAdvance(m_badge) + side / 2);
        const QRectF pill(iconBox.right() - side / 2.0, iconBox.top() - side / 2.0, width, side);
        painter.setPen(Qt::NoPen);
        painter.setBrush(t.scheme.error);
        painter.drawRoundedRect(pill, side / 2.0, side / 2.0);
        painter.setFont(font);
        painter.setPen(t.scheme.onError);
        painter.drawText(pill, Qt::AlignCenter, m_badge);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }

    if (m_expanded && !m_title.isEmpty()) {
        const QFont font =
            t.font(t.text.bodyMedium.withWeight(m_selected ? QFont::DemiBold : QFont::Normal));
        painter.setFont(font);
        QColor textColor = t.colors.primaryText;
        if (!m_selected)
            textColor = t.isDark() ? shellMutedColor(t) : AppColors::mutedGreyText();
        painter.setPen(textColor);
        const int textLeft = iconLeft + kNavItemIconSize + kNavItemLabelGap;
        // The label starts at 24 + 22 + 10 = 56 and leaves 12 px on the right, so a 240 px row
        // offers 172 px. Below 68 px the result would be negative, hence the clamp.
        const QRect textBox(textLeft, 0, std::max(0, width() - textLeft - 12), height());
        const QString text =
            QFontMetrics(font).elidedText(m_title, Qt::ElideRight, textBox.width());
        painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, text);
    }
    if (hasFocus()) {
        QColor ring = t.colors.brand;
        ring.setAlphaF(0.5F);
        painter.setPen(QPen(ring, 1));
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

} // namespace tavrin

#include "moc_navigation_item.cpp"
