/*
 * Paints a cross over a rounded feedback area that fills the whole fixed square, so the tap target
 * is much larger than the drawing. Clicks and hover state come from the base class.
 */
#include "shared/controls/search_close_button.h"

#include "l10n/app_localizations.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/kit_texts.h"
#include "shared/theme/theme_controller.h"

#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kSearchCrossSide = 18;

} // namespace

SearchCloseButton::SearchCloseButton(std::function<void()> action, QWidget *parent)
    : KitTapTarget(std::move(action), parent)
{
    setObjectName(u"searchCloseButton"_s);
    setFixedSize(kSide, kSide);
    // Setting the tooltip also sets the accessible name, so both follow the language together.
    bindKitTexts(this, [this](const AppLocalizations &l10n) { setTooltipText(l10n.uiKitClose()); });
}

SearchCloseButton::~SearchCloseButton() = default;

void SearchCloseButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QPainterPath ink;
    ink.addRoundedRect(QRectF(rect()), theme().radius.sm, theme().radius.sm);
    paintInk(p, ink);
    // Centres the cross: (48 − 18) / 2 = 15 px are left on each side.
    const QRectF box(QPointF(width() - kSearchCrossSide, height() - kSearchCrossSide) / 2,
                     QSizeF(kSearchCrossSide, kSearchCrossSide));
    // No tint is passed, so the cross keeps the colours of its asset.
    CommonSvg::paint(p, box, u"assets/svgs/cross_icon.svg"_s, std::nullopt);
}

} // namespace tavrin

#include "moc_search_close_button.cpp"
