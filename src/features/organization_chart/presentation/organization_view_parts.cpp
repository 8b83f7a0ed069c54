/*
 * Builds the small widgets that the organisation sheets share: labels, a close cross, text links
 * and initials tiles. The factory functions hand out plain widget pointers, so the two tap target
 * classes stay private to this code. A tap runs the action given at creation, and closeRouteOf can
 * serve as such an action. Created widgets belong to the parent passed in, and object names are
 * set so that they can be looked up.
 */
#include "features/organization_chart/presentation/organization_view_parts.h"

#include "features/organization_chart/presentation/organization_chart_metrics.h"
#include "shared/controls/kit_tap_target.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"
#include "utils/text/text_helpers.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace tavrin::organization_view {

namespace {

class OrganizationCloseCross final : public KitTapTarget {
public:
    OrganizationCloseCross(std::function<void()> action, QWidget *parent)
        : KitTapTarget(std::move(action), parent)
    {
        // The fixed size is taken from the theme's metrics once, at construction.
        setFixedSize(organizationChartMetrics(theme()).chartButton);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath disc;
        disc.addEllipse(QRectF(rect()));
        // The ink goes down first, clipped to the disc shape, so the cross stays visible on top of
        // it.
        paintInk(painter, disc);
        // Insets the cross by 10 pixels on each side: a button 36 pixels wide would get a cross 16
        // pixels wide. A button of 20 pixels or less would leave no room for it.
        const QRectF cross = QRectF(rect()).adjusted(10, 10, -10, -10);
        painter.setPen(QPen(theme().colors.primaryText, 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.topRight(), cross.bottomLeft());
    }
};

class OrganizationLink final : public KitTapTarget {
public:
    OrganizationLink(QString text, std::function<void()> action, QWidget *parent)
        : KitTapTarget(std::move(action), parent)
        , m_text(std::move(text))
    {
        const AppTheme &t = theme();
        // Measured with the same font that paintEvent draws with; the two must stay in step or the
        // text no longer fits the fixed size.
        const QFontMetrics metrics(t.font(t.text.labelMedium));
        // Reads m_text rather than the parameter, which has been moved from by now.
        setFixedSize(metrics.horizontalAdvance(m_text) + 2 * t.spacing.xs,
                     metrics.height() + 2 * t.spacing.xxs);
        setAccessibleName(m_text);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), t.radius.xs, t.radius.xs);
        paintInk(painter, shape);
        QFont font = t.font(t.text.labelMedium);
        // The underline follows the hover state and does not alter the text's width, so the size
        // set in the constructor still holds.
        font.setUnderline(isHovered());
        painter.setFont(font);
        painter.setPen(t.brandAccent());
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

} // namespace

QLabel *label(const QString &name, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *shown = new QLabel(parent);
    shown->setObjectName(name);
    shown->setFont(font);
    recolor(shown, color);
    return shown;
}

// Works on a copy of the label's palette and sets it back, which keeps the other colour roles.
// WindowText is the role a QLabel draws plain text with.
void recolor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// The cross has no text of its own, so the caller must supply the name that screen readers
// announce.
QWidget *closeButton(const QString &name, const QString &accessibleName,
                     std::function<void()> action, QWidget *parent)
{
    auto *button = new OrganizationCloseCross(std::move(action), parent);
    button->setObjectName(name);
    button->setAccessibleName(accessibleName);
    return button;
}

QWidget *linkButton(const QString &name, const QString &text, std::function<void()> action,
                    QWidget *parent)
{
    auto *link = new OrganizationLink(text, std::move(action), parent);
    link->setObjectName(name);
    return link;
}

InitialsTile::InitialsTile(QString name, QString initials, int side, bool round, QWidget *parent)
    : QWidget(parent)
    , m_name(std::move(name))
    , m_initials(std::move(initials))
    , m_round(round)
{
    setFixedSize(side, side);
}

InitialsTile::~InitialsTile() = default;

// Name and initials change together because the name decides the tile's colour; the size stays, so
// a repaint is enough.
void InitialsTile::setName(QString name, QString initials)
{
    m_name = std::move(name);
    m_initials = std::move(initials);
    update();
}

void InitialsTile::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // No outline while the shape is filled; the white pen set afterwards is for the initials.
    painter.setPen(Qt::NoPen);
    painter.setBrush(senderAvatarColor(m_name));
    if (m_round)
        painter.drawEllipse(QRectF(rect()));
    else
        painter.drawRoundedRect(QRectF(rect()), t.radius.md, t.radius.md);
    painter.setPen(AppColors::white());
    painter.setFont(
        t.font((width() > 40 ? t.text.titleMedium : t.text.labelMedium).withWeight(QFont::Bold)));
    painter.drawText(rect(), Qt::AlignCenter, m_initials);
}

// Does nothing when no navigator is found for the widget. Popping the route may take the widget
// with it, so callers should not rely on it afterwards.
void closeRouteOf(QWidget *widget)
{
    if (Navigator *navigator = Navigator::of(widget))
        navigator->popRoute(navigator->routeOf(widget));
}

} // namespace tavrin::organization_view

#include "moc_organization_view_parts.cpp"
