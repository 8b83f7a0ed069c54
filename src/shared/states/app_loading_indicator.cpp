/*
 * Draws a turning arc whose length swells and shrinks, and wraps it in centred or full-page boxes.
 * One clock value drives both motions: the clock's callback stores it and asks for a repaint, and
 * paintEvent derives the arc from it. The clock runs from the show event to the hide event.
 */
#include "shared/states/app_loading_indicator.h"

#include "shared/states/loop_clock.h"
#include "shared/theme/theme_controller.h"

#include <QGridLayout>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace tavrin {

namespace {

constexpr int kSpinnerPeriodMs = 1400;

} // namespace

AppLoadingIndicator::AppLoadingIndicator(int size, std::optional<QColor> color, qreal strokeWidth,
                                         QWidget *parent)
    : QWidget(parent)
    , m_size(size)
    , m_color(std::move(color))
    , m_stroke(strokeWidth)
    , m_spin(makeLoopClock(this, kSpinnerPeriodMs, [this](qreal t) {
        m_phase = t;
        update();
    }))
{
    setObjectName(QStringLiteral("appLoadingIndicator"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(size, size);
    themeController().bind(this, [this](const AppTheme &) { update(); });
}

AppLoadingIndicator::~AppLoadingIndicator() = default;

QWidget *AppLoadingIndicator::centered(int size, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("centeredLoadingIndicator"));
    auto *layout = new QGridLayout(box);
    layout->setContentsMargins(QMargins());
    layout->addWidget(new AppLoadingIndicator(size, std::nullopt, 3, box), 0, 0, Qt::AlignCenter);
    return box;
}

QWidget *AppLoadingIndicator::fullScreen(QWidget *parent)
{
    // Builds on the centred box and replaces its object name, so style or lookup by name sees the
    // full-screen one.
    QWidget *page = centered(35, parent);
    page->setObjectName(QStringLiteral("fullScreenLoadingIndicator"));
    // Without this the Window colour set below would not be painted.
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, theme().scheme.surface);
    page->setPalette(pal);
    return page;
}

QColor AppLoadingIndicator::color() const
{
    // Resolved at each call, so a spinner without its own colour follows the theme's brand.
    return m_color.value_or(theme().colors.brand);
}

void AppLoadingIndicator::setColor(std::optional<QColor> color)
{
    m_color = std::move(color);
    update();
}

void AppLoadingIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A pen straddles its path, so the arc is drawn half a stroke inside: size 35 with stroke 3
    // leaves a 32 px square, and the outer edge is not cut.
    const qreal inset = m_stroke / 2;
    const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    p.setPen(QPen(color(), m_stroke, Qt::SolidLine, Qt::RoundCap));
    // The arc grows and shrinks while the whole turns.
    const qreal sweep = 60 + 210 * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * m_phase));
    // Starts at twelve o'clock and makes two clockwise turns per period, so phase 1 meets phase 0.
    // The sweep is 60° at phase 0, 165° at 0.25 and 270° at 0.5.
    const qreal start = 90 - 360 * m_phase * 2;
    // Qt counts arcs in sixteenths of a degree, anticlockwise when positive, hence the factor and
    // the minus sign.
    p.drawArc(r, int(start * 16), int(-sweep * 16));
}

void AppLoadingIndicator::showEvent(QShowEvent *)
{
    startLoopClock(m_spin);
}

void AppLoadingIndicator::hideEvent(QHideEvent *)
{
    m_spin->stop();
}

} // namespace tavrin

#include "moc_app_loading_indicator.cpp"
