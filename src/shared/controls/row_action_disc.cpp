/*
 * Combines two independent states: whether there is an action decides the colours, and the busy
 * flag decides between icon and spinner. Either one can block taps and change the pointer.
 * setBusy() and, through actionChanged(), the base's setAction() both end in refresh(), which
 * brings the spinner, pointer and painting into line.
 */
#include "shared/controls/row_action_disc.h"

#include "shared/states/app_loading_indicator.h"

#include <QPainter>

namespace tavrin {

namespace {

constexpr float kDiscDisabledAlpha = 0.38f;

// Scales the alpha the colour already has: 0.5 becomes 0.5 × 0.38 = 0.19.
QColor faded(QColor c)
{
    c.setAlphaF(c.alphaF() * kDiscDisabledAlpha);
    return c;
}

} // namespace

// The spinner reads m_options because the parameter has been moved from by then; this relies on
// m_options being declared before m_spinner.
RowActionDisc::RowActionDisc(Options options, std::function<void()> action, QWidget *parent)
    : KitTapTarget(std::move(action), parent)
    , m_options(std::move(options))
    , m_spinner(new AppLoadingIndicator(m_options.iconSize, m_options.iconColor, 2, this))
{
    setObjectName(QStringLiteral("rowActionDisc"));
    setFixedSize(m_options.diameter, m_options.diameter);
    setTooltipText(m_options.tooltip);
    refresh();
}

RowActionDisc::~RowActionDisc() = default;

void RowActionDisc::setBusy(bool busy)
{
    m_options.busy = busy;
    refresh();
}

bool RowActionDisc::isTappable() const
{
    return !m_options.busy && KitTapTarget::isTappable();
}

QColor RowActionDisc::currentFill() const
{
    return hasAction() ? m_options.fillColor : faded(m_options.fillColor);
}

QColor RowActionDisc::currentIconColor() const
{
    return hasAction() ? m_options.iconColor : faded(m_options.iconColor);
}

void RowActionDisc::refresh()
{
    m_spinner->setVisible(m_options.busy);
    setCursor(isTappable() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

// At the default sizes the spinner sits at (24 − 14) / 2 = 5 on both axes, right where paintDisc()
// would centre the icon.
void RowActionDisc::resizeEvent(QResizeEvent *)
{
    const int s = m_options.iconSize;
    m_spinner->setGeometry((width() - s) / 2, (height() - s) / 2, s, s);
}

void RowActionDisc::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // While busy the spinner child takes the icon's place.
    paintDisc(p, currentFill(), m_options.busy ? QString() : m_options.iconAsset,
              m_options.iconSize, currentIconColor());
}

} // namespace tavrin

#include "moc_row_action_disc.cpp"
