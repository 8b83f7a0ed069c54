/*
 * Paints the background of a sheet, with chosen corners rounded and an optional handle bar, and
 * keeps mouse presses from passing through it. setHandleVisible reserves the top margin in which
 * paintEvent draws the bar.
 */
#include "shared/sheets/sheet_panel.h"

#include "shared/theme/theme_controller.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tavrin {

namespace {

constexpr qreal kSheetHandleWidth = 40;
constexpr qreal kSheetHandleHeight = 4;

QPainterPath sheetShape(const QRectF &r, qreal radius, SheetCorners corners)
{
    QPainterPath path;
    if (corners == SheetCorners::All) {
        path.addRoundedRect(r, radius, radius);
        return path;
    }
    // Round two corners: draw the rounded box and square off the other side.
    path.addRoundedRect(r, radius, radius);
    // The rectangle starts at the centre line, so it covers both corners on its side whatever the
    // radius. Left keeps the left corners round; a value other than All and Left keeps the top
    // ones.
    QPainterPath square;
    if (corners == SheetCorners::Left)
        square.addRect(QRectF(r.center().x(), r.top(), r.width() / 2, r.height()));
    else
        square.addRect(QRectF(r.left(), r.center().y(), r.width(), r.height() / 2));
    return path.united(square);
}

} // namespace

SheetPanel::SheetPanel(qreal radius, SheetCorners corners, std::optional<QColor> color,
                       QWidget *parent)
    : QWidget(parent)
    , m_radius(radius)
    , m_corners(corners)
    , m_color(std::move(color))
{
    // Qt then leaves the background unfilled, so the area outside the rounded corners is not
    // painted over.
    setAttribute(Qt::WA_NoSystemBackground);
    themeController().bind(this, [this](const AppTheme &) { update(); });
}

SheetPanel::~SheetPanel() = default;

void SheetPanel::setHandleVisible(bool visible)
{
    m_handle = visible;
    // Room for the bar with equal space above and below: if spacing.md is 12, the margin is 12 + 4
    // + 12 = 28.
    setContentsMargins(0, visible ? int(qreal(theme().spacing.md) * 2 + kSheetHandleHeight) : 0, 0,
                       0);
    update();
}

void SheetPanel::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color.value_or(t.scheme.surface));
    p.drawPath(sheetShape(QRectF(rect()), m_radius, m_corners));
    if (m_handle) {
        const QRectF bar((width() - kSheetHandleWidth) / 2, qreal(theme().spacing.md),
                         kSheetHandleWidth, kSheetHandleHeight);
        p.setBrush(t.dividerColor);
        p.drawRoundedRect(bar, 2, 2);
    }
}

void SheetPanel::mousePressEvent(QMouseEvent *event)
{
    // A press left unaccepted would go on to the parent widget.
    event->accept();
}

} // namespace tavrin

#include "moc_sheet_panel.cpp"
