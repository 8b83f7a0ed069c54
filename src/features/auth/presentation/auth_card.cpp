/*
 * Draws a rounded, bordered card with a soft shadow and holds a column for its children. The
 * constructor keeps the children clear of the shadow ring, and paintEvent fills that ring. Both
 * round the same theme elevation up to whole pixels, so they have to change together.
 */
#include "features/auth/presentation/auth_card.h"

#include "shared/theme/theme_controller.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrin {

AuthCard::AuthCard(QWidget *parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    const AppTheme &t = theme();
    const int inset = t.spacing.lg + qCeil(t.elevation.raised);
    m_column->setContentsMargins(inset, inset, inset, inset);
    m_column->setSpacing(t.spacing.md);
    // The layout sets the card's minimum size, so it cannot be squeezed below what its children
    // need.
    m_column->setSizeConstraint(QLayout::SetMinimumSize);
    setObjectName(QStringLiteral("authCard"));
    themeController().bind(this, [this](const AppTheme &) { update(); });
}

void AuthCard::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int shadow = qCeil(t.elevation.raised);
    const qreal radius = t.radius.xl;
    const QRectF box = QRectF(rect()).adjusted(shadow, shadow, -shadow, -shadow);
    // A few widening translucent outlines read as a soft shadow without a blur.
    QColor shade = t.scheme.shadow;
    // The fills overlap, so the shade is strongest near the card: with a shadow of 3, the
    // innermost ring is covered three times and the outermost once. The extra 1 on top and bottom
    // moves the shade down one pixel.
    for (int i = shadow; i > 0; --i) {
        shade.setAlphaF(0.04);
        QPainterPath halo;
        halo.addRoundedRect(box.adjusted(-i, -i + 1, i, i + 1), radius + i, radius + i);
        painter.fillPath(halo, shade);
    }
    QPainterPath card;
    // The half-pixel inset centres the 1 px pen on whole pixels, which keeps straight edges sharp.
    card.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(card, t.scheme.surface);
    painter.setPen(QPen(t.colors.cardBorder, 1));
    painter.drawPath(card);
}

} // namespace tavrin

#include "moc_auth_card.cpp"
