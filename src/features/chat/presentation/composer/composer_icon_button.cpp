/*
 * Draws one icon on a round tap target whose tap handling comes from KitTapTarget. Colour and
 * opacity are worked out on each paint from the override, the theme and the enabled state, so the
 * setters only store and ask for a repaint.
 */
#include "features/chat/presentation/composer/composer_icon_button.h"

#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"

#include <QPainter>

namespace tavrin {

namespace {
constexpr int kComposerIconButtonPadding = 6;
constexpr qreal kComposerIconDisabledOpacity = 0.35;
} // namespace

ComposerIconButton::ComposerIconButton(QString iconPath, int iconSide, QWidget *parent)
    : KitTapTarget({}, parent)
    , m_icon(std::move(iconPath))
    , m_iconSide(iconSide)
{
    themeController().bind(this, [this](const AppTheme &) { update(); });
}

QSize ComposerIconButton::sizeHint() const
{
    // A 16-pixel icon gives 16 + 2 * 6 = 28 pixels a side.
    const int side = m_iconSide + 2 * kComposerIconButtonPadding;
    return {side, side};
}

void ComposerIconButton::setIconColor(std::optional<QColor> color)
{
    m_iconColor = color;
    update();
}

void ComposerIconButton::setIconPath(const QString &iconPath)
{
    if (iconPath == m_icon)
        return;
    m_icon = iconPath;
    update();
}

void ComposerIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(kComposerIconDisabledOpacity);
    const AppTheme &t = theme();
    const QColor icon = m_iconColor.value_or(t.isDark() ? t.scheme.onSurface : t.brandAccent());
    // Fully transparent, but keeping the surface's red, green and blue, where Qt::transparent
    // would be a transparent black.
    QColor clear = t.scheme.surface;
    clear.setAlpha(0);
    paintDisc(painter, clear, m_icon, m_iconSide, icon);
}

} // namespace tavrin

#include "moc_composer_icon_button.cpp"
