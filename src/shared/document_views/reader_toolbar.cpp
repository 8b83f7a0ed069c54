/*
 * Lays out a row of reader controls over a painted surface and divider, and provides the icon
 * button used in such a row. Widgets appear in the order they are added, so the place of a stretch
 * among the calls decides what is pushed to the right. A button's enabled state follows from
 * whether it has an action, and its painting picks the icon colour from that state.
 */
#include "shared/document_views/reader_toolbar.h"

#include "shared/controls/common_svg.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kReaderButtonSide = 32;

} // namespace

ReaderToolbar::ReaderToolbar(QList<QWidget *> children, QWidget *parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout(this))
{
    setObjectName(u"readerToolbar"_s);
    // Rounding the thickness up keeps a whole pixel row free: 0.5 becomes 1.
    const auto &t = theme();
    // The divider takes the last pixel row; children sit above it.
    m_row->setContentsMargins(t.spacing.sm, t.spacing.xs, t.spacing.sm,
                              t.spacing.xs + qCeil(t.components.dividerThickness));
    m_row->setSpacing(t.spacing.xs);
    for (QWidget *child : children)
        m_row->addWidget(child);
    themeController().bind(this, [this](const AppTheme &) { update(); });
}

ReaderToolbar::~ReaderToolbar() = default;

void ReaderToolbar::addWidget(QWidget *child)
{
    // The layout makes the toolbar the child's parent, and so its owner.
    m_row->addWidget(child);
}

void ReaderToolbar::addStretch()
{
    m_row->addStretch(1);
}

void ReaderToolbar::paintEvent(QPaintEvent *)
{
    const auto &t = theme();
    QPainter p(this);
    p.fillRect(rect(), t.scheme.surface);
    p.fillRect(QRect(0, height() - 1, width(), 1), t.dividerColor);
}

ReaderToolbarButton::ReaderToolbarButton(QString icon, QString tooltip,
                                         std::function<void()> action, QWidget *parent)
    : KitTapTarget(std::move(action), parent)
    , m_icon(std::move(icon))
{
    setObjectName(u"readerToolbarButton"_s);
    setFixedSize(kReaderButtonSide, kReaderButtonSide);
    setTooltipText(tooltip);
    // Virtual calls made while the base is being constructed cannot reach this class's override,
    // so the state is set here.
    actionChanged();
}

ReaderToolbarButton::~ReaderToolbarButton() = default;

void ReaderToolbarButton::setIcon(QString icon)
{
    m_icon = std::move(icon);
    update();
}

void ReaderToolbarButton::actionChanged()
{
    setEnabled(hasAction());
}

void ReaderToolbarButton::paintEvent(QPaintEvent *)
{
    const auto &t = theme();
    QPainter p(this);
    QPainterPath ink;
    ink.addRoundedRect(QRectF(rect()), t.radius.md, t.radius.md);
    // Painted first, so that the icon lies on top of the ink.
    paintInk(p, ink);
    // (32 - 20) / 2 = 6, so the icon covers 6 to 26 on both axes.
    const QRectF box(QPointF(width() - kIconSide, height() - kIconSide) / 2,
                     QSizeF(kIconSide, kIconSide));
    CommonSvg::paint(p, box, m_icon, isEnabled() ? t.scheme.onSurfaceVariant : t.disabledColor);
}

} // namespace tavrin

#include "moc_reader_toolbar.cpp"
