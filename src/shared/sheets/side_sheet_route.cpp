/*
 * Slides a panel in from the right or bottom edge of the route and casts its shadow. layoutPanel
 * shifts the panel away from its resting rectangle by the part of the transition still to go, and
 * paintEvent fades the shadow by the same progress. The content lies in the insets widget and that
 * in the panel; the keyboard inset read back from it makes a bottom sheet taller.
 */
#include "shared/sheets/side_sheet_route.h"

#include "l10n/app_localizations.h"
#include "shared/controls/kit_texts.h"
#include "shared/sheets/elevation_shadow.h"
#include "shared/sheets/sheet_insets.h"
#include "shared/sheets/sheet_panel.h"
#include "shared/theme/theme_controller.h"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrin {

namespace {

constexpr qreal kBottomSheetMaxShare = 0.92;

ModalRoute::Transition sideSheetTransition(const SideSheetRoute::Options &options)
{
    return {options.barrier, options.dismissible, theme().motion.sideSheet, QEasingCurve::OutCubic,
            QEasingCurve::OutCubic};
}

} // namespace

qreal bottomSheetHeight(qreal heightFactor, qreal windowHeight, qreal keyboardInset)
{
    // In an 800 px window a factor of 0.85 gives 680 px; a 300 px keyboard would make that 980, so
    // the cap holds it at 736. The window height must not be negative, or the clamp's bounds would
    // cross.
    return std::clamp(heightFactor * windowHeight + keyboardInset, 0.0,
                      kBottomSheetMaxShare * windowHeight);
}

// The initialisers read m_options because options has been moved from by then, so m_options must
// stay declared before the panel and the insets.
SideSheetRoute::SideSheetRoute(QWidget *content, Options options, QWidget *parent)
    : ModalRoute(sideSheetTransition(options), parent)
    , m_options(std::move(options))
    , m_panel(new SheetPanel(m_options.radius,
                             m_options.edge == SheetEdge::Right ? SheetCorners::Left
                                                                : SheetCorners::Top,
                             m_options.sheetColor, this))
    , m_insets(new SheetInsets(content, m_options.edge == SheetEdge::Right, m_panel))
{
    setObjectName(m_options.edge == SheetEdge::Right ? QStringLiteral("rightSideSheet")
                                                     : QStringLiteral("bottomSideSheet"));
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(QMargins());
    layout->addWidget(m_insets);
    m_panel->setHandleVisible(m_options.edge == SheetEdge::Bottom && m_options.handle);
    // The dimmed area's name for accessibility tools.
    bindKitTexts(this,
                 [this](const AppLocalizations &l10n) { setAccessibleName(l10n.uiKitDismiss()); });
}

SideSheetRoute::~SideSheetRoute() = default;

QRect SideSheetRoute::restingRect() const
{
    if (m_options.edge == SheetEdge::Right) {
        const int w = qMin(width(), qRound(m_options.width));
        return {width() - w, 0, w, height()};
    }
    // A bottom sheet is measured against the height kept from the first layout, yet placed by the
    // current height, so it stays on the bottom edge when the route is resized.
    const qreal windowHeight = m_openHeight.value_or(height());
    const int h =
        qRound(bottomSheetHeight(m_options.heightFactor, windowHeight, m_insets->keyboardInset()));
    return {0, height() - h, width(), h};
}

void SideSheetRoute::layoutPanel()
{
    // Kept once, at the first layout with a real height; a zero height would fix the sheet at
    // nothing.
    if (!m_openHeight && height() > 0)
        m_openHeight = height();
    QRect r = restingRect();
    // At progress 0.25 a 400 px wide right sheet is moved 300 px to the right.
    const qreal hidden = 1.0 - progress();
    if (m_options.edge == SheetEdge::Right)
        r.translate(qRound(hidden * r.width()), 0);
    else
        r.translate(0, qRound(hidden * r.height()));
    m_panel->setGeometry(r);
}

void SideSheetRoute::paintEvent(QPaintEvent *event)
{
    ModalRoute::paintEvent(event);
    QPainter p(this);
    // The shadow fades in with the barrier.
    p.setOpacity(progress());
    // Painted on the route itself, so the panel, a child drawn afterwards, covers the shadow's
    // inner part.
    paintElevationShadow(p, QRectF(m_panel->geometry()), m_options.radius, kElevation,
                         theme().scheme.shadow);
}

QWidget *SideSheetRoute::panel() const
{
    return m_panel;
}

} // namespace tavrin

#include "moc_side_sheet_route.cpp"
