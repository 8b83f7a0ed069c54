#include "features/auth/presentation/auth_card.h"

#include "shared/theme/theme_controller.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrin {
namespace {
constexpr int kAuthCardPadding = 16;
constexpr int kAuthCardShadow = 4;
constexpr qreal kAuthCardRadius = 12;
} // namespace

AuthCard::AuthCard(QWidget *parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    const int inset = kAuthCardPadding + kAuthCardShadow;
    m_column->setContentsMargins(inset, inset, inset, inset);
    m_column->setSpacing(theme().spacing.md);
    m_column->setSizeConstraint(QLayout::SetMinimumSize);
    setObjectName(QStringLiteral("authCard"));
    themeController().bind(this, [this](const AppTheme &) { update(); });
}

void AuthCard::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(kAuthCardShadow, kAuthCardShadow, -kAuthCardShadow,
                                               -kAuthCardShadow);
    // A few widening translucent outlines read as a soft shadow without a blur.
    QColor shade = t.scheme.shadow;
    for (int i = kAuthCardShadow; i > 0; --i) {
        shade.setAlphaF(0.04);
        QPainterPath halo;
        halo.addRoundedRect(box.adjusted(-i, -i + 1, i, i + 1), kAuthCardRadius + i,
                            kAuthCardRadius + i);
        painter.fillPath(halo, shade);
    }
    QPainterPath card;
    card.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kAuthCardRadius, kAuthCardRadius);
    painter.fillPath(card, t.scheme.surface);
    painter.setPen(QPen(t.colors.cardBorder, 1));
    painter.drawPath(card);
}

} // namespace tavrin
