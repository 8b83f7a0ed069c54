/*
 * Draws the building blocks of the profile screens and settles which user they show. The panel and
 * the tile paint themselves, asking the theme for colours in each paint, so a theme change needs
 * no stored colour to be replaced. The info row leaves drawing to two child labels whose colours
 * are bound to the theme. Setters store a value and ask for a repaint, or pass it on to a label;
 * wording comes from the caller.
 */
#include "features/profile/presentation/profile_widgets.h"

#include "core/state/provider_container.h"
#include "features/auth/domain/session_providers.h"
#include "features/profile/domain/profile_providers.h"
#include "features/profile/presentation/profile_metrics.h"
#include "shared/controls/common_svg.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

ProfilePanel::ProfilePanel(Look look, QWidget *parent)
    : QWidget(parent)
    , m_look(std::move(look))
    , m_column(new QVBoxLayout(this))
{
    // Padding and spacing are read once here, so a later theme change repaints the colours but
    // leaves the layout as it was built.
    m_column->setContentsMargins(profileMetrics(theme()).cardPadding);
    m_column->setSpacing(theme().spacing.sm);
    themeController().bind(this, [this](const AppTheme &) { update(); });
}

void ProfilePanel::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The one-pixel pen is centred on the path. Half a pixel of inset puts it on whole pixels
    // inside the widget: at a width of 200 the box runs from 0.5 to 199.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, m_look.radius, m_look.radius);
    // The second colour counts only along with the first: a look with just fillEnd gets no fill.
    if (m_look.fill) {
        if (m_look.fillEnd) {
            QLinearGradient gradient(box.topLeft(), box.bottomRight());
            gradient.setColorAt(0, m_look.fill(t));
            gradient.setColorAt(1, m_look.fillEnd(t));
            painter.fillPath(shape, gradient);
        } else {
            painter.fillPath(shape, m_look.fill(t));
        }
    }
    if (m_look.border) {
        QPen pen(m_look.border(t), 1);
        if (m_look.dashed)
            pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        painter.drawPath(shape);
    }
}

ProfileInfoRow::ProfileInfoRow(QString icon, QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
    , m_value(new QLabel(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(SpacingTokens::symmetric(0, theme().spacing.xs));
    row->setSpacing(theme().spacing.md);
    row->addWidget(new CommonSvg(std::move(icon), QSize(theme().iconSize.md, theme().iconSize.md),
                                 std::nullopt, this));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(theme().spacing.xxs);
    texts->addWidget(m_label);
    texts->addWidget(m_value);
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_value->setWordWrap(true);
    // The stretch gives the texts all width left by the icon, which is what the wrapping value
    // needs.
    row->addLayout(texts, 1);
    bindLabelStyle(m_label, theme().text.bodySmall.withWeight(QFont::Normal),
                   [](const AppTheme &t) {
                       return t.scheme.onSurfaceVariant.isValid() ? t.scheme.onSurfaceVariant
                                                                  : t.scheme.onSurface;
                   });
    bindLabelStyle(m_value, profileMetrics(theme()).valueText,
                   [](const AppTheme &t) { return t.colors.primaryText; });
}

void ProfileInfoRow::setTexts(const QString &label, const QString &value)
{
    m_label->setText(label);
    m_value->setText(value);
}

QString ProfileInfoRow::value() const
{
    return m_value->text();
}

ProfileActionTile::ProfileActionTile(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height hint depends on the theme's text scale, so the layout has to ask for it again
    // before the repaint.
    themeController().bind(this, [this](const AppTheme &) { updateGeometry(), update(); });
}

void ProfileActionTile::setIconPath(QString path)
{
    m_icon = std::move(path);
    update();
}

void ProfileActionTile::setSubtitle(QString subtitle)
{
    m_subtitle = std::move(subtitle);
    update();
}

void ProfileActionTile::setBusy(bool busy)
{
    m_busy = busy;
    // A disabled button emits no clicks, so the action can't start twice. Ending the busy state
    // enables the tile, even if a caller had disabled it before.
    setEnabled(!busy);
    update();
}

QSize ProfileActionTile::sizeHint() const
{
    // With the fixed vertical policy this height is exact: a text scale of 1.25 gives 75. The
    // width is just a hint, as the tile expands.
    return {100, qRound(60 * theme().textScaleFactor)};
}

void ProfileActionTile::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 5, 5);
    QLinearGradient gradient(box.topLeft(), box.bottomLeft());
    gradient.setColorAt(0, t.scheme.surface);
    gradient.setColorAt(1, t.colors.accentSurface);
    painter.fillPath(shape, gradient);
    painter.setPen(QPen(hasFocus() ? t.brandAccent() : t.colors.cardBorder, 1));
    painter.drawPath(shape);
    const QRectF icon(8, 8, 22, 22);
    if (m_busy) {
        painter.setPen(QPen(t.brandAccent(), 3));
        // Angles are in sixteenths of a degree, counter-clockwise from three o'clock. The arc
        // starts at the top and sweeps 270 degrees, leaving the upper right quarter open.
        painter.drawArc(icon.adjusted(3, 3, -3, -3), 90 * 16, 270 * 16);
    } else {
        CommonSvg::paint(painter, icon, m_icon,
                         t.isDark() ? std::optional(t.colors.primaryText) : std::nullopt);
    }
    if (!m_subtitle.isEmpty()) {
        painter.setFont(t.font(t.text.labelSmall.withWeight(QFont::Normal)));
        painter.setPen(t.scheme.onSurfaceVariant.isValid() ? t.scheme.onSurfaceVariant
                                                           : t.scheme.onSurface);
        // Starts 6 pixels after the icon, which ends at 30, and keeps 6 free at the right: a tile
        // 100 wide gives 58.
        const QRect subtitleBox(36, 8, width() - 42, 22);
        painter.drawText(
            subtitleBox, Qt::AlignVCenter | Qt::AlignLeft,
            painter.fontMetrics().elidedText(m_subtitle, Qt::ElideRight, subtitleBox.width()));
    }
    painter.setFont(t.font(t.text.bodySmall.withWeight(QFont::DemiBold)));
    painter.setPen(t.colors.primaryText);
    // Measured from the bottom edge, so a taller tile widens the gap under the icon. At a height
    // of 60 the title spans 34 to 54.
    const QRect titleBox(8, height() - 26, width() - 16, 20);
    painter.drawText(titleBox, Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(text(), Qt::ElideRight, titleBox.width()));
}

std::optional<User> shownProfileUser(ProviderContainer &container)
{
    // There are two levels of absence: no fetched value yet, or a fetched value without a user.
    // Both fall back to the session's user.
    const AsyncValue<std::optional<User>> &profile = container.read(fetchProfileProvider);
    if (profile.value() && *profile.value())
        return **profile.value();
    return container.read(sessionProvider).user;
}

QString profileInitial(const std::optional<User> &user)
{
    if (!user || user->name.isEmpty())
        return u"-"_s;
    return user->name.left(1).toUpper();
}

} // namespace tavrin

#include "moc_profile_widgets.cpp"
