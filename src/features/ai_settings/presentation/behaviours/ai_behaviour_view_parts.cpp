/*
 * Building blocks for the behaviour screens: a clickable icon painted straight from its SVG, a
 * themed label, a scroll area without a fill of its own, preset toast options and a way to close
 * the route around a widget. IconAction keeps its path, size and colour and draws from them on
 * each paint, so a colour change needs no more than a repaint.
 */
#include "features/ai_settings/presentation/behaviours/ai_behaviour_view_parts.h"

#include "shared/controls/common_svg.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/theme_controller.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>

namespace tavrin::ai_behaviour_view {

IconAction::IconAction(QString iconPath, int side, std::optional<QColor> color,
                       std::function<void()> action, QWidget *parent)
    : QAbstractButton(parent)
    , m_path(std::move(iconPath))
    , m_side(side)
    , m_color(color)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Calling an empty std::function throws, so an icon built without an action ignores its
    // clicks.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

void IconAction::setIconColor(std::optional<QColor> color)
{
    m_color = color;
    update();
}

QSize IconAction::sizeHint() const
{
    return QSize(m_side, m_side);
}

void IconAction::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centres the icon when a layout makes the widget larger than its hint: a side of 18 in a
    // width of 30 starts at x = 6.
    const QRectF box((width() - m_side) / 2.0, (height() - m_side) / 2.0, m_side, m_side);
    // With no colour of its own, the icon reads the theme's text colour at paint time.
    CommonSvg::paint(painter, box, m_path, m_color.value_or(theme().colors.primaryText));
}

QLabel *label(const QString &name, const TextStyle &style, const QColor &color, QWidget *parent)
{
    auto *text = new QLabel(parent);
    text->setObjectName(name);
    text->setFont(theme().font(style));
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, color);
    text->setPalette(palette);
    return text;
}

QScrollArea *scrolling(QWidget *content, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(content);
    // setWidget turns the content's own fill on.
    content->setAutoFillBackground(false);
    return scroll;
}

AppToast::Options errorToast()
{
    AppToast::Options options;
    options.isError = true;
    return options;
}

AppToast::Options successToast()
{
    AppToast::Options options;
    options.isSuccess = true;
    return options;
}

void closeRouteOf(QWidget *widget, std::optional<QVariant> result)
{
    // Without a navigator around the widget nothing closes and the result is dropped.
    if (Navigator *navigator = Navigator::of(widget))
        navigator->popRoute(navigator->routeOf(widget), std::move(result));
}

} // namespace tavrin::ai_behaviour_view

#include "moc_ai_behaviour_view_parts.cpp"
